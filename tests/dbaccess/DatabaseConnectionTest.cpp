/*
 * Runs the database connection in local mode against real files in a temporary folder. The integer
 * calls answer 1 for success and 0 for failure, and hand ids, values and texts back through
 * reference parameters. Each test starts connected to a database with an items table; tests of the
 * unconnected state disconnect first. Rows are reached through a recordset id: create it, set
 * filters if needed, open it on a table, then move, read or change, and close it. A recording
 * display takes the failure texts the engine shows in debug mode, so tests can tell whether the
 * engine was reached and failed.
 */
#include "dbaccess/DatabaseConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempRoot.h"

namespace varnly::dbaccess {
namespace {

// Records what the engine would show in a message box in debug mode.
class RecordingDisplay : public engine::FailureDisplay {
public:
    // Appends each text, so both the number of failures shown and their wording can be checked.
    void ShowFailure(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Hides the differing argument lists behind one signature, so that a loop can run them all; the
// name says which one failed.
struct Operation {
    const char* name;
    std::function<int(DatabaseConnection&)> call;
};

// Every operation that needs a connection.
std::vector<Operation> ConnectedOperations() {
    // The arguments are plausible but carry no weight: without a connection each call has to
    // return 0 before using them. Output values go into locals and are dropped, as only the return
    // code counts. The list is kept by hand, so a new operation that needs a connection is not
    // tested until it is added here.
    return {
        {"CreateRecordset", [](DatabaseConnection& c) { int id = 0; return c.CreateRecordset(id); }},
        {"RecordsetOpen", [](DatabaseConnection& c) { return c.RecordsetOpen(1, "items"); }},
        {"RecordsetClose", [](DatabaseConnection& c) { return c.RecordsetClose(1); }},
        {"RecordsetAddFilterColumn", [](DatabaseConnection& c) { return c.RecordsetAddFilterColumn(1, "id", "=", "1", 1, 0); }},
        {"RecordsetIsConnected", [](DatabaseConnection& c) { return c.RecordsetIsConnected(1); }},
        {"RecordsetLockCurrentRecord", [](DatabaseConnection& c) { return c.RecordsetLockCurrentRecord(1); }},
        {"RecordsetUnlockCurrentRecord", [](DatabaseConnection& c) { return c.RecordsetUnlockCurrentRecord(1); }},
        {"RecordsetLockAll", [](DatabaseConnection& c) { return c.RecordsetLockAll(1); }},
        {"RecordsetUnlockAll", [](DatabaseConnection& c) { return c.RecordsetUnlockAll(1); }},
        {"RecordsetGetLastError", [](DatabaseConnection& c) { std::string t; return c.RecordsetGetLastError(1, t); }},
        {"RecordsetCanBookmark", [](DatabaseConnection& c) { return c.RecordsetCanBookmark(1); }},
        {"RecordsetSetBookmark", [](DatabaseConnection& c) { return c.RecordsetSetBookmark(1, 1); }},
        {"RecordsetGetBookmark", [](DatabaseConnection& c) { int b = 0; return c.RecordsetGetBookmark(1, b); }},
        {"RecordsetGetRowCount", [](DatabaseConnection& c) { int n = 0; return c.RecordsetGetRowCount(1, n); }},
        {"RecordsetGetSelectedRowCount", [](DatabaseConnection& c) { int n = 0; return c.RecordsetGetSelectedRowCount(1, n); }},
        {"RecordsetAddRow", [](DatabaseConnection& c) { return c.RecordsetAddRow(1); }},
        {"RecordsetSetFieldValue", [](DatabaseConnection& c) { return c.RecordsetSetFieldValue(1, "name", "x"); }},
        {"RecordsetGetFieldValue", [](DatabaseConnection& c) { std::string v; return c.RecordsetGetFieldValue(1, "name", v); }},
        {"RecordsetUpdate", [](DatabaseConnection& c) { return c.RecordsetUpdate(1); }},
        {"RecordsetDeleteCurrentRow", [](DatabaseConnection& c) { int d = 0; return c.RecordsetDeleteCurrentRow(1, d); }},
        {"RecordsetDeleteAll", [](DatabaseConnection& c) { return c.RecordsetDeleteAll(1); }},
        {"RecordsetMoveFirst", [](DatabaseConnection& c) { return c.RecordsetMoveFirst(1); }},
        {"RecordsetMoveNext", [](DatabaseConnection& c) { return c.RecordsetMoveNext(1); }},
        {"RecordsetMovePrev", [](DatabaseConnection& c) { return c.RecordsetMovePrev(1); }},
        {"RecordsetMoveLast", [](DatabaseConnection& c) { return c.RecordsetMoveLast(1); }},
        {"RecordsetFindRow", [](DatabaseConnection& c) { return c.RecordsetFindRow(1, "name", "x"); }},
        {"RecordsetSort", [](DatabaseConnection& c) { return c.RecordsetSort(1, "name", 1); }},
        {"RecordsetSelectRow", [](DatabaseConnection& c) { return c.RecordsetSelectRow(1, 1); }},
        {"RecordsetDeselectRow", [](DatabaseConnection& c) { return c.RecordsetDeselectRow(1, 1); }},
        {"RecordsetSelectRowsRange", [](DatabaseConnection& c) { return c.RecordsetSelectRowsRange(1, 1, 2); }},
        {"RecordsetIsRowSelected", [](DatabaseConnection& c) { return c.RecordsetIsRowSelected(1, 1); }},
        {"GetLocationInformation", [](DatabaseConnection& c) { engine::LocationInformation l; return c.GetLocationInformation(l); }},
        {"SetLocationInformation", [](DatabaseConnection& c) { return c.SetLocationInformation({}); }},
        {"GetLastErrorText", [](DatabaseConnection& c) { std::string t; return c.GetLastErrorText(t); }},
        {"AppendTable", [](DatabaseConnection& c) { return c.AppendTable("more"); }},
        {"AppendColumn", [](DatabaseConnection& c) { return c.AppendColumn("items", "extra", 4, 5, 5, 0, 0, 0, 0, 0); }},
    };
}

class DatabaseConnectionTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so tests can rely on the table and
    // its columns.
    void SetUp() override {
        // Creating comes first and does not open the file. The order matters, because Create is
        // refused while the connection has a database open.
        ASSERT_EQ(connection_.Create(path_), 1);
        ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);
        ASSERT_EQ(connection_.AppendTable("items"), 1);
        ASSERT_EQ(connection_.AppendColumn("items", "id", 3, 8, 0, 0, 0, 1, 0, 0), 1);
        ASSERT_EQ(connection_.AppendColumn("items", "name", 4, 20, 20, 0, 0, 0, 0, 0), 1);
        // This column has to hold 255 characters, which LongTextColumnReadsBackWhole writes and
        // reads back.
        ASSERT_EQ(connection_.AppendColumn("items", "note", 4, 60, 255, 0, 0, 0, 0, 0), 1);
    }

    // Adds one items row and commits it.
    void AddItem(const std::string& id, const std::string& name, const std::string& note) {
        int rs = 0;
        ASSERT_EQ(connection_.CreateRecordset(rs), 1);
        // The tests add ids 1 and 2, so this filter matches none of their rows and the recordset
        // opens empty. It is needed just for adding a row.
        ASSERT_EQ(connection_.RecordsetAddFilterColumn(rs, "id", "=", "-1", 1, 0), 1);
        ASSERT_EQ(connection_.RecordsetOpen(rs, "items"), 1);
        // The new row has to exist before its fields are set, and Update then commits it. A failed
        // ASSERT on the way leaves this helper but not the calling test.
        ASSERT_EQ(connection_.RecordsetAddRow(rs), 1);
        ASSERT_EQ(connection_.RecordsetSetFieldValue(rs, "id", id), 1);
        ASSERT_EQ(connection_.RecordsetSetFieldValue(rs, "name", name), 1);
        ASSERT_EQ(connection_.RecordsetSetFieldValue(rs, "note", note), 1);
        ASSERT_EQ(connection_.RecordsetUpdate(rs), 1);
        ASSERT_EQ(connection_.RecordsetClose(rs), 1);
    }

    varnly::testing::TempRoot root_;
    // Built from root_, so it has to be declared after it.
    std::string path_ = root_.File("shop.qdb");
    // Declared last and so destroyed first, before the temporary folder object whose file it has
    // open.
    DatabaseConnection connection_;
};

TEST_F(DatabaseConnectionTest, UnconnectedOperationsReturnZeroWithoutReachingTheEngine) {
    // Covers the first of two unconnected states, a connection that was open once; the local
    // object below covers the other, one that was not opened at all.
    connection_.Disconnect();
    EXPECT_EQ(connection_.IsConnected(), 0);
    RecordingDisplay display;
    connection_.SetFailureDisplay(&display);
    // Without debug mode the display would stay empty even if the engine were reached, and the
    // last check would prove nothing.
    connection_.SetDebugMode(1);
    DatabaseConnection never_opened;
    never_opened.SetFailureDisplay(&display);
    never_opened.SetDebugMode(1);
    // Both connections share one display, so a text from either makes the final check fail.
    for (const Operation& operation : ConnectedOperations()) {
        EXPECT_EQ(operation.call(connection_), 0) << operation.name;
        EXPECT_EQ(operation.call(never_opened), 0) << operation.name;
    }
    // Any engine call would have failed with a text, shown in debug mode.
    EXPECT_TRUE(display.shown.empty()) << display.shown.front();
}

TEST_F(DatabaseConnectionTest, SecondOpenIsRefusedAndTheFirstStaysOpen) {
    const std::string other = root_.File("other.qdb");
    ASSERT_EQ(connection_.Create(other), 0);  // a database is open: the engine refuses
    std::string text;
    // Reading the error text itself needs a connection, which the refused Create left open.
    ASSERT_EQ(connection_.GetLastErrorText(text), 1);
    EXPECT_EQ(text, "Create: This object is already attached to an open database");

    // The file does not even exist, since Create was refused; what is checked is that the open
    // connection stays as it was.
    EXPECT_EQ(connection_.OpenDatabase(other, "OTHER"), 0);
    // The network way of connecting is refused as well, and IsNetwork below shows that the mode
    // did not change either.
    EXPECT_EQ(connection_.CreateSocketWindow(other, "OTHER", "127.0.0.1", 1), 0);
    EXPECT_EQ(connection_.IsConnected(), 1);
    EXPECT_FALSE(connection_.IsNetwork());
    int rs = 0;
    ASSERT_EQ(connection_.CreateRecordset(rs), 1);
    // The items table was made only in the first database, so opening it shows which one is in
    // use.
    EXPECT_EQ(connection_.RecordsetOpen(rs, "items"), 1);  // still the first database
}

TEST_F(DatabaseConnectionTest, LongTextColumnReadsBackWhole) {
    // Long enough that a value cut short on its way in or out would differ from what was written.
    const std::string note(255, 'n');
    AddItem("1", "widget", note);
    // Needed for the deletion below: with a second row there is one to move to when the first is
    // gone.
    AddItem("2", "gadget", "");
    int rs = 0;
    ASSERT_EQ(connection_.CreateRecordset(rs), 1);
    ASSERT_EQ(connection_.RecordsetOpen(rs, "items"), 1);
    // The note compared belongs to item 1, which was added first and is expected as the first row.
    ASSERT_EQ(connection_.RecordsetMoveFirst(rs), 1);
    std::string value;
    ASSERT_EQ(connection_.RecordsetGetFieldValue(rs, "note", value), 1);
    EXPECT_EQ(value, note);
    // A starting value that differs from the expected 1, so the check shows that the call wrote
    // the parameter.
    int direction = -5;
    ASSERT_EQ(connection_.RecordsetDeleteCurrentRow(rs, direction), 1);
    EXPECT_EQ(direction, 1);  // local mode passes the engine's direction out
}

TEST_F(DatabaseConnectionTest, DebugModeSwitchesTheEngineFailureDisplay) {
    RecordingDisplay display;
    connection_.SetFailureDisplay(&display);
    int rs = 0;
    ASSERT_EQ(connection_.CreateRecordset(rs), 1);
    // A missing table is a simple way to make the engine fail. The same recordset is used again
    // for each try, so a failed open does not use it up.
    EXPECT_EQ(connection_.RecordsetOpen(rs, "nosuchtable"), 0);
    EXPECT_TRUE(display.shown.empty());  // off by default

    connection_.SetDebugMode(1);
    EXPECT_EQ(connection_.RecordsetOpen(rs, "nosuchtable"), 0);
    ASSERT_EQ(display.shown.size(), 1u);
    std::string text;
    ASSERT_EQ(connection_.RecordsetGetLastError(rs, text), 1);
    // The text shown is the same one the recordset keeps as its last error.
    EXPECT_EQ(display.shown[0], text);

    connection_.SetDebugMode(0);
    EXPECT_EQ(connection_.RecordsetOpen(rs, "nosuchtable"), 0);
    // The open failed again, but the count stays at the one text shown while debug mode was on.
    EXPECT_EQ(display.shown.size(), 1u);
}

TEST_F(DatabaseConnectionTest, LocalOnlyOperationsNeedNoOpenDatabaseExceptAppend) {
    // Closes the fixture's database, which is also what lets Create succeed below; with a database
    // open it is refused.
    connection_.Disconnect();
    const std::string blank = root_.File("blank.qdb");
    EXPECT_EQ(connection_.Create(blank), 1);
    EXPECT_TRUE(std::filesystem::exists(blank));
    // Works on the file by its path, with no database open. The last lines open the result to see
    // that the items table survived.
    EXPECT_EQ(connection_.Rebuild(path_), 1);
    EXPECT_EQ(connection_.ExportDatabase(path_, blank), 0);
    // Adding a table acts on the open database and takes no path, so without one it returns 0.
    EXPECT_EQ(connection_.AppendTable("late"), 0);
    ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);
    EXPECT_EQ(connection_.ExportDatabase(path_, blank), 0);  // always 0
    int rs = 0;
    ASSERT_EQ(connection_.CreateRecordset(rs), 1);
    // Opening items after the rebuild shows that the table is still there and usable.
    EXPECT_EQ(connection_.RecordsetOpen(rs, "items"), 1);  // the rebuilt database still serves
}

}  // namespace
}  // namespace varnly::dbaccess
