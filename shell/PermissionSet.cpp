/*
 * Ties each permission to its column name through a table indexed by the enumerator's value.
 * Lookups by permission index it directly, while lookups by name search it and convert the
 * position back.
 */
#include "shell/PermissionSet.h"

#include "engine/Fields.h"

namespace varnly::shell {

const std::array<std::string_view, PermissionSet::kCount>& PermissionSet::ColumnNames() {
    // The order must match the Permission enumerators: VoidInvoices has value 11 and so must be
    // entry 11 here. A missing name would still compile, shifting the later ones and leaving an
    // empty entry at the end.
    static constexpr std::array<std::string_view, kCount> kNames = {
        "AdministrativeTasks",   "SystemSetup",
        "SystemDefaultsSetup",   "EmployeesSchedule",
        "ChangeDatabaseLocation", "ProcessPurchaseOrders",
        "ProcessPurchases",      "ProcessReturns",
        "ProcessRefunds",        "ProcessLayaways",
        "ProcessInvoices",       "VoidInvoices",
        "BankAccountsSetup",     "BankAccountsTransactions",
        "RebuildDatabase",       "RebuildInventory",
        "DailyReports",          "PeriodicReports",
        "GraphicalReports",      "MailMerge",
        "AddressLabels",         "AddEmployees",
        "AddSuppliers",          "AddCustomers",
    };
    return kNames;
}

std::string_view PermissionSet::ColumnName(Permission permission) {
    return ColumnNames()[Index(permission)];
}

std::optional<Permission> PermissionSet::FromName(std::string_view name) {
    const auto& names = ColumnNames();
    for (size_t i = 0; i < kCount; ++i) {
        // Blanks around the given name are ignored as well as case.
        if (engine::EqualsIgnoringCase(names[i], engine::TrimmedView(name))) {
            return At(i);
        }
    }
    return std::nullopt;
}

PermissionSet PermissionSet::All() {
    PermissionSet all;
    all.GrantAll();
    return all;
}

}  // namespace varnly::shell
