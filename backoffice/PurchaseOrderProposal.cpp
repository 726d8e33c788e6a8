/*
 * Works out which of a supplier's items have fallen below their minimum and turns each into a
 * ready order line. It first collects the supplier's items and prices, then looks up each item's
 * stock figures and, where a line is needed, its tax rate. It only reads from the database; the
 * lines go back to the caller unsaved.
 */
#include "backoffice/PurchaseOrderProposal.h"

#include <utility>

#include "model/InventoryTable.h"
#include "model/ItemSuppliersTable.h"
#include "model/ScopedRecordset.h"
#include "model/TaxGroupTable.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace inventory = model::inventory;
namespace vendors = model::item_suppliers;

BelowMinimumProposal ProposeBelowMinimum(dbaccess::DatabaseConnection& connection,
                                         const std::string& supplier_number) {
    BelowMinimumProposal proposal;
    // The supplier's rows are read first, so that one recordset is open at a time.
    std::vector<std::pair<std::string, std::string>> supplied;  // item, price
    {
        model::ScopedRecordset rows(connection);
        // If the filter or the open fails, the list stays empty, and the result looks the same as
        // for a supplier without rows.
        if (rows.Filter(vendors::kIdentitySupplierNo, "=", supplier_number) &&
            rows.Open(vendors::kTable)) {
            for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
                supplied.emplace_back(rows.Get(vendors::kIdentityItemNo), rows.Get(vendors::kPrice));
            }
        }
    }
    // Set before the stock is looked at, so a caller can tell a supplier with nothing to reorder
    // from one that supplies nothing.
    proposal.supplies_items = !supplied.empty();
    for (const auto& [item_number, price] : supplied) {
        model::ScopedRecordset item(connection);
        // An item that cannot be found in the inventory is passed over and the rest still go
        // through.
        if (!item.Filter(inventory::kIdentityItemNo, "=", item_number) ||
            !item.Open(inventory::kTable) || !item.MoveFirst()) {
            continue;
        }
        const long long minimum = model::TextToInteger(item.Get(inventory::kMinQuantity));
        const long long current = model::TextToInteger(item.Get(inventory::kCurrentInventory));
        const long long ordered = model::TextToInteger(item.Get(inventory::kOrderedInventory));
        const long long reorder =
            model::TextToInteger(item.Get(inventory::kReorderLevelAboveMinimum));
        // Goods already on order count as stock: minimum 10, stock 4 and 3 on order leave 3
        // missing. An item exactly at its minimum gives 0 and is skipped.
        const long long missing = minimum - current - ordered;
        if (missing <= 0) continue;
        PurchaseOrderLine line;
        line.item_number = item_number;
        line.description = item.Get(inventory::kItemDescription);
        // The reorder level comes on top of the shortage, so 3 missing with a level of 5 orders 8.
        line.order_quantity = std::to_string(missing + reorder);
        line.received_quantity = "0";
        line.unit_price = price;
        line.tax_group = item.Get(inventory::kIdentitySalesTaxNo);
        // With no tax group, or one that is not found, the line is still proposed and its rate
        // keeps its default.
        if (!line.tax_group.empty()) {
            model::ScopedRecordset group(connection);
            if (group.Filter(model::taxgroup::kIdentitySalesTaxNo, "=", line.tax_group) &&
                group.Open(model::taxgroup::kTable) && group.MoveFirst()) {
                line.tax_rate = group.Get(model::taxgroup::kPercent);
            }
        }
        proposal.lines.push_back(std::move(line));
    }
    return proposal;
}

}  // namespace varnly::backoffice
