/*
 * Checks how a date is built up by typing and erasing year digits, stepping the year and setting
 * month and day. In these checks a call that is refused or changes nothing answers false and
 * leaves the date alone. The day the user chose is held apart from the day reported, which depends
 * on the month's length.
 */
#include "controls/CalendarDate.h"

#include <gtest/gtest.h>

namespace varnly::controls {
namespace {

TEST(CalendarDate, TheYearIsTypedWithUpToFourDigits) {
    CalendarDate date(2024, 5, 15);
    EXPECT_TRUE(date.ClearYear());
    EXPECT_EQ(date.Year(), 0);
    EXPECT_FALSE(date.TypeYearDigit(0));  // 0 stays 0
    // Each digit is appended: 1, 19, 199, 1999. A fifth is refused.
    for (int digit : {1, 9, 9, 9}) EXPECT_TRUE(date.TypeYearDigit(digit));
    EXPECT_EQ(date.Year(), 1999);
    EXPECT_FALSE(date.TypeYearDigit(5));
    EXPECT_EQ(date.Year(), 1999);
    EXPECT_EQ(date.DateText(), "19990515");

    CalendarDate erased(2024, 1, 1);
    EXPECT_TRUE(erased.EraseYearDigit());
    EXPECT_EQ(erased.Year(), 202);
    EXPECT_TRUE(erased.TypeYearDigit(5));
    EXPECT_EQ(erased.Year(), 2025);
    // Erasing drops the last digit: 2025, 202, 20, 2, 0.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(erased.EraseYearDigit());
    EXPECT_FALSE(erased.EraseYearDigit());
    EXPECT_FALSE(erased.ClearYear());
    EXPECT_EQ(erased.DateText(), "00000101");
}

TEST(CalendarDate, ArrowsStopAt1583AndAtFourDigits) {
    CalendarDate date(1584, 6, 1);
    EXPECT_TRUE(date.PreviousYear());
    EXPECT_EQ(date.Year(), 1583);
    EXPECT_FALSE(date.PreviousYear());
    EXPECT_EQ(date.Year(), 1583);

    CalendarDate typed(2024, 6, 1);
    typed.ClearYear();
    typed.TypeYearDigit(8);
    EXPECT_FALSE(typed.PreviousYear());  // below 1583 nothing happens either
    // The lower limit binds the backward arrow alone: 8 steps to 9, not to 1583.
    EXPECT_TRUE(typed.NextYear());
    EXPECT_EQ(typed.Year(), 9);

    CalendarDate last(9998, 12, 31);
    EXPECT_TRUE(last.NextYear());
    EXPECT_FALSE(last.NextYear());
    EXPECT_EQ(last.DateText(), "99991231");
}

TEST(CalendarDate, TheChosenDayIsKeptButNeverReportedPastTheMonthsEnd) {
    CalendarDate date(2024, 1, 31);
    const struct {
        int year, month, day;
        const char* text;
    } steps[] = {
        {2024, 4, 30, "20240430"},
        {2024, 2, 29, "20240229"},
        {2023, 2, 28, "20230228"},
        {2023, 3, 31, "20230331"},
    };
    for (const auto& s : steps) {
        // One step back is enough, as the years listed drop just once, from 2024 to 2023.
        if (date.Year() != s.year) date.PreviousYear();
        date.SetMonth(s.month);
        EXPECT_EQ(date.Day(), s.day) << s.text;
        EXPECT_EQ(date.ChosenDay(), 31) << s.text;
        EXPECT_EQ(date.DateText(), s.text);
        EXPECT_EQ(date.DateNumber(), std::stoi(s.text));
    }
    EXPECT_TRUE(date.SetDay(15));
    EXPECT_EQ(date.DateNumber(), 20230315);
    EXPECT_FALSE(date.SetDay(32));
    EXPECT_FALSE(date.SetMonth(13));
    EXPECT_FALSE(date.SetMonth(0));
    EXPECT_EQ(date.DateNumber(), 20230315);

    // The constructor clamps each part on its own: 12345 to 9999, 14 to 12 and 0 to 1.
    const CalendarDate clamped(12345, 14, 0);
    EXPECT_EQ(clamped.DateText(), "99991201");
}

}  // namespace
}  // namespace varnly::controls
