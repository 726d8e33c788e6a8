#pragma once

#include "shell/CommandTable.h"
#include "shell/Configuration.h"
#include "shell/ConnectionProcedure.h"
#include "shell/MaintenanceCommands.h"
#include "shell/LogoView.h"
#include "shell/PointOfSalePage.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QToolBar;

namespace varnly::shell {

class DesktopLauncher;
class Session;

// The program's only top-level window: the menu and the toolbar built from the
// command table, the logo while nobody is logged in and the point-of-sale page
// while a user is. It runs the login once it is on screen, and Exit (also
// reached by closing the window) is the only way to end the program.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // `session` holds the connection and the login state for the whole run;
    // not owned. The configuration file is the installation's.
    explicit CMainFrame(Session& session, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The posted event that starts the login once the window is on screen.
    static const QEvent::Type kStartLoginEvent;
    // Posted when the user has answered the message about a lost server
    // connection: the screens open then are closed, the session logs out and,
    // when the user chose so, the login runs again.
    static const QEvent::Type kConnectionLostEvent;

    // The action of a command, shared by its menu entry and toolbar button.
    QAction* Action(CommandId id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    // The logo shown while logged out; null while logged in.
    LogoView* Logo() const { return logo_; }

    bool IsLoggedIn() const;
    // The page shown while logged in; null while logged out.
    PointOfSalePage* Page() const { return page_; }
    // True once Exit has run to its end and the window is closing for good.
    bool HasExited() const { return exited_; }

    // Makes the page that each login shows, in place of the one registered
    // with ScreenRegistry (a WelcomePage when none is).
    using PageFactory = std::function<PointOfSalePage*(QWidget* parent)>;
    void SetPageFactory(PageFactory factory);
    // Where Help and Calculator go; the system's launcher unless set. Not owned.
    void SetDesktopLauncher(DesktopLauncher* launcher);

    // Evaluates every command's enabling rule for the current login state and
    // permissions. Runs whenever a menu opens and whenever the login state
    // changes, which keeps the toolbar current as well.
    void UpdateCommandStates();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void RunCommand(CommandId id);

    // The System commands.
    void Login();
    bool Logout();
    void Exit();
    // Lets the page settle its sale and removes it. False when the page
    // refused; it then stays on screen.
    bool ClosePage();
    void ShowLogo();
    void ShowLoggedIn();
    // What the connection procedure needs from the window: the "Connecting"
    // state, a painted window while it waits, the Connection Parameters.
    ConnectionProcedure::Hooks ConnectionHooks();
    bool EditConnectionParameters(bool tells_restart);
    // After a lost connection, once no command is running: logs out and, when
    // asked, logs in again.
    void HandleConnectionLoss();
    void CloseModalWindows();

    void ShowAbout();
    void ShowHelp();
    void StartCalculator();
    void SetDebugMode(bool on);
    void ShowNotAvailable(CommandId id);

    Session& session_;
    Configuration configuration_;
    MaintenanceCommands maintenance_;
    std::map<CommandId, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    QPointer<PointOfSalePage> page_;
    QPointer<LogoView> logo_;
    // The answer to the lost-connection message, until it has been acted on.
    std::optional<bool> reconnect_after_loss_;
    // Commands (and the start-up login) running now; a lost connection is
    // acted on when the outermost one has returned.
    int running_ = 0;
    // True while the connection procedure waits for a server.
    bool connecting_ = false;
    PageFactory page_factory_;
    // The user name of the last successful login, as typed.
    QString user_name_;
    DesktopLauncher* launcher_;
    bool exited_ = false;
};

}  // namespace varnly::shell
