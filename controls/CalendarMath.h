#pragma once

// Date arithmetic shared by the calendars, the date strip and the schedule
// screens. Dates travel as eight-digit YYYYMMDD text, the form the database
// stores. Months count from 1 (January) to 12; weekdays from 0 (Sunday) to 6
// (Saturday).

#include <string>
#include <string_view>

namespace varnly::controls {

// Gregorian rule for every year: divisible by 4 and either not by 100 or by 400.
bool IsLeapYear(int year);

// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// The day clamped into 1 to DaysInMonth(year, month), so that year, month and
// day name a date that exists (day 31 in April gives 30); 0 for a month
// outside 1 to 12. The calendars keep the day they were given and clamp it
// whenever they report a date.
int ClampDay(int year, int month, int day);

// The weekday of the month's first day, or -1 for a month outside 1 to 12.
// Dates from 15 October 1582 follow the Gregorian calendar, earlier ones the
// Julian calendar; years before 1 AD count astronomically (0 is 1 BC).
int FirstWeekdayOfMonth(int year, int month);

// "%04d%02d%02d" of the year, the month and the day clamped by ClampDay; empty
// for a month outside 1 to 12 or a year outside 0 to 9999.
std::string DateText(int year, int month, int day);

// The day after an eight-digit YYYYMMDD date, in the same form: the next day,
// day 1 of the next month after the month's last day, January of the next
// year after December. A day past the month's end (20240431) counts as its
// last day, so the answer is a date that exists (20240501); a day 00 counts as
// the day before the 1st. Empty when the text is not eight digits, the month
// is outside 1 to 12, or the next day falls after 9999.
std::string NextDayText(std::string_view date);

// A stored date as the screens show it: a text of eight or more characters
// becomes characters 5-6, "/", 7-8, "/", 1-4 (MM/DD/YYYY); a shorter one is
// returned unchanged.
std::string DisplayDateText(std::string_view stored);

// The reverse, for a date field's MM/DD/YYYY text: characters 7-10, 1-2 and
// 4-5 (YYYYMMDD) when the text has ten characters with "/" at 3 and 6;
// otherwise the text unchanged. The digits are not checked: an empty date
// field's 00/00/0000 gives 00000000.
std::string StoredDateText(std::string_view shown);

}  // namespace varnly::controls
