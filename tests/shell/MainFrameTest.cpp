/*
 * Drives the main window from start-up through login, menu commands, backup and rebuild to exit,
 * with a script in place of the user. Dialogs and message boxes block inside StartUp or a
 * command's trigger, so a test must queue its answers before that call: messages_ answers boxes
 * and file choosers in order, and callbacks fill in dialogs once they show. The window and the
 * test share one Session, so the outcome is read from that session, the window's state, the
 * recorded messages and the files on disk. Most tests begin with PrepareInstalledShop, which
 * supplies the database and the administrator password a login needs.
 */
#include "shell/CMainFrame.h"

#include "engine/Verifier.h"
#include "model/PasswordHash.h"
#include "model/ScopedRecordset.h"
#include "platform/IniFile.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/ConnectionParametersDialog.h"
#include "shell/DesktopLauncher.h"
#include "shell/LoginDialog.h"
#include "shell/PointOfSalePage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SetupPage.h"
#include "shell/SystemSetupDialog.h"
#include "shell/Session.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

#include "WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <memory>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace varnly::shell {
namespace {

using testing::ShellTest;
using varnly::testing::Click;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;

constexpr const char* kPassword = "Tr0ub4dor&3";

// A launcher that starts nothing and remembers what it was asked.
class RecordingLauncher : public DesktopLauncher {
public:
    // Reports success, so the window goes on as if the page had opened.
    bool OpenUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    // Keeps the list of candidates for the test to inspect and answers with the installed field.
    // That field starts out empty, which stands for finding none of them.
    QString FindProgram(const QStringList& programs) override {
        asked = programs;
        return installed;
    }
    bool StartProgram(const QString& program) override {
        started.push_back(program);
        return true;
    }

    std::vector<QUrl> opened;
    QStringList asked;
    QString installed;
    QStringList started;
};

// A page whose sale cannot be saved until told otherwise.
class StubbornPage : public PointOfSalePage {
public:
    using PointOfSalePage::PointOfSalePage;
    // Counts every question and answers with the saves flag. While that is false, whatever wanted
    // to leave the page has to be called off.
    bool ConfirmSaveOnLeave() override {
        ++asked;
        return saves;
    }
    int asked = 0;
    bool saves = false;
};

// The launcher and the session are members, so they outlive the window that each test creates as a
// local and that keeps using them.
class MainFrameTest : public ShellTest {
protected:
    // Answers the login dialog with `password` once it shows.
    static void LogInWhenAsked(const QString& password) {
        // The password is captured by value, because the callback runs only after this function
        // has returned.
        WhenModalShown([password](QWidget* modal) {
            auto* dialog = qobject_cast<LoginDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            TypeText(dialog->PasswordField(), password);
            Click(dialog->OkButton());
        });
    }

    // Shows the window and lets the posted start-up login run.
    void StartUp(CMainFrame& frame) {
        // The launcher is set before the window shows, so no command can reach a real program.
        // Sending only the start-login event runs the login inside this call, and when it returns
        // the login has succeeded, failed or been cancelled. Answers must therefore be queued
        // before StartUp is called.
        frame.SetDesktopLauncher(&launcher_);
        frame.show();
        QCoreApplication::sendPostedEvents(&frame, CMainFrame::kStartLoginEvent);
    }

    // A shop database with the administrator's bootstrap password set, as the
    // first start leaves it.
    void PrepareInstalledShop() {
        // With the database and the hash both in place, a start goes straight to the login dialog
        // and asks for neither a new password nor a business name.
        CreateShopDatabase();
        ASSERT_TRUE(configuration_.SetBootstrapAdministratorPasswordHash(
            *model::HashPassword(kPassword)));
    }

    bool Enabled(CMainFrame& frame, CommandId id) {
        // Refreshes the command states first, so the answer reflects the session as it is now and
        // not as it was at the last refresh.
        frame.UpdateCommandStates();
        return frame.Action(id)->isEnabled();
    }

    std::vector<std::string> Shown() const { return ShellTest::Shown(); }

    RecordingLauncher launcher_;
    Session session_;
};

// Every file below the data root, read whole.
std::vector<std::pair<std::string, std::string>> FilesUnder(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> files;
    // Directories are passed over, and the files are read in binary so that their bytes arrive
    // unchanged.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// Answers the login dialog once it shows, however long a connect before it
// takes (the connect's wait keeps events flowing, so the dialog is awaited).
void LogInWhenTheLoginShows(const QString& password, int tries = 2000) {
    // Looks again every 5 ms and passes on one try fewer each time, so with 2000 tries it gives up
    // after roughly 10 seconds. No modal window and a modal window of another kind both count as
    // not there yet, which lets this wait behind other dialogs.
    QTimer::singleShot(5, [password, tries] {
        auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (tries > 0) LogInWhenTheLoginShows(password, tries - 1);
            else ADD_FAILURE() << "the login dialog never showed";
            return;
        }
        TypeText(dialog->PasswordField(), password);
        Click(dialog->OkButton());
    });
}

TEST_F(MainFrameTest, FirstStartCreatesTheDatabaseAndLogsInTheAdministrator) {
    // No configuration file and no database: the password is asked twice,
    // then the business name.
    messages_.Type(kPassword).Type(kPassword).Type("Millbrook Hardware");
    // The typed answers above are used up in the order they were queued. This callback is separate
    // from them, because the login is a dialog of its own and not a request to the message
    // service.
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    // Building the window logs nobody in; that happens when StartUp delivers the posted event.
    EXPECT_FALSE(frame.IsLoggedIn());
    StartUp(frame);

    ASSERT_TRUE(frame.IsLoggedIn()) << ::testing::PrintToString(Shown());
    // Number 0 belongs to the bootstrap administrator, who has no row in the employee table.
    EXPECT_EQ(session_.LoggedInEmployeeNo(), "0");
    EXPECT_EQ(session_.Permissions(), PermissionSet::All());
    EXPECT_TRUE(session_.Connection().IsConnected());
    EXPECT_TRUE(platform::FileExists(platform::MapPath("c:\\varnly\\varnly.qdb")));
    EXPECT_FALSE(configuration_.BootstrapAdministratorPasswordHash().empty());
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty())
        << messages_.ScriptProblems().join("\n").toStdString();
    EXPECT_EQ(frame.windowTitle(), "Halvorn Software - Point-Of-Sale Inventory Control Software");
    ASSERT_NE(frame.Page(), nullptr);
    SaveScreenshot(&frame, "main_window_logged_in");

    // The password is nowhere in the clear, in any case.
    session_.LogOut();
    for (const auto& [path, content] : FilesUnder(root_.Path())) {
        // Reading as Latin-1 turns every byte into one character, so database files can be
        // searched like text. Case is ignored so that an upper-case or lower-case copy of the
        // password would be found as well.
        EXPECT_EQ(QString::fromLatin1(content).indexOf(kPassword, 0, Qt::CaseInsensitive), -1)
            << path;
    }
}

// Cancelling at start-up ends the program without a word. After a logout the same button only
// leaves the window logged out, which LogoutShowsTheLogoAndLoginConnectsAgain checks.
TEST_F(MainFrameTest, CancelledLoginAtStartUpEndsTheProgramDisconnected) {
    PrepareInstalledShop();
    WhenModalShown([](QWidget* modal) {
        Click(qobject_cast<LoginDialog*>(modal)->CancelButton());
    });
    CMainFrame frame(session_);
    StartUp(frame);
    EXPECT_TRUE(frame.HasExited());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(session_.Connection().IsConnected());
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(MainFrameTest, FailedConnectionAtStartUpEndsTheProgramAfterItsMessage) {
    // A configured database that does not exist.
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLY", "DatabaseFile",
                                         "c:\\shop\\missing.qdb"));
    // "No" declines the offer to open the Connection Parameters, and with no connection to go on
    // with the program ends. "Yes" is covered by AWrongDatabaseFileCanBeCorrectedBeforeTheLogin.
    messages_.Press(ui::MessageAnswer::No);
    CMainFrame frame(session_);
    StartUp(frame);
    EXPECT_TRUE(frame.HasExited());
    // The message gives the path twice, first as configured and then as it maps to a file below
    // the test root.
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Fatal Error|Error Connecting to the database\n\nThe database file "
                           "c:\\shop\\missing.qdb (" + root_.File("c/shop/missing.qdb") +
                           ") does not exist.\n\nOpen the Connection Parameters to correct them?"});
}

TEST_F(MainFrameTest, TheWindowSaysWhichServerItWaitsFor) {
    PrepareInstalledShop();
    testing::SilentServer silent;
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "CONNECTIONTYPE", "MultiUser", "Y"));
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                         std::to_string(silent.Port())));
    // The test has to sit through the whole wait for a reply, so the wait is cut to 300 ms.
    session_.Connection().SetReplyWaitForTesting(std::chrono::milliseconds(300));
    const std::string server = "127.0.0.1:" + std::to_string(silent.Port());
    CMainFrame frame(session_);
    // Seen from inside the wait: the window keeps handling events meanwhile.
    QString status;
    // A zero timer fires as soon as events are handled, and StartUp gets there only while the
    // connect is waiting. If the wait blocked the window, the status would still be empty when it
    // is compared.
    QTimer::singleShot(0, &frame, [&] {
        status = frame.Logo() != nullptr ? frame.Logo()->Status() : QString();
        SaveScreenshot(&frame, "main_window_connecting");
    });
    messages_.Press(ui::MessageAnswer::No);
    StartUp(frame);
    EXPECT_EQ(status.toStdString(), "Connecting to " + server + "...");
    EXPECT_TRUE(frame.HasExited());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_TRUE(messages_.MessageBoxes()[0].text.startsWith(QString::fromStdString(
        "Error Connecting to the database server at " + server + ".")));
}

TEST_F(MainFrameTest, AWrongDatabaseFileCanBeCorrectedBeforeTheLogin) {
    PrepareInstalledShop();
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLY", "DatabaseFile",
                                         "c:\\shop\\missing.qdb"));
    const std::string real = root_.File("c/varnly/varnly.qdb");
    // "Yes" answers the error box and opens the Connection Parameters. The chosen file answers the
    // chooser that Browse opens inside that dialog.
    messages_.Press(ui::MessageAnswer::Yes).Choose(QString::fromStdString(real));
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<ConnectionParametersDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->DatabaseFileField()->text(), "c:\\shop\\missing.qdb");
        Click(dialog->BrowseButton());
        Click(dialog->SaveButton());
    });
    // The first modal dialog here is the Connection Parameters, so the login has to be awaited by
    // its type. A plain LogInWhenAsked could be handed the wrong dialog.
    LogInWhenTheLoginShows(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    EXPECT_TRUE(frame.IsLoggedIn()) << ::testing::PrintToString(Shown());
    EXPECT_EQ(configuration_.LocalDatabaseFile(), real);
    // Connecting again at once: no word about restarting.
    EXPECT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty());
}

TEST_F(MainFrameTest, LogoutShowsTheLogoAndLoginConnectsAgain) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    ASSERT_TRUE(frame.IsLoggedIn());
    // Login and Backup are off during a session, while commands that work on shop data are on.
    // After the logout below these turn round, because the database is then closed.
    EXPECT_FALSE(Enabled(frame, CommandId::Login));
    EXPECT_FALSE(Enabled(frame, CommandId::Backup));
    EXPECT_TRUE(Enabled(frame, CommandId::CreateBlankDatabase));
    EXPECT_TRUE(Enabled(frame, CommandId::DailyReports));

    frame.Action(CommandId::Logout)->trigger();
    EXPECT_FALSE(frame.IsLoggedIn());
    // The page goes away together with the connection, so no screen is left that could still read
    // from it.
    EXPECT_EQ(frame.Page(), nullptr);
    EXPECT_FALSE(session_.Connection().IsConnected());
    EXPECT_TRUE(Enabled(frame, CommandId::Login));
    EXPECT_TRUE(Enabled(frame, CommandId::Restore));
    EXPECT_FALSE(Enabled(frame, CommandId::DailyReports));
    EXPECT_FALSE(Enabled(frame, CommandId::Logout));
    SaveScreenshot(&frame, "main_window_logged_out");

    // Cancelling the login after a logout stays logged out and disconnected.
    WhenModalShown([](QWidget* modal) {
        Click(qobject_cast<LoginDialog*>(modal)->CancelButton());
    });
    frame.Action(CommandId::Login)->trigger();
    EXPECT_FALSE(frame.IsLoggedIn());
    EXPECT_FALSE(frame.HasExited());
    EXPECT_FALSE(session_.Connection().IsConnected());

    // A cancelled login must leave the session in a state from which the next attempt can succeed.
    LogInWhenAsked(kPassword);
    frame.Action(CommandId::Login)->trigger();
    EXPECT_TRUE(frame.IsLoggedIn());
}

TEST_F(MainFrameTest, LogoutExitAndRebuildInventoryWaitForThePageToSaveItsSale) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StubbornPage* page = nullptr;
    // The factory has to be set before StartUp, since the page is made when the login succeeds.
    // The lambda also keeps the pointer, so the test can count questions and change the answer
    // later.
    frame.SetPageFactory([&](QWidget* parent) { return page = new StubbornPage(parent); });
    StartUp(frame);
    ASSERT_NE(page, nullptr);

    frame.Action(CommandId::Logout)->trigger();
    frame.Action(CommandId::Exit)->trigger();
    frame.close();
    frame.Action(CommandId::RebuildInventory)->trigger();
    // Logout, Exit, closing the window and Rebuild Inventory ask once each, which makes 4. Closing
    // runs Exit, so a second question on that route would show up here as 5.
    EXPECT_EQ(page->asked, 4);
    EXPECT_TRUE(messages_.MessageBoxes().empty()) << "Rebuild Inventory ran under the sale";
    EXPECT_TRUE(frame.IsLoggedIn());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.Page(), page);
    EXPECT_TRUE(session_.Connection().IsConnected());

    // Closing the window runs Exit, which now succeeds.
    page->saves = true;
    // The same call that was refused above now goes through, so it was the page's answer alone
    // that held the window open.
    frame.close();
    EXPECT_TRUE(frame.HasExited());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(session_.Connection().IsConnected());
}

TEST_F(MainFrameTest, MenuAndToolbarAreBuiltFromTheCommandTable) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);

    // Titles and tips are gathered into lists and compared whole, so a changed order fails as well
    // as a missing entry.
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"Se&tup", "Miscellaneous", "&Banking", "Utility", "&Reports",
                                   "&Payroll", "&System", "T&ools", "&Help"}));
    QStringList tips;
    for (QAction* action : frame.ToolBar()->actions()) {
        if (action->isSeparator()) {
            // A separator is recorded as a bar, which makes the grouping of the buttons part of
            // the comparison.
            tips << "|";
            continue;
        }
        tips << action->toolTip();
        auto* button = qobject_cast<QToolButton*>(frame.ToolBar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(48, 42));
        EXPECT_FALSE(action->icon().isNull());
    }
    EXPECT_EQ(tips, QStringList({"System Setup", "|", "Purchase Orders and Receivables",
                                 "Customer Returns", "|", "Payment History", "Refund History",
                                 "Layaway", "|", "Login", "Logout", "Exit", "|", "Backup",
                                 "Restore", "|", "Help"}));
}

// The dialog opened from the menu writes exactly the keys of the selected mode
// and leaves the other mode's database file alone.
TEST_F(MainFrameTest, ConnectionParametersWriteTheExactFileInBothModes) {
    // The local file chosen must exist.
    const std::string store = root_.File("data/shop/store.qdb");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    // Only the file's existence matters. The running connection does not switch to it, so its
    // content is never read as a database.
    std::ofstream(store) << "x";
    struct Case {
        bool network;
        std::string expected_tail;
    };
    const Case cases[] = {
        // Local: the server fields cannot be edited but are written as shown.
        {false,
         "[VARNLYNET]\nDatabaseFile=/srv/other.qdb\nServerIP=10.0.0.5\nServerPort=5003\n\n"
         "[CONNECTIONTYPE]\nMultiUser=N\n\n[VARNLY]\nDatabaseFile=" + store + "\n\n"
         "[IMAGES]\nImageFolder=/data/pictures\n"},
        // Network: the file chosen while local was shown is stored for the network.
        {true,
         "[VARNLYNET]\nDatabaseFile=" + store + "\nServerIP=shop-server\n"
         "ServerPort=5002\n\n[CONNECTIONTYPE]\nMultiUser=Y\n\n[IMAGES]\n"
         "ImageFolder=/data/pictures\n"},
    };
    PrepareInstalledShop();
    // The loop deletes the configuration file so that both rounds start alike. The hash is kept
    // here and written back first, since without it the login would not work.
    const std::string hash = configuration_.BootstrapAdministratorPasswordHash();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network ? "network" : "local");
        std::filesystem::remove(configuration_.Path());
        ASSERT_TRUE(configuration_.SetBootstrapAdministratorPasswordHash(hash));
        for (const auto& [key, value] : {std::pair{"DatabaseFile", "/srv/other.qdb"},
                                         std::pair{"ServerIP", "10.0.0.5"},
                                         std::pair{"ServerPort", "5003"}}) {
            ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", key, value));
        }
        // What the file holds besides the connection keys: the bootstrap password.
        std::string before = platform::IniFile::Load(configuration_.Path()).Text();
        // Cuts the text just before the network section. What remains must come through the save
        // unchanged, and it is put in front of the expected tail below.
        before = before.substr(0, before.find("[VARNLYNET]"));
        LogInWhenAsked(kPassword);
        CMainFrame frame(session_);
        StartUp(frame);
        ASSERT_TRUE(frame.IsLoggedIn());

        // Forgets what came up before, so the single message box counted below is the one about
        // restarting. The chosen file answers Browse and Ok answers that box.
        messages_.Clear();
        messages_.Choose(QString::fromStdString(store)).Press(ui::MessageAnswer::Ok);
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionParametersDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->LocalButton()->isChecked());
            // Browse is clicked before the switch to network on purpose: the file chosen while
            // local was selected must then be stored for the mode that is selected at saving.
            Click(dialog->BrowseButton());
            if (c.network) {
                Click(dialog->NetworkButton());
                // The fields are emptied first, because typed characters are added to the text
                // already there.
                dialog->ServerIpField()->clear();
                TypeText(dialog->ServerIpField(), "shop-server");
                dialog->ServerPortField()->clear();
                TypeText(dialog->ServerPortField(), "5002");
            }
            // The values in effect are shown, defaults included.
            EXPECT_EQ(dialog->ImageFolderField()->text(), "c:\\varnly\\images");
            dialog->ImageFolderField()->clear();
            TypeText(dialog->ImageFolderField(), "/data/pictures");
            Click(dialog->SaveButton());
        });
        frame.Action(CommandId::ConnectionParameters)->trigger();
        EXPECT_TRUE(messages_.ScriptProblems().isEmpty());
        ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
        EXPECT_EQ(messages_.MessageBoxes()[0].text, ConnectionParametersDialog::kRestartMessage);

        // Comparing the whole file catches an extra key, a lost key and a change to the bootstrap
        // part alike.
        EXPECT_EQ(platform::IniFile::Load(configuration_.Path()).Text(),
                  before + c.expected_tail);
        // The running connection keeps its settings.
        EXPECT_TRUE(session_.Connection().IsConnected());
        // This holds in the network case too: the new settings do not touch the connection that is
        // already open.
        EXPECT_FALSE(session_.Connection().IsNetwork());
        // Both rounds share session_, so the first must disconnect before the second window starts
        // up.
        frame.Action(CommandId::Exit)->trigger();
    }
}

// Every row of the tables that hold data in a fresh shop, as text, in order.
std::vector<std::string> Dump(dbaccess::DatabaseConnection& connection) {
    // The columns are listed by name, so each line has a fixed form, such as
    // "customers|11|First11|O'Last 11|Springfield".
    const std::pair<const char*, std::vector<const char*>> tables[] = {
        {"customers", {"identitycustomerno", "customerfname", "customerlname", "customercity"}},
        {"states", {"abbreviation", "statename"}},
        {"identitykeys", {"keyname", "keyvalue"}},
    };
    std::vector<std::string> rows;
    for (const auto& [table, columns] : tables) {
        model::ScopedRecordset set(connection);
        // A function that returns a value cannot use ASSERT, which needs a void function, so a
        // failed open is recorded and the walk goes on.
        EXPECT_TRUE(set.Open(table)) << table;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
            std::string row = table;
            for (const char* column : columns) row += "|" + set.Get(column);
            rows.push_back(row);
        }
    }
    return rows;
}

const char* const kRebuildQuestion =
    "In order to rebuild the database, no other user must be logged onto the system. You will "
    "be automatically logged out of the system, in order for the Rebuild process to work.\n\n"
    "Continue?";

TEST_F(MainFrameTest, RebuildFromTheMenuKeepsAllDataAndLogsOut) {
    PrepareInstalledShop();
    {
        // This connection belongs to the preparation only and is closed at the end of the block,
        // before the window opens the same file.
        dbaccess::DatabaseConnection connection;
        ASSERT_EQ(connection.OpenDatabase(Configuration::kDefaultDatabaseFile, "SETUP"), 1);
        // Odd numbers get Springfield and even ones Shelbyville, 30 each, so the rewrite of
        // Shelbyville below touches even-numbered customers only.
        for (int i = 1; i <= 60; ++i) {
            AddRow(connection, "customers",
                   {{"identitycustomerno", std::to_string(i)},
                    {"customerfname", "First" + std::to_string(i)},
                    {"customerlname", "O'Last " + std::to_string(i)},
                    {"customercity", i % 2 ? "Springfield" : "Shelbyville"}});
        }
        // Deleted and rewritten rows leave dead records for the rebuild to drop.
        model::ScopedRecordset gone(connection);
        ASSERT_TRUE(gone.Filter("identitycustomerno", "<=", "10"));
        ASSERT_TRUE(gone.Open("customers"));
        ASSERT_EQ(connection.RecordsetDeleteAll(gone.Id()), 1);
        ASSERT_TRUE(gone.Update());
        model::ScopedRecordset moved(connection);
        ASSERT_TRUE(moved.Filter("customercity", "=", "Shelbyville"));
        ASSERT_TRUE(moved.Open("customers"));
        for (bool more = moved.MoveFirst(); more; more = moved.MoveNext()) {
            ASSERT_TRUE(moved.Set("customercity", "Capital City"));
        }
        ASSERT_TRUE(moved.Update());
        connection.Disconnect();
    }
    // Taken after the deletions and rewrites and before the rebuild. The comparison at the end is
    // strict, so a rebuild that merely copied the file would fail.
    const auto size_before =
        std::filesystem::file_size(platform::MapPath(Configuration::kDefaultDatabaseFile));
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    ASSERT_TRUE(frame.IsLoggedIn());
    const std::vector<std::string> before = Dump(session_.Connection());
    // Guards the final comparison, since two empty dumps would be equal as well.
    ASSERT_EQ(before.size() > 50, true);

    // The answers go to the confirmation, the backup warning and the closing message, in that
    // order.
    messages_.Press(ui::MessageAnswer::Yes).Press(ui::MessageAnswer::Yes)
        .Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::RebuildDatabase)->trigger();

    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(boxes[0].text, kRebuildQuestion);
    EXPECT_EQ(boxes[0].caption, "Confirm Rebuild");
    EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::YesNo);
    // The mapped path is taken without an extension, so the three file names in the warning can be
    // built from it.
    const std::string files = platform::MapPath("c:\\varnly\\varnly");
    EXPECT_EQ(boxes[1].text.toStdString(),
              "WARNING!!!\nSince this process involves rearranging all of your data, we "
              "recommend that you backup your database before proceeding.\nTo backup the "
              "database, log out and use Backup on the toolbar, or copy its three files (" +
                  files + ".qdb, " + files + ".qdf and " + files +
                  ".qix) to any backup storage that you normally use.\n\nContinue?");
    EXPECT_EQ(Shown()[2], "Done!|Rebuild Completed");
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty());
    // The rebuild logged the user out and left the connection closed.
    EXPECT_FALSE(frame.IsLoggedIn());
    EXPECT_EQ(frame.Page(), nullptr);
    EXPECT_FALSE(session_.Connection().IsConnected());
    EXPECT_TRUE(frame.Action(CommandId::Login)->isEnabled());

    // Runs after the rebuild has closed the connection. No result means the check itself could not
    // be done, while an empty list means it was done and found nothing.
    engine::DatabaseVerifier verifier;
    const auto findings = verifier.Verify(Configuration::kDefaultDatabaseFile);
    ASSERT_TRUE(findings.has_value()) << verifier.Error();
    EXPECT_TRUE(findings->empty()) << ::testing::PrintToString(*findings);
    EXPECT_LT(std::filesystem::file_size(platform::MapPath(Configuration::kDefaultDatabaseFile)),
              size_before);

    LogInWhenAsked(kPassword);
    frame.Action(CommandId::Login)->trigger();
    ASSERT_TRUE(frame.IsLoggedIn());
    // Equality covers the order of the rows as well as their content, because Dump lists them as
    // the database returns them.
    EXPECT_EQ(Dump(session_.Connection()), before);
}

TEST_F(MainFrameTest, RebuildAnsweredNoStaysLoggedIn) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    // The value is the number of the question answered with "No". At 0 one box appears; at 1 the
    // first is answered "Yes" and two appear. The logout must wait until both are agreed to, so
    // the same session serves both rounds.
    for (int no_at : {0, 1}) {
        messages_.Clear();
        if (no_at == 1) messages_.Press(ui::MessageAnswer::Yes);
        messages_.Press(ui::MessageAnswer::No);
        frame.Action(CommandId::RebuildDatabase)->trigger();
        EXPECT_EQ(messages_.MessageBoxes().size(), static_cast<size_t>(no_at + 1));
        EXPECT_TRUE(frame.IsLoggedIn());
        EXPECT_NE(frame.Page(), nullptr);
        EXPECT_TRUE(session_.Connection().IsConnected());
    }
}

// Reads in binary so that copies can be compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MainFrameTest, BackupToAFolderAndRestoreFromIt) {
    PrepareInstalledShop();
    AddRows(Configuration::kDefaultDatabaseFile, "customers",
            {{{"identitycustomerno", "1"}, {"customerfname", "Kept"}}});
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    // Backup is disabled during a session, so the logout has to come first.
    frame.Action(CommandId::Logout)->trigger();
    ASSERT_TRUE(frame.Action(CommandId::Backup)->isEnabled());

    const std::string folder = root_.File("usb stick");
    ASSERT_TRUE(platform::MakeFolder(folder));
    const std::string database_folder = platform::MapPath("c:\\varnly");
    // The cancelled input goes to the first Backup. The folder and the Ok go to the second, whose
    // success message is then the only one shown.
    messages_.CancelInput().Choose(QString::fromStdString(folder)).Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::Backup)->trigger();  // cancelled: nothing happens
    frame.Action(CommandId::Backup)->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{ui::kApplicationTitle.toStdString() +
                                                "|Backup Completed Successfully"});
    for (const char* name : {"varnly.qdb", "varnly.qdf", "varnly.qix"}) {
        EXPECT_EQ(ReadAll(folder + "/" + name), ReadAll(database_folder + "/" + name)) << name;
    }
    // Requests holds choosers as well as message boxes: index 0 is the cancelled chooser and index
    // 1 the one that got the folder.
    const auto folder_request = messages_.Requests()[1];
    EXPECT_EQ(folder_request.kind, ui::ScriptedMessageService::Kind::Folder);

    // The working database changes; Restore brings the copy back.
    AddRows(Configuration::kDefaultDatabaseFile, "customers",
            {{{"identitycustomerno", "2"}, {"customerfname", "Lost"}}});
    messages_.Clear();
    // The answers are the folder to restore from, the confirmation and the closing message.
    messages_.Choose(QString::fromStdString(folder))
        .Press(ui::MessageAnswer::Yes)
        .Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::Restore)->trigger();
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_TRUE(Shown()[0].starts_with("Confirm Restore|Replace the current database with the "
                                       "backup of "))
        << Shown()[0];
    EXPECT_EQ(Shown()[1], ui::kApplicationTitle.toStdString() + "|Database restored Successfully");
    // The window is logged out and has no connection of its own, so the result is read through a
    // separate one.
    dbaccess::DatabaseConnection check;
    ASSERT_EQ(check.OpenDatabase(Configuration::kDefaultDatabaseFile, "CHECK"), 1);
    EXPECT_EQ(Value(check, "customers", "identitycustomerno", "1", "customerfname"), "Kept");
    EXPECT_EQ(Value(check, "customers", "identitycustomerno", "2", "customerfname"), "<missing>");
}

TEST_F(MainFrameTest, BackupCopiesTheWorkingDatabaseUnderItsOwnNames) {
    CreateShopDatabase("c:\\shop\\store.qdb");
    // This also creates the default varnly.qdb, so there is a second database that a backup with a
    // fixed name would pick up. The last line of the test checks that it was not copied.
    PrepareInstalledShop();
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLY", "DatabaseFile",
                                         "c:\\shop\\store.qdb"));
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    frame.Action(CommandId::Logout)->trigger();

    const std::string folder = root_.File("backup");
    ASSERT_TRUE(platform::MakeFolder(folder));
    messages_.Choose(QString::fromStdString(folder)).Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::Backup)->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{ui::kApplicationTitle.toStdString() +
                                                "|Backup Completed Successfully"});
    for (const char* name : {"store.qdb", "store.qdf", "store.qix"}) {
        EXPECT_EQ(ReadAll(folder + "/" + name), ReadAll(platform::MapPath("c:\\shop") + "/" + name))
            << name;
    }
    EXPECT_FALSE(platform::FileExists(folder + "/varnly.qdb"));
}

TEST_F(MainFrameTest, BlankDatabaseIsCreatedAfreshEachTime) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    // The file checks need the mapped path, while the database calls below take the Windows-style
    // name of the same file.
    const std::string blank = platform::MapPath("c:\\varnly\\posblank.qdb");
    std::uintmax_t first_size = 0;
    for (int round = 0; round < 2; ++round) {
        // The command runs while the user is logged in, so it must build the new file without
        // disturbing the open connection.
        frame.Action(CommandId::CreateBlankDatabase)->trigger();
        ASSERT_TRUE(platform::FileExists(blank));
        if (round == 0) {
            first_size = std::filesystem::file_size(blank);
            // Something written into it is gone after the next creation.
            AddRows("c:\\varnly\\posblank.qdb", "customers",
                    {{{"identitycustomerno", "7"}, {"customerfname", "Scratch"}}});
        }
    }
    // Equal sizes show that the second creation started over and did not add to the file that had
    // grown by a row.
    EXPECT_EQ(std::filesystem::file_size(blank), first_size);
    dbaccess::DatabaseConnection check;
    ASSERT_EQ(check.OpenDatabase("c:\\varnly\\posblank.qdb", "CHECK"), 1);
    EXPECT_EQ(Value(check, "customers", "identitycustomerno", "7", "customerfname"), "<missing>");
    // Blank means without shop data: the list of states is still filled in.
    EXPECT_NE(Value(check, "states", "abbreviation", "NY", "statename"), "<missing>");
    EXPECT_TRUE(messages_.Requests().empty());
    // The working database stayed open all along.
    EXPECT_TRUE(session_.Connection().IsConnected());
}

TEST_F(MainFrameTest, HelpOpensTheUserGuideAlsoFromF1) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);

    frame.Action(CommandId::Help)->trigger();
    // Qt delivers keyboard shortcuts only to the active window, so the window is made active
    // before F1 is pressed.
    QApplication::setActiveWindow(&frame);
    PressKey(&frame, Qt::Key_F1);
    ASSERT_EQ(launcher_.opened.size(), 2u);
    const QString guide = launcher_.opened[0].toLocalFile();
    EXPECT_EQ(guide, QString::fromStdString(platform::MapPath("c:\\varnly\\help\\index.html")));
    // The guide is read for real, so the test also proves that the address leads to an existing
    // file with these topics in it.
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* topic : {"Logging in and out", "Database connection parameters",
                              "Rebuild Database", "System setup and defaults"}) {
        EXPECT_TRUE(text.contains(topic)) << topic;
    }
    // The page's style sheet must lie in the same folder as the page.
    EXPECT_TRUE(QFile::exists(QFileInfo(guide).dir().filePath("guide.css")));
}

TEST_F(MainFrameTest, CalculatorStartsAnInstalledOneOrSaysThereIsNone) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);

    messages_.Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::Calculator)->trigger();
    EXPECT_TRUE(launcher_.started.isEmpty());
    // The window did ask the launcher for candidates and got none, so the message comes from a
    // search and not from a fixed answer.
    EXPECT_FALSE(launcher_.asked.isEmpty());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text,
              "No calculator program is installed on this computer.");

    // No further answer is queued: once a program is found, it is started without a message box.
    launcher_.installed = "/usr/bin/gnome-calculator";
    frame.Action(CommandId::Calculator)->trigger();
    EXPECT_EQ(launcher_.started, QStringList{"/usr/bin/gnome-calculator"});
}

TEST_F(MainFrameTest, ScreensOfLaterVersionsSayTheyAreNotAvailable) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);

    // No screen is registered for these two commands, so each falls back to a message with its own
    // title and needs an Ok. RegisteredScreensOpenFromTheirCommandAndSetupPage shows the other
    // way.
    messages_.Press(ui::MessageAnswer::Ok).Press(ui::MessageAnswer::Ok);
    frame.Action(CommandId::DailyReports)->trigger();
    frame.Action(CommandId::ProcessPayroll)->trigger();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{
                  std::string(ui::kApplicationTitle.toStdString()) +
                      "|\"Daily Reports\" is not available in this version.",
                  std::string(ui::kApplicationTitle.toStdString()) +
                      "|\"Process Payroll\" is not available in this version."}));
}

TEST_F(MainFrameTest, DebugModeShowsEngineFailuresUntilSwitchedOff) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    // Opening a table that does not exist fails in either mode; debug mode only decides whether a
    // message box appears as well.
    auto fail_once = [&] {
        model::ScopedRecordset rows(session_.Connection());
        EXPECT_FALSE(rows.Open("no_such_table"));
    };

    QAction* enable = frame.Action(CommandId::EnableDebugMode);
    QAction* disable = frame.Action(CommandId::DisableDebugMode);
    fail_once();
    EXPECT_TRUE(messages_.MessageBoxes().empty());
    EXPECT_TRUE(disable->isChecked() && !enable->isChecked()) << "the state shows as a check mark";
    // A single Ok is enough, because just one of the three failures may show a box.
    messages_.Press(ui::MessageAnswer::Ok);
    enable->trigger();
    EXPECT_TRUE(enable->isChecked() && !disable->isChecked());
    enable->trigger();  // again: stays on
    EXPECT_TRUE(enable->isChecked());
    fail_once();
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    disable->trigger();
    EXPECT_TRUE(disable->isChecked() && !enable->isChecked());
    fail_once();
    // The boxes are not cleared in between, so an unchanged count of 1 proves that the last
    // failure stayed silent.
    EXPECT_EQ(messages_.MessageBoxes().size(), 1u);
}

TEST_F(MainFrameTest, SetupScreensAndTheAboutBoxOpenFromTheMenu) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    for (const auto& [id, caption] : {std::pair{CommandId::SystemSetup, "System Setup"},
                                      std::pair{CommandId::SystemDefaults, "System Defaults..."},
                                      std::pair{CommandId::Calendar, "Calender"},
                                      std::pair{CommandId::About,
                                                "Point of Sale - Inventory Manager"}}) {
        QString title;
        // The title must be read before reject, which ends the dialog and lets the trigger below
        // return. Without it the test would hang in the modal dialog.
        WhenModalShown([&](QWidget* modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        frame.Action(id)->trigger();
        EXPECT_EQ(title, caption);
    }
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(MainFrameTest, RegisteredScreensOpenFromTheirCommandAndSetupPage) {
    PrepareInstalledShop();
    LogInWhenAsked(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    struct ProbePage : SetupPage {
        using SetupPage::SetupPage;
        void Save() override {}
    };
    std::string opened_by;
    // The registry is reached through a global function and the callback captures locals of this
    // test by reference, so it must not stay registered after the test ends.
    Screens().AddCommand(CommandId::Layaway, [&](ScreenContext& context, QWidget* parent) {
        EXPECT_EQ(parent, &frame);
        opened_by = context.employee_no;
    });
    Screens().AddSetupPage(SetupPageId::kCustomers,
                           [](ScreenContext&, QWidget* parent) { return new ProbePage(parent); });

    frame.Action(CommandId::Layaway)->trigger();
    SystemSetupDialog dialog(ContextOf(session_));
    dialog.PageList()->setCurrentRow(static_cast<int>(SetupPageId::kCustomers));
    // ProbePage does not declare Q_OBJECT, so a qobject_cast could not tell it from other pages.
    // The result is stored because the registry is cleared before it is checked.
    const bool probe_shown = dynamic_cast<ProbePage*>(dialog.CurrentPage()) != nullptr;
    // Comes before the expectations so that the following tests find no probe screens, whatever
    // the outcome here.
    Screens().Clear();

    EXPECT_EQ(opened_by, "0");
    EXPECT_TRUE(probe_shown);
    EXPECT_TRUE(messages_.MessageBoxes().empty());
}

TEST_F(MainFrameTest, ALostServerClosesTheScreensAndLogsOutOrConnectsAgain) {
    PrepareInstalledShop();
    const std::string data = root_.File("c/varnly/varnly.qdb");
    // Held by pointer because the test replaces the server twice while the window lives. It is
    // declared before the window, so the window is destroyed first.
    auto server = std::make_unique<server::testing::ServerProcess>();
    ASSERT_TRUE(server->Start({"--database", data, "--port", "0"})) << server->Log();
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "CONNECTIONTYPE", "MultiUser", "Y"));
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                         std::to_string(server->Port())));
    // Connecting to a server takes a while and handles events meanwhile, so the login dialog is
    // awaited by polling.
    LogInWhenTheLoginShows(kPassword);
    CMainFrame frame(session_);
    StartUp(frame);
    ASSERT_TRUE(frame.IsLoggedIn());
    ASSERT_TRUE(session_.Connection().IsNetwork());

    // The server stops while System Setup is open; the States page finds it.
    const auto lose_server_in_setup = [&] {
        WhenModalShown([&](QWidget* modal) {
            auto* setup = qobject_cast<SystemSetupDialog*>(modal);
            ASSERT_NE(setup, nullptr);
            server->Signal(SIGTERM);
            // The process must really be gone before the page is chosen; otherwise its query could
            // still be answered and no loss would be noticed.
            ASSERT_NE(server->WaitForExit(std::chrono::seconds(10)), -1);
            setup->PageList()->setCurrentRow(static_cast<int>(SetupPageId::kStates));
        });
        // The test never closes System Setup itself, so this call returns only because the lost
        // connection closes the dialog.
        frame.Action(CommandId::SystemSetup)->trigger();
    };
    // "No" turns down connecting again, which leaves the window logged out with the logo showing.
    messages_.Press(ui::MessageAnswer::No);
    lose_server_in_setup();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "System Setup was closed";
    EXPECT_FALSE(frame.IsLoggedIn());
    EXPECT_NE(frame.Logo(), nullptr);
    EXPECT_EQ(session_.Connection().IsConnected(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(server->Port());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(messages_.MessageBoxes()[0].text, ConnectionLossNotice::Text(address));

    // With the server back, "Yes" runs the login again at once.
    server = std::make_unique<server::testing::ServerProcess>();
    ASSERT_TRUE(server->Start({"--database", data, "--port", "0"})) << server->Log();
    // The new server gets a port of its own, so the configuration has to name it before Login
    // connects.
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                         std::to_string(server->Port())));
    LogInWhenTheLoginShows(kPassword);
    frame.Action(CommandId::Login)->trigger();
    ASSERT_TRUE(frame.IsLoggedIn());
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::Yes);
    // The login is awaited from the moment the loss is answered.
    server::testing::ServerProcess* first = server.get();
    WhenModalShown([&](QWidget* modal) {
        auto* setup = qobject_cast<SystemSetupDialog*>(modal);
        ASSERT_NE(setup, nullptr);
        first->Signal(SIGTERM);
        ASSERT_NE(first->WaitForExit(std::chrono::seconds(10)), -1);
        // The server comes back on the same port's successor before the answer.
        auto next = std::make_unique<server::testing::ServerProcess>();
        ASSERT_TRUE(next->Start({"--database", data, "--port", "0"})) << next->Log();
        // Written before the loss is noticed, because answering "Yes" connects at once and must
        // find the new port.
        ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "VARNLYNET", "ServerPort",
                                             std::to_string(next->Port())));
        server = std::move(next);
        // Queued before the page is chosen, since that call may come back only after the loss has
        // been answered and the login has run. Until then the polling sees System Setup and keeps
        // waiting.
        LogInWhenTheLoginShows(kPassword);
        setup->PageList()->setCurrentRow(static_cast<int>(SetupPageId::kStates));
    });
    frame.Action(CommandId::SystemSetup)->trigger();
    EXPECT_TRUE(frame.IsLoggedIn()) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(session_.Connection().IsNetwork());
    // The list was cleared after the second login, so the single box is the loss notice and
    // connecting again added none.
    EXPECT_EQ(messages_.MessageBoxes().size(), 1u);
    // Ends the session while the last server is still running, so no further loss is reported
    // during cleanup.
    frame.Action(CommandId::Exit)->trigger();
}

}  // namespace
}  // namespace varnly::shell
