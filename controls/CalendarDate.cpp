/*
 * Keeps a date as three separately edited numbers, in which the chosen day may exceed the month's
 * length. Only reporting fits it to the month: Day() and the shared DateText both clamp through
 * ClampDay, so the text and the number agree. An edit that changes nothing returns false.
 */
#include "controls/CalendarDate.h"

#include "controls/CalendarMath.h"

#include <algorithm>

namespace varnly::controls {

CalendarDate::CalendarDate(int year, int month, int day)
    : year_(std::clamp(year, 0, kLastYear)), month_(std::clamp(month, 1, 12)), day_(std::clamp(day, 1, 31)) {}

int CalendarDate::Day() const { return ClampDay(year_, month_, day_); }

bool CalendarDate::SetMonth(int month) {
    if (month < 1 || month > 12 || month == month_) return false;
    month_ = month;
    return true;
}

bool CalendarDate::SetDay(int day) {
    if (day < 1 || day > 31 || day == day_) return false;
    day_ = day;
    return true;
}

bool CalendarDate::TypeYearDigit(int digit) {
    if (digit < 0 || digit > 9 || year_ >= 1000) return false;
    const int year = year_ * 10 + digit;
    // Typing 2, 0, 2, 4 from year 0 gives 2, 20, 202, 2024; a 0 typed at year 0 changes nothing.
    if (year == year_) return false;
    year_ = year;
    return true;
}

bool CalendarDate::EraseYearDigit() {
    if (year_ <= 0) return false;
    year_ /= 10;
    return true;
}

bool CalendarDate::ClearYear() {
    if (year_ == 0) return false;
    year_ = 0;
    return true;
}

bool CalendarDate::PreviousYear() {
    if (year_ <= kFirstSteppedYear) return false;
    --year_;
    return true;
}

bool CalendarDate::NextYear() {
    if (year_ >= kLastYear) return false;
    ++year_;
    return true;
}

std::string CalendarDate::DateText() const { return controls::DateText(year_, month_, day_); }

int CalendarDate::DateNumber() const { return year_ * 10000 + month_ * 100 + Day(); }

}  // namespace varnly::controls
