/*
 * Finds inventory rows by scan code or by item number, using a recordset local to each call. Both
 * lookups treat a failed filter, a failed open and an empty result alike, as nothing found.
 */
#include "sales/ItemLookup.h"

#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"

namespace varnly::sales {

std::optional<ScannedItem> LookUpScanCode(dbaccess::DatabaseConnection& connection,
                                          const std::string& scan_text) {
    if (scan_text.empty()) return std::nullopt;
    model::ScopedRecordset items(connection);
    // The order matters: the filter is set before the table is opened, and Get may read only once
    // MoveFirst has found a row.
    if (!items.Filter(std::string(model::inventory::kScanCode), "=", scan_text) || !items.Open(std::string(model::inventory::kTable)) ||
        !items.MoveFirst()) {
        return std::nullopt;
    }
    // The values are matched to ScannedItem by position, so their order must follow its fields.
    return ScannedItem{items.Get(std::string(model::inventory::kIdentityItemNo)), items.Get(std::string(model::inventory::kItemDescription)),
                       items.Get(std::string(model::inventory::kUnitPrice)), items.Get(std::string(model::inventory::kIdentitySalesTaxNo))};
}

std::string ScanCodeOfItem(dbaccess::DatabaseConnection& connection,
                           const std::string& item_number) {
    model::ScopedRecordset items(connection);
    if (!items.Filter(std::string(model::inventory::kIdentityItemNo), "=", item_number) || !items.Open(std::string(model::inventory::kTable)) ||
        !items.MoveFirst()) {
        return {};
    }
    return items.Get(std::string(model::inventory::kScanCode));
}

}  // namespace varnly::sales
