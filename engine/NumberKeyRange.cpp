#include "engine/NumberKeyRange.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"

namespace varnly::engine {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The smallest text of digits only, as long as `text`, at or after it: false
// when there is none. `exact` tells whether that is the text itself.
bool SmallestDigitsFrom(std::string_view text, std::string& out, bool& exact) {
    out.assign(text);
    exact = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsDigit(c)) {
            continue;
        }
        exact = false;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), '0');
        if (c < '0') {
            return true;
        }
        // Past '9': the digits before it go up by one.
        size_t at = i;
        while (at > 0 && out[at - 1] == '9') {
            out[--at] = '0';
        }
        if (at == 0) {
            return false;
        }
        ++out[at - 1];
        return true;
    }
    return true;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

std::string NumberKeyRange::Family::Smallest() const {
    return start + low + (point ? "." + std::string(decimals, '0') : "");
}

std::optional<NumberKeyRange> NumberKeyRange::Make(size_t width, double low, double high) {
    if (!(low > 0) || std::isnan(high) || width == 0 || width > kMaxWidth) {
        return std::nullopt;
    }
    // A text of at most 15 characters holds less than 10^15.
    constexpr double kBeyond = 1e15;
    if (low > high || low >= kBeyond) {
        return NumberKeyRange(width, 1, 0, false);  // holds nothing
    }
    return NumberKeyRange(width, static_cast<int64_t>(std::floor(low)),
                          static_cast<int64_t>(std::floor(std::min(high, kBeyond))), low < 1);
}

NumberKeyRange::NumberKeyRange(size_t width, int64_t floor_low, int64_t floor_high, bool below_one)
    : width_(width), families_(width + 1), smallest_(width + 1) {
    if (floor_low > floor_high) {
        return;
    }
    // A text read as a number above zero: an optional "+", any number of
    // zeros, then a whole part that begins with 1 to 9, or a point.
    for (size_t length = 1; length <= width; ++length) {
        for (const std::string sign : {"", "+"}) {
            for (size_t zeros = 0; sign.size() + zeros < length; ++zeros) {
                AddFamilies(length, sign + std::string(zeros, '0'), floor_low, floor_high, below_one);
            }
        }
        for (const Family& family : families_[length]) {
            const std::string smallest = family.Smallest();
            if (smallest_[length].empty() || CompareBytes(smallest, smallest_[length]) < 0) {
                smallest_[length] = smallest;
            }
        }
    }
}

void NumberKeyRange::AddFamilies(size_t length, const std::string& start, int64_t floor_low,
                                 int64_t floor_high, bool below_one) {
    const size_t rest = length - start.size();
    // A point and at least one digit: a value below one.
    if (below_one && rest >= 2) {
        families_[length].push_back({start, 0, "", "", true, rest - 1});
    }
    // A whole part w of d digits holds a value in [w, w + 1), so w lies
    // between the floors of the bounds.
    int64_t smallest = 1;  // 10^(d-1)
    for (size_t d = 1; d <= rest; ++d, smallest *= 10) {
        const int64_t from = std::max(smallest, floor_low);
        const int64_t to = std::min(smallest * 10 - 1, floor_high);
        if (from > to) {
            continue;
        }
        const bool point = d < rest;
        families_[length].push_back(
            {start, d, std::to_string(from), std::to_string(to), point, point ? rest - d - 1 : 0});
    }
}

NumberKeyRange::Step NumberKeyRange::NextIn(const Family& family, std::string_view text, std::string& out) {
    const size_t start = family.start.size();
    const int by_start = CompareBytes(text.substr(0, start), family.start);
    if (by_start > 0) {
        return Step::kNone;
    }
    if (by_start < 0) {
        out = family.Smallest();
        return Step::kLater;
    }
    std::string whole;
    bool exact = true;
    if (!SmallestDigitsFrom(text.substr(start, family.digits), whole, exact)) {
        return Step::kNone;
    }
    if (whole < family.low) {
        whole = family.low;
        exact = false;
    }
    if (whole > family.high) {
        return Step::kNone;
    }
    const std::string least_decimals = family.point ? "." + std::string(family.decimals, '0') : "";
    if (!exact) {
        out = family.start + whole + least_decimals;
        return Step::kLater;
    }
    if (!family.point) {
        return Step::kThis;
    }
    const auto mark = static_cast<unsigned char>(text[start + family.digits]);
    if (mark < '.') {
        out = family.start + whole + least_decimals;
        return Step::kLater;
    }
    if (mark == '.') {
        std::string decimals;
        if (SmallestDigitsFrom(text.substr(start + family.digits + 1), decimals, exact)) {
            if (exact) {
                return Step::kThis;
            }
            out = family.start + whole + "." + decimals;
            return Step::kLater;
        }
    }
    // No text of this whole part lies at or after the text: the next whole part.
    if (whole == family.high) {
        return Step::kNone;
    }
    size_t at = whole.size();
    while (whole[at - 1] == '9') {
        whole[--at] = '0';
    }
    ++whole[at - 1];
    out = family.start + whole + least_decimals;
    return Step::kLater;
}

NumberKeyRange::Step NumberKeyRange::FirstLongerThan(size_t length, std::string& later) const {
    for (size_t n = length + 1; n <= width_; ++n) {
        if (!smallest_[n].empty()) {
            later = PadLeft(smallest_[n], width_);
            return Step::kLater;
        }
    }
    return Step::kNone;
}

NumberKeyRange::Step NumberKeyRange::Find(std::string_view value, std::string& later) const {
    size_t first = 0;
    while (first < value.size() && value[first] == ' ') {
        ++first;
    }
    // Keys of longer texts follow, as their blanks end sooner; a character
    // below the blank puts the key before every text of a number.
    if (value.size() != width_) {
        return Step::kThis;  // not a key of this column's width: the caller decides
    }
    if (first == value.size() || static_cast<unsigned char>(value[first]) < ' ') {
        return FirstLongerThan(0, later);
    }
    const size_t length = width_ - first;
    const std::string_view text = value.substr(first);
    std::string best;
    std::string next;
    for (const Family& family : families_[length]) {
        const Step step = NextIn(family, text, next);
        if (step == Step::kThis) {
            return Step::kThis;
        }
        if (step == Step::kLater && (best.empty() || CompareBytes(next, best) < 0)) {
            best.swap(next);
        }
    }
    if (best.empty()) {
        return FirstLongerThan(length, later);
    }
    later = PadLeft(best, width_);
    return Step::kLater;
}

}  // namespace varnly::engine
