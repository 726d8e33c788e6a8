/*
 * Builds a fixed database file through one connection: creates and opens it, defines two tables,
 * then fills each through a recordset that is opened, given rows, updated and closed. Each call
 * must return 1; the first that does not ends the function at once and leaves the rest undone.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::server::testing {

// A small database for the server tests:
//   items (id integer key, name text 20, qty integer, note text 255) with
//   1 apple 5, 2 pear 1, 3 plum 7, 4 fig 3;
//   counters (name text 20 key, value integer) with INVOICE 1000.
inline void CreateShopDatabase(const std::string& path) {
    dbaccess::DatabaseConnection c;
    // ASSERT_EQ returns only from this function, so a caller that must not go on needs its own
    // check for a fatal failure.
    ASSERT_EQ(c.Create(path), 1);
    ASSERT_EQ(c.OpenDatabase(path, "SETUP"), 1);
    ASSERT_EQ(c.AppendTable("items"), 1);
    // The eighth argument is 1 just for the key columns, id here and name in counters.
    ASSERT_EQ(c.AppendColumn("items", "id", 3, 8, 0, 0, 0, 1, 0, 0), 1);
    ASSERT_EQ(c.AppendColumn("items", "name", 4, 20, 20, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(c.AppendColumn("items", "qty", 3, 8, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(c.AppendColumn("items", "note", 4, 60, 255, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(c.AppendTable("counters"), 1);
    ASSERT_EQ(c.AppendColumn("counters", "name", 4, 20, 20, 0, 0, 1, 0, 0), 1);
    ASSERT_EQ(c.AppendColumn("counters", "value", 3, 8, 0, 0, 0, 0, 0, 0), 1);
    int rs = 0;
    ASSERT_EQ(c.CreateRecordset(rs), 1);
    // No row added below has id -1, so the filter matches none of them.
    ASSERT_EQ(c.RecordsetAddFilterColumn(rs, "id", "=", "-1", 1, 0), 1);
    ASSERT_EQ(c.RecordsetOpen(rs, "items"), 1);
    const char* rows[][3] = {{"1", "apple", "5"}, {"2", "pear", "1"}, {"3", "plum", "7"}, {"4", "fig", "3"}};
    for (const auto& row : rows) {
        ASSERT_EQ(c.RecordsetAddRow(rs), 1);
        ASSERT_EQ(c.RecordsetSetFieldValue(rs, "id", row[0]), 1);
        ASSERT_EQ(c.RecordsetSetFieldValue(rs, "name", row[1]), 1);
        ASSERT_EQ(c.RecordsetSetFieldValue(rs, "qty", row[2]), 1);
    }
    ASSERT_EQ(c.RecordsetUpdate(rs), 1);
    ASSERT_EQ(c.RecordsetClose(rs), 1);
    // The first recordset is closed by now, so rs can take the second one.
    ASSERT_EQ(c.CreateRecordset(rs), 1);
    ASSERT_EQ(c.RecordsetAddFilterColumn(rs, "name", "=", "none", 1, 0), 1);
    ASSERT_EQ(c.RecordsetOpen(rs, "counters"), 1);
    ASSERT_EQ(c.RecordsetAddRow(rs), 1);
    ASSERT_EQ(c.RecordsetSetFieldValue(rs, "name", "INVOICE"), 1);
    ASSERT_EQ(c.RecordsetSetFieldValue(rs, "value", "1000"), 1);
    ASSERT_EQ(c.RecordsetUpdate(rs), 1);
    ASSERT_EQ(c.RecordsetClose(rs), 1);
}

}  // namespace varnly::server::testing
