/*
 * Checks which name and password pairs the login accepts, which rights it grants and which message
 * a refusal shows. SetUp first writes the employees and access codes to a database file and then
 * connects, either straight to the file or through a server process working on it, so the
 * parameterized tests run once per mode. Login makes a new LoginCheck for every call on the shared
 * connection, and refusals are read back from the scripted message service. The failure tests at
 * the end open connections of their own on databases that lack the employee table or have been
 * damaged byte by byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "model/LocationText.h"
#include "model/PasswordHash.h"
#include "platform/FileSystem.h"
#include "shell/LoginCheck.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

using testing::Row;

enum class Mode { Local, Network };

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Mode;
// failure reports then show a word instead of raw bytes.
void PrintTo(Mode mode, std::ostream* out) { *out << (mode == Mode::Local ? "local" : "network"); }

// Calling value() on a failed hash throws and ends the test, so no employee is stored with a
// missing hash by mistake.
std::string Hash(const std::string& password) { return model::HashPassword(password).value(); }

// The shop's employees and access codes, reached locally or through a real
// qdmserver on the same files.
class LoginCheckTest : public testing::ShellTest, public ::testing::WithParamInterface<Mode> {
protected:
    // The rows are written before Connect, so in network mode the server starts on finished files.
    void SetUp() override {
        const std::string path = Configuration::kDefaultDatabaseFile;
        CreateShopDatabase(path);
        // Employees 1, 3, 4 and 5 share this one password. Logging in as "gone", "busy" or
        // "orphan" with it therefore fails for the inactive flag, the logged-in flag or the access
        // code, and not for the password.
        const std::string secret = Hash("secret");
        // Access code 10 grants DailyReports and ProcessRefunds ("y" counts too).
        AddRows(path, "accesslevel",
                {{{"identityaccesscodeno", "10"}, {"accesscode", "CLERK"},
                  {"DailyReports", "Y"}, {"ProcessRefunds", "y"}, {"SystemSetup", "N"}},
                 {{"identityaccesscodeno", "11"}, {"accesscode", "BOOKS"},
                  {"BankAccountsSetup", "Y"}}});
        // Each row stands for one login case. Code 99 of "orphan" has no access code row. The two
        // "twin" rows differ in password and code, and of the two "pair" rows only number 9 is
        // flagged as logged in.
        AddRows(path, "employee",
                {Person("1", "clerk", "10", {{"passwordhash", secret}}),
                 Person("2", "old", "10", {{"password", model::EncodeLocationText(" Legacy1 ")}}),
                 Person("3", "gone", "10", {{"passwordhash", secret}, {"Active", "n"}}),
                 Person("4", "busy", "10", {{"passwordhash", secret}, {"loggedin", "y"}}),
                 Person("5", "orphan", "99", {{"passwordhash", secret}}),
                 Person("6", "admin", "11", {{"passwordhash", Hash("boss")}}),
                 Person("7", "twin", "10", {{"passwordhash", Hash("one")}}),
                 Person("8", "twin", "11", {{"passwordhash", Hash("two")}}),
                 Person("9", "pair", "10", {{"passwordhash", Hash("a")}, {"loggedin", "Y"}}),
                 Person("10", "pair", "10", {{"passwordhash", Hash("b")}}),
                 Person("11", "nopass", "10", {})});
        Connect();
    }

    // Runs last in SetUp; a fatal failure in here keeps GoogleTest from running the test body
    // without a connection.
    void Connect() {
        if (GetParam() == Mode::Local) {
            ASSERT_EQ(connection_.OpenDatabase(Configuration::kDefaultDatabaseFile, "VARNLY"), 1);
            return;
        }
        // The server is a separate process and gets the file's path below the test root. Port 0
        // lets the system pick a free port, which is read back from server_ for the connection, so
        // parallel runs do not collide.
        ASSERT_TRUE(server_.Start({"--database", root_.File("c/varnly/varnly.qdb"), "--port", "0"}))
            << server_.Log();
        ASSERT_EQ(connection_.CreateSocketWindow("", "VARNLY", "127.0.0.1", server_.Port()), 1);
    }

    // The extra pairs are appended and replace nothing. The row for "gone" thus holds Active
    // twice, first "Y" and then "n", and the inactive case relies on the later value winning. The
    // number also makes the last name and ssn distinct, such as Last3 and ssn3.
    static Row Person(const std::string& no, const std::string& user, const std::string& access,
                      std::initializer_list<std::pair<const char*, std::string>> more) {
        Row row = {{"identityemployeeno", no}, {"lastname", "Last" + no}, {"ssn", "ssn" + no},
                   {"username", user}, {"Active", "Y"}, {"identityaccesscodeno", access}};
        row.insert(row.end(), more.begin(), more.end());
        return row;
    }

    // An empty result means the login was refused. The default empty bootstrap hash switches the
    // bootstrap administrator off, so tests that leave it out see the employee table alone.
    std::optional<LoginGrant> Login(const std::string& user, const std::string& password,
                                    const std::string& bootstrap = "") {
        return LoginCheck(connection_, bootstrap).Check(user, password);
    }

    // Declared before the connection, so the connection is destroyed first, while the server still
    // exists.
    server::testing::ServerProcess server_;
    dbaccess::DatabaseConnection connection_;
};

TEST_P(LoginCheckTest, AcceptsAndRefusesWithTheRightMessages) {
    // Exactly one of employee and shown is set in each case: an accepted login shows no message
    // and a refused one shows exactly one.
    struct Case {
        const char* user;
        const char* password;
        const char* employee;  // nullptr: refused
        const char* shown;     // "caption|text" of the refusal
    };
    // For "twin" with "two", row 7 does not match and the search must go on to row 8. For "pair"
    // with "b", the password belongs to row 10, which is not flagged, yet the flag on row 9 of the
    // same name still blocks the login.
    const Case cases[] = {
        {"  Clerk ", " SECRET  ", "1", nullptr},  // blanks stripped, case ignored
        {"clerk", "wrong", nullptr, "Invalid User|Invalid user"},
        {"nobody", "secret", nullptr, "Invalid User|Invalid user"},
        {"gone", "secret", nullptr, "Invalid User|Invalid user"},  // inactive
        {"busy", "secret", nullptr, "Cannot log in more than once|User already logged in!"},
        {"orphan", "secret", nullptr, "Login Rejected|Cannot load User Profile"},
        {"twin", "two", "8", nullptr},  // the first row whose password matches
        {"pair", "b", nullptr, "Cannot log in more than once|User already logged in!"},
        {"nopass", "", nullptr, "Invalid User|Invalid user"},  // no password, no login
        {"", "", nullptr, "Invalid User|Invalid user"},
    };
    for (const Case& c : cases) {
        // The message list is shared by the whole loop; without clearing it, the messages of
        // earlier cases would be counted in this one.
        messages_.Clear();
        const auto grant = Login(c.user, c.password);
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        if (c.employee != nullptr) {
            ASSERT_TRUE(grant);
            EXPECT_EQ(grant->employeeNo, c.employee);
            EXPECT_TRUE(Shown().empty());
        } else {
            EXPECT_FALSE(grant);
            EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
        }
    }
}

TEST_P(LoginCheckTest, PermissionsComeFromTheAccessCodeAndAdminGetsAll) {
    const auto clerk = Login("clerk", "secret");
    ASSERT_TRUE(clerk);
    // Walks the complete permission set, so a right granted by mistake fails just like one that is
    // missing. "N" and columns the access code row leaves out must both come back as not granted.
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        const Permission permission = PermissionSet::At(i);
        const bool expected =
            permission == Permission::DailyReports || permission == Permission::ProcessRefunds;
        EXPECT_EQ(clerk->permissions.Has(permission), expected) << PermissionSet::ColumnName(permission);
    }
    // The employee named admin gets everything whatever its code says, under its own number.
    const auto admin = Login("ADMIN", "Boss");
    ASSERT_TRUE(admin);
    // Number 6 tells this employee apart from the bootstrap administrator, who logs in as number
    // 0. Its code 11 names only BankAccountsSetup, so the full set cannot come from the access
    // code.
    EXPECT_EQ(admin->employeeNo, "6");
    EXPECT_EQ(admin->permissions, PermissionSet::All());
    // With an ADMIN employee the bootstrap password does not log in.
    EXPECT_FALSE(Login("admin", "bootstrap", Hash("bootstrap")));
}

// Employee 2 starts with an encoded password and no hash. The first login must accept the old
// form, ignoring case and the blanks stored around it, and convert the row as a side effect.
TEST_P(LoginCheckTest, OldEncodedPasswordIsReplacedByAHashAtLogin) {
    ASSERT_TRUE(Login("old", "legacy1"));
    const std::string hash =
        testing::ShellTest::Value(connection_, "employee", "identityemployeeno", "2", "passwordhash");
    EXPECT_TRUE(model::VerifyPassword("LEGACY1", hash)) << hash;
    // The old column is emptied in the same step, so the two logins that follow can be decided
    // only by the new hash.
    EXPECT_EQ(testing::ShellTest::Value(connection_, "employee", "identityemployeeno", "2", "password"),
              "");
    EXPECT_TRUE(Login("old", "Legacy1"));
    EXPECT_FALSE(Login("old", "legacy2"));
}

TEST_P(LoginCheckTest, BootstrapAdministratorOnlyWithoutAnAdminEmployee) {
    // Make the admin employee inactive: the bootstrap password takes over.
    {
        // The filter is set before the open and narrows the recordset to employee 6, so MoveFirst
        // lands on the row to change. The block closes the recordset before the logins read the
        // same table.
        model::ScopedRecordset rows(connection_);
        ASSERT_TRUE(rows.Filter("identityemployeeno", "=", "6"));
        ASSERT_TRUE(rows.Open("employee"));
        ASSERT_TRUE(rows.MoveFirst());
        ASSERT_TRUE(rows.Set("Active", "N"));
        ASSERT_TRUE(rows.Update());
    }
    const std::string bootstrap = Hash("Start-Here");
    // Blanks around the name and the case of the password are ignored here too, as for employees:
    // "start-here" matches the hash of "Start-Here".
    const auto grant = Login(" admin ", "start-here", bootstrap);
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->employeeNo, "0");
    EXPECT_EQ(grant->permissions, PermissionSet::All());

    // Drops earlier messages so that the three refusals below account for the whole list, one
    // identical message for each.
    messages_.Clear();
    EXPECT_FALSE(Login("admin", "wrong", bootstrap));
    EXPECT_FALSE(Login("clerk2", "start-here", bootstrap));  // only the name ADMIN
    EXPECT_FALSE(Login("admin", "", ""));                    // empty setting: disabled
    EXPECT_EQ(Shown(), std::vector<std::string>(3, "Invalid User|Invalid user"));
}

using LoginCheckFailureTest = testing::ShellTest;

TEST_F(LoginCheckFailureTest, AnUnreadableUserListIsExplained) {
    // The database is created inside this folder, and this test does not call CreateShopDatabase
    // first, so the folder has to be made here.
    ASSERT_TRUE(platform::MakeFolder(root_.File("c/varnly")));
    dbaccess::DatabaseConnection connection;
    // A database without the employee table: its open fails.
    ASSERT_EQ(connection.Create(Configuration::kDefaultDatabaseFile), 1);
    ASSERT_EQ(connection.OpenDatabase(Configuration::kDefaultDatabaseFile, "VARNLY"), 1);
    EXPECT_FALSE(LoginCheck(connection, "").Check("clerk", "secret"));
    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error looking up user profile.");
    EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Error);
    // Ending with the fixed text and being longer than it together prove that something else
    // stands in front of it.
    EXPECT_TRUE(boxes[0].text.endsWith(LoginCheck::kUnreadableUsers))
        << boxes[0].text.toStdString();
    EXPECT_GT(boxes[0].text.size(), QString(LoginCheck::kUnreadableUsers).size())
        << "the engine's text comes first";
}

// Garbles the marker of the record of `table` that holds `text`.
void GarbleMarker(std::string& bytes, const std::string& text, const std::string& table) {
    // Finds the text first and then searches backwards for the nearest marker, which is the one
    // that opens the record holding that text.
    const size_t value = bytes.find(text);
    ASSERT_NE(value, std::string::npos);
    const size_t marker = bytes.rfind("[QDM123]", value);
    ASSERT_NE(marker, std::string::npos);
    // The table name starts 10 bytes after the marker's start. Comparing one byte more than the
    // name takes in its terminating zero, so a longer table name that merely begins the same way
    // is rejected.
    ASSERT_EQ(bytes.compare(marker + 10, table.size() + 1, table.c_str(), table.size() + 1), 0);
    // Turns "[QDM123]" into "[QDX123]". One byte is overwritten and none added, so the positions
    // of everything behind it stay as they were.
    bytes[marker + 3] = 'X';
}

// Each damage leaves a database that opens but whose users or access codes
// cannot be read; login reports the file as damaged, never "Invalid user" or
// a user without rights.
TEST_F(LoginCheckFailureTest, ALocalDatabaseWhoseUserListCannotBeReadIsReportedAsDamaged) {
    const std::string data_file = root_.File("c/varnly/varnly.qdb");
    const struct {
        const char* damage;
        const char* user;
        std::string file;
        void (*garble)(std::string& bytes);
    } cases[] = {
        {"the employee table's name in the definitions", "admin", root_.File("c/varnly/varnly.qdf"),
         [](std::string& bytes) {
             // The length must be given, because the text starts with zero bytes and would
             // otherwise be taken as empty: 2 zeros, 8 letters and 1 zero make 11. The zeros on
             // both sides keep longer names containing "employee" from matching.
             const std::string name("\0\0employee\0", 11);
             size_t garbled = 0;
             for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
                 // Offset 5 is the fourth letter after the two zeros, which gives "empXoyee" with
                 // the length unchanged.
                 bytes[at + 5] = 'X';
                 ++garbled;
             }
             ASSERT_GT(garbled, 0u);
         }},
        {"the marker of the ADMIN employee's record", "admin", data_file,
         [](std::string& bytes) { GarbleMarker(bytes, "ADMIN ", "employee"); }},
        {"the marker of the clerk's access code record", "clerk", data_file,
         [](std::string& bytes) { GarbleMarker(bytes, "CASHIERS", "accesslevel"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        messages_.Clear();
        // Each case starts from a newly created database, so the damage of one case cannot cause
        // the result of the next.
        CreateShopDatabase();
        // Both employees get this hash, so password "boss" is right in every case and only the
        // damage can stop the login.
        const std::string hash = model::HashPassword("boss").value();
        AddRows(Configuration::kDefaultDatabaseFile, "employee",
                {{{"identityemployeeno", "1"}, {"lastname", "Boss"}, {"ssn", "1"},
                  {"username", "ADMIN"}, {"Active", "Y"}, {"identityaccesscodeno", "1"},
                  {"passwordhash", hash}},
                 {{"identityemployeeno", "2"}, {"lastname", "Till"}, {"ssn", "2"},
                  {"username", "clerk"}, {"Active", "Y"}, {"identityaccesscodeno", "10"},
                  {"passwordhash", hash}}});
        AddRows(Configuration::kDefaultDatabaseFile, "accesslevel",
                {{{"identityaccesscodeno", "10"}, {"accesscode", "CASHIERS"}, {"DailyReports", "Y"}}});
        {
            std::ifstream in(c.file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            in.close();
            c.garble(bytes);
            // The temporary stream is closed at the end of this statement, so the changed bytes
            // are in the file before the connection below opens it.
            std::ofstream(c.file, std::ios::binary | std::ios::trunc) << bytes;
        }
        dbaccess::DatabaseConnection connection;
        // The damage must not be noticed at opening; it has to surface in the login check, which
        // is what this test is about.
        ASSERT_EQ(connection.OpenDatabase(Configuration::kDefaultDatabaseFile, "VARNLY"), 1);
        EXPECT_FALSE(LoginCheck(connection, "", Configuration::kDefaultDatabaseFile)
                         .Check(c.user, "boss"));
        const auto boxes = messages_.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Damaged database");
        EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Error);
        const std::string text = boxes[0].text.toStdString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The message must name the file both as configured and by its real path.
        EXPECT_EQ(text.rfind("The database file " + std::string(Configuration::kDefaultDatabaseFile) +
                                 " (" + data_file + ") is damaged: the list of users cannot be read",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("Run \"qdmtool verify " + data_file + "\""), std::string::npos) << text;
        // Lets go of the files before the next round creates them again.
        connection.Disconnect();
    }
}

// The generator's words become the end of each test name, such as
// Modes/LoginCheckTest.AcceptsAndRefusesWithTheRightMessages/Local. GoogleTest permits only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Modes, LoginCheckTest, ::testing::Values(Mode::Local, Mode::Network),
                         [](const auto& info) {
                             return info.param == Mode::Local ? "Local" : "Network";
                         });

}  // namespace
}  // namespace varnly::shell
