/*
 * Defines the command rows, the menu and toolbar layouts and the lookups over them, with all data
 * fixed at compile time. The layouts name commands by identifier alone, so a command's text, rule
 * and screen are kept once, in its row. Command() uses the identifier as an array index, and a
 * compile-time check guards the row order this relies on. IsCommandEnabled() goes through that
 * lookup and receives the login state as arguments, so nothing is remembered between calls. The
 * spans and references handed out point into static arrays and stay valid for the whole run.
 */
#include "shell/CommandTable.h"

#include "resources/ResourceIds.h"

#include <algorithm>
#include <array>
#include <string>

namespace varnly::shell {
namespace {

namespace ids = varnly::resources;
using C = CommandId;
using R = EnableRule;
using P = Permission;

// A row must stand at the position of its enumerator, so a new command goes into the enumeration
// and into this table at the same place. Trailing fields left out take the defaults of
// CommandInfo, as for Login, whose dialog number is 0. A {} in the permission column only fills
// the position so that dialog and caption can follow; the rows that have it use a rule that does
// not read the permission.
constexpr CommandInfo kCommands[] = {
    {C::SystemSetup, "System Setup", R::Permission, P::SystemSetup, ids::kSystemSetupDialog,
     "System Setup"},
    {C::SystemDefaults, "System Defaults", R::Permission, P::SystemDefaultsSetup,
     ids::kSystemDefaultsDialog, "System Defaults..."},
    {C::EmployeeSchedule, "Employee Schedule", R::Permission, P::EmployeesSchedule,
     ids::kEmployeesScheduleDialog, "Employees Schedule"},
    {C::ConnectionParameters, "Database Connection Parameters", R::Permission,
     P::ChangeDatabaseLocation, ids::kConnectionParametersDialog, "Connection Parameters"},

    {C::PurchaseOrders, "Purchase Orders and Receivables", R::Permission,
     P::ProcessPurchaseOrders, ids::kPurchaseOrderDialog, "Purchase Order"},
    {C::PaymentHistory, "Payment History", R::Permission, P::ProcessInvoices,
     ids::kPaymentHistoryDialog, "Payment History"},
    {C::RefundHistory, "Refund History", R::Permission, P::ProcessRefunds,
     ids::kRefundHistoryDialog, "Refund History"},
    {C::CreditsHistory, "Credits History", R::Permission, P::ProcessRefunds,
     ids::kCreditsHistoryDialog, "Credits History"},
    {C::Layaway, "Layaway", R::Permission, P::ProcessLayaways, ids::kLayawayDialog, "Layaway..."},
    {C::CustomerReturns, "Customer Returns", R::Permission, P::ProcessReturns,
     ids::kReturnInvoiceDialog, "Return Invoice"},

    {C::BankAccountSetup, "Bank Account Setup", R::Permission, P::BankAccountsSetup,
     ids::kBankAccountsSetupDialog, "Bank Accounts Setup"},
    {C::BankAccountTransactions, "Bank Account Transactions", R::Permission,
     P::BankAccountsTransactions, ids::kBankTransactionsDialog, "Bank Transactions"},

    {C::RebuildDatabase, "Rebuild Database", R::Permission, P::RebuildDatabase},
    {C::RebuildInventory, "Rebuild Inventory", R::Permission, P::RebuildInventory},
    {C::EnableDebugMode, "Enable Debug Mode", R::Always},
    {C::DisableDebugMode, "Disable Debug Mode", R::Always},
    {C::CreateBlankDatabase, "Create a Blank Database", R::Always},
    {C::ExportDatabase, "Export Database", R::LoggedOut},

    {C::DailyReports, "Daily Reports", R::Permission, P::DailyReports, ids::kDailyReportDialog,
     "Daily Report"},
    {C::PeriodicReports, "Periodic Reports", R::Permission, P::PeriodicReports,
     ids::kPeriodicReportsDialog, "Periodic Reports"},
    {C::GraphicalReports, "Graphical Reports", R::Permission, P::GraphicalReports,
     ids::kGraphReportDialog, "Graph Report"},
    {C::EmployeeCommissionsReport, "Employee Commissions Report", R::LoggedIn, {},
     ids::kEmployeeCommissionReportDialog, "Employee Commission Report"},
    {C::MailMerge, "Mail Merge", R::Permission, P::MailMerge, ids::kMailMergeDialog,
     "Mail Merge"},
    {C::CustomerLabels, "Customer Labels", R::Permission, P::AddressLabels,
     ids::kCustomerLabelsDialog, "Customer Labels"},
    {C::GenericLabelMaker, "Generic Label Maker", R::LoggedIn, {}, ids::kLabelMakerDialog,
     "Label Maker"},

    {C::PayrollCycleSetup, "Payroll Cycle Setup", R::LoggedIn, {}, ids::kPayrollCycleDialog,
     "Payroll Cycle"},
    {C::PayrollTaxBrackets, "Payroll Tax Brackets", R::LoggedIn, {},
     ids::kTaxBracketsSetupDialog, "Tax Brackets Setup"},
    {C::MiscellaneousPayrollTaxes, "Miscellaneous Payroll Taxes", R::LoggedIn, {},
     ids::kMiscellaneousPayrollTaxDialog, "Miscellaneous Payroll Tax Setup"},
    {C::EnterHoursWorked, "Enter Hours Worked By An Employee", R::LoggedIn, {},
     ids::kEmployeeWorkedHoursDialog, "Employee Worked Hours"},
    {C::ProcessPayroll, "Process Payroll", R::LoggedIn, {}, ids::kPayrollDialog, "Payroll"},

    {C::Login, "Login", R::LoggedOut},
    {C::Logout, "Logout", R::LoggedIn},
    {C::Exit, "E&xit", R::Always},

    {C::LoanPaymentCalculator, "Loan Payment Calculator", R::LoggedIn, {},
     ids::kLoanPaymentCalculatorDialog, "Loan Payment Calculator"},
    {C::Calendar, "Calander", R::LoggedIn, {}, ids::kCalendarDialog, "Calender"},
    {C::Calculator, "Calculator", R::LoggedIn},

    {C::About, "&About varnly...", R::Always, {}, ids::kAboutDialog,
     "Point of Sale - Inventory Manager"},
    {C::Help, "&Help", R::Always},

    {C::Backup, "Backup", R::LoggedOut},
    {C::Restore, "Restore", R::LoggedOut},
};

// An empty optional rather than a reserved number, since 0 already means SystemSetup.
constexpr std::optional<CommandId> kSeparator = std::nullopt;

// The layout arrays decide position only. A command left out of them still compiles, because the
// check further down covers kCommands alone.
constexpr std::optional<CommandId> kSetupMenu[] = {
    C::SystemSetup, C::SystemDefaults, C::EmployeeSchedule, kSeparator, C::ConnectionParameters,
};
constexpr std::optional<CommandId> kMiscellaneousMenu[] = {
    C::PurchaseOrders, kSeparator, C::PaymentHistory, C::RefundHistory, C::CreditsHistory,
    kSeparator, C::Layaway, C::CustomerReturns,
};
constexpr std::optional<CommandId> kBankingMenu[] = {
    C::BankAccountSetup, C::BankAccountTransactions,
};
constexpr std::optional<CommandId> kUtilityMenu[] = {
    C::RebuildDatabase, C::RebuildInventory, kSeparator, C::EnableDebugMode,
    C::DisableDebugMode, kSeparator, C::CreateBlankDatabase, C::ExportDatabase,
};
constexpr std::optional<CommandId> kReportsMenu[] = {
    C::DailyReports, C::PeriodicReports, C::GraphicalReports, C::EmployeeCommissionsReport,
    kSeparator, C::MailMerge, C::CustomerLabels, kSeparator, C::GenericLabelMaker,
};
constexpr std::optional<CommandId> kPayrollMenu[] = {
    C::PayrollCycleSetup, kSeparator, C::PayrollTaxBrackets, C::MiscellaneousPayrollTaxes,
    kSeparator, C::EnterHoursWorked, kSeparator, C::ProcessPayroll,
};
constexpr std::optional<CommandId> kSystemMenu[] = {
    C::Login, C::Logout, kSeparator, C::Exit,
};
constexpr std::optional<CommandId> kToolsMenu[] = {
    C::LoanPaymentCalculator, C::Calendar, C::Calculator,
};
constexpr std::optional<CommandId> kHelpMenu[] = {
    C::About, C::Help,
};

// The marked letters T, B, R, P, S, O and H all differ, so each mnemonic leads to one menu; a new
// title needs a letter not yet taken. The entries are spans over the arrays above, which must
// therefore keep static storage.
constexpr MenuLayout kMenus[] = {
    {"Se&tup", kSetupMenu},     {"Miscellaneous", kMiscellaneousMenu},
    {"&Banking", kBankingMenu}, {"Utility", kUtilityMenu},
    {"&Reports", kReportsMenu}, {"&Payroll", kPayrollMenu},
    {"&System", kSystemMenu},   {"T&ools", kToolsMenu},
    {"&Help", kHelpMenu},
};

// Login and Logout have opposite rules, so exactly one of these two buttons is enabled at a time.
constexpr std::optional<CommandId> kToolbar[] = {
    C::SystemSetup, kSeparator,
    C::PurchaseOrders, C::CustomerReturns, kSeparator,
    C::PaymentHistory, C::RefundHistory, C::Layaway, kSeparator,
    C::Login, C::Logout, C::Exit, kSeparator,
    C::Backup, C::Restore, kSeparator,
    C::Help,
};

// Command() finds each command at its enumerator's position.
constexpr bool InEnumOrder() {
    // Swapped rows, or a row missing from the middle, put some identifier at the wrong index and
    // are caught here.
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        if (static_cast<size_t>(kCommands[i].id) != i) return false;
    }
    // The loop cannot notice rows missing at the end, so the count is compared as well: Restore
    // has the value 39 and the table has 40 rows. An enumerator added after Restore must replace
    // it in this expression.
    return std::size(kCommands) == static_cast<size_t>(CommandId::Restore) + 1;
}
static_assert(InEnumOrder(), "kCommands must list every command in enumerator order");

}  // namespace

std::span<const CommandInfo> AllCommands() { return kCommands; }

// The index is not range checked, so `id` must be a declared enumerator. Login, for example, has
// the value 30 and yields kCommands[30].
const CommandInfo& Command(CommandId id) {
    return kCommands[static_cast<size_t>(id)];
}

std::span<const MenuLayout> MainMenu() { return kMenus; }

std::span<const std::optional<CommandId>> MainToolbar() { return kToolbar; }

bool IsCommandEnabled(CommandId id, const PermissionSet& permissions, bool logged_in) {
    const CommandInfo& info = Command(id);
    switch (info.rule) {
        // The login test comes first, so the permission set is not consulted while nobody is
        // logged in.
        case EnableRule::Permission: return logged_in && permissions.Has(info.permission);
        case EnableRule::LoggedIn: return logged_in;
        case EnableRule::LoggedOut: return !logged_in;
        case EnableRule::Always: return true;
    }
    // Reached only by a rule value that has no case above; such a command stays disabled.
    return false;
}

std::string PlainText(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after a marker is copied without being examined, which keeps one & of a
        // pair: for "&&", i moves to 1, that & is copied and the loop ends. A final & has nothing
        // to mark, so "A&" stays "A&", and the bound keeps the next read inside the text.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

}  // namespace varnly::shell
