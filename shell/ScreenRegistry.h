#pragma once

#include <functional>
#include <map>

#include "shell/CommandTable.h"
#include "shell/ScreenContext.h"
#include "shell/SetupPages.h"

class QWidget;

namespace varnly::shell {

class PointOfSalePage;
class SetupPage;

// Where each subsystem says how its screens open: the screen of a menu or
// toolbar command, a page of System Setup, and the page the main window shows
// while a user is logged in. Each subsystem registers once at start-up, from
// the application's main (RegisterSalesScreens, RegisterBackOfficeScreens,
// RegisterReportScreens); the main window and the System Setup dialog look
// screens up here. A command nobody registered says it is not available; a
// setup page nobody registered is a placeholder. Registering again replaces.
class ScreenRegistry {
public:
    // Opens the command's screen over `parent` and returns when it has closed.
    using CommandOpener = std::function<void(ScreenContext& context, QWidget* parent)>;
    // Makes a System Setup page as a child of `parent`; the dialog owns it.
    using SetupPageFactory = std::function<SetupPage*(ScreenContext& context, QWidget* parent)>;
    // Makes the page shown while logged in; the main window owns it.
    using MainPageFactory =
        std::function<PointOfSalePage*(ScreenContext& context, QWidget* parent)>;

    void AddCommand(CommandId id, CommandOpener opener);
    void AddSetupPage(SetupPageId id, SetupPageFactory factory);
    void SetMainPage(MainPageFactory factory);

    // Null when nothing is registered.
    const CommandOpener* FindCommand(CommandId id) const;
    const SetupPageFactory* FindSetupPage(SetupPageId id) const;
    const MainPageFactory* MainPage() const;

    // Forgets every registration (tests).
    void Clear();

private:
    std::map<CommandId, CommandOpener> commands_;
    std::map<SetupPageId, SetupPageFactory> setup_pages_;
    MainPageFactory main_page_;
};

// The registry of the running application.
ScreenRegistry& Screens();

}  // namespace varnly::shell
