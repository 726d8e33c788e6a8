#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "engine/Verifier.h"
#include "model/Schema.h"
#include "model/ScopedRecordset.h"
#include "tests/support/TempRoot.h"

namespace varnly::model::testing {

// A new retail database with its schema, open in local mode.
class RetailDatabaseTest : public ::testing::Test {
protected:
    RetailDatabaseTest() : path_(root_.File("varnly.qdb")) {}

    void SetUp() override {
        ASSERT_EQ(connection_.Create(path_), 1);
        ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);
        EnsureSchema(connection_, true);
    }

    // The database's three files must agree after whatever the test did.
    void TearDown() override {
        connection_.Disconnect();
        engine::DatabaseVerifier verifier;
        const auto findings = verifier.Verify(path_);
        if (!findings) {
            return;  // a server of the test still holds it
        }
        for (const std::string& finding : *findings) {
            ADD_FAILURE() << "verify: " << finding;
        }
    }

    // Adds one row to a table with the given column values.
    void AddRow(const std::string& table,
                std::initializer_list<std::pair<const char*, std::string>> values) {
        ScopedRecordset rows(connection_);
        ASSERT_TRUE(rows.Filter(values.begin()->first, "=", "no such value"));
        ASSERT_TRUE(rows.Open(table));
        ASSERT_TRUE(rows.AddRow());
        for (const auto& [column, value] : values) {
            ASSERT_TRUE(rows.Set(column, value)) << column;
        }
        ASSERT_TRUE(rows.Update());
    }

    // The value of a column in the first row whose key column equals the key.
    std::string Value(const std::string& table, const std::string& key_column,
                      const std::string& key, const std::string& column) {
        ScopedRecordset rows(connection_);
        if (!rows.Filter(key_column, "=", key) || !rows.Open(table) || !rows.MoveFirst()) {
            return "<missing>";
        }
        return rows.Get(column);
    }

    varnly::testing::TempRoot root_;
    std::string path_;
    dbaccess::DatabaseConnection connection_;
};

}  // namespace varnly::model::testing
