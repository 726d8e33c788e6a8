#pragma once

#include <optional>
#include <string>

#include "backoffice/ColumnValues.h"
#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// What the item dialog's OK checks: the SKU typed and the one it opened with,
// the item name, and the numbers of the chosen category, department and tax
// group (empty when nothing is chosen).
struct ItemEntry {
    std::string sku;
    std::string original_sku;
    std::string name;
    std::string category;
    std::string department;
    std::string tax_group;
};

// The first failing check of the item dialog's OK, in order: a changed SKU
// (ignoring case) that another item has, an empty trimmed name, no category,
// no department, no tax group. Nothing when the entry may be stored.
std::optional<UserMessage> CheckItemEntry(dbaccess::DatabaseConnection& connection,
                                          const ItemEntry& entry);

}  // namespace varnly::backoffice
