#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/ReturnInvoice.h"

namespace varnly::sales {

// A stored return read back for showing: one line per returns row of that
// number in stored order, with the item's scan code and description (empty
// when the item is gone); the date and customer of its rows, the customer's
// name when the number is above 0. Employee number and note stay empty. The
// return comes back read-only and unmodified. Nothing when the table cannot
// be opened.
std::optional<ReturnInvoice> LoadReturn(dbaccess::DatabaseConnection& connection,
                                        const std::string& return_number);

}  // namespace varnly::sales
