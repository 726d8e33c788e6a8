#pragma once

#include "shell/CommandTable.h"
#include "shell/Configuration.h"
#include "shell/MaintenanceCommands.h"
#include "shell/PointOfSalePage.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>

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

    // The action of a command, shared by its menu entry and toolbar button.
    QAction* Action(CommandId id) const;
    QToolBar* ToolBar() const { return toolbar_; }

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

    void ShowAbout();
    void ShowHelp();
    void StartCalculator();
    void SetDebugMode(bool on);
    void ShowNotAvailable(CommandId id);
    void EditConnectionParameters();

    Session& session_;
    Configuration configuration_;
    MaintenanceCommands maintenance_;
    std::map<CommandId, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    QPointer<PointOfSalePage> page_;
    PageFactory page_factory_;
    // The user name of the last successful login, as typed.
    QString user_name_;
    DesktopLauncher* launcher_;
    bool exited_ = false;
};

}  // namespace varnly::shell
