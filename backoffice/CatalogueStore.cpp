/*
 * Stores new inventory items and decides whether a department, category or vendor may be deleted.
 * The three refusal functions count referring rows through CountReferences and word the result
 * with Counted. They delete nothing themselves: a caller asks first and goes ahead when no message
 * comes back.
 */
#include "backoffice/CatalogueStore.h"

#include "model/IdentityKeys.h"
#include "model/InventoryTable.h"
#include "model/ItemSuppliersTable.h"
#include "model/PurchaseOrderHeaderTable.h"
#include "model/ScopedRecordset.h"

namespace varnly::backoffice {

namespace {

namespace inventory = model::inventory;

// The verb travels with the noun so that both agree with the count: 1 gives "1 inventory item
// refers" and 3 gives "3 inventory items refer". Zero takes the plural form.
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* const kRefusalCaption = "Cannot Delete";

}  // namespace

std::optional<std::string> StoreNewItem(dbaccess::DatabaseConnection& connection,
                                        const ItemRecord& entered) {
    model::ScopedRecordset items(connection);
    // Opened for appending, so the rows matched by -1 are not read. Opening comes before numbering
    // so that a table that cannot be opened uses up no number.
    if (!items.Filter(inventory::kIdentityItemNo, "=", "-1") || !items.Open(inventory::kTable)) {
        return std::nullopt;
    }
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection, "IDENTITYITEMNO");
    if (!number || !items.AddRow()) {
        return std::nullopt;
    }
    // NewItemValues is given the number as well, since no separate Set writes the identity column
    // here.
    for (const auto& [column, value] : NewItemValues(entered, *number)) {
        items.Set(column, value);
    }
    if (!items.Update()) {
        return std::nullopt;
    }
    return number;
}

// The database does the counting, so no rows are walked here.
int CountReferences(dbaccess::DatabaseConnection& connection, std::string_view table,
                    std::string_view column, const std::string& number) {
    model::ScopedRecordset rows(connection);
    int count = 0;
    if (!rows.Filter(column, "=", number) || !rows.Open(table) ||
        !connection.RecordsetGetRowCount(rows.Id(), count)) {
        return 0;
    }
    return count;
}

std::optional<UserMessage> DepartmentDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                                   const std::string& department) {
    // Items are counted whatever their Active flag says, so an inactive item still blocks the
    // deletion.
    const int items =
        CountReferences(connection, inventory::kTable, inventory::kIdentityDeptNo, department);
    if (items == 0) return std::nullopt;
    return UserMessage{"This department cannot be deleted: " +
                           Counted(items, "inventory item refers", "inventory items refer") +
                           " to it.",
                       kRefusalCaption};
}

std::optional<UserMessage> CategoryDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                                 const std::string& category) {
    // The inventory table is the one place searched for references to a category.
    const int items =
        CountReferences(connection, inventory::kTable, inventory::kIdentityCategoryNo, category);
    if (items == 0) return std::nullopt;
    return UserMessage{"This category cannot be deleted: " +
                           Counted(items, "inventory item refers", "inventory items refer") +
                           " to it.",
                       kRefusalCaption};
}

std::optional<UserMessage> VendorDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                               const std::string& vendor) {
    // Both tables are counted before deciding, because the message reports both figures.
    const int item_vendors = CountReferences(connection, model::item_suppliers::kTable,
                                             model::item_suppliers::kIdentitySupplierNo, vendor);
    const int orders = CountReferences(connection, model::purchase_order_header::kTable,
                                       model::purchase_order_header::kIdentitySupplierNo, vendor);
    if (item_vendors == 0 && orders == 0) return std::nullopt;
    // A zero is spelled out when the other count is not: one item vendor and no orders read "1
    // item vendor entry and 0 purchase orders still refer to it."
    return UserMessage{"This vendor cannot be deleted: " +
                           Counted(item_vendors, "item vendor entry", "item vendor entries") +
                           " and " + Counted(orders, "purchase order", "purchase orders") +
                           " still refer to it.",
                       kRefusalCaption};
}

}  // namespace varnly::backoffice
