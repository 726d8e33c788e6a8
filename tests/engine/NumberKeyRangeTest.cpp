#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/NumberKeyRange.h"

namespace varnly::engine {
namespace {

// The value parts of keys of a column four characters wide, in key order: every
// trimmed text of one to four characters made of what numbers are written with,
// a letter, a tab and inner blanks.
std::vector<std::string> AllValueParts(size_t width) {
    std::vector<std::string> texts = {""};
    for (size_t length = 1, begin = 0; length <= width; ++length) {
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i) {
            for (const char c : std::string("+-.0123456789x\t ")) {
                texts.push_back(texts[i] + c);
            }
        }
        begin = end;
    }
    std::vector<std::string> values;
    for (const std::string& text : texts) {
        if (!text.empty() && text.front() != ' ' && text.back() != ' ') {
            values.push_back(PadLeft(text, width));
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

// Walks the keys as a range lookup does, jumping where Find says: every key of
// a value in the range must be met, and plain integers outside it passed over.
TEST(NumberKeyRangeTest, JumpsNeverPassOverAKeyOfAValueInTheRange) {
    constexpr size_t kWidth = 4;
    const std::vector<std::string> keys = AllValueParts(kWidth);
    const struct {
        double low;
        double high;
        std::vector<std::string> outside;  // integers the walk must not stop at
    } cases[] = {
        {7, 7, {"6", "8", "70", "700", "+8", "08"}},
        {20, 30, {"19", "31", "9", "200", "1000", "300."}},
        {19.5, 30.25, {"18", "31", "300"}},
        {0.5, 2, {"3", "10", "100"}},
        {0.01, 0.09, {"1", "10", "+1"}},
        {5, 500, {"4", "501", "5000"}},
        {999, 1000, {"998", "1001", "9999"}},
        {1, 1000, {"1001", "5000"}},
        {1, 1e20, {}},
        {30, 20, {"20", "25", "30"}},  // nothing lies between
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
        const auto range = NumberKeyRange::Make(kWidth, c.low, c.high);
        ASSERT_TRUE(range.has_value());
        std::set<std::string> met;
        std::string later;
        for (size_t i = 0; i < keys.size();) {
            const NumberKeyRange::Step step = range->Find(keys[i], later);
            if (step == NumberKeyRange::Step::kNone) {
                break;
            }
            if (step == NumberKeyRange::Step::kThis) {
                met.insert(keys[i++]);
                continue;
            }
            ASSERT_GT(later, keys[i]);
            i = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), later) - keys.begin());
        }
        for (const std::string& key : keys) {
            const double value = ParseNumber(TrimmedView(key));
            if (value >= c.low && value <= c.high) {
                EXPECT_TRUE(met.count(key)) << "'" << key << "'";
            }
        }
        for (const std::string& text : c.outside) {
            EXPECT_FALSE(met.count(PadLeft(text, kWidth))) << "'" << text << "'";
        }
    }
}

TEST(NumberKeyRangeTest, NoRangeWhereKeysOfMatchesCanLieAnywhere) {
    EXPECT_FALSE(NumberKeyRange::Make(11, 0, 10).has_value());   // "abc" reads as 0
    EXPECT_FALSE(NumberKeyRange::Make(11, -5, 10).has_value());  // "-5" sorts among the "10"s
    EXPECT_FALSE(NumberKeyRange::Make(NumberKeyRange::kMaxWidth + 1, 1, 10).has_value());
}

}  // namespace
}  // namespace varnly::engine
