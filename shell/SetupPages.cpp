/*
 * Turns a row of the System Setup list into the widget that edits it. The names and SetupPageId
 * follow the same order, so a row number cast to the enum finds its page; the two must be changed
 * together, along with kSetupPageCount. A factory registered in Screens() takes precedence over
 * the pages built here.
 */
#include "shell/SetupPages.h"

#include "shell/AccessLevelsPage.h"
#include "shell/CompanyProfilePage.h"
#include "shell/GeneralSetupPage.h"
#include "shell/ScreenRegistry.h"
#include "shell/StatesPage.h"
#include "shell/UnavailableSetupPage.h"

namespace varnly::shell {

QStringList SetupPageNames() {
    return {QStringLiteral("Vendors"),         QStringLiteral("Sales Taxes"),
            QStringLiteral("Departments"),     QStringLiteral("Categories Setup"),
            QStringLiteral("Inventory"),       QStringLiteral("Access Levels"),
            QStringLiteral("Employees"),       QStringLiteral("Customers"),
            QStringLiteral("General Setup"),   QStringLiteral("States/Provinces"),
            QStringLiteral("Company Profile")};
}

SetupPage* CreateSetupPage(int index, ScreenContext& context, QWidget* parent) {
    // The range check comes first because the cast and SetupPageNames().at(index) below rely on
    // it: rows 0 to 10 pass, while -1 and 11 give null.
    if (index < 0 || index >= kSetupPageCount) {
        return nullptr;
    }
    const auto id = static_cast<SetupPageId>(index);
    if (const auto* factory = Screens().FindSetupPage(id)) {
        return (*factory)(context, parent);
    }
    dbaccess::DatabaseConnection& connection = context.connection;
    switch (id) {
        case SetupPageId::kAccessLevels:
            return new AccessLevelsPage(connection, parent);
        case SetupPageId::kGeneralSetup:
            return new GeneralSetupPage(connection, parent);
        case SetupPageId::kStates:
            return new StatesPage(connection, parent);
        case SetupPageId::kCompanyProfile:
            return new CompanyProfilePage(connection, parent);
        default:
            return new UnavailableSetupPage(SetupPageNames().at(index), parent);
    }
}

}  // namespace varnly::shell
