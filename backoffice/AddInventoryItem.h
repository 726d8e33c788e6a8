#pragma once

#include <optional>
#include <string>

#include "shell/ScreenContext.h"

class QWidget;

namespace varnly::backoffice {

// Opens the inventory item dialog for a new item, pre-filled with the scan
// code, description and unit price given (active, not a group item), and
// stores the item as entered with the next IDENTITYITEMNO number. Returns the
// new item's number; nothing when the user cancels, no number can be issued
// or the item cannot be stored. Shows no message of its own: callers report
// a failure in their words. Modal; returns when the dialog has closed.
std::optional<std::string> AddInventoryItem(shell::ScreenContext& context,
                                            const std::string& scan_code,
                                            const std::string& description,
                                            const std::string& unit_price,
                                            QWidget* parent = nullptr);

}  // namespace varnly::backoffice
