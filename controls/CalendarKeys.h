#pragma once

// The year typing that the month calendar and the date strip share.

#include <optional>

class QKeyEvent;

namespace varnly::controls {

class CalendarDate;

// Applies a year-typing key to `date`: a digit appends itself to the year
// (while it is below 1000), Backspace drops the year's last digit, Delete sets
// the year to 0. Returns whether the year changed, or nothing when the key is
// not one of these (the widget then gives it the default handling).
std::optional<bool> PressYearKey(CalendarDate& date, const QKeyEvent& event);

}  // namespace varnly::controls
