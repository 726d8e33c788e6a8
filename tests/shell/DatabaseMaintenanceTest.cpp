/*
 * Checks backup, restore, rebuild and the making of a blank database on real files, comparing
 * bytes, rows and message texts before and after. A test begins with a shop database of three
 * departments, whose path is in the settings file. A database is a set of three files that are
 * copied, replaced and verified together. The helpers open short connections of their own and give
 * them up before they return, because a database held elsewhere cannot be replaced. Answers to the
 * questions are queued before a call, and the recorded messages are read after it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/Verifier.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "shell/DatabaseFileSet.h"
#include "shell/DatabaseMaintenance.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

using ui::MessageAnswer;

// In the program's own drive form; the real files are d/shop/store.* below the temporary root. It
// differs from the default path, so code that fell back to the default would show up here.
const char* const kStore = "d:\\shop\\store.qdb";

// A file that cannot be opened gives an empty string, so tests that care whether a file exists ask
// FileExists as well.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order is that of Paths(): data file (.qdb), definition file (.qdf), index file (.qix).
std::array<std::string, 3> AllBytes(const DatabaseFileSet& files) {
    return {Bytes(files.Paths()[0]), Bytes(files.Paths()[1]), Bytes(files.Paths()[2])};
}

// A working database that is not named varnly, with a few departments.
class DatabaseMaintenanceTest : public testing::ShellTest {
protected:
    void SetUp() override {
        CreateShopDatabase(kStore);
        ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLY", "DatabaseFile", kStore));
        AddDepartments({"1", "2", "3"});
        // The folder has to be made here, since BackupTo reports an error for a folder that does
        // not exist.
        backup_folder_ = root_.File("backup");
        ASSERT_TRUE(platform::MakeFolder(backup_folder_));
    }

    // The connection is closed before the return, so that the files are free and complete for the
    // copies and byte comparisons that follow.
    void AddDepartments(std::initializer_list<const char*> numbers) {
        dbaccess::DatabaseConnection connection;
        ASSERT_EQ(connection.OpenDatabase(kStore, "SETUP"), 1);
        for (const char* no : numbers) {
            // The damage cases further down search the data file for the text "Dept2", so the form
            // of the description matters.
            AddRow(connection, "department",
                   {{"identitydeptno", no}, {"deptdescription", std::string("Dept") + no}});
        }
        connection.Disconnect();
    }

    // The department numbers of the working database, in key order.
    std::string Departments() {
        dbaccess::DatabaseConnection connection;
        // Failure comes back as text, so it shows up in the comparison with the expected list.
        if (!connection.OpenDatabase(kStore, "CHECK")) {
            return "<cannot open>";
        }
        // Declared after the connection and therefore destroyed before it, so the recordset does
        // not outlive the connection it works on.
        model::ScopedRecordset rows(connection);
        std::string numbers;
        // MoveFirst has to succeed before the loop, because the loop body reads a row before it
        // moves on. An empty table gives an empty string.
        if (rows.Filter("identitydeptno", ">", "0") && rows.Open("department") && rows.MoveFirst()) {
            do {
                numbers += rows.Get("identitydeptno") + ";";
            } while (rows.MoveNext());
        }
        return numbers;
    }

    std::vector<std::string> VerifyWorking() {
        engine::DatabaseVerifier verifier;
        // An empty list means the files agree. A check that could not run becomes a list with one
        // entry, so it cannot pass for a good result.
        return verifier.Verify(kStore).value_or(std::vector<std::string>{"<cannot verify>"});
    }

    Session session_;
    // Built from session_, which therefore has to be declared before it; configuration_ comes from
    // the base class and already exists by then.
    DatabaseMaintenance maintenance_{session_, configuration_};
    std::string backup_folder_;
};

TEST_F(DatabaseMaintenanceTest, BackupAndRestoreRoundTripTheDatabasesOwnFiles) {
    const DatabaseFileSet working = DatabaseFileSet::Of(kStore);
    const auto original = AllBytes(working);

    messages_.Press(MessageAnswer::Ok);
    ASSERT_TRUE(maintenance_.BackupTo(backup_folder_));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Halvorn Software - Point-Of-Sale Inventory Control Software|"
                           "Backup Completed Successfully"});
    // In keeps the file names and changes the folder. The backup goes by the database's own name,
    // store, and a varnly.qdb must not appear.
    const DatabaseFileSet backup = working.In(backup_folder_);
    EXPECT_EQ(backup.Paths()[0], backup_folder_ + "/store.qdb");
    EXPECT_EQ(backup.Paths()[2], backup_folder_ + "/store.qix");
    EXPECT_TRUE(AllBytes(backup) == original) << "files differ";
    EXPECT_FALSE(platform::FileExists(backup_folder_ + "/varnly.qdb"));

    AddDepartments({"4"});
    // Makes sure that the fourth department changed the bytes. Otherwise the comparisons below
    // could not tell a restore from no restore.
    ASSERT_TRUE(AllBytes(working) != original);
    const auto latest = AllBytes(working);
    messages_.Clear();
    // No to the question changes nothing.
    messages_.Press(MessageAnswer::No);
    EXPECT_FALSE(maintenance_.RestoreFrom(backup_folder_));
    EXPECT_TRUE(AllBytes(working) == latest) << "files differ";
    // The copy of the current database is made only after a Yes.
    EXPECT_FALSE(platform::FileExists(maintenance_.ReplacedFolder()));
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    const auto question = messages_.MessageBoxes()[0];
    EXPECT_EQ(question.caption, "Confirm Restore");
    EXPECT_EQ(question.icon, ui::MessageIcon::Question);
    const QString replaced = QString::fromStdString(root_.File("d/shop/before-restore"));
    // The time of the backup differs from run to run, so it is matched by its digits. The folder
    // names are escaped because characters such as the dot have a meaning of their own in a
    // pattern.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Replace the current database with the backup of "
                                          "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d from ") +
                           QRegularExpression::escape(QString::fromStdString(backup_folder_)) +
                           QStringLiteral("\\? Everything entered since is lost.\n\nA copy of the "
                                          "current database is kept in ") +
                           QRegularExpression::escape(replaced) + QStringLiteral("\\.$"))
            .match(question.text)
            .hasMatch())
        << question.text.toStdString();

    messages_.Clear();
    messages_.Press(MessageAnswer::Yes).Press(MessageAnswer::Ok);
    bool page_asked = false;
    // The callback asks whether the restore may go on; the assignment records the question and
    // yields true, which lets it proceed.
    ASSERT_TRUE(maintenance_.RestoreFrom(backup_folder_, [&] { return page_asked = true; }));
    EXPECT_TRUE(page_asked);
    EXPECT_EQ(Shown().back(), "Halvorn Software - Point-Of-Sale Inventory Control Software|"
                              "Database restored Successfully");
    EXPECT_TRUE(AllBytes(working) == original) << "files differ";
    // The replaced files are kept: restoring from there undoes the restore.
    EXPECT_TRUE(AllBytes(working.In(maintenance_.ReplacedFolder())) == latest) << "files differ";
    EXPECT_EQ(Departments(), "1;2;3;");
    EXPECT_TRUE(VerifyWorking().empty());
    EXPECT_TRUE(platform::FileExists(root_.File("d/shop/store.qdb")));
    // A restore writes the new files under names ending in .copying first; none may be left once
    // they have taken their places.
    EXPECT_FALSE(platform::FileExists(root_.File("d/shop/store.qdb.copying")));
}

TEST_F(DatabaseMaintenanceTest, RestoreFailingHalfWayLeavesTheOldDatabase) {
    ASSERT_TRUE(maintenance_.BackupTo(backup_folder_));
    AddDepartments({"4", "5"});
    const DatabaseFileSet working = DatabaseFileSet::Of(kStore);
    const auto before = AllBytes(working);
    messages_.Clear();

    // The index file's copy fails after its first block: the data and
    // definition files were already copied in full.
    int64_t written = 0;
    messages_.Press(MessageAnswer::Yes);
    // The hook sees the path and size of a write, and returning true makes that write fail.
    // Comparing with the .copying name of the index file leaves writes to other files alone.
    platform::File::SetWriteFaultHook([&](const std::string& path, int64_t, size_t n) {
        if (path == working.Paths()[2] + ".copying") {
            written += static_cast<int64_t>(n);
            return written > 1;
        }
        return false;
    });
    const bool restored = maintenance_.RestoreFrom(backup_folder_);
    // The hook is shared by all files and refers to local variables of this test. It is removed
    // before the checks, so that it is gone when the test ends and does not touch the database
    // opened below.
    platform::File::SetWriteFaultHook(nullptr);

    EXPECT_FALSE(restored);
    // The message names the file to be replaced, not the .copying name that was being written.
    EXPECT_EQ(Shown().back(),
              "Error copying index file|Error writing destination file: " + working.Paths()[2]);
    // Two of the three files had been copied by then. The old set is still whole because the
    // copies replace it only when the third one has succeeded too.
    EXPECT_TRUE(AllBytes(working) == before) << "files differ";
    EXPECT_EQ(Departments(), "1;2;3;4;5;");
    EXPECT_TRUE(VerifyWorking().empty());
    for (const std::string& path : working.Paths()) {
        EXPECT_FALSE(platform::FileExists(path + ".copying")) << path;
    }
}

TEST_F(DatabaseMaintenanceTest, RestoreRefusesADatabaseInUse) {
    ASSERT_TRUE(maintenance_.BackupTo(backup_folder_));
    AddDepartments({"4"});
    const DatabaseFileSet working = DatabaseFileSet::Of(kStore);
    const auto before = AllBytes(working);
    server::testing::ServerProcess server;
    ASSERT_TRUE(server.Start({"--database", working.Paths()[0], "--port", "0"}));
    // The server opens the database for each client it serves.
    dbaccess::DatabaseConnection client;
    // The client stays connected until the end of the test, which keeps the server's hold on the
    // files during the restore.
    ASSERT_EQ(client.CreateSocketWindow(kStore, "VARNLY", "127.0.0.1", server.Port()), 1);
    // A query that is answered shows that the server really has the database open before the
    // restore is tried.
    ASSERT_EQ(
        testing::ShellTest::Value(client, "department", "identitydeptno", "4", "identitydeptno"),
        "4");
    messages_.Clear();
    messages_.Press(MessageAnswer::Yes);
    EXPECT_FALSE(maintenance_.RestoreFrom(backup_folder_));
    // Being in use shows up as a destination that cannot be created, and it stops the restore at
    // the first of the three files.
    EXPECT_EQ(Shown().back(),
              "Error copying database file|Error creating destination file: " + working.Paths()[0]);
    EXPECT_TRUE(AllBytes(working) == before) << "files differ";
}

TEST_F(DatabaseMaintenanceTest, CopyFailuresNameTheFileAndItsCaption) {
    // No backup in the folder: the data file is missing.
    EXPECT_FALSE(maintenance_.RestoreFrom(backup_folder_));
    // A destination that cannot be created.
    EXPECT_FALSE(maintenance_.BackupTo(root_.File("no/such/folder")));
    // No answer was queued and the first box is already the copy error, so a missing backup is
    // found before the user is asked to replace anything.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{
                  "Error copying database file|Error opening source file: " + backup_folder_ +
                      "/store.qdb",
                  "Error copying database file|Error creating destination file: " +
                      root_.File("no/such/folder/store.qdb")}));
}

TEST_F(DatabaseMaintenanceTest, RebuildKeepsEveryRowAndLogsOut) {
    {
        // Delete one department, so the rebuild has something to drop.
        dbaccess::DatabaseConnection connection;
        ASSERT_EQ(connection.OpenDatabase(kStore, "SETUP"), 1);
        model::ScopedRecordset rows(connection);
        ASSERT_TRUE(rows.Filter("identitydeptno", "=", "2") && rows.Open("department"));
        int direction = 0;
        ASSERT_EQ(connection.RecordsetDeleteCurrentRow(rows.Id(), direction), 1);
        // Update follows the delete to store it. The recordset and the connection then end with
        // this block, which frees the files for AddDepartments.
        ASSERT_TRUE(rows.Update());
    }
    AddDepartments({"4"});
    ASSERT_TRUE(session_.Connect(configuration_));
    session_.LogIn({"7", PermissionSet::All()}, configuration_);

    // No to the first or second question, or a page that refuses, changes
    // nothing. Debug mode does not show the schema's expected refusals.
    maintenance_.SetDebugMode(true);
    // Three answers serve two calls: the first ends at No, the second takes Yes and then No. The
    // third call gets two times Yes and is stopped by its callback.
    messages_.Press(MessageAnswer::No).Press(MessageAnswer::Yes).Press(MessageAnswer::No);
    EXPECT_FALSE(maintenance_.RebuildDatabase());
    EXPECT_FALSE(maintenance_.RebuildDatabase());
    messages_.Press(MessageAnswer::Yes).Press(MessageAnswer::Yes);
    EXPECT_FALSE(maintenance_.RebuildDatabase([] { return false; }));
    EXPECT_TRUE(session_.LoggedIn());
    EXPECT_EQ(session_.Connection().IsConnected(), 1);
    const auto& boxes = messages_.MessageBoxes();
    // 1 + 2 + 2 = 5 boxes. Box 0 is the first question of the first call, and box 2 is the second
    // question of the second call.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].caption, "Confirm Rebuild");
    EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Question);
    EXPECT_TRUE(boxes[0].text.startsWith("In order to rebuild the database, no other user"));
    EXPECT_TRUE(boxes[2].text.startsWith("WARNING!!!\n"));
    const std::string shop = root_.File("d/shop/store");
    EXPECT_TRUE(boxes[2].text.contains(
        QString::fromStdString("use Backup on the toolbar, or copy its three files (" + shop +
                               ".qdb, " + shop + ".qdf and " + shop + ".qix)")))
        << boxes[2].text.toStdString();

    // The mode set through maintenance_ is kept in the session, and the refused rebuilds did not
    // change it.
    EXPECT_TRUE(session_.DebugMode());
    maintenance_.SetDebugMode(false);
    messages_.Clear();
    messages_.Press(MessageAnswer::Yes).Press(MessageAnswer::Yes).Press(MessageAnswer::Ok);
    ASSERT_TRUE(maintenance_.RebuildDatabase([] { return true; }));
    EXPECT_EQ(Shown().back(), "Done!|Rebuild Completed");
    // A finished rebuild ends both the login and the connection, whereas the refused ones above
    // left them alone. Of the departments, 2 was deleted earlier and 4 was added.
    EXPECT_FALSE(session_.LoggedIn());
    EXPECT_EQ(session_.Connection().IsConnected(), 0);
    EXPECT_EQ(Departments(), "1;3;4;");
    EXPECT_TRUE(VerifyWorking().empty());
}

TEST_F(DatabaseMaintenanceTest, RebuildOfADamagedDatabaseSaysWhatItCouldNotCarryOver) {
    // Changes the bytes of one of the working database's files.
    using Damage = std::function<void(std::string& bytes)>;
    // file is an index into Paths(): 0 for the data file, 2 for the index file. says is a part of
    // the closing message, and departments is the list expected after the rebuild.
    const struct {
        const char* damage;
        size_t file;
        Damage change;
        const char* says;
        const char* departments;
    } cases[] = {
        {"an index entry of department 2 names department 7", 2,
         [](std::string& bytes) {
             // The last character of the entry is the department number, here turned from 2 into
             // 7. The record itself stays intact, so all three departments return: the rebuild
             // does not depend on what the old index says.
             const std::string key = "identitydeptno          2";
             const size_t at = bytes.find(key);
             ASSERT_NE(at, std::string::npos);
             bytes[at + key.size() - 1] = '7';
         },
         "Every record could be read and was carried over.", "1;2;3;"},
        {"department 2's record names a table that does not exist", 0,
         [](std::string& bytes) {
             // Finds the description first and then searches backwards for the marker that begins
             // the same record. The table name starts 10 bytes after the marker's start, so offset
             // 15 is its sixth letter and "department" becomes "deparXment".
             const size_t header = bytes.rfind("[QDM123]", bytes.find("Dept2"));
             ASSERT_NE(header, std::string::npos);
             ASSERT_EQ(bytes.compare(header + 10, 10, "department"), 0);
             bytes[header + 15] = 'X';
         },
         "1 record(s) could not be read and were not carried over: what they held is no longer "
         "in the database.",
         "1;3;"},
        {"department 2's record marker is garbled", 0,
         [](std::string& bytes) {
             // The marker turns from [QDM123] into [?DM123]. The record counts as unreadable,
             // while its neighbours 1 and 3 are still found.
             const size_t header = bytes.rfind("[QDM123]", bytes.find("Dept2"));
             ASSERT_NE(header, std::string::npos);
             bytes[header + 1] = '?';
         },
         "1 record(s) could not be read and were not carried over: what they held is no longer "
         "in the database.",
         "1;3;"},
    };
    const DatabaseFileSet working = DatabaseFileSet::Of(kStore);
    const auto intact = AllBytes(working);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // All three files are put back from the intact bytes, because the rebuild of the case
        // before has rewritten them. The damage then goes into one of them.
        for (size_t file = 0; file < intact.size(); ++file) {
            std::string bytes = intact[file];
            if (file == c.file) c.change(bytes);
            std::ofstream(working.Paths()[file], std::ios::binary | std::ios::trunc) << bytes;
        }
        // The verifier has to notice the damage, or the case would prove nothing about the
        // rebuild.
        ASSERT_FALSE(VerifyWorking().empty());
        // Connected again for each case, since a completed rebuild logs out and disconnects.
        ASSERT_TRUE(session_.Connect(configuration_));
        session_.LogIn({"7", PermissionSet::All()}, configuration_);
        messages_.Clear();
        messages_.Press(MessageAnswer::Yes).Press(MessageAnswer::Yes).Press(MessageAnswer::Ok);
        EXPECT_TRUE(maintenance_.RebuildDatabase([] { return true; }));
        const auto boxes = messages_.MessageBoxes();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].caption, "Rebuild Completed With Damage");
        EXPECT_EQ(boxes[2].icon, ui::MessageIcon::Warning);
        const std::string text = boxes[2].text.toStdString();
        // Finding the text at position 0, with the search limited to that position, means that the
        // message starts with it.
        EXPECT_EQ(text.rfind("The rebuild is complete, but the database was damaged: ", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(Departments(), c.departments);
        // The rebuilt files agree with each other even where a record was lost.
        EXPECT_TRUE(VerifyWorking().empty());
    }
}

TEST_F(DatabaseMaintenanceTest, RebuildBackupAndRestoreInNetworkModeSaySoAndChangeNothing) {
    // Made while the database is still local, so that the later restore has a complete backup and
    // is refused for the mode alone.
    ASSERT_TRUE(maintenance_.BackupTo(backup_folder_));
    AddDepartments({"4"});
    const DatabaseFileSet working = DatabaseFileSet::Of(kStore);
    const auto before = AllBytes(working);
    server::testing::ServerProcess server;
    ASSERT_TRUE(server.Start({"--database", working.Paths()[0], "--port", "0"}));
    // The session is connected to the server while the settings file still says local. The rebuild
    // is refused all the same, so an open connection counts for more than the file.
    ASSERT_EQ(session_.Connection().CreateSocketWindow(kStore, "VARNLY", "127.0.0.1", server.Port()),
              1);
    session_.LogIn({"7", PermissionSet::All()}, configuration_);
    messages_.Clear();
    EXPECT_FALSE(maintenance_.RebuildDatabase([] { return true; }));
    EXPECT_TRUE(session_.LoggedIn());
    EXPECT_EQ(session_.Connection().IsConnected(), 1);
    session_.LogOut();

    // Logged out, the configuration's mode decides.
    ASSERT_TRUE(
        platform::IniFile::Write(configuration_.Path(), "CONNECTIONTYPE", "MultiUser", "Y"));
    EXPECT_FALSE(maintenance_.BackupTo(root_.File("elsewhere")));
    EXPECT_FALSE(maintenance_.RestoreFrom(backup_folder_));
    // One box for each refused call and no question before it: the mode is checked before the user
    // is asked anything.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{
                  std::string("Database on the server|") + DatabaseMaintenance::kRebuildOnServer,
                  std::string("Database on the server|") + DatabaseMaintenance::kBackupOnServer,
                  std::string("Database on the server|") + DatabaseMaintenance::kRestoreOnServer}));
    EXPECT_EQ(messages_.MessageBoxes()[0].text.toStdString(),
              "Rebuild the database on the server with qdmtool rebuild while no register is "
              "connected.");
    EXPECT_TRUE(AllBytes(working) == before) << "files differ";
    EXPECT_FALSE(platform::FileExists(root_.File("elsewhere")));
    EXPECT_FALSE(platform::FileExists(maintenance_.ReplacedFolder()));
}

TEST_F(DatabaseMaintenanceTest, BlankDatabaseIsMadeAfreshEachTime) {
    const std::string blank = DatabaseMaintenance::kBlankDatabase;
    ASSERT_TRUE(maintenance_.CreateBlankDatabase());
    {
        dbaccess::DatabaseConnection connection;
        ASSERT_EQ(connection.OpenDatabase(blank, "SETUP"), 1);
        // A blank database is not without rows: the list of states is already filled in.
        EXPECT_EQ(Value(connection, "states", "abbreviation", "TX", "statename"), "TX");
        // This row marks the first copy, so that the test can tell whether the next call replaced
        // it.
        AddRow(connection, "department", {{"identitydeptno", "9"}, {"deptdescription", "X"}});
    }
    // Makes the blank database anew at the same path. The connection above ended with its block,
    // so the file is free to be replaced.
    maintenance_.ExportDatabase();
    dbaccess::DatabaseConnection connection;
    ASSERT_EQ(connection.OpenDatabase(blank, "SETUP"), 1);
    // "<missing>" is what Value gives when no row has the key. The marker row is gone, and the
    // department counter stands at 0.
    EXPECT_EQ(Value(connection, "department", "identitydeptno", "9", "deptdescription"), "<missing>");
    EXPECT_EQ(Value(connection, "identitykeys", "keyname", "IDENTITYDEPTNO", "keyvalue"), "0");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DatabaseMaintenanceTest, DebugModeShowsEngineFailures) {
    ASSERT_TRUE(session_.Connect(configuration_));
    dbaccess::DatabaseConnection& connection = session_.Connection();
    // Opening a table that does not exist makes the engine fail. The recordset ends with the call,
    // so the three uses start alike and differ only in the debug mode.
    const auto fail_once = [&] {
        model::ScopedRecordset rows(connection);
        rows.Open("no_such_table");
    };
    fail_once();
    EXPECT_TRUE(Shown().empty());
    // The connection is already open, so the switch has to take effect on it at once; further
    // down, switching off does the same.
    maintenance_.SetDebugMode(true);
    fail_once();
    ASSERT_FALSE(Shown().empty());
    EXPECT_TRUE(Shown().front().starts_with(
        "Halvorn Software - Point-Of-Sale Inventory Control Software|RecordsetOpen:")) << Shown().front();
    messages_.Clear();
    maintenance_.SetDebugMode(false);
    fail_once();
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace varnly::shell
