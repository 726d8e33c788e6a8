/*
 * Turns a key press into a year edit, matching Backspace and Delete by key code and digits by
 * their text, where the limit of 128 excludes other scripts' digits.
 */
#include "controls/CalendarKeys.h"

#include <QKeyEvent>

#include "controls/CalendarDate.h"

namespace varnly::controls {

std::optional<bool> PressYearKey(CalendarDate& date, const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) return date.EraseYearDigit();
    if (event.key() == Qt::Key_Delete) return date.ClearYear();
    const QString text = event.text();
    if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        return date.TypeYearDigit(text[0].digitValue());
    }
    return std::nullopt;
}

}  // namespace varnly::controls
