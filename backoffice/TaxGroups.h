#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// A tax group's percentage as stored: the sum of its tax items' percentages,
// "%0.2f" (6.25 and 1.25 give "7.50").
std::string TaxPercentText(double total);

// The sum of the percentages of the taxitem rows of tax group `group`.
double TaxItemTotal(dbaccess::DatabaseConnection& connection, const std::string& group);

// Deletes every taxitem row of tax group `group`; true when there were none
// or they were deleted and stored.
bool DeleteTaxItems(dbaccess::DatabaseConnection& connection, const std::string& group);

}  // namespace varnly::backoffice
