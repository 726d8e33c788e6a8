#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace varnly::shell {

// The 24 permissions of an access code, in the order in which they are held
// and listed. Each is a yes/no column of the accesslevel table named like the
// enumerator.
enum class Permission {
    AdministrativeTasks,
    SystemSetup,
    SystemDefaultsSetup,
    EmployeesSchedule,
    ChangeDatabaseLocation,
    ProcessPurchaseOrders,
    ProcessPurchases,
    ProcessReturns,
    ProcessRefunds,
    ProcessLayaways,
    ProcessInvoices,
    VoidInvoices,
    BankAccountsSetup,
    BankAccountsTransactions,
    RebuildDatabase,
    RebuildInventory,
    DailyReports,
    PeriodicReports,
    GraphicalReports,
    MailMerge,
    AddressLabels,
    AddEmployees,
    AddSuppliers,
    AddCustomers,
};

// The permissions of the logged-in user: 24 flags, none granted at first.
class PermissionSet {
public:
    static constexpr size_t kCount = 24;

    // The accesslevel column of each permission, in list order
    // ("AdministrativeTasks", "SystemSetup", ...).
    static const std::array<std::string_view, kCount>& ColumnNames();
    static std::string_view ColumnName(Permission permission);
    // The permission whose column name equals `name` ignoring case.
    static std::optional<Permission> FromName(std::string_view name);
    static Permission At(size_t index) { return static_cast<Permission>(index); }

    static PermissionSet All();

    bool Has(Permission permission) const { return flags_[Index(permission)]; }
    void Set(Permission permission, bool granted) { flags_[Index(permission)] = granted; }
    void GrantAll() { flags_.fill(true); }
    void Clear() { flags_.fill(false); }
    // Flags by list position (0 to 23).
    bool operator[](size_t index) const { return flags_[index]; }

    bool operator==(const PermissionSet& other) const = default;

private:
    static size_t Index(Permission permission) { return static_cast<size_t>(permission); }

    std::array<bool, kCount> flags_{};
};

}  // namespace varnly::shell
