/*
 * Tests one item entry and stops at the first check that fails, so the user sees one message at a
 * time. Only the SKU check queries the database; the others look at the entry's own texts.
 */
#include "backoffice/ItemEntryCheck.h"

#include <algorithm>
#include <cctype>

#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"

namespace varnly::backoffice {

namespace {

namespace inventory = model::inventory;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// An empty text is blank as well, since nothing is found in it either. Only spaces count as blank,
// so a tab is content.
bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// True only when the filter, the open and the move to a first row all succeed; a table that can't
// be opened reports the code as not in use.
bool ScanCodeInUse(dbaccess::DatabaseConnection& connection, const std::string& sku) {
    model::ScopedRecordset items(connection);
    return items.Filter(inventory::kScanCode, "=", sku) && items.Open(inventory::kTable) &&
           items.MoveFirst();
}

}  // namespace

std::optional<UserMessage> CheckItemEntry(dbaccess::DatabaseConnection& connection,
                                          const ItemEntry& entry) {
    // An unchanged SKU skips the lookup, which would otherwise find the item's own row. "ab1"
    // typed over "AB1" counts as unchanged.
    if (!SameIgnoringCase(entry.sku, entry.original_sku) && ScanCodeInUse(connection, entry.sku)) {
        return UserMessage{"Another inventory item has the same SKU. Please enter another SKU.",
                           "Duplicate Scan Code"};
    }
    if (Blank(entry.name)) {
        return UserMessage{"Please enter the item name", "Error"};
    }
    if (entry.category.empty()) {
        return UserMessage{"Please select a category", "Error"};
    }
    if (entry.department.empty()) {
        return UserMessage{"Please select a department", "Error"};
    }
    if (entry.tax_group.empty()) {
        return UserMessage{"Please select a Tax Group", "Error"};
    }
    return std::nullopt;
}

}  // namespace varnly::backoffice
