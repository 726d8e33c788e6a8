#include "engine/SortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/Fields.h"

namespace varnly::engine {
namespace {

// The order the keys must come in: each value padded as an index key and
// compared ignoring case, equal keys in their rows' order.
std::vector<uint32_t> ReferenceOrder(const std::vector<std::string>& values, int type, size_t length) {
    std::vector<std::string> keys;
    for (std::string value : values) {
        if (value.empty()) {
            value = "!";
        }
        std::string key = type == 3 ? PadLeft(value, length) : PadRight(value, length);
        key.resize(std::min({key.size(), key.find('\0'), size_t{100}}));
        keys.push_back(key);
    }
    std::vector<uint32_t> rows(values.size());
    std::iota(rows.begin(), rows.end(), 1u);
    std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
        return CompareIgnoringCase(keys[a - 1], keys[b - 1]) < 0;
    });
    return rows;
}

std::vector<uint32_t> Sorted(const std::vector<std::string>& values, int type, size_t length) {
    SortKeys keys(type, length);
    for (size_t n = 0; n < values.size(); ++n) {
        keys.Add(values[n], static_cast<uint32_t>(n + 1));
    }
    return keys.Order();
}

TEST(SortKeys, OrdersLikeIndexKeysComparedIgnoringCase) {
    // Texts sort by their letters in any case, equal keys in row order; an
    // empty value sorts as "!"; a key ends at a NUL; numbers are right-justified.
    const std::vector<std::string> texts = {"banana", "Apple", "apple", "", "APPLE", "b", "_x", "!",
                                            std::string("ab\0z", 4), "ab", "Zed", "abc"};
    EXPECT_EQ(Sorted(texts, 4, 10), ReferenceOrder(texts, 4, 10));
    const std::vector<std::string> numbers = {"10", "9", "-5", "100", "", "9", "1.5", "abc"};
    EXPECT_EQ(Sorted(numbers, 3, 11), ReferenceOrder(numbers, 3, 11));
    // Shorter numbers have more blanks in front: "!" and 9 before -5 and 10, before 1.5 and 100.
    EXPECT_EQ(Sorted(numbers, 3, 11), (std::vector<uint32_t>{5, 2, 6, 3, 1, 7, 4, 8}));
    // Values longer than the column, keys longer than 100 characters, a column of length 0.
    const std::vector<std::string> long_values = {std::string(150, 'b') + "a", std::string(150, 'b'),
                                                  "bbbbbbbbbbbc", "BBBB"};
    EXPECT_EQ(Sorted(long_values, 4, 8), ReferenceOrder(long_values, 4, 8));
    EXPECT_EQ(Sorted(long_values, 4, 200), ReferenceOrder(long_values, 4, 200));
    EXPECT_EQ(Sorted(long_values, 3, 200), ReferenceOrder(long_values, 3, 200));
    EXPECT_EQ(Sorted(long_values, 4, 0), ReferenceOrder(long_values, 4, 0));
}

TEST(SortKeys, KeepsTheKeysAsMadeForAnIndexCutToTheRoomLeft) {
    // An index key of a 12-character column behind a 90-character prefix
    // keeps 10 characters of the padded value, in their case.
    SortKeys keys(4, 12, 10, true);
    keys.Add("Beta", 1);
    keys.Add("alphabetical order", 2);
    keys.Add(std::string("ab\0cd", 5), 3);
    SortKeys numbers(3, 11, 100, true);
    numbers.Add("42", 7);
    EXPECT_EQ(keys.Order(), (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(keys.Key(0), "Beta      ");
    EXPECT_EQ(keys.Key(1), "alphabetic");
    EXPECT_EQ(keys.Key(2), "ab");
    EXPECT_EQ(numbers.Key(0), "         42");
}

TEST(SortKeys, ManyRowsWithLongCommonBeginningsAndDuplicates) {
    // Enough rows for the radix passes, with shared beginnings, runs of equal
    // keys and a few bytes above 127.
    const char* const words[] = {"Classic", "classic", "Premium", "Fresh", "\xe9t\xe9", "fresh"};
    std::vector<std::string> values;
    uint64_t state = 7;
    for (int n = 0; n < 5000; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string value = words[(state >> 33) % 6];
        value += " Coffee Beans ";
        value += std::to_string((state >> 20) % 37);
        if ((state >> 50) % 5 == 0) {
            value.clear();
        }
        values.push_back(value);
    }
    EXPECT_EQ(Sorted(values, 4, 40), ReferenceOrder(values, 4, 40));
    EXPECT_EQ(Sorted(values, 3, 30), ReferenceOrder(values, 3, 30));

    // RowAt works out only the places asked for, in any order of asking, and
    // gives the same order: from the front, from the back, scattered.
    const std::vector<uint32_t> reference = ReferenceOrder(values, 4, 40);
    const size_t count = values.size();
    const std::vector<std::vector<size_t>> patterns = {
        {0, 1, 2, 100},
        {count - 1, count - 2, 0},
        {2500, 17, count - 1, 2499, 2501, 4000},
    };
    for (const std::vector<size_t>& places : patterns) {
        SortKeys keys(4, 40);
        for (size_t n = 0; n < count; ++n) {
            keys.Add(values[n], static_cast<uint32_t>(n + 1));
        }
        for (const size_t place : places) {
            EXPECT_EQ(keys.RowAt(place), reference[place]) << "place " << place;
        }
        EXPECT_FALSE(keys.FullyOrdered());
        for (size_t place = 0; place < count; ++place) {
            ASSERT_EQ(keys.RowAt(place), reference[place]) << "place " << place;
        }
        EXPECT_TRUE(keys.FullyOrdered());
    }
}

}  // namespace
}  // namespace varnly::engine
