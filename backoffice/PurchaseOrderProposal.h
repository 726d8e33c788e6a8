#pragma once

#include <string>
#include <vector>

#include "backoffice/PurchaseOrder.h"
#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// What New Order proposes to buy from a supplier.
struct BelowMinimumProposal {
    // False when no item_suppliers row names the supplier.
    bool supplies_items = false;
    // One line per item of the supplier whose stock and quantity on order are
    // below its minimum, ordering up to the minimum plus its reorder level.
    std::vector<PurchaseOrderLine> lines;
};

// Walks the supplier's item_suppliers rows: an item with minimum 10, stock 4,
// 0 on order and reorder level 5 is proposed with order quantity 11; with
// stock 10 it is not proposed. Each line carries the supplier's price for the
// item and the item's tax group and rate; received "0".
BelowMinimumProposal ProposeBelowMinimum(dbaccess::DatabaseConnection& connection,
                                         const std::string& supplier_number);

}  // namespace varnly::backoffice
