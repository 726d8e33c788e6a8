/*
 * Reads customers and suppliers, adds suppliers, changes stock and deletes rows, on a connection
 * the caller supplies. Most functions set a filter on a ScopedRecordset, open the table, then move
 * to a row, and stop at the first step that fails. Stock changes take one of two paths: plain
 * items go through a single AddToField, while group items are spread over their components, each
 * locked and stored by itself.
 */
#include "model/RecordOperations.h"

#include <utility>
#include <vector>

#include "model/CustomersTable.h"
#include "model/IdentityKeys.h"
#include "model/InventoryGroupsTable.h"
#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"
#include "model/SuppliersTable.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"

namespace varnly::model {

namespace {

// Sets currentinventory of the current, locked row and stores it.
bool StoreStock(ScopedRecordset& item, double stock) {
    // The caller must already hold the row's lock. When Set fails, Update is not tried.
    const bool stored =
        item.Set(inventory::kCurrentInventory, NumberToText(stock, 0)) && item.Update();
    // Runs after a failed store too, so the row does not stay locked.
    item.Unlock();
    return stored;
}

// The item when it is a plain one.
dbaccess::Conditions PlainItem(const std::string& item_number) {
    // The second condition keeps a group item from matching, so AddToField fails for it and its
    // own stock stays untouched.
    return {{std::string(inventory::kIdentityItemNo), "=", item_number},
            {std::string(inventory::kGroupItem), "<>", "Y"}};
}

}  // namespace

std::optional<CustomerSummary> GetCustomer(dbaccess::DatabaseConnection& connection,
                                           const std::string& customer_number) {
    ScopedRecordset customers(connection);
    // A failed filter or open ends here as well, so callers cannot tell it from a missing
    // customer.
    if (!customers.Filter(customers::kIdentityCustomerNo, "=", customer_number) ||
        !customers.Open(customers::kTable) || !customers.MoveFirst()) {
        return std::nullopt;
    }
    // The values are matched to the struct's fields by position, so both orders must change
    // together.
    return CustomerSummary{
        customers.Get(customers::kCustomerFname),     customers.Get(customers::kCustomerLname),
        customers.Get(customers::kCustomerAddress),   customers.Get(customers::kCustomerCity),
        customers.Get(customers::kCustomerState),     customers.Get(customers::kCustomerZipCode),
        customers.Get(customers::kCustomerTelephone), customers.Get(customers::kTaxExempt)};
}

std::optional<SupplierSummary> GetSupplier(dbaccess::DatabaseConnection& connection,
                                           const std::string& supplier_number) {
    ScopedRecordset suppliers(connection);
    if (!suppliers.Filter(suppliers::kIdentitySupplierNo, "=", supplier_number) ||
        !suppliers.Open(suppliers::kTable) || !suppliers.MoveFirst()) {
        return std::nullopt;
    }
    return SupplierSummary{
        suppliers.Get(suppliers::kIdentitySupplierNo), suppliers.Get(suppliers::kSupplierName),
        suppliers.Get(suppliers::kSupplierAddress),    suppliers.Get(suppliers::kSupplierCity),
        suppliers.Get(suppliers::kSupplierState),      suppliers.Get(suppliers::kSupplierZipCode),
        suppliers.Get(suppliers::kSupplierTelephone)};
}

bool AddSupplier(dbaccess::DatabaseConnection& connection, SupplierRecord& supplier) {
    // The number is issued before the supplier row is opened, so any later failure leaves a gap in
    // the numbering.
    const std::optional<std::string> number = NextIdentityNumber(connection, "IDENTITYSUPPLIERNO");
    if (!number) {
        return false;
    }
    ScopedRecordset suppliers(connection);
    if (!suppliers.Filter(suppliers::kIdentitySupplierNo, "=", *number) ||
        !suppliers.Open(suppliers::kTable)) {
        return false;
    }
    // Set before the row is stored: after a false result the caller's record may still hold a
    // number that has no row.
    supplier.supplier_number = *number;
    // Pairs each column with a pointer to the caller's text, which avoids copying; a new column
    // needs one more line here.
    const std::pair<std::string_view, const std::string*> values[] = {
        {suppliers::kIdentitySupplierNo, &supplier.supplier_number},
        {suppliers::kSupplierName, &supplier.name},
        {suppliers::kSupplierAddress, &supplier.address},
        {suppliers::kSupplierCity, &supplier.city},
        {suppliers::kSupplierState, &supplier.state},
        {suppliers::kSupplierZipCode, &supplier.zip_code},
        {suppliers::kSupplierTelephone, &supplier.telephone},
        {suppliers::kSupplierFax, &supplier.fax},
        {suppliers::kContactName, &supplier.contact_name},
        {suppliers::kContactPhone, &supplier.contact_phone},
        {suppliers::kContactExtension, &supplier.contact_extension},
        {suppliers::kContactEmail, &supplier.contact_email},
        {suppliers::kActive, &supplier.active},
    };
    if (!suppliers.AddRow()) {
        return false;
    }
    for (const auto& [column, value] : values) {
        suppliers.Set(column, *value);
    }
    return suppliers.Update();
}

bool AdjustInventory(dbaccess::DatabaseConnection& connection, const std::string& item_number,
                     long long delta) {
    // A plain item: read and written under the row's lock, in one request
    // to a server.
    const std::string table(inventory::kTable);
    const std::string item_column(inventory::kIdentityItemNo);
    std::string stored;
    // For an existing plain item with stock 10, a delta of -3 leaves 7.
    if (connection.AddToField(table, PlainItem(item_number),
                              std::string(inventory::kCurrentInventory), delta, stored)) {
        return true;
    }
    // Not changed: a group item, a missing item, or a lock held by another.
    std::vector<std::string> group_item;
    // The failed call does not say why, so the groupitem column decides: only a group item goes
    // on, and a locked plain item returns false.
    if (!connection.LookUpFields(table, item_column, item_number,
                                 {std::string(inventory::kGroupItem)}, group_item) ||
        !IsYes(group_item.front())) {
        return false;
    }
    // Gathered first, so that the recordset on inventory_groups is gone before the component rows
    // are opened and locked.
    std::vector<std::pair<std::string, double>> components;
    {
        ScopedRecordset group(connection);
        if (group.Filter(inventory_groups::kIdentityGroupNo, "=", item_number) &&
            group.Open(inventory_groups::kTable)) {
            for (bool row = group.MoveFirst(); row; row = group.MoveNext()) {
                components.emplace_back(group.Get(inventory_groups::kIdentityItemNo),
                                        TextToNumber(group.Get(inventory_groups::kQuantity)));
            }
        }
    }
    // Each component is stored separately, so one that is skipped does not undo the others. A
    // group without components changes nothing and still returns true.
    for (const auto& [component, quantity] : components) {
        ScopedRecordset item(connection);
        if (item.Filter(inventory::kIdentityItemNo, "=", component) &&
            item.Open(inventory::kTable) && item.MoveFirst() && item.Lock()) {
            // Read after the lock is taken; read sooner, a change by another user could come in
            // between and be overwritten.
            const double stock = TextToNumber(item.Get(inventory::kCurrentInventory));
            // Selling 3 of a group that holds 2 of this component gives 2 * -3 + 10 = 4 from a
            // stock of 10.
            StoreStock(item, quantity * static_cast<double>(delta) + stock);
        }
    }
    return true;
}

void AddPlainStockChange(dbaccess::StepList& steps, const std::string& item_number,
                         long long delta) {
    // Uses the same PlainItem conditions as AdjustInventory, so both agree on which items count as
    // plain. Nothing is changed here; the step waits in the caller's list.
    steps.AddToField(std::string(inventory::kTable), PlainItem(item_number),
                     std::string(inventory::kCurrentInventory), delta);
}

bool DeleteRowsWhere(dbaccess::DatabaseConnection& connection, std::string_view table,
                     std::string_view column, std::string_view value) {
    ScopedRecordset rows(connection);
    if (!rows.Filter(column, "=", value) || !rows.Open(table)) {
        return false;
    }
    // With no matching row there is nothing to delete, which counts as success.
    if (!rows.MoveFirst()) {
        return true;
    }
    // Update runs only after the delete succeeded, and both must succeed for a true result.
    return connection.RecordsetDeleteAll(rows.Id()) && rows.Update();
}

}  // namespace varnly::model
