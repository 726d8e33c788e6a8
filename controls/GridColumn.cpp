/*
 * Compares names and tick values ignoring case, builds a column's edit format and turns stored
 * values into cell text.
 */
#include "controls/GridColumn.h"

#include <cctype>

namespace varnly::controls {

bool SameColumnName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char above 127 may be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool GridColumn::IsChecked(const std::string& value) const {
    return SameColumnName(value, checkedValue);
}

EditFormat GridColumn::Format() const {
    EditFormat format;
    format.kind = kind;
    format.mask = mask;
    format.integerDigits = integerDigits;
    format.decimals = decimals;
    return format;
}

std::string DisplayText(int kind, const std::string& stored) {
    if (kind != kGridDate || stored.size() < 8) return stored;
    // "20240315" becomes "03/15/2024"; characters past the eighth are dropped.
    return stored.substr(4, 2) + "/" + stored.substr(6, 2) + "/" + stored.substr(0, 4);
}

}  // namespace varnly::controls
