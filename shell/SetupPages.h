#pragma once

#include <QStringList>

#include "dbaccess/DatabaseConnection.h"

class QWidget;

namespace varnly::shell {

class SetupPage;

// The pages of the System Setup dialog, in the order of its list.
enum class SetupPageId {
    kVendors,
    kSalesTaxes,
    kDepartments,
    kCategories,
    kInventory,
    kAccessLevels,
    kEmployees,
    kCustomers,
    kGeneralSetup,
    kStates,
    kCompanyProfile,
};

inline constexpr int kSetupPageCount = 11;

// The names the list shows, in order ("Vendors" ... "Company Profile").
QStringList SetupPageNames();

struct ScreenContext;

// Creates the page at `index` of the list as a child of `parent`, working in
// `context`: the page a subsystem registered (ScreenRegistry), else the
// shell's own, else a placeholder. Null for an index out of range.
SetupPage* CreateSetupPage(int index, ScreenContext& context, QWidget* parent);

}  // namespace varnly::shell
