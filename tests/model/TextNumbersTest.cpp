/*
 * Pins down how free text becomes numbers, how numbers become text, and how yes/no flags and
 * today's date are written. Most tests are tables of input and expected output, run through one
 * function and reporting the failing input. The central distinction is between cutting and
 * rounding: display text drops the extra digits, stored money rounds them.
 */
#include "model/TextNumbers.h"
#include "model/YesNo.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>

namespace varnly::model {
namespace {

// A minus counts only before the first digit, so "  -$7" is -7 but "12-3" is 123. Other characters
// are skipped: "1e3" is read as 13, not 1000, and the brackets of "(5.25)" do not make it
// negative. A second point ends the number, so "1.2.3" gives 1.2.
TEST(TextNumbers, TextToNumberKeepsDigitsPointsAndALeadingMinus) {
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"$1,234.50", 1234.5}, {"12-3", 123},   {"-12.5", -12.5}, {"  -$7", -7},
        {"41.9", 41.9},        {"", 0},         {"abc", 0},       {"-", 0},
        {"1.2.3", 1.2},        {"(5.25)", 5.25}, {"1e3", 13},     {"99999999999999", 99999999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.number) << c.text;
    }
}

// The part after the point is ignored, so ".5" is 0. Of an overlong number the first 19 digits are
// kept, which still fits a long long.
TEST(TextNumbers, TextToIntegerStopsAtThePoint) {
    const struct {
        const char* text;
        long long number;
    } cases[] = {
        {"41.9", 41}, {"41", 41},     {"-7", -7},  {"$1,234.50", 1234}, {"12-3", 123},
        {"", 0},      {".5", 0},      {"x-5", -5}, {"5-", 5},           {"2147483648", 2147483648LL},
        {"123456789012345678901234", 1234567890123456789LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInteger(c.text), c.number) << c.text;
    }
}

// Cutting goes towards zero and keeps the sign, so -0.5 without decimals is "-0". Six decimals are
// the most produced: asking for 8 gives the same text as asking for 6, and there the last digit is
// rounded, 3.14159265 becoming 3.141593.
TEST(TextNumbers, NumberToTextCutsInsteadOfRounding) {
    const struct {
        double number;
        int decimals;
        const char* text;
    } cases[] = {
        {2.999, 2, "2.99"},   {2.999, 0, "2"},        {-2.999, 2, "-2.99"}, {10.75, 0, "10"},
        {8, 2, "8.00"},       {0.1 + 0.2, 2, "0.30"}, {1234.5, 1, "1234.5"}, {-0.5, 0, "-0"},
        {1e15, 2, "1000000000000000.00"},             {3.14159265, 6, "3.141593"},
        {3.14159265, 8, "3.141593"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberToText(c.number, c.decimals), c.text) << c.number << " " << c.decimals;
    }
}

// The two texts of one amount can differ by a cent: 2.999 is shown as 2.99 but stored as 3.00.
// Display text must not be used as the value to store.
TEST(TextNumbers, MoneyIsShownCutAndStoredRounded) {
    const struct {
        double amount;
        const char* shown;
        const char* stored;
    } cases[] = {
        {2.999, "2.99", "3.00"},  {2.994, "2.99", "2.99"}, {-2.999, "-2.99", "-3.00"},
        {0, "0.00", "0.00"},      {1234.5, "1234.50", "1234.50"},
        {0.125, "0.12", "0.12"},  // an exact half rounds to even, as "%0.2f" does
        {1.005, "1.00", "1.00"},  // 1.005 is held as 1.00499999...
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayMoney(c.amount), c.shown) << c.amount;
        EXPECT_EQ(StoredMoney(c.amount), c.stored) << c.amount;
    }
}

TEST(TextNumbers, ReadingSurvivesDigitsBeyondADouble) {
    EXPECT_DOUBLE_EQ(TextToNumber("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(TextToNumber("5."), 5.0);
    // A number too large for a double becomes infinity and one too small becomes zero; neither
    // raises an error.
    EXPECT_EQ(TextToNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToNumber("0." + std::string(400, '0') + "1"), 0.0);
}

// Blanks are ignored around the letter only, so "Y Y" is no, and so is the whole word "YES".
TEST(YesNo, OnlyAYIgnoringCaseAndBlanksIsYes) {
    for (const char* yes : {"Y", "y", " Y ", "y  "}) {
        EXPECT_TRUE(IsYes(yes)) << yes;
    }
    for (const char* no : {"N", "", "  ", "YES", "Y Y", "x", "1"}) {
        EXPECT_FALSE(IsYes(no)) << no;
    }
    EXPECT_STREQ(YesNo(true), "Y");
    EXPECT_STREQ(YesNo(false), "N");
}

TEST(TextNumbers, TodayIsTheLocalDateAsEightDigits) {
    const std::string today = TodayDateText();
    ASSERT_EQ(today.size(), 8u);
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The text starts with four
    // digits of year, then two of month.
    EXPECT_EQ(std::stoi(today.substr(0, 4)), local.tm_year + 1900);
    EXPECT_EQ(std::stoi(today.substr(4, 2)), local.tm_mon + 1);
}

}  // namespace
}  // namespace varnly::model
