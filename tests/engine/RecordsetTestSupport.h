#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine::testing {

// One `items` record as texts, empty where not set.
struct Item {
    Item(std::string id_, std::string name_, std::string city_ = "", std::string qty_ = "",
         std::string code_ = "")
        : id(std::move(id_)), name(std::move(name_)), city(std::move(city_)), qty(std::move(qty_)),
          code(std::move(code_)) {}

    std::string id;
    std::string name;
    std::string city;
    std::string qty;
    std::string code;
};

// A filter condition for OpenItems.
struct Condition {
    const char* column;
    const char* op;
    const char* value;
};

// Conditions and the names of the items they yield, in order.
struct FilterCase {
    std::vector<Condition> conditions;
    std::vector<std::string> names;
};

// Recordsets over the `items` table: id (integer, key), name (text 20, key),
// city (text 10), qty (integer), code (text 5). Records are 57 bytes.
class RecordsetTest : public EngineTest {
protected:
    static constexpr int kRecordLength = 11 + 20 + 10 + 11 + 5;

    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, shared_mode_);
        AddItemsTable(engine_);
    }

    static void AddItemsTable(StorageEngine& engine) {
        ASSERT_EQ(engine.AppendTable("items"), 1);
        ASSERT_EQ(engine.AppendColumn("items", "id", 3, 8, 0, 0, 0, 1, 0, 0, nullptr), 1);
        ASSERT_EQ(engine.AppendColumn("items", "name", 4, 20, 20, 0, 0, 1, 0, 0, nullptr), 1);
        ASSERT_EQ(engine.AppendColumn("items", "city", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
        ASSERT_EQ(engine.AppendColumn("items", "qty", 3, 8, 0, 0, 0, 0, 0, 0, nullptr), 1);
        ASSERT_EQ(engine.AppendColumn("items", "code", 4, 5, 5, 0, 0, 0, 0, 0, nullptr), 1);
    }

    // Stores the items through a recordset of their own, in order.
    void AddItems(const std::vector<Item>& items) {
        int rs = 0;
        ASSERT_EQ(engine_.CreateRecordset(rs), 1);
        ASSERT_EQ(engine_.RecordsetOpen(rs, "items"), 1) << Error(rs);
        for (const Item& item : items) {
            ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
            Set(rs, "id", item.id);
            Set(rs, "name", item.name);
            Set(rs, "city", item.city);
            Set(rs, "qty", item.qty);
            Set(rs, "code", item.code);
        }
        ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
        ASSERT_EQ(engine_.RecordsetClose(rs), 1);
    }

    // A new recordset of `engine` opened on items with the conditions.
    int OpenItems(const std::vector<Condition>& conditions = {}) {
        return OpenItemsOn(engine_, conditions);
    }
    int OpenItemsOn(StorageEngine& engine, const std::vector<Condition>& conditions = {}) {
        int rs = 0;
        EXPECT_EQ(engine.CreateRecordset(rs), 1);
        for (const Condition& c : conditions) {
            EXPECT_EQ(engine.RecordsetAddFilterColumn(rs, c.column, c.op, c.value, 0, 0), 1)
                << Error(engine, rs);
        }
        EXPECT_EQ(engine.RecordsetOpen(rs, "items"), 1) << Error(engine, rs);
        return rs;
    }

    // Opens items with each case's conditions: its names, in order, and as many rows.
    void ExpectNames(const std::vector<FilterCase>& cases) {
        for (const FilterCase& c : cases) {
            std::string description;
            for (const Condition& condition : c.conditions) {
                description += std::string(condition.column) + condition.op + condition.value + "; ";
            }
            SCOPED_TRACE(description);
            const int rs = OpenItems(c.conditions);
            EXPECT_EQ(Walk(rs), c.names);
            EXPECT_EQ(RowCount(rs), static_cast<int>(c.names.size()));
            EXPECT_EQ(engine_.RecordsetClose(rs), 1);
        }
    }

    void Set(int rs, const char* column, const std::string& value) {
        if (!value.empty()) {
            ASSERT_EQ(engine_.RecordsetSetFieldValue(rs, column, value.c_str()), 1) << Error(rs);
        }
    }

    std::string Get(int rs, const char* column) { return GetOn(engine_, rs, column); }
    std::string GetOn(StorageEngine& engine, int rs, const char* column) {
        std::string value = "<unread>";
        EXPECT_EQ(engine.RecordsetGetFieldValue(rs, column, value), 1) << Error(engine, rs);
        return value;
    }

    // The column's values of the reachable rows, walking from the first.
    std::vector<std::string> Walk(int rs, const char* column = "name") {
        return WalkOn(engine_, rs, column);
    }
    std::vector<std::string> WalkOn(StorageEngine& engine, int rs, const char* column = "name") {
        std::vector<std::string> values;
        for (int more = engine.RecordsetMoveFirst(rs); more; more = engine.RecordsetMoveNext(rs)) {
            values.push_back(GetOn(engine, rs, column));
        }
        return values;
    }

    int Bookmark(int rs) {
        int bookmark = -1;
        EXPECT_EQ(engine_.RecordsetGetBookmark(rs, bookmark), 1) << Error(rs);
        return bookmark;
    }

    int RowCount(StorageEngine& engine, int rs) {
        int count = -1;
        EXPECT_EQ(engine.RecordsetGetRowCount(rs, count), 1) << Error(engine, rs);
        return count;
    }
    int RowCount(int rs) { return RowCount(engine_, rs); }

    std::string Error(int rs) { return Error(engine_, rs); }
    static std::string Error(StorageEngine& engine, int rs) {
        std::string text;
        engine.RecordsetGetLastError(rs, text);
        return text;
    }

    // The index key of an items key column value.
    static std::string IdKey(const std::string& id) { return "itemsid" + PadLeft(id, 11); }
    static std::string NameKey(const std::string& name) { return "itemsname" + PadRight(name, 20); }

    // The record offset of the first index entry with this key, -1 when none.
    int64_t IndexedOffset(const std::string& key) {
        IndexCursor cursor;
        if (!engine_.Index().FindEqual(key, cursor)) {
            return -1;
        }
        return cursor.payload;
    }

    // The data of the record at an offset, and its header in `header`.
    std::string RecordData(int64_t offset, RecordHeader& header) {
        std::string data;
        ErrorText error;
        EXPECT_TRUE(engine_.Records().ReadDatabaseRecord("items", header, data, offset, 16384, error))
            << error.Text();
        return data;
    }

    int shared_mode_ = 0;
};

}  // namespace varnly::engine::testing
