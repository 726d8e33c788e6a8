#pragma once

// The main window's commands as plain data: every command with its text and
// enabling rule, the menus in order with their separators, and the toolbar in
// order with its gaps. The window builds its menu and toolbar from these
// tables and asks IsCommandEnabled for each command; nothing here needs a
// window, so tests check the whole table directly.

#include "shell/PermissionSet.h"

#include <optional>
#include <span>
#include <string_view>

namespace varnly::shell {

enum class CommandId {
    // Setup
    SystemSetup,
    SystemDefaults,
    EmployeeSchedule,
    ConnectionParameters,
    // Miscellaneous
    PurchaseOrders,
    PaymentHistory,
    RefundHistory,
    CreditsHistory,
    Layaway,
    CustomerReturns,
    // Banking
    BankAccountSetup,
    BankAccountTransactions,
    // Utility
    RebuildDatabase,
    RebuildInventory,
    EnableDebugMode,
    DisableDebugMode,
    CreateBlankDatabase,
    ExportDatabase,
    // Reports
    DailyReports,
    PeriodicReports,
    GraphicalReports,
    EmployeeCommissionsReport,
    MailMerge,
    CustomerLabels,
    GenericLabelMaker,
    // Payroll
    PayrollCycleSetup,
    PayrollTaxBrackets,
    MiscellaneousPayrollTaxes,
    EnterHoursWorked,
    ProcessPayroll,
    // System
    Login,
    Logout,
    Exit,
    // Tools
    LoanPaymentCalculator,
    Calendar,
    Calculator,
    // Help
    About,
    Help,
    // Toolbar only
    Backup,
    Restore,
};

// When a command is enabled.
enum class EnableRule {
    Permission,  // a user is logged in and the command's permission is granted
    LoggedIn,    // a user is logged in
    LoggedOut,   // no user is logged in
    Always,
};

struct CommandInfo {
    CommandId id;
    // The menu text with its mnemonic ("E&xit"); for the toolbar-only
    // commands the tool tip.
    std::string_view text;
    EnableRule rule;
    // The permission of EnableRule::Permission; unused otherwise.
    Permission permission = Permission::AdministrativeTasks;
    // For a command that opens a screen: the screen's dialog number and
    // caption; 0 and empty otherwise.
    int dialog = 0;
    std::string_view caption = {};
};

// One top-level menu: its title and its entries in order, where an empty
// entry stands for a separator.
struct MenuLayout {
    std::string_view title;
    std::span<const std::optional<CommandId>> entries;
};

// Every command, in menu order, the toolbar-only commands last.
std::span<const CommandInfo> AllCommands();
// The table entry of one command.
const CommandInfo& Command(CommandId id);

// The top-level menus in order.
std::span<const MenuLayout> MainMenu();
// The toolbar buttons in order; an empty entry stands for a gap.
std::span<const std::optional<CommandId>> MainToolbar();

// Whether `id` can be chosen: the command's rule evaluated for the login state
// and, while logged in, the logged-in user's permissions.
bool IsCommandEnabled(CommandId id, const PermissionSet& permissions, bool logged_in);

// `text` without its mnemonic marker: "E&xit" gives "Exit", "&&" gives "&".
std::string PlainText(std::string_view text);

}  // namespace varnly::shell
