#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// What one item's stock is computed from.
struct StockHistory {
    double received = 0;  // plain items: purchase_order receivedquantity; groups: purchases
    double sold = 0;      // invoice_detail orderquantity
    double returned = 0;  // returns returnedquantity
    double delivered = 0; // layaway deliveredquantity: handed over on layaway
};

// The sums of one item's history. `group_item` reads its purchases from the
// purchases table, a plain item its received quantities from purchase_order.
// A table that cannot be opened adds 0.
StockHistory ReadStockHistory(dbaccess::DatabaseConnection& connection,
                              const std::string& item_number, bool group_item);

// Recomputes every plain item's stock from its history: initial inventory +
// received - sold + returned - delivered on layaway, plus what the history of
// each group item holding it moved it by (component quantity x the group's
// purchases - sold + returned - delivered). The stored stock is moved to the
// computed one through AdjustInventory. A group item's own stock is left as
// it is: sales and receipts move its components, never the group item itself,
// so running the rebuild again changes nothing. Returns the number of items
// whose stock could not be adjusted; -1 when the inventory cannot be opened.
int RebuildInventory(dbaccess::DatabaseConnection& connection);

}  // namespace varnly::backoffice
