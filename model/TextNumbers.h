#pragma once

// The text and number conversions of every money, quantity, counter and date
// path. Values live in the database as text; screens and reports convert with
// these and nothing else, so that cutting and reading rules stay the same
// everywhere. None of them depends on the C library's locale: the decimal
// separator is always ".", whatever LC_NUMERIC the process runs under.

#include <string>
#include <string_view>

namespace varnly::model {

// Keeps the digits and decimal points of a text, and a minus sign only while
// nothing has been kept yet; skips everything else. "$1,234.50" gives 1234.5,
// "12-3" gives 123, an empty result gives 0.
double TextToNumber(std::string_view text);

// Keeps the digits, and a minus sign only while nothing has been kept yet, up
// to the first decimal point; skips everything else. "41.9" gives 41.
long long TextToInteger(std::string_view text);

// The number with at most `decimals` digits after the point, the rest cut off
// (not rounded): 2.999 with 2 decimals gives "2.99". No point with 0 decimals.
// The number is first written with six decimals, so digits beyond the sixth
// are rounded there.
std::string NumberToText(double number, int decimals);

// Money as it is shown: cut after two decimals, NumberToText(amount, 2).
// 2.999 gives "2.99".
std::string DisplayMoney(double amount);

// Money as it is computed and stored: rounded to two decimals ("%0.2f").
// 2.999 gives "3.00", 2.994 gives "2.99".
std::string StoredMoney(double amount);

// Today's local date as YYYYMMDD.
std::string TodayDateText();

}  // namespace varnly::model
