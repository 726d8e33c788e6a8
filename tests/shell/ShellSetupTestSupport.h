#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::shell::testing {

using model::testing::RetailDatabaseTest;

// The number of rows of a table; -1 when it cannot be opened.
inline int RowCount(dbaccess::DatabaseConnection& connection, const std::string& table) {
    model::ScopedRecordset rows(connection);
    int count = 0;
    if (!rows.Open(table) || !connection.RecordsetGetRowCount(rows.Id(), count)) {
        return -1;
    }
    return count;
}

// A column of the first row of a table; "<missing>" when there is no row.
inline std::string FirstRowValue(dbaccess::DatabaseConnection& connection,
                                 const std::string& table, const std::string& column) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(table) || !rows.MoveFirst()) {
        return "<missing>";
    }
    return rows.Get(column);
}

}  // namespace varnly::shell::testing
