#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::model {

// What screens show of a customer.
struct CustomerSummary {
    std::string first_name;
    std::string last_name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
    std::string tax_exempt;
};

// What screens show of a supplier.
struct SupplierSummary {
    std::string supplier_number;
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
};

// A new supplier as entered; supplier_number is filled in by AddSupplier.
// The account number has no column and is not stored.
struct SupplierRecord {
    std::string account_number;
    std::string supplier_number;
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
    std::string fax;
    std::string contact_name;
    std::string contact_phone;
    std::string contact_extension;
    std::string contact_email;
    std::string active;
};

// Nothing when there is no customer (or supplier) of that number.
std::optional<CustomerSummary> GetCustomer(dbaccess::DatabaseConnection& connection,
                                           const std::string& customer_number);
std::optional<SupplierSummary> GetSupplier(dbaccess::DatabaseConnection& connection,
                                           const std::string& supplier_number);

// Issues a supplier number and stores the supplier; false when either fails
// (a number issued for a supplier that could not be stored is not reused).
bool AddSupplier(dbaccess::DatabaseConnection& connection, SupplierRecord& supplier);

// Adds a signed whole quantity to an item's stock: to its own for a plain item
// (the row locked around the change; a lock held by another user fails at
// once), to each component's (scaled by the component's quantity) for a group
// item, whose own stock stays. Stock is stored whole, the fraction cut off.
// False when the item does not exist or a plain item cannot be locked or
// updated; group components that cannot be read or locked are skipped.
bool AdjustInventory(dbaccess::DatabaseConnection& connection, const std::string& item_number,
                     long long delta);

// Appends to `steps` the change AdjustInventory makes to a plain item: its
// stock, with the row locked around the change. The step fails for a group
// item, a missing item and a row locked by another user; AdjustInventory
// then does what is right for the item.
void AddPlainStockChange(dbaccess::StepList& steps, const std::string& item_number,
                         long long delta);

// Deletes and commits every row of `table` whose `column` equals `value`.
// True when there was none; false when the table cannot be opened or the
// delete not committed.
bool DeleteRowsWhere(dbaccess::DatabaseConnection& connection, std::string_view table,
                     std::string_view column, std::string_view value);

}  // namespace varnly::model
