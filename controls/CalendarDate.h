#pragma once

// The date a calendar control shows and edits: a year typed digit by digit or
// stepped with the arrow buttons, a month and a day picked by mouse. Both the
// month calendar and the date strip keep one.

#include <string>

namespace varnly::controls {

class CalendarDate {
public:
    // The left arrow stops here: years before it are not stepped into.
    static constexpr int kFirstSteppedYear = 1583;
    // Years have at most four digits, so that the date text has eight.
    static constexpr int kLastYear = 9999;

    // Month and day are clamped into 1 to 12 and 1 to 31, the year into 0 to
    // kLastYear.
    CalendarDate(int year, int month, int day);

    int Year() const { return year_; }
    int Month() const { return month_; }
    // The day shown and reported: the chosen day clamped into the month, so
    // that a calendar never shows or reports a date that does not exist (day
    // 31 in April is the 30th).
    int Day() const;
    // The day as last chosen; it is kept when the month or the year changes,
    // so that going from January 31st through February back to March shows the
    // 31st again.
    int ChosenDay() const { return day_; }

    // Each edit returns true when it changed the date.

    // Sets the month; false for a month outside 1 to 12.
    bool SetMonth(int month);
    // Sets the day; false for a day outside 1 to 31.
    bool SetDay(int day);
    // Appends a digit (0 to 9) to the year while the year is below 1000, so
    // that at most four digits are typed.
    bool TypeYearDigit(int digit);
    // Drops the year's last digit while it is above 0.
    bool EraseYearDigit();
    // Sets the year to 0, ready to be typed.
    bool ClearYear();
    // The year down by one while it is above kFirstSteppedYear.
    bool PreviousYear();
    // The year up by one while it is below kLastYear.
    bool NextYear();

    // "%04d%02d%02d" of year, month and Day().
    std::string DateText() const;
    // year * 10000 + month * 100 + Day().
    int DateNumber() const;

private:
    int year_;
    int month_;
    int day_;
};

}  // namespace varnly::controls
