#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Sale.h"

namespace varnly::sales {

// A stored sale read back for showing: the header's date, employee, note and
// payment (whose amount is the stored total), the customer's name and tax
// exemption, and one line per detail row in stored order with the item's
// scan code and description (empty when the item is gone). The sale comes
// back read-only and unmodified. Nothing when either table cannot be opened or
// the header has no row.
std::optional<Sale> LoadSale(dbaccess::DatabaseConnection& connection,
                             const std::string& order_number);

// The note a new sale starts with: invoice_note of the first system_defaults
// row, or "No Note" when there is none.
std::string NewSaleNote(dbaccess::DatabaseConnection& connection);

}  // namespace varnly::sales
