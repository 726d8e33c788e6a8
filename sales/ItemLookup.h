#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/RegisterEntry.h"

namespace varnly::sales {

// The first inventory row whose scancode equals `scan_text` (the engine's
// equality, which ignores case), active or not. scancode is not a key column,
// so the table is walked. Nothing for an empty text or when no row matches.
std::optional<ScannedItem> LookUpScanCode(dbaccess::DatabaseConnection& connection,
                                          const std::string& scan_text);

// The scancode of an item; empty when the item or its code is missing.
std::string ScanCodeOfItem(dbaccess::DatabaseConnection& connection,
                           const std::string& item_number);

}  // namespace varnly::sales
