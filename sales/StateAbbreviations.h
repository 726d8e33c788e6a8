#pragma once

#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::sales {

// The abbreviation of every states row, in table order; empty when the table
// cannot be opened. The State lists of address fields show these.
std::vector<std::string> StateAbbreviations(dbaccess::DatabaseConnection& connection);

}  // namespace varnly::sales
