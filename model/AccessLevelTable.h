/*
 * Spells the table and column names once as compile-time string views, so a mistyped constant
 * fails to compile where a mistyped literal would pass unnoticed. The views refer to string
 * literals, which last for the whole program, so a copy can be kept freely. The constants are
 * inline, so several source files can include them without clashing definitions, and the namespace
 * keeps a general name such as kTable apart from those of the sibling tables.
 */
#pragma once

// The names of the accesslevel table and its columns (the access codes and their 24 permissions).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::accesslevel {

inline constexpr std::string_view kTable = "accesslevel";

// The employee names hold this same text as employee::kIdentityAccessCodeNo, so a change of
// spelling here has to take that one into account.
inline constexpr std::string_view kIdentityAccessCodeNo = "identityaccesscodeno";
inline constexpr std::string_view kAccessCode = "accesscode";
// From here on the texts are in mixed case, unlike the two above; a string_view comparison is
// case-sensitive, so keep them letter for letter.
inline constexpr std::string_view kAdministrativeTasks = "AdministrativeTasks";
inline constexpr std::string_view kSystemSetup = "SystemSetup";
inline constexpr std::string_view kSystemDefaultsSetup = "SystemDefaultsSetup";
inline constexpr std::string_view kEmployeesSchedule = "EmployeesSchedule";
inline constexpr std::string_view kChangeDatabaseLocation = "ChangeDatabaseLocation";
inline constexpr std::string_view kProcessPurchaseOrders = "ProcessPurchaseOrders";
inline constexpr std::string_view kProcessPurchases = "ProcessPurchases";
inline constexpr std::string_view kProcessReturns = "ProcessReturns";
inline constexpr std::string_view kProcessRefunds = "ProcessRefunds";
inline constexpr std::string_view kProcessLayaways = "ProcessLayaways";
inline constexpr std::string_view kProcessInvoices = "ProcessInvoices";
inline constexpr std::string_view kBankAccountsSetup = "BankAccountsSetup";
inline constexpr std::string_view kBankAccountsTransactions = "BankAccountsTransactions";
inline constexpr std::string_view kRebuildDatabase = "RebuildDatabase";
inline constexpr std::string_view kRebuildInventory = "RebuildInventory";
inline constexpr std::string_view kDailyReports = "DailyReports";
inline constexpr std::string_view kPeriodicReports = "PeriodicReports";
inline constexpr std::string_view kGraphicalReports = "GraphicalReports";
inline constexpr std::string_view kMailMerge = "MailMerge";
inline constexpr std::string_view kAddressLabels = "AddressLabels";
inline constexpr std::string_view kAddSuppliers = "AddSuppliers";
inline constexpr std::string_view kAddEmployees = "AddEmployees";
inline constexpr std::string_view kAddCustomers = "AddCustomers";
inline constexpr std::string_view kVoidInvoices = "VoidInvoices";

}  // namespace varnly::model::accesslevel
