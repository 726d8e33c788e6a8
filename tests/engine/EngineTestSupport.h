#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/StorageEngine.h"
#include "engine/Verifier.h"
#include "tests/support/TempRoot.h"

namespace varnly::engine::testing {

// The bytes of a file, for checks of the on-disk layout.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a NUL-terminated field inside raw bytes.
inline std::string FieldAt(const std::string& bytes, size_t offset, size_t width) {
    const std::string field = bytes.substr(offset, width);
    return field.substr(0, field.find('\0'));
}

// A fresh temporary root with a database created in it.
class EngineTest : public ::testing::Test {
protected:
    // Commits are all or nothing in both durability settings; the tests that
    // are not about power cuts skip the waits for the disk.
    EngineTest() : data_path_(root_.File("shop.qdb")) { engine_.SetDurability(Durability::kNormal); }

    void SetUp() override { ASSERT_EQ(engine_.Create(data_path_.c_str()), 1); }

    // Whatever a test did through the engine, the three files must still agree.
    // Tests that damage the files on purpose switch this off.
    void TearDown() override {
        if (!verify_on_teardown_) {
            return;
        }
        engine_.CloseDatabase();
        DatabaseVerifier verifier;
        const auto findings = verifier.Verify(data_path_);
        if (!findings) {
            return;  // held by another engine of the test; nothing to check
        }
        for (const std::string& finding : *findings) {
            ADD_FAILURE() << "verify: " << finding;
        }
    }

    // Opens engine_ (or another engine) on the database.
    void Open(StorageEngine& engine, int shared, const char* work_name = "VARNLY") {
        if (&engine != &engine_) {
            engine.SetDurability(engine_.GetDurability());
        }
        ASSERT_EQ(engine.OpenDatabase(data_path_.c_str(), work_name, 0, 0, shared), 1)
            << LastError(engine);
    }

    static std::string LastError(const StorageEngine& engine) {
        std::string text;
        engine.GetLastErrorText(text);
        return text;
    }

    // The `customers` table: id (integer, key), name (text 20, key), city (text 10).
    void AddCustomersTable(StorageEngine& engine) {
        ASSERT_EQ(engine.AppendTable("customers"), 1) << LastError(engine);
        ASSERT_EQ(engine.AppendColumn("customers", "id", 3, 8, 0, 0, 0, 1, 0, 0, nullptr), 1);
        ASSERT_EQ(engine.AppendColumn("customers", "name", 4, 20, 20, 0, 0, 1, 0, 0, "Name"), 1);
        ASSERT_EQ(engine.AppendColumn("customers", "city", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    }

    // A customers record: id right-padded into 11, name into 20, city into 10.
    static std::string CustomerData(const std::string& id, const std::string& name,
                                    const std::string& city) {
        return PadRightText(id, 11) + PadRightText(name, 20) + PadRightText(city, 10);
    }

    static std::string PadRightText(const std::string& text, size_t width) {
        std::string out = text.substr(0, width);
        out.resize(width, ' ');
        return out;
    }

    std::string DefinitionPath() const { return root_.File("shop.qdf"); }
    std::string IndexPath() const { return root_.File("shop.qix"); }

    varnly::testing::TempRoot root_;
    std::string data_path_;
    StorageEngine engine_;
    bool verify_on_teardown_ = true;
};

}  // namespace varnly::engine::testing
