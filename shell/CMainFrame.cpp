/*
 * Runs the main window: menus and toolbar share one set of actions, and a triggered action goes
 * through RunCommand. The central widget is the logo or, after a login, the page; ShowLogo and
 * ShowLoggedIn switch between them. The first login and a lost connection arrive as posted events.
 * running_ counts commands and logins under way, and a loss that arrives meanwhile first closes
 * the open dialogs and is handled once they have returned. exited_ records that the page is closed
 * and the session logged out, so the window may close.
 */
#include "shell/CMainFrame.h"

#include "controls/CalendarDialog.h"
#include "resources/Artwork.h"
#include "resources/UserGuide.h"
#include "shell/AboutDialog.h"
#include "shell/DesktopLauncher.h"
#include "shell/ConnectionParametersDialog.h"
#include "shell/LoginDialog.h"
#include "shell/LogoView.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"
#include "shell/SystemDefaultsDialog.h"
#include "shell/SystemSetupDialog.h"
#include "shell/WelcomePage.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"
#include "ui/PrivateMessages.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <thread>

namespace varnly::shell {
namespace {

using resources::IconPicture;

// The toolbar's buttons are 48 x 42 pixels.
constexpr QSize kToolButtonSize{48, 42};

// A command without a picture gives std::nullopt, and BuildActions then leaves its action without
// an icon.
std::optional<IconPicture> ToolbarPicture(CommandId id) {
    switch (id) {
        case CommandId::SystemSetup: return IconPicture::SystemSetup;
        case CommandId::PurchaseOrders: return IconPicture::PurchaseOrders;
        case CommandId::CustomerReturns: return IconPicture::CustomerReturns;
        case CommandId::PaymentHistory: return IconPicture::PaymentHistory;
        case CommandId::RefundHistory: return IconPicture::RefundHistory;
        case CommandId::Layaway: return IconPicture::Layaway;
        case CommandId::Login: return IconPicture::Login;
        case CommandId::Logout: return IconPicture::Logout;
        case CommandId::Exit: return IconPicture::Exit;
        case CommandId::Backup: return IconPicture::Backup;
        case CommandId::Restore: return IconPicture::Restore;
        case CommandId::Help: return IconPicture::Help;
        default: return std::nullopt;
    }
}

// A string_view need not end in a null character, so its length is passed along.
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Keeps the message's distance from the start of the user range: WM_USER + 5 would become
// QEvent::User + 5. The distance must lie between 0 and 64535 to stay within Qt's user events.
const QEvent::Type CMainFrame::kStartLoginEvent =
    static_cast<QEvent::Type>(QEvent::User + (ui::WM_START_LOGIN - ui::WM_USER));
const QEvent::Type CMainFrame::kConnectionLostEvent =
    static_cast<QEvent::Type>(QEvent::User + (ui::WM_CONNECTION_LOST - ui::WM_USER));

CMainFrame::CMainFrame(Session& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      maintenance_(session_, configuration_, [this] { return ClosePage(); }, this),
      launcher_(&SystemDesktopLauncher()) {
    setWindowTitle(ui::kApplicationTitle);
    setWindowIcon(resources::Icon(IconPicture::Application));
    // The screen's size, but at least 800 x 600; the caller shows it maximised.
    QSize size(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Takes the larger value in each direction: a screen of 1024 x 500 gives 1024 x 600.
        size = size.expandedTo(screen->size());
    }
    setGeometry(QRect(QPoint(0, 0), size));

    // The actions come first, because the menus and the toolbar look them up by id and ShowLogo
    // sets their enabled state.
    BuildActions();
    BuildMenus();
    BuildToolbar();
    ShowLogo();
    // The decision can arrive in the middle of a command, so it is only noted and posted here.
    // reconnect_after_loss_ has three states: empty for no loss, true to log in again, false to
    // stay logged out.
    session_.SetConnectionLossDecision([this](bool reconnect) {
        reconnect_after_loss_ = reconnect;
        QCoreApplication::postEvent(this, new QEvent(kConnectionLostEvent));
    });
    // The login waits until the window is on screen and the event loop runs.
    QCoreApplication::postEvent(this, new QEvent(kStartLoginEvent));
}

// The session is only referred to and the callback captures this window, so it has to be removed
// before the window is gone.
CMainFrame::~CMainFrame() { session_.SetConnectionLossDecision({}); }

bool CMainFrame::IsLoggedIn() const { return session_.LoggedIn(); }

// Gives nullptr for an id that AllCommands() does not list. The builders use the result without a
// test, so the ids in the menu and toolbar layouts must be listed there.
QAction* CMainFrame::Action(CommandId id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Takes effect at the next ShowLoggedIn; a page already open stays.
void CMainFrame::SetPageFactory(PageFactory factory) { page_factory_ = std::move(factory); }

// The launcher is not owned and must live as long as it is set here. Null brings back the
// desktop's own.
void CMainFrame::SetDesktopLauncher(DesktopLauncher* launcher) {
    launcher_ = launcher != nullptr ? launcher : &SystemDesktopLauncher();
}

void CMainFrame::BuildActions() {
    for (const CommandInfo& info : AllCommands()) {
        auto* action = new QAction(ToQString(info.text), this);
        action->setToolTip(QString::fromStdString(PlainText(info.text)));
        if (const auto picture = ToolbarPicture(info.id)) {
            action->setIcon(resources::Icon(*picture));
            // The pictures are for the toolbar; the menus stay plain text.
            action->setIconVisibleInMenu(false);
        }
        // The handler runs long after this loop, so it captures a copy of the id and not the
        // reference `info`.
        const CommandId id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        actions_[id] = action;
    }
    // The two debug commands show the current state with a check mark.
    Action(CommandId::EnableDebugMode)->setCheckable(true);
    Action(CommandId::DisableDebugMode)->setCheckable(true);
    Action(CommandId::DisableDebugMode)->setChecked(true);
    Action(CommandId::Help)->setShortcut(QKeySequence(Qt::Key_F1));
    Action(CommandId::Help)->setShortcutContext(Qt::ApplicationShortcut);
}

void CMainFrame::BuildMenus() {
    for (const MenuLayout& layout : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(ToQString(layout.title));
        for (const auto& entry : layout.entries) {
            if (entry) {
                menu->addAction(Action(*entry));
            } else {
                menu->addSeparator();
            }
        }
        // Brings the states up to date just before a menu is seen. The toolbar has no such moment,
        // so code that changes the login or the page calls UpdateCommandStates itself.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
}

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("MainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& entry : MainToolbar()) {
        if (!entry) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = Action(*entry);
        toolbar_->addAction(action);
        // The toolbar creates the button when the action is added, so it can be fetched and sized
        // only after that.
        if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action))) {
            button->setFixedSize(kToolButtonSize);
            button->setAutoRaise(true);
        }
    }
}

// Works out every action afresh from the login and the permissions, so it can be called at any
// time and in any order.
void CMainFrame::UpdateCommandStates() {
    const bool logged_in = IsLoggedIn();
    const PermissionSet& permissions = session_.Permissions();
    for (const auto& [id, action] : actions_) {
        action->setEnabled(IsCommandEnabled(id, permissions, logged_in));
    }
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == kStartLoginEvent) {
        // While the count is raised, a loss reported during the login only closes the login's
        // dialogs. The call after the count drops then handles it, once Login has returned.
        ++running_;
        Login();
        --running_;
        HandleConnectionLoss();
        // A start-up that ends without a user logged in ends the program.
        if (!IsLoggedIn()) {
            // Set before close(), so that closeEvent accepts without running Exit() again.
            exited_ = true;
            close();
        }
        return true;
    }
    if (event->type() == kConnectionLostEvent) {
        // This event can be delivered inside a dialog's exec(), with the command that opened it
        // still on the stack. In that case running_ is above zero and RunCommand handles the loss
        // when it finishes.
        CloseModalWindows();
        if (running_ == 0) HandleConnectionLoss();
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::CloseModalWindows() {
    // Each screen's dialog ends as if cancelled; its exec() returns once this
    // event has been handled, and the command that opened it then returns.
    for (int i = 0; i < 32; ++i) {
        // A rejected dialog is hidden at once, so the next pass finds the one beneath it. The
        // fixed number of passes ends the loop even if a window refuses to close.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}

void CMainFrame::HandleConnectionLoss() {
    // A loop, because the connection may be lost again during the new login. The decision is
    // cleared before that login starts, so one that arrives meanwhile is kept for the next pass.
    while (reconnect_after_loss_) {
        const bool reconnect = *reconnect_after_loss_;
        reconnect_after_loss_.reset();
        // Nothing can be saved on a lost connection: the page is dropped
        // without asking.
        if (session_.LoggedIn()) {
            ShowLogo();
        }
        session_.LogOut();
        UpdateCommandStates();
        if (reconnect) {
            ++running_;
            Login();
            --running_;
        }
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (connecting_) {
        // The connection is in use by the waiting connect; closing waits.
        event->ignore();
        return;
    }
    // Closing by the window's own button has not been through Exit() yet, so the page gets its
    // chance to refuse here. The Exit command has already set exited_, and the user is not asked
    // twice.
    if (!exited_) Exit();
    if (exited_) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::RunCommand(CommandId id) {
    ++running_;
    switch (id) {
        case CommandId::Login: Login(); break;
        case CommandId::Logout: Logout(); break;
        // Exit() does the leaving but closes nothing. When the page refuses, exited_ stays false
        // and the window remains.
        case CommandId::Exit: Exit(); if (exited_) close(); break;
        case CommandId::About: ShowAbout(); break;
        case CommandId::Help: ShowHelp(); break;
        case CommandId::Calculator: StartCalculator(); break;
        case CommandId::EnableDebugMode: SetDebugMode(true); break;
        case CommandId::DisableDebugMode: SetDebugMode(false); break;
        case CommandId::ConnectionParameters: EditConnectionParameters(true); break;
        case CommandId::SystemSetup: {
            SystemSetupDialog dialog(ContextOf(session_), this);
            dialog.exec();
            break;
        }
        case CommandId::RebuildDatabase:
            maintenance_.RebuildDatabase();
            repaint();
            break;
        case CommandId::Backup: maintenance_.Backup(); break;
        case CommandId::Restore: maintenance_.Restore(); break;
        case CommandId::CreateBlankDatabase: maintenance_.CreateBlankDatabase(); break;
        case CommandId::ExportDatabase: maintenance_.ExportDatabase(); break;
        case CommandId::Calendar: {
            // A desk calendar: the date chosen in it is not used.
            controls::CalendarDialog dialog(this);
            dialog.exec();
            break;
        }
        case CommandId::SystemDefaults: {
            SystemDefaultsDialog dialog(session_.Connection(), this);
            dialog.exec();
            break;
        }
        default:
            // Rebuilding the stock must not run under a sale whose stock has
            // not moved yet: the page first offers to save it.
            if (id == CommandId::RebuildInventory && page_ && !page_->ConfirmSaveOnLeave()) {
                // Leaves the switch and not the function: a return would skip the lowering of
                // running_, and later connection losses would wait for ever.
                break;
            }
            // Commands without a case of their own are looked up among the registered screens, so
            // a new screen needs no change here.
            if (const auto* open = Screens().FindCommand(id)) {
                ScreenContext context = ContextOf(session_);
                (*open)(context, this);
            } else {
                ShowNotAvailable(id);
            }
            break;
    }
    --running_;
    // Lowered first, since a nested command must leave the loss to the outermost one. The states
    // are refreshed last because handling the loss can log the user out.
    if (running_ == 0) HandleConnectionLoss();
    UpdateCommandStates();
}

void CMainFrame::ShowLogo() {
    // Replacing the central widget hides the page and deletes it.
    page_ = nullptr;
    auto* logo = new LogoView(this);
    // The progress hook of ConnectionHooks writes its status texts to this logo.
    logo_ = logo;
    setCentralWidget(logo);
    logo->show();
    UpdateCommandStates();
}

void CMainFrame::ShowLoggedIn() {
    PointOfSalePage* page = nullptr;
    // A factory set by SetPageFactory comes first, then the registered main page, and the welcome
    // page stands in when there is neither.
    if (page_factory_) {
        page = page_factory_(this);
    } else if (const auto* main_page = Screens().MainPage()) {
        ScreenContext context = ContextOf(session_);
        page = (*main_page)(context, this);
    } else {
        page = new WelcomePage(user_name_, this);
    }
    page_ = page;
    // setCentralWidget disposes of the logo, so the pointer is cleared before the progress hook
    // could use it again.
    logo_ = nullptr;
    setCentralWidget(page);
    page->show();
    // The keyboard goes back to the main window (F1 and the page's keys) once
    // the login dialog is gone.
    activateWindow();
    page->setFocus();
    UpdateCommandStates();
}

// True means that no page is open any more, also when there was none. False means the user chose
// to stay, and callers must then give up what they were about to do.
bool CMainFrame::ClosePage() {
    if (!page_) return true;
    if (!page_->ConfirmSaveOnLeave()) return false;
    ShowLogo();
    return true;
}

ConnectionProcedure::Hooks CMainFrame::ConnectionHooks() {
    ConnectionProcedure::Hooks hooks;
    hooks.progress = [this](const QString& status) {
        if (logo_) logo_->SetStatus(status);
    };
    hooks.wait = [this](const std::function<bool()>& connect) {
        // The connect runs on a thread of its own while this one keeps the
        // window painted; input waits, so nothing else reaches the
        // connection meanwhile.
        bool connected = false;
        QEventLoop loop;
        // Raised before the thread starts and lowered after it has been joined, so closeEvent
        // refuses for the whole time the thread is at work.
        connecting_ = true;
        std::thread worker([&] {
            connected = connect();
            // The call is queued to the loop's thread. If the connect ends before exec() has
            // begun, the quit waits in the queue and still ends the loop; a direct call would be
            // lost.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop can end a moment before the thread does. Joining ensures that `connected` is
        // written, and that the thread no longer uses the locals it captured by reference.
        worker.join();
        connecting_ = false;
        return connected;
    };
    hooks.editParameters = [this] { return EditConnectionParameters(false); };
    return hooks;
}

void CMainFrame::Login() {
    if (!session_.Connect(configuration_, ConnectionHooks())) return;
    std::optional<LoginGrant> grant;
    LoginDialog dialog(
        [&](const QString& user, const QString& password) {
            // Names and passwords are compared in their stored form.
            if (!ui::CheckStorable({user, password})) return false;
            // The check above makes sure that both texts have a stored form, so the results of
            // ToStored can be dereferenced.
            grant = session_.CheckLogin(configuration_, *ui::ToStored(user),
                                        *ui::ToStored(password));
            // Kept only after a successful check; ShowLoggedIn passes it to the welcome page.
            if (grant) user_name_ = user.trimmed();
            return grant.has_value();
        },
        this);
    // Also reached when CloseModalWindows rejects the login dialog after a loss.
    if (dialog.exec() != QDialog::Accepted || !grant) {
        // A logged-out window never holds an open connection.
        session_.LogOut();
        return;
    }
    // The session must be logged in before the page is built, because the page's context and the
    // command states are taken from it.
    session_.LogIn(*grant, configuration_);
    ShowLoggedIn();
}

bool CMainFrame::Logout() {
    // The page goes first, while the connection is still there to save on. If the user stays on
    // it, the login is kept as well.
    if (!ClosePage()) return false;
    session_.LogOut();
    UpdateCommandStates();
    repaint();
    return true;
}

void CMainFrame::Exit() {
    if (!ClosePage()) return;
    session_.LogOut();
    // Reached only once the page has agreed to close; closeEvent relies on this.
    exited_ = true;
}

void CMainFrame::SetDebugMode(bool on) {
    session_.SetDebugMode(on);
    // Qt flips a checkable action when it is clicked, so choosing the active one again would clear
    // its mark. Setting both puts the pair right.
    Action(CommandId::EnableDebugMode)->setChecked(on);
    Action(CommandId::DisableDebugMode)->setChecked(!on);
}

bool CMainFrame::EditConnectionParameters(bool tells_restart) {
    ConnectionParametersDialog dialog(
        configuration_.ReadConnectionParameters(),
        [this](const ConnectionParameters& values) {
            return configuration_.SaveConnectionParameters(values);
        },
        this);
    dialog.SetTellsRestart(tells_restart);
    // The connect procedure receives this result through its hook: true for accepted, false for
    // cancelled.
    return dialog.exec() == QDialog::Accepted;
}

void CMainFrame::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void CMainFrame::ShowHelp() {
    const std::string page = resources::InstallUserGuide();
    // An empty path means the guide could not be written, so there is nothing to open.
    if (page.empty()) {
        ui::Messages().ShowMessage(
            QStringLiteral("The user guide could not be written to %1.")
                .arg(QString::fromStdString(resources::UserGuideFolder())),
            QStringLiteral("Help"), ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        return;
    }
    const QString path = QString::fromStdString(page);
    // fromLocalFile escapes characters such as # that would otherwise be read as part of the URL's
    // syntax.
    if (!launcher_->OpenUrl(QUrl::fromLocalFile(path))) {
        ui::Messages().ShowMessage(
            QStringLiteral("No viewer is available to show the user guide %1.").arg(path),
            QStringLiteral("Help"), ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
    }
}

void CMainFrame::StartCalculator() {
    // The desktops' usual calculators, in order of preference.
    static const QStringList kCalculators = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
        QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
        QStringLiteral("qalculate-gtk"),    QStringLiteral("qalculate-qt"),
        QStringLiteral("xcalc")};
    // An empty name means that none of the candidates was found, which is told apart from a
    // program that is found but fails to start.
    const QString program = launcher_->FindProgram(kCalculators);
    if (program.isEmpty()) {
        ui::Messages().ShowMessage(
            QStringLiteral("No calculator program is installed on this computer."), QString(),
            ui::MessageButtons::Ok, ui::MessageIcon::Information, this);
        return;
    }
    if (!launcher_->StartProgram(program)) {
        ui::Messages().ShowMessage(
            QStringLiteral("The calculator %1 could not be started.").arg(program), QString(),
            ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
    }
}

void CMainFrame::ShowNotAvailable(CommandId id) {
    // The command the user chose, not the dialog behind it ("Customer
    // Returns", not "Return Invoice").
    const QString name = QString::fromStdString(PlainText(Command(id).text));
    ui::Messages().ShowMessage(
        QStringLiteral("\"%1\" is not available in this version.").arg(name), QString(),
        ui::MessageButtons::Ok, ui::MessageIcon::Information, this);
}

}  // namespace varnly::shell
