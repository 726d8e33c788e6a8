#include "engine/Fields.h"

#include <gtest/gtest.h>

namespace varnly::engine {
namespace {

TEST(Fields, StrictParsersAcceptOnlyDigitsSignAndOnePoint) {
    const struct {
        const char* text;
        int integer;
        double number;
    } cases[] = {
        {"12.7", 12, 12.7},  {"-12.7", -12, -12.7}, {"+5", 5, 5.0},     {"0", 0, 0.0},
        {" 12", 0, 0.0},     {"12 ", 0, 0.0},       {"1-2", 0, 0.0},    {"1.2.3", 0, 0.0},
        {"", 0, 0.0},        {"$5", 0, 0.0},        {".5", 0, 0.5},     {"-", 0, 0.0},
        {"2147483647", 2147483647, 2147483647.0},   {"99999999999", 2147483647, 99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.number) << c.text;
    }
}

TEST(Fields, TrimAndPadOnlyTouchBlanks) {
    std::string text = "  ab c \t ";
    TrimBlanks(text);
    EXPECT_EQ(text, "ab c \t");
    text = "    ";
    TrimBlanks(text);
    EXPECT_EQ(text, "");

    EXPECT_EQ(PadLeft("5", 11), "          5");
    EXPECT_EQ(PadRight("ab", 5), "ab   ");
    EXPECT_EQ(PadLeft("abcdef", 3), "abc");
    EXPECT_EQ(PadRight("abcdef", 3), "abc");
    EXPECT_EQ(PadLeft("abc", 3), "abc");
}

TEST(Fields, FixedFieldsAreNulTerminatedAndNeverOverflow) {
    char block[16];
    std::fill(std::begin(block), std::end(block), '#');
    WriteNumberField(block, -1);
    EXPECT_EQ(std::string(block, 3), std::string("-1\0", 3));
    EXPECT_EQ(block[10], '\0') << "the rest of the field is zero-filled";
    EXPECT_EQ(block[11], '#') << "and nothing beyond it is touched";
    EXPECT_EQ(ReadNumberField(block), -1);

    WriteNumberField(block, 12345678901LL);
    EXPECT_EQ(ReadNumberField(block), 2147483647) << "numbers are 32-bit";

    WriteTextField(block, 5, "abcdefgh");
    EXPECT_EQ(ReadTextField(block, 5), "abcd");
    EXPECT_EQ(block[4], '\0');
}

TEST(Fields, CaseInsensitiveOrderComparesLowerCaseBytes) {
    EXPECT_EQ(CompareIgnoringCase("apple", "Banana"), -1);
    EXPECT_EQ(CompareIgnoringCase("SMITH", "smith"), 0);
    // '_' (95) lies between upper and lower case letters: compared as lower case it sorts first.
    EXPECT_LT(CompareIgnoringCase("_", "A"), 0);
    EXPECT_LT(CompareIgnoringCase("ab", "abc"), 0);
    EXPECT_TRUE(StartsWithIgnoringCase("customersNAME", "CUSTOMERSname"));
}

}  // namespace
}  // namespace varnly::engine
