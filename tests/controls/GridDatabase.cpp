/*
 * Builds the test tables once for each row count and gives each GridDatabase object its own copy
 * of the files, so tests can change rows without affecting one another. Original creates, declares
 * and fills a database at first need, closes it and remembers its path; the constructor copies the
 * files and opens the copy. Value and Count then read through recordsets of their own. Calls to
 * the connection report success as 1, and the code compares with that value throughout.
 */
#include "GridDatabase.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdlib.h>

#include <gtest/gtest.h>

namespace varnly::controls::testing {
namespace {

// Rows added between two updates while filling: 100000 rows take 20 updates.
constexpr int kBatch = 5000;

// Both tables must exist before their columns are appended. The first call that fails ends the
// work, and the caller then discards the database.
bool Declare(dbaccess::DatabaseConnection& db) {
    struct Column {
        const char* table;
        const char* name;
        int type;
        int length;
        int precision;
        int scale;
        bool key;
    };
    const Column columns[] = {
        {"griditems", "itemno", 3, 11, 0, 0, true},
        {"griditems", "itemname", 4, 30, 0, 0, false},
        {"griditems", "price", 2, 12, 9, 2, false},
        {"griditems", "active", 4, 1, 0, 0, false},
        {"griditems", "groupcode", 4, 4, 0, 0, false},
        {"griditems", "added", 4, 8, 0, 0, false},
        {"gridgroups", "groupcode", 4, 4, 0, 0, true},
        {"gridgroups", "groupname", 4, 30, 0, 0, false},
    };
    if (db.AppendTable("griditems") != 1 || db.AppendTable("gridgroups") != 1) return false;
    for (const Column& c : columns) {
        if (db.AppendColumn(c.table, c.name, c.type, c.length, c.length, c.precision, c.scale,
                            c.key ? 1 : 0, 0, 0) != 1) {
            return false;
        }
    }
    return true;
}

// Expects the tables made by Declare. It stops at the first failing call and leaves the recordset
// open then; the caller's Disconnect follows.
bool Fill(dbaccess::DatabaseConnection& db, int rows) {
    int id = 0;
    if (db.CreateRecordset(id) != 1 || db.RecordsetOpen(id, "gridgroups") != 1) return false;
    const char* names[] = {"GROUP ZERO", "GROUP ONE", "GROUP TWO", "GROUP THREE", "GROUP FOUR"};
    for (int g = 0; g < 5; ++g) {
        if (db.RecordsetAddRow(id) != 1 ||
            db.RecordsetSetFieldValue(id, "groupcode", "G" + std::to_string(g)) != 1 ||
            db.RecordsetSetFieldValue(id, "groupname", names[g]) != 1) {
            return false;
        }
    }
    if (db.RecordsetUpdate(id) != 1 || db.RecordsetClose(id) != 1) return false;

    // The id can be used again because the recordset of the groups was closed just above.
    if (db.CreateRecordset(id) != 1 || db.RecordsetOpen(id, "griditems") != 1) return false;
    char added[16];
    for (int i = 1; i <= rows; ++i) {
        // The day stays within 1 to 28, so the date exists in every month. Row 100000 gives month
        // 4 + 1 and day 12 + 1, hence "20030513".
        std::snprintf(added, sizeof added, "2003%02d%02d", i % 12 + 1, i % 28 + 1);
        if (db.RecordsetAddRow(id) != 1 ||
            db.RecordsetSetFieldValue(id, "itemno", std::to_string(i)) != 1 ||
            db.RecordsetSetFieldValue(id, "itemname", GridDatabase::ItemName(i, rows)) != 1 ||
            db.RecordsetSetFieldValue(id, "price", std::to_string(i % 1000) + ".99") != 1 ||
            db.RecordsetSetFieldValue(id, "active", i % 3 == 0 ? "N" : "Y") != 1 ||
            db.RecordsetSetFieldValue(id, "groupcode", "G" + std::to_string(i % 5)) != 1 ||
            db.RecordsetSetFieldValue(id, "added", added) != 1) {
            return false;
        }
        // The second condition writes the last, incomplete batch. With 40 rows the single update
        // comes at i = 40; without it those rows would not be updated before the close.
        if ((i % kBatch == 0 || i == rows) && db.RecordsetUpdate(id) != 1) return false;
    }
    return db.RecordsetClose(id) == 1;
}

// The databases built so far in this process, by row count, in a folder of
// their own outside every test's folder; removed at exit.
struct Originals {
    // Stays empty until a folder has been made, and the destructor removes nothing then.
    std::string folder;
    std::map<int, std::string> paths;
    ~Originals() {
        if (!folder.empty()) {
            // With an error code remove_all reports a failure through it instead of throwing, and
            // an exception leaving a destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object, as a
    // string literal does.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may overwrite the text that getenv points
        // to.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty text; the
    // destructor removes it in the first case.
    std::optional<std::string> old_;
};

// The static object is created at the first call and destroyed at normal process exit, which is
// when the folder goes.
Originals& Built() {
    static Originals originals;
    return originals;
}

// Returns the path of the closed database, or an empty string after reporting a test failure.
// Failures are not remembered, so the next call tries again.
std::string Original(int rows) {
    Originals& built = Built();
    if (auto found = built.paths.find(rows); found != built.paths.end()) return found->second;
    if (built.folder.empty()) {
        // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
        char pattern[] = "/tmp/varnly-grid-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "cannot make a folder for the grid databases";
            return {};
        }
        built.folder = pattern;
    }
    const std::string path = built.folder + "/grid" + std::to_string(rows) + ".qdb";
    // The engine's work file goes under the data root.
    ScopedEnvironment root("VARNLY_ROOT", built.folder);
    dbaccess::DatabaseConnection db;
    // The steps depend on one another, and && stops at the first that fails.
    const bool ok = db.Create(path) == 1 && db.OpenDatabase(path, "GRIDBUILD") == 1 &&
                    Declare(db) && Fill(db, rows);
    // Runs after success and failure alike; the files must be closed before the constructor copies
    // them.
    db.Disconnect();
    if (!ok) {
        ADD_FAILURE() << "could not build the grid database of " << rows << " rows";
        return {};
    }
    built.paths[rows] = path;
    return path;
}

}  // namespace

// For 40 rows, row 1 gives ITEM-000040 and row 40 gives ITEM-000001. The leading zeros make the
// order as text equal to the order as numbers.
std::string GridDatabase::ItemName(int row, int rows) {
    char name[32];
    std::snprintf(name, sizeof name, "ITEM-%06d", rows - row + 1);
    return name;
}

GridDatabase::GridDatabase(int rows) {
    const std::string original = Original(rows);
    path_ = root_.File("grid.qdb");
    namespace fs = std::filesystem;
    if (!original.empty()) {
        const fs::path from(original);
        // The database consists of three files with one stem, which must be copied together:
        // grid40.qdb, grid40.qdf and grid40.qix become grid with the same extensions. copy_file
        // throws if one cannot be copied.
        for (const char* extension : {".qdb", ".qdf", ".qix"}) {
            fs::path source = from;
            source.replace_extension(extension);
            fs::path target(path_);
            target.replace_extension(extension);
            fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        }
    }
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(connection_.OpenDatabase(path_, "GRIDTEST"), 1);
}

// The body runs before the members are destroyed, so the files are closed before root_ goes.
GridDatabase::~GridDatabase() { connection_.Disconnect(); }

int GridDatabase::OpenAll(const std::string& table) {
    int id = 0;
    if (connection_.CreateRecordset(id) != 1 || connection_.RecordsetOpen(id, table) != 1) {
        return 0;
    }
    return id;
}

bool GridDatabase::Reopen() {
    connection_.Disconnect();
    return connection_.OpenDatabase(path_, "GRIDTEST") == 1;
}

std::string GridDatabase::Value(const std::string& table, const std::string& keyColumn,
                                const std::string& key, const std::string& column) {
    int id = 0;
    std::string value = "<missing>";
    if (connection_.CreateRecordset(id) != 1) return value;
    std::string read;
    // The filter is added before the opening, so the first row of the set is the first match. A
    // failure in any of these steps gives "<missing>" too, just like a key that is not there.
    if (connection_.RecordsetAddFilterColumn(id, keyColumn, "=", key, 0, 0) == 1 &&
        connection_.RecordsetOpen(id, table) == 1 && connection_.RecordsetMoveFirst(id) == 1 &&
        connection_.RecordsetGetFieldValue(id, column, read) == 1) {
        value = read;
    }
    connection_.RecordsetClose(id);
    return value;
}

// Returns -1 when the recordset cannot be created or opened, which no table size can equal.
int GridDatabase::Count(const std::string& table) {
    int id = 0;
    int count = -1;
    if (connection_.CreateRecordset(id) != 1) return count;
    if (connection_.RecordsetOpen(id, table) == 1) {
        // Deleted rows are gone from a freshly opened set.
        connection_.RecordsetGetRowCount(id, count);
    }
    connection_.RecordsetClose(id);
    return count;
}

}  // namespace varnly::controls::testing
