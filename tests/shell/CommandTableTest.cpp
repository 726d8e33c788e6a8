/*
 * Checks the table that gives each command its text and the rule for when it is enabled, and the
 * menu and toolbar layouts that refer to commands by id. The expected rules and layouts are
 * written out here in full, so a change to the table has to be repeated in this test. Enabling
 * depends on three inputs: the command, the permissions held and whether someone is logged in. The
 * tests vary the last two to show that just the right one decides.
 */
#include "shell/CommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace varnly::shell {
namespace {

using C = CommandId;
using P = Permission;

// Every command of the menu and the toolbar with its text and rule: 'P' with
// its permission, 'L' logged in, 'N' logged out, 'A' always.
struct Expected {
    CommandId id;
    const char* text;
    char rule;
    // Read only for rule 'P'; the default merely fills the other rows.
    Permission permission = P::AdministrativeTasks;
};

// Rows are looked up by id, so their order is free, but each command needs exactly one. Texts are
// compared exactly, & markers included. Two commands may share a permission: Refund History and
// Credits History both need ProcessRefunds.
const Expected kExpected[] = {
    {C::SystemSetup, "System Setup", 'P', P::SystemSetup},
    {C::SystemDefaults, "System Defaults", 'P', P::SystemDefaultsSetup},
    {C::EmployeeSchedule, "Employee Schedule", 'P', P::EmployeesSchedule},
    {C::ConnectionParameters, "Database Connection Parameters", 'P', P::ChangeDatabaseLocation},
    {C::PurchaseOrders, "Purchase Orders and Receivables", 'P', P::ProcessPurchaseOrders},
    {C::PaymentHistory, "Payment History", 'P', P::ProcessInvoices},
    {C::RefundHistory, "Refund History", 'P', P::ProcessRefunds},
    {C::CreditsHistory, "Credits History", 'P', P::ProcessRefunds},
    {C::Layaway, "Layaway", 'P', P::ProcessLayaways},
    {C::CustomerReturns, "Customer Returns", 'P', P::ProcessReturns},
    {C::BankAccountSetup, "Bank Account Setup", 'P', P::BankAccountsSetup},
    {C::BankAccountTransactions, "Bank Account Transactions", 'P', P::BankAccountsTransactions},
    {C::RebuildDatabase, "Rebuild Database", 'P', P::RebuildDatabase},
    {C::RebuildInventory, "Rebuild Inventory", 'P', P::RebuildInventory},
    {C::EnableDebugMode, "Enable Debug Mode", 'A'},
    {C::DisableDebugMode, "Disable Debug Mode", 'A'},
    {C::CreateBlankDatabase, "Create a Blank Database", 'A'},
    {C::ExportDatabase, "Export Database", 'N'},
    {C::DailyReports, "Daily Reports", 'P', P::DailyReports},
    {C::PeriodicReports, "Periodic Reports", 'P', P::PeriodicReports},
    {C::GraphicalReports, "Graphical Reports", 'P', P::GraphicalReports},
    {C::EmployeeCommissionsReport, "Employee Commissions Report", 'L'},
    {C::MailMerge, "Mail Merge", 'P', P::MailMerge},
    {C::CustomerLabels, "Customer Labels", 'P', P::AddressLabels},
    {C::GenericLabelMaker, "Generic Label Maker", 'L'},
    {C::PayrollCycleSetup, "Payroll Cycle Setup", 'L'},
    {C::PayrollTaxBrackets, "Payroll Tax Brackets", 'L'},
    {C::MiscellaneousPayrollTaxes, "Miscellaneous Payroll Taxes", 'L'},
    {C::EnterHoursWorked, "Enter Hours Worked By An Employee", 'L'},
    {C::ProcessPayroll, "Process Payroll", 'L'},
    {C::Login, "Login", 'N'},
    {C::Logout, "Logout", 'L'},
    {C::Exit, "E&xit", 'A'},
    {C::LoanPaymentCalculator, "Loan Payment Calculator", 'L'},
    {C::Calendar, "Calander", 'L'},
    {C::Calculator, "Calculator", 'L'},
    {C::About, "&About varnly...", 'A'},
    {C::Help, "&Help", 'A'},
    {C::Backup, "Backup", 'N'},
    {C::Restore, "Restore", 'N'},
};

// Relies on a new set granting nothing, so that the result holds this one permission.
PermissionSet Only(Permission permission) {
    PermissionSet set;
    set.Set(permission, true);
    return set;
}

// The counterpart of Only. A command enabled with Only(p) and disabled with AllBut(p) depends on p
// alone: no other permission is needed, and no other can replace it.
PermissionSet AllBut(Permission permission) {
    PermissionSet set = PermissionSet::All();
    set.Set(permission, false);
    return set;
}

TEST(CommandTable, EveryCommandFollowsItsRule) {
    // Catches a command added to the table without a row here, which the loop would never visit.
    ASSERT_EQ(std::size(kExpected), AllCommands().size());
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(Command(e.id).id, e.id);
        EXPECT_EQ(Command(e.id).text, e.text);
        // 'A' sets both flags, 'N' just when_out and 'L' just when_in. 'P' sets neither, so such a
        // command must stay disabled when logged out even with every permission.
        const bool always = e.rule == 'A';
        const bool when_out = e.rule == 'N' || always;
        const bool when_in = e.rule == 'L' || always;
        // Logged out: permissions left over from an earlier login never count.
        EXPECT_EQ(IsCommandEnabled(e.id, PermissionSet::All(), false), when_out);
        EXPECT_EQ(IsCommandEnabled(e.id, PermissionSet(), false), when_out);
        if (e.rule == 'P') {
            EXPECT_TRUE(IsCommandEnabled(e.id, Only(e.permission), true));
            EXPECT_FALSE(IsCommandEnabled(e.id, AllBut(e.permission), true));
        } else {
            // Without a permission rule, the empty and the full set must give the same answer. For
            // 'N' that answer is false, since logging in disables the command.
            EXPECT_EQ(IsCommandEnabled(e.id, PermissionSet(), true), when_in);
            EXPECT_EQ(IsCommandEnabled(e.id, PermissionSet::All(), true), when_in);
        }
    }
}

TEST(CommandTable, DailyReportsOnlyUserSeesItsCommandAndTheLoggedInOnes) {
    // A user with a single permission, to show the rules working together while logged in.
    const PermissionSet daily = Only(P::DailyReports);
    EXPECT_TRUE(IsCommandEnabled(C::DailyReports, daily, true));
    // Disabled for two different reasons: the first five need a permission this user lacks, and
    // the last four are available only when logged out.
    for (CommandId id : {C::PeriodicReports, C::SystemSetup, C::RebuildDatabase,
                         C::ConnectionParameters, C::PaymentHistory, C::ExportDatabase,
                         C::Backup, C::Restore, C::Login}) {
        EXPECT_FALSE(IsCommandEnabled(id, daily, true)) << Command(id).text;
    }
    // None of these needs a permission. CreateBlankDatabase is always enabled; the others need
    // just the login.
    for (CommandId id : {C::ProcessPayroll, C::Calculator, C::Calendar, C::GenericLabelMaker,
                         C::EmployeeCommissionsReport, C::Logout, C::CreateBlankDatabase}) {
        EXPECT_TRUE(IsCommandEnabled(id, daily, true)) << Command(id).text;
    }
}

TEST(CommandTable, LoggedOutOnlyTheStartingCommandsAreEnabled) {
    // Collecting every enabled command and comparing whole sets finds one that is wrongly enabled
    // as well as one that is missing. The full permission set shows that permissions do not help
    // without a login.
    std::set<CommandId> enabled;
    for (const CommandInfo& info : AllCommands()) {
        if (IsCommandEnabled(info.id, PermissionSet::All(), false)) enabled.insert(info.id);
    }
    // These are the four 'N' and six 'A' rows of kExpected, ten commands in all.
    const std::set<CommandId> expected = {
        C::Login,   C::Exit,   C::CreateBlankDatabase, C::ExportDatabase,   C::Backup,
        C::Restore, C::About,  C::Help,                C::EnableDebugMode, C::DisableDebugMode};
    EXPECT_EQ(enabled, expected);
}

// The menus as the user sees them: titles, entries and separators ("-").
TEST(CommandTable, MenusHoldEveryMenuCommandInOrderWithTheirSeparators) {
    // Each inner list starts with the menu's title, followed by its entries. The comparison is by
    // position, so moving an entry or a separator fails the test.
    const std::vector<std::vector<std::string>> expected = {
        {"Se&tup", "System Setup", "System Defaults", "Employee Schedule", "-",
         "Database Connection Parameters"},
        {"Miscellaneous", "Purchase Orders and Receivables", "-", "Payment History",
         "Refund History", "Credits History", "-", "Layaway", "Customer Returns"},
        {"&Banking", "Bank Account Setup", "Bank Account Transactions"},
        {"Utility", "Rebuild Database", "Rebuild Inventory", "-", "Enable Debug Mode",
         "Disable Debug Mode", "-", "Create a Blank Database", "Export Database"},
        {"&Reports", "Daily Reports", "Periodic Reports", "Graphical Reports",
         "Employee Commissions Report", "-", "Mail Merge", "Customer Labels", "-",
         "Generic Label Maker"},
        {"&Payroll", "Payroll Cycle Setup", "-", "Payroll Tax Brackets",
         "Miscellaneous Payroll Taxes", "-", "Enter Hours Worked By An Employee", "-",
         "Process Payroll"},
        {"&System", "Login", "Logout", "-", "E&xit"},
        {"T&ools", "Loan Payment Calculator", "Calander", "Calculator"},
        {"&Help", "&About varnly...", "&Help"},
    };
    std::vector<std::vector<std::string>> actual;
    // A multiset keeps duplicates, so a command placed in two menus counts as 2; a plain set would
    // hide that.
    std::multiset<CommandId> in_menus;
    for (const MenuLayout& menu : MainMenu()) {
        std::vector<std::string> items = {std::string(menu.title)};
        for (const auto& entry : menu.entries) {
            // An entry without a command is a separator. It must be tested before it is
            // dereferenced, and it is left out of in_menus.
            items.push_back(entry ? std::string(Command(*entry).text) : "-");
            if (entry) in_menus.insert(*entry);
        }
        actual.push_back(items);
    }
    EXPECT_EQ(actual, expected);
    // Every command except the toolbar's own Backup and Restore is in a menu once.
    for (const CommandInfo& info : AllCommands()) {
        // Wanting exactly 0 for the two toolbar commands also fails the test if one of them turns
        // up in a menu.
        const size_t wanted = (info.id == C::Backup || info.id == C::Restore) ? 0 : 1;
        EXPECT_EQ(in_menus.count(info.id), wanted) << info.text;
    }
}

TEST(CommandTable, ToolbarButtonsInOrderWithGapsAndPlainTips) {
    std::vector<std::string> tips;
    for (const auto& entry : MainToolbar()) {
        // Tips are the command texts without their markers, so "E&xit" becomes "Exit". An entry
        // without a command is a gap, written "|" here.
        tips.push_back(entry ? PlainText(Command(*entry).text) : "|");
    }
    const std::vector<std::string> expected = {
        "System Setup", "|", "Purchase Orders and Receivables", "Customer Returns", "|",
        "Payment History", "Refund History", "Layaway", "|", "Login", "Logout", "Exit", "|",
        "Backup", "Restore", "|", "Help"};
    EXPECT_EQ(tips, expected);
}

// A single & is dropped and the character after it stays, while a doubled && stands for one real
// &. An & at the very end marks no character, so it is kept as it is.
TEST(CommandTable, PlainTextDropsMnemonicMarkers) {
    EXPECT_EQ(PlainText("E&xit"), "Exit");
    EXPECT_EQ(PlainText("&About varnly..."), "About varnly...");
    EXPECT_EQ(PlainText("Save && Close"), "Save & Close");
    EXPECT_EQ(PlainText("Trailing&"), "Trailing&");
}

}  // namespace
}  // namespace varnly::shell
