#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::sales {

// The counter row and an item's row are locked only for the moment of one
// read-modify-write, and a lock held by another register is refused at once;
// these try a few more times, so that two registers saving at the same moment
// both succeed.

// NextIdentityNumber of `key`; nothing when every try failed.
std::optional<std::string> IssueNumberWithRetries(dbaccess::DatabaseConnection& connection,
                                                  const std::string& key);

// AdjustInventory of `item_number` by `delta`; false when every try failed.
bool AdjustStockWithRetries(dbaccess::DatabaseConnection& connection,
                            const std::string& item_number, long long delta);

}  // namespace varnly::sales
