#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Layaway.h"

namespace varnly::sales {

// Reads the stored layaway `number`: its layaway rows in table order as item
// lines, its header's customer, and its payment rows (deleted ones included)
// in table order. Nothing when its layaway rows cannot be opened or there are
// none; a missing header leaves the customer empty.
std::optional<Layaway> LoadLayaway(dbaccess::DatabaseConnection& connection,
                                   const std::string& number);

}  // namespace varnly::sales
