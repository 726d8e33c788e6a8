#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "tests/support/TempRoot.h"

namespace varnly::controls::testing {

// A database for grid tests, opened in local mode in a test's own folder:
//  - "griditems": itemno (integer key), itemname (text 30), price (decimal),
//    active ("Y"/"N"), groupcode (text 4), added (YYYYMMDD);
//  - "gridgroups": groupcode (key), groupname: G0 .. G4 named "GROUP ZERO" ..
//    "GROUP FOUR".
// Row i (1-based) holds itemno i, itemname "ITEM-" followed by the six-digit
// number rows - i + 1 (so sorting by name reverses the order), price
// "<i mod 1000>.99", active "N" for every third row, groupcode "G<i mod 5>" and
// added 2003 month (i mod 12) + 1, day (i mod 28) + 1.
class GridDatabase {
public:
    // A copy of the shared database of `rows` rows (built once per row count
    // and test binary) in a fresh temporary folder, opened.
    explicit GridDatabase(int rows);
    ~GridDatabase();

    dbaccess::DatabaseConnection& Connection() { return connection_; }
    const std::string& Path() const { return path_; }
    // Opens a recordset over all of `table`; 0 on failure.
    int OpenAll(const std::string& table);
    // Closes the database and opens it again (to read what reached the file).
    bool Reopen();
    // The value of `column` in the first row of `table` whose `keyColumn`
    // equals `key`; "<missing>" when there is none.
    std::string Value(const std::string& table, const std::string& keyColumn,
                      const std::string& key, const std::string& column);
    int Count(const std::string& table);

    static std::string ItemName(int row, int rows);

private:
    varnly::testing::TempRoot root_;
    std::string path_;
    dbaccess::DatabaseConnection connection_;
};

}  // namespace varnly::controls::testing
