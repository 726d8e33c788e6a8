#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::engine {

// Which keys of a number column can hold a value in a range, and where the
// next such key is.
//
// A number column's key holds its value as text right-justified in the column
// width, so keys are in text order: shorter texts first, texts of one length
// by their characters. That is numeric order only for plain integers: "+7",
// "007", "7.50" and ".5" are numbers too, and their keys lie among those of
// much larger integers. So a walk of the keys from the lower bound cannot stop
// at the first key above the upper bound; it can jump from a key that holds
// no match to the next key that may.
class NumberKeyRange {
public:
    // The widest column whose texts convert exactly enough for the comparisons
    // of converted numbers to agree with the bounds worked out here.
    static constexpr size_t kMaxWidth = 15;

    // The keys of texts that read as numbers in [low, high] (an optional sign,
    // digits and at most one point, as ParseNumber reads them) in a column of
    // `width` characters. Nothing when low is not above zero: texts that are
    // no numbers at all read as 0, and negative values sort anywhere. Nothing
    // when the width is above kMaxWidth.
    static std::optional<NumberKeyRange> Make(size_t width, double low, double high);

    enum class Step {
        kThis,   // the value part may hold a match
        kLater,  // it does not; the next one that may is given
        kNone,   // it does not, and no later one does
    };

    // For the value part of a key (what follows the table and column name,
    // `width` characters): whether it may hold a match, else the first value
    // part after it in key order that may. Every value part of a match is one
    // that may; others may be too.
    Step Find(std::string_view value, std::string& later) const;

private:
    // Texts of one length: a fixed start ("", "+", "0", "+00" ...), then a
    // whole part of `digits` digits between `low` and `high` (no whole part
    // when digits is 0), then, when `point`, a point and `decimals` digits.
    struct Family {
        std::string start;
        size_t digits = 0;
        std::string low;
        std::string high;
        bool point = false;
        size_t decimals = 0;

        std::string Smallest() const;
    };

    NumberKeyRange(size_t width, int64_t floor_low, int64_t floor_high, bool below_one);
    void AddFamilies(size_t length, const std::string& start, int64_t floor_low, int64_t floor_high,
                     bool below_one);
    // The smallest text of the family at or after `text` (of the family's
    // length): kThis when that is the text itself.
    static Step NextIn(const Family& family, std::string_view text, std::string& out);
    // The first value part of a text longer than `length` characters.
    Step FirstLongerThan(size_t length, std::string& later) const;

    size_t width_;
    std::vector<std::vector<Family>> families_;  // by length of text
    std::vector<std::string> smallest_;          // by length of text, empty when none
};

}  // namespace varnly::engine
