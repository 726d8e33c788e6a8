/*
 * Takes a Session through connecting, checking a login, logging in and logging out, first on the
 * local database file and then through a real server process that is stopped midway. Connect has
 * to succeed before CheckLogin, and the grant that CheckLogin returns is what LogIn needs to set
 * the employee, the permissions and the image folder. Settings go into the configuration file
 * before the call that is to pick them up. The second test holds one connection reference across
 * loss and reconnection, so it sees the same object change state.
 */
#include "shell/Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "model/PasswordHash.h"
#include "platform/IniFile.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

class SessionTest : public testing::ShellTest {
protected:
    void SetUp() override {
        CreateShopDatabase();
        // Only DailyReports is "Y" here, which lets the tests tell a granted permission from one
        // that was never set, such as PeriodicReports.
        AddRows(Configuration::kDefaultDatabaseFile, "accesslevel",
                {{{"identityaccesscodeno", "3"}, {"accesscode", "REPORTS"}, {"DailyReports", "Y"}}});
        AddRows(Configuration::kDefaultDatabaseFile, "employee",
                {{{"identityemployeeno", "12"}, {"lastname", "Doe"}, {"ssn", "1"},
                  {"username", "jane"}, {"Active", "Y"}, {"identityaccesscodeno", "3"},
                  {"passwordhash", model::HashPassword("pw").value()}}});
    }

    Session session_;
};

TEST_F(SessionTest, LoginLogoutCycle) {
    EXPECT_FALSE(session_.LoggedIn());
    EXPECT_EQ(session_.ImageFolder(), "c:\\varnly\\images");
    EXPECT_FALSE(session_.Allows(Permission::DailyReports));

    ASSERT_TRUE(session_.Connect(configuration_));
    // Written after Connect and still in force after LogIn, so a folder read only while connecting
    // would fail the check below.
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "images", "imagefolder", "/srv/pics"));
    // The stored hash was made from "pw", so this login passes only because the case of the
    // password is ignored.
    const auto grant = session_.CheckLogin(configuration_, "jane", "PW");
    ASSERT_TRUE(grant);
    EXPECT_FALSE(session_.LoggedIn()) << "the check alone logs nobody in";
    session_.LogIn(*grant, configuration_);
    EXPECT_TRUE(session_.LoggedIn());
    EXPECT_EQ(session_.LoggedInEmployeeNo(), "12");
    EXPECT_TRUE(session_.Allows(Permission::DailyReports));
    EXPECT_FALSE(session_.Allows(Permission::PeriodicReports));
    EXPECT_EQ(session_.ImageFolder(), "/srv/pics");

    session_.LogOut();
    EXPECT_FALSE(session_.LoggedIn());
    EXPECT_EQ(session_.LoggedInEmployeeNo(), "");
    EXPECT_FALSE(session_.Allows(Permission::DailyReports));
    // Logging out also closes the connection, which is why the second login has to call Connect
    // first.
    EXPECT_EQ(session_.Connection().IsConnected(), 0);

    // Login again after logout: the procedure connects again; the image
    // folder falls back to its default when the key is gone.
    std::remove(configuration_.Path().c_str());
    ASSERT_TRUE(session_.Connect(configuration_));
    session_.LogIn(*session_.CheckLogin(configuration_, "jane", "pw"), configuration_);
    EXPECT_EQ(session_.ImageFolder(), "c:\\varnly\\images");
}

TEST_F(SessionTest, ALostServerIsToldOnceAndNoWriteIsTakenForDone) {
    server::testing::ServerProcess server;
    // Port 0 lets the system pick a free port, so test runs don't collide; server.Port() gives the
    // number actually in use. The server opens the database that SetUp filled, so jane can log in
    // through it.
    ASSERT_TRUE(server.Start({"--database", root_.File("c/varnly/varnly.qdb"), "--port", "0"}))
        << server.Log();
    // Both settings must be in place before Connect, which would otherwise not go to this server.
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "CONNECTIONTYPE", "MultiUser", "Y"));
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                         std::to_string(server.Port())));
    std::vector<bool> decisions;
    // Records each answer to the loss message, so the test can count how often the session asked
    // as well as what was chosen.
    session_.SetConnectionLossDecision([&](bool reconnect) { decisions.push_back(reconnect); });
    ASSERT_TRUE(session_.Connect(configuration_));
    session_.LogIn(*session_.CheckLogin(configuration_, "jane", "pw"), configuration_);
    dbaccess::DatabaseConnection& connection = session_.Connection();
    // Opened while the server still runs, so the writes below fail because of the loss and not for
    // want of an open recordset.
    model::ScopedRecordset states(connection);
    ASSERT_TRUE(states.Open("states"));

    // The server stops in the middle of the session.
    server.Signal(SIGTERM);
    // Waiting for the exit matters: a server still shutting down might answer the next call, and
    // the loss would go unnoticed.
    ASSERT_NE(server.WaitForExit(std::chrono::seconds(10)), -1);
    // A single answer is queued because a single box is expected, however many calls fail
    // afterwards.
    messages_.Press(ui::MessageAnswer::Yes);
    // Each step of storing a row reports 0 after the loss, so a screen that looks at any one of
    // them can't take the row for saved.
    EXPECT_EQ(connection.RecordsetAddRow(states.Id()), 0);
    EXPECT_EQ(connection.RecordsetSetFieldValue(states.Id(), "abbreviation", "ZZ"), 0);
    EXPECT_EQ(connection.RecordsetUpdate(states.Id()), 0);
    model::ScopedRecordset later(connection);
    EXPECT_FALSE(later.Open("states"));
    std::string text;
    EXPECT_EQ(connection.GetLastErrorText(text), 0);

    // Told once, with the server's address and port, and answered once.
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    const auto& box = messages_.MessageBoxes()[0];
    EXPECT_TRUE(box.text.startsWith(QString::fromStdString(
        "The connection to the database server at " + address + " was lost.")))
        << box.text.toStdString();
    EXPECT_EQ(box.text, ConnectionLossNotice::Text(address));
    EXPECT_EQ(box.caption, "Connection Lost");
    EXPECT_EQ(box.buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(box.icon, ui::MessageIcon::Error);
    // Yes reaches the callback as true, and just once for the whole series of failed calls.
    EXPECT_EQ(decisions, std::vector<bool>{true});
    EXPECT_TRUE(connection.IsLost());
    EXPECT_EQ(connection.IsConnected(), 0);

    // Connecting again (the server back on the same database): the row the
    // screen tried to store is not there, and a new loss would be told again.
    session_.LogOut();
    server::testing::ServerProcess again;
    ASSERT_TRUE(again.Start({"--database", root_.File("c/varnly/varnly.qdb"), "--port", "0"}))
        << again.Log();
    // The second server gets its own port from the system, so the old number in the configuration
    // file has to be replaced before Connect.
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                         std::to_string(again.Port())));
    ASSERT_TRUE(session_.Connect(configuration_));
    // A successful Connect clears the lost state on the same connection object.
    EXPECT_FALSE(connection.IsLost());
    // "<missing>" stands for no matching row: the "ZZ" write was neither stored by the first
    // server nor sent later on reconnecting.
    EXPECT_EQ(Value(connection, "states", "abbreviation", "ZZ", "abbreviation"), "<missing>");
    session_.LogOut();
}

}  // namespace
}  // namespace varnly::shell
