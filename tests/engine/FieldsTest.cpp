/*
 * Checks the conversions between text, numbers and fixed-width fields, and the comparison that
 * ignores case. Tables of literal inputs pin the edge cases, while two tests draw 20000 inputs
 * each from a small generator with a fixed seed and compare the result with a plain reference:
 * strtod for numbers, a byte-by-byte loop for the order. The tests share no state, so they can run
 * in any order.
 */
#include "engine/Fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace varnly::engine {
namespace {

TEST(Fields, StrictParsersAcceptOnlyDigitsSignAndOnePoint) {
    // A stray character makes the whole text worth 0, not its valid front part: "1-2" gives 0, not
    // 1. The integer keeps the part before the point, so "-12.7" gives -12, and it stops at
    // 2147483647 where the double still holds 99999999999.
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

TEST(Fields, NumberValuesConvertExactlyAsTheFullDecimalConversion) {
    // Short values take a quicker way than the library conversion: both must
    // give the very same double, down to the sign of zero.
    std::vector<std::string> texts = {"0.1", "123.456", "-0.001", "99999.99", "1.", ".5",
                                      "-0", "+0.0", "-.", "+", "0.30000000000000004",
                                      "123456789012345", "1234567890123456", "9007199254740993"};
    uint64_t state = 12345;
    for (int n = 0; n < 20000; ++n) {
        // Unsigned arithmetic wraps at 64 bits by definition, so the sequence is the same on each
        // run and a failing text can be reproduced.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string text = (state >> 62) == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>((state >> 40) % 17);
        // The point may fall on digits or digits + 1, which the loop below does not reach. With 3
        // digits, 0 to 2 put a point before that digit, while 3 and 4 leave a whole number.
        const int point = static_cast<int>((state >> 20) % static_cast<uint64_t>(digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + (state >> (d * 3 % 60)) % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double expected = std::strtod(text.c_str(), nullptr);
        const double got = ParseNumber(text);
        // Compares the bytes because == takes -0.0 and 0.0 as equal. "-0" must keep its sign,
        // while "-." holds no number and strtod gives plain 0.0.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << text << " " << got;
    }
}

TEST(Fields, PaddedNumbersConvertAsTheirTrimmedText) {
    // The inner blank of " 12 34" survives trimming, so the strict rules still apply to what is
    // left.
    for (const char* padded : {"      12345", "  007  ", "", "   ", " 12 34", "  -5", " 1.5 ", "+3",
                               "1234567890123456", "123456789012345", "12a", "0"}) {
        EXPECT_EQ(ParseTrimmedNumber(padded), ParseNumber(TrimmedView(padded))) << padded;
    }
}

TEST(Fields, NumberFieldsReadEveryWidthAndFallBackToTheStrictRules) {
    const struct {
        const char* field;  // up to 11 bytes; shorter ones are NUL-filled
        int value;
    } cases[] = {
        {"0", 0},           {"7", 7},          {"460", 460},          {"12345678", 12345678},
        {"123456789", 123456789},              {"2147483647", 2147483647},
        {"9999999999", 2147483647},            {"-1", -1},            {"-2147483648", -2147483648},
        {"-12345678", -12345678},              {"12a", 0},            {"", 0},
        {" 5", 0},          {"+5", 5},         {"1.5", 1},            {"-", 0},
        {"12345678901", 2147483647},  // no NUL inside the field: read by the strict rules
    };
    for (const auto& c : cases) {
        char field[16];
        std::memset(field, '\0', sizeof field);
        // Copies no NUL of its own; the memset supplies it. "-2147483648" has 11 characters and so
        // fills the field just as "12345678901" does.
        std::memcpy(field, c.field, std::strlen(c.field));
        field[11] = '9';  // never part of the field
        EXPECT_EQ(ReadNumberField(field), c.value) << c.field;
    }
}

TEST(Fields, NumberFieldsAreWrittenAsTheirDecimalTextCutToTheField) {
    const int64_t values[] = {0, 5, -1, 10, 99, 100, 460, 12345678, -12345678, 999999999,
                              1000000000, 2147483647, 12345678901LL, -999999999, -1000000000,
                              -2147483648LL, -12345678901LL};
    for (const int64_t value : values) {
        const int64_t clamped = std::clamp<int64_t>(value, -2147483648LL, 2147483647LL);
        char expected[11] = {};
        // -1000000000 has 11 characters and is expected as "-100000000", while -999999999 has 10
        // and fits whole. -12345678901 is first clamped to -2147483648, then cut to "-214748364".
        const std::string text = std::to_string(clamped).substr(0, 10);  // the NUL needs the 11th byte
        std::memcpy(expected, text.data(), text.size());
        char field[12];
        std::memset(field, '#', sizeof field);
        WriteNumberField(field, value);
        // Takes all 11 bytes, NULs included, so a leftover '#' behind the digits would show.
        EXPECT_EQ(std::string(field, 11), std::string(expected, 11)) << value;
        EXPECT_EQ(field[11], '#') << value;
    }
}

TEST(Fields, TrimAndPadOnlyTouchBlanks) {
    std::string text = "  ab c \t ";
    TrimBlanks(text);
    // The tab ends the trimming from the right, so the blank before it stays.
    EXPECT_EQ(text, "ab c \t");
    text = "    ";
    TrimBlanks(text);
    EXPECT_EQ(text, "");

    EXPECT_EQ(PadLeft("5", 11), "          5");
    EXPECT_EQ(PadRight("ab", 5), "ab   ");
    // Text longer than the width loses its end in both functions, even where the padding goes on
    // the left.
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

TEST(Fields, CaseInsensitiveOrderMatchesAByteByByteComparison) {
    // Letters of both cases and the bytes next to them ('@', '[', '`', '{'),
    // blanks, digits and bytes above 127, in texts of all lengths around
    // eight-byte steps.
    const std::string alphabet = "aAzZmM@[`{_ 09\xe9\xc9\x7f\x80";
    const auto reference = [](std::string_view a, std::string_view b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            // Bytes are taken as unsigned, so 0xe9 counts as 233 and sorts behind the letters; as
            // a signed char it would be negative and sort first.
            auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            const int ca = fold(static_cast<unsigned char>(a[i]));
            const int cb = fold(static_cast<unsigned char>(b[i]));
            if (ca != cb) {
                return ca < cb ? -1 : 1;
            }
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    };
    uint64_t state = 99;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Drops the low bits, which repeat with short periods in a generator of this kind and
        // would show in the small remainders taken below.
        return state >> 33;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string a;
        const size_t length = next() % 26;
        for (size_t i = 0; i < length; ++i) {
            a += alphabet[next() % alphabet.size()];
        }
        // b: a copy with some bytes changed in case or value, and cut or grown.
        std::string b = a;
        for (char& c : b) {
            if (next() % 4 == 0) {
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
            }
        }
        if (!b.empty() && next() % 3 == 0) {
            b[next() % b.size()] = alphabet[next() % alphabet.size()];
        }
        if (next() % 4 == 0) {
            // Cutting b or growing it with 'q' yields pairs that agree up to the shorter length,
            // where the length alone decides.
            b.resize(next() % 26, 'q');
        }
        EXPECT_EQ(CompareIgnoringCase(a, b), reference(a, b)) << a << " / " << b;
    }
}

TEST(Fields, CaseInsensitiveOrderComparesLowerCaseBytes) {
    // Folded, 'a' (97) comes before 'b' (98); the raw bytes would put 'B' (66) first.
    EXPECT_EQ(CompareIgnoringCase("apple", "Banana"), -1);
    EXPECT_EQ(CompareIgnoringCase("SMITH", "smith"), 0);
    // '_' (95) lies between upper and lower case letters: compared as lower case it sorts first.
    EXPECT_LT(CompareIgnoringCase("_", "A"), 0);
    EXPECT_LT(CompareIgnoringCase("ab", "abc"), 0);
    EXPECT_TRUE(StartsWithIgnoringCase("customersNAME", "CUSTOMERSname"));
}

}  // namespace
}  // namespace varnly::engine
