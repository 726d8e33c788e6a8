/*
 * Computes calendar facts from plain integers and converts date texts, keeping no state. Day
 * limits come from DaysInMonth: ClampDay applies them, DateText builds on ClampDay, and
 * NextDayText hands its result to DateText. These answer a bad month with 0 or an empty text.
 */
#include "controls/CalendarMath.h"

#include <algorithm>
#include <cstdio>

namespace varnly::controls {
namespace {

// Floor of a / b for b > 0, whatever the sign of a.
long long FloorDiv(long long a, long long b) {
    // Plain division truncates toward zero, so -1 / 4 would give 0; this gives -((1 + 3) / 4) =
    // -1, as January of year 0 needs.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool IsValidMonth(int month) { return month >= 1 && month <= 12; }

}  // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12:
            return 31;
        case 4: case 6: case 9: case 11:
            return 30;
        case 2:
            return IsLeapYear(year) ? 29 : 28;
        default:
            return 0;
    }
}

int ClampDay(int year, int month, int day) {
    // Must come first: std::clamp is undefined when its upper bound, here 0, is below the lower.
    if (!IsValidMonth(month)) return 0;
    return std::clamp(day, 1, DaysInMonth(year, month));
}

int FirstWeekdayOfMonth(int year, int month) {
    if (!IsValidMonth(month)) return -1;
    // Julian Day Number of the 1st by the classic formula, in integers so that
    // no rounding of 365.25 or 30.6001 can slip in:
    // floor(365.25 jy) = floor(1461 jy / 4); floor(30.6001 jm) for jm 4..15.
    const long long jy = month > 2 ? year : year - 1;
    const long long jm = month > 2 ? month + 1 : month + 13;
    long long julianDay = FloorDiv(1461 * jy, 4) + (306001 * jm) / 10000 + 1 + 1720995;
    // 588829 is 15 + 31 * (10 + 12 * 1582), that is 15 October 1582. October's 1st gives 588815
    // and stays Julian; November's gives 588846.
    if (31LL * (month + 12LL * year) + 1 >= 588829) {
        const long long a = jy / 100;  // truncated, as int() in the formula
        julianDay += 2 - a + a / 4;
    }
    // January 2000 has day number 2451545; adding 1 and taking the remainder by 7 gives 6,
    // Saturday.
    return static_cast<int>(((julianDay + 1) % 7 + 7) % 7);
}

std::string DateText(int year, int month, int day) {
    if (!IsValidMonth(month) || year < 0 || year > 9999) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, ClampDay(year, month, day));
    return text;
}

std::string NextDayText(std::string_view date) {
    if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    const auto number = [&](size_t at, size_t count) {
        int value = 0;
        for (size_t i = at; i < at + count; ++i) value = value * 10 + (date[i] - '0');
        return value;
    };
    int year = number(0, 4);
    int month = number(4, 2);
    int day = number(6, 2);
    if (!IsValidMonth(month)) return {};
    ++day;
    if (day > DaysInMonth(year, month)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // 99991231 arrives here as year 10000, which DateText answers with an empty text.
    return DateText(year, month, day);
}

std::string DisplayDateText(std::string_view stored) {
    if (stored.size() < 8) return std::string(stored);
    std::string shown;
    shown.reserve(10);
    shown.append(stored.substr(4, 2)).append("/").append(stored.substr(6, 2)).append("/").append(stored.substr(0, 4));
    return shown;
}

std::string StoredDateText(std::string_view shown) {
    if (shown.size() != 10 || shown[2] != '/' || shown[5] != '/') return std::string(shown);
    std::string stored;
    stored.reserve(8);
    stored.append(shown.substr(6, 4)).append(shown.substr(0, 2)).append(shown.substr(3, 2));
    return stored;
}

}  // namespace varnly::controls
