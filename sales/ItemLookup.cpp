#include "sales/ItemLookup.h"

#include "model/ScopedRecordset.h"

namespace varnly::sales {

std::optional<ScannedItem> LookUpScanCode(dbaccess::DatabaseConnection& connection,
                                          const std::string& scan_text) {
    if (scan_text.empty()) return std::nullopt;
    model::ScopedRecordset items(connection);
    if (!items.Filter("scancode", "=", scan_text) || !items.Open("inventory") ||
        !items.MoveFirst()) {
        return std::nullopt;
    }
    return ScannedItem{items.Get("identityitemno"), items.Get("itemdescription"),
                       items.Get("unitprice"), items.Get("identitysalestaxno")};
}

std::string ScanCodeOfItem(dbaccess::DatabaseConnection& connection,
                           const std::string& item_number) {
    model::ScopedRecordset items(connection);
    if (!items.Filter("identityitemno", "=", item_number) || !items.Open("inventory") ||
        !items.MoveFirst()) {
        return {};
    }
    return items.Get("scancode");
}

}  // namespace varnly::sales
