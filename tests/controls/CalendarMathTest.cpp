/*
 * Checks the calendar arithmetic in two ways: tables of hand-picked edge cases, and sweeps that
 * compare every month or day from 1583 to 2400 with std::chrono. Dates travel as eight-digit
 * texts, year first, and an impossible date mostly shows as an empty text, a zero or -1 according
 * to the function.
 */
#include "controls/CalendarMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace varnly::controls {
namespace {

namespace chr = std::chrono;

// Pads the year to four digits and month and day to two, the form NextDayText takes and returns.
// The casts are needed because printf cannot format chrono types.
std::string ChronoDateText(const chr::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

TEST(CalendarMath, LeapYearsAndMonthLengths) {
    // Centuries are leap years when divisible by 400: 2000 is, 1900 is not. Year 0 counts as one.
    const struct {
        int year;
        bool leap;
    } years[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {2400, true}, {0, true}};
    for (const auto& c : years) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;

    // A month outside 1 to 12 has 0 days.
    const struct {
        int year, month, days;
    } months[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2023, 2, 28}, {2024, 1, 31}, {2024, 4, 30},
        {2024, 9, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0}, {2024, -1, 0},
    };
    for (const auto& c : months) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CalendarMath, DaysPastTheMonthsEndAreClamped) {
    // Day 31 of April drops to 30 and day 0 rises to 1. Month 13 has no day to clamp to, hence 0
    // and no text. Year 10000 still clamps its day but has no text, as it needs five digits.
    const struct {
        int year, month, day, clamped;
        const char* text;
    } cases[] = {
        {2024, 4, 31, 30, "20240430"}, {2023, 2, 31, 28, "20230228"}, {2024, 2, 30, 29, "20240229"},
        {2024, 3, 15, 15, "20240315"}, {2024, 5, 0, 1, "20240501"},   {2024, 13, 1, 0, ""},
        {0, 1, 1, 1, "00000101"},      {10000, 1, 1, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampDay(c.year, c.month, c.day), c.clamped) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(DateText(c.year, c.month, c.day), c.text) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(CalendarMath, FirstWeekdayOfMonthKnownDays) {
    // Weekdays count from Sunday as 0: February 2024 began on a Thursday, so 4. An invalid month
    // gives -1.
    const struct {
        int year, month, weekday;
    } cases[] = {
        {2024, 2, 4},  {2000, 1, 6}, {2024, 13, -1}, {2024, 0, -1},
        // The last Julian month: 1 October 1582 was a Monday; November is Gregorian.
        {1582, 10, 1}, {1582, 11, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstWeekdayOfMonth(c.year, c.month), c.weekday) << c.year << "-" << c.month;
}

TEST(CalendarMath, FirstWeekdayOfMonthAgreesWithTheCalendarLibrary) {
    // Chrono applies Gregorian rules to all years, so the sweep starts after the change of
    // calendar in 1582.
    for (int y = 1583; y <= 2400; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const chr::weekday expected{chr::sys_days{chr::year{y} / chr::month{m} / chr::day{1}}};
            ASSERT_EQ(FirstWeekdayOfMonth(y, static_cast<int>(m)), static_cast<int>(expected.c_encoding()))
                << y << "-" << m;
        }
    }
}

TEST(CalendarMath, NextDayTextAgreesWithTheCalendarLibraryOnEveryDay) {
    for (int y = 1583; y <= 2400; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const chr::year_month_day_last last{chr::year{y}, chr::month_day_last{chr::month{m}}};
            ASSERT_EQ(DaysInMonth(y, static_cast<int>(m)), static_cast<int>(static_cast<unsigned>(last.day())))
                << y << "-" << m;
            for (unsigned d = 1; d <= static_cast<unsigned>(last.day()); ++d) {
                const chr::year_month_day day{chr::year{y}, chr::month{m}, chr::day{d}};
                // Going through sys_days makes the added day roll over month and year ends.
                const chr::year_month_day next{chr::sys_days{day} + chr::days{1}};
                // ASSERT stops at the first mismatch; with nearly 300,000 days, one mistake could
                // otherwise flood the output.
                ASSERT_EQ(NextDayText(ChronoDateText(day)), ChronoDateText(next)) << ChronoDateText(day);
            }
        }
    }
}

TEST(CalendarMath, NextDayTextEdgesAndMalformedDates) {
    // Day 0 is not raised to 1 before stepping: "20240100" gives "20240101", not "20240102". The
    // last day of 9999 has no successor that fits eight digits, so it gives an empty text, as do
    // bad months and wrong lengths.
    const struct {
        const char* date;
        const char* next;
    } cases[] = {
        {"20231231", "20240101"}, {"20240228", "20240229"}, {"20230228", "20230301"},
        {"20240229", "20240301"}, {"19000228", "19000301"}, {"20000228", "20000229"},
        // A day that does not exist counts as the month's last day.
        {"20240431", "20240501"}, {"20230230", "20230301"}, {"20240199", "20240201"},
        {"20240100", "20240101"}, {"00001231", "00010101"},
        {"99991231", ""},         {"20241301", ""},         {"20240001", ""},
        {"2024011", ""},          {"202401011", ""},        {"2024-1-1", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NextDayText(c.date), c.next) << c.date;
}

TEST(CalendarMath, DisplayAndStoredDateTexts) {
    // Characters past the eighth are ignored; a text too short to be a date is shown unchanged.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"20031225", "12/25/2003"}, {"2003122599", "12/25/2003"}, {"2003", "2003"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(DisplayDateText(c.stored), c.shown) << c.stored;

    // The way back looks at the shape, not the date: "00/00/0000" is converted, while dashes leave
    // the text as it was.
    const struct {
        const char* shown;
        const char* stored;
    } back[] = {{"12/25/2003", "20031225"}, {"00/00/0000", "00000000"}, {"12-25-2003", "12-25-2003"},
                {"2003", "2003"}, {"", ""}};
    for (const auto& c : back) EXPECT_EQ(StoredDateText(c.shown), c.stored) << c.shown;
}

}  // namespace
}  // namespace varnly::controls
