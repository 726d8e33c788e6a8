#pragma once

#include <optional>

#include "backoffice/TaxGroupDialog.h"

class QWidget;

namespace varnly::backoffice {

// Issues a tax group number, lets the user name the group and enter its tax
// items in the Tax Group dialog, and stores the group. Nothing when no number
// can be issued, the dialog is cancelled (the number stays used) or the group
// cannot be stored.
std::optional<TaxGroupEntry> AddTaxGroup(dbaccess::DatabaseConnection& connection,
                                         QWidget* parent = nullptr);

}  // namespace varnly::backoffice
