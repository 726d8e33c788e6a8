#include "engine/Fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileFormat.h"
#include "engine/WordBytes.h"

namespace varnly::engine {

namespace {

// Eight blanks as one word.
constexpr uint64_t kBlankWord = 0x2020202020202020ULL;

bool IsStrictNumberText(std::string_view text) {
    bool seen_point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            continue;
        }
        if ((c == '+' || c == '-') && i == 0) {
            continue;
        }
        if (c == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

int ParseInteger(std::string_view text) {
    if (text.empty() || !IsStrictNumberText(text)) {
        return 0;
    }
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            break;
        }
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

double ParseNumber(std::string_view text) {
    // Digits with at most one point, few enough to be held exactly, give the
    // correctly rounded value by one division by an exact power of ten (as the
    // full conversion would), checked and converted in one pass; anything
    // longer goes to the full conversion, anything else is 0.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (text.empty()) {
        return 0.0;
    }
    const bool negative = text[0] == '-';
    const size_t first = text[0] == '+' || text[0] == '-' ? 1 : 0;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (size_t i = first; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
        if (digit <= 9) {
            mantissa = mantissa * 10 + digit;
            ++digits;
            decimals += point ? 1 : 0;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return 0.0;
        }
    }
    if (digits > 15) {
        // The full conversion, independent of the C library's locale.
        double value = 0.0;
        const char* digits_begin = text.data() + first;
        const auto result = std::from_chars(digits_begin, text.data() + text.size(), value,
                                            std::chars_format::fixed);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large (a digit other than 0 before the point) or too small.
            const std::string_view number = text.substr(first);
            value = number.find_first_of("123456789") < number.find('.')
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
        }
        return negative ? -value : value;
    }
    if (digits == 0) {
        return 0.0;  // a sign or a point alone converts nothing
    }
    const double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    return negative ? -value : value;
}

double ParseTrimmedNumber(std::string_view padded) {
    // Blanks, up to 15 digits, blanks: the digits' value at once. Leading
    // blanks go eight at a time.
    size_t i = 0;
    while (padded.size() - i >= 8) {
        const uint64_t blanks = LoadWord(padded.data() + i) ^ kBlankWord;
        if (blanks != 0) {
            i += static_cast<size_t>(__builtin_ctzll(LittleEndian(blanks))) / 8;
            break;
        }
        i += 8;
    }
    while (i < padded.size() && padded[i] == ' ') {
        ++i;
    }
    uint64_t value = 0;
    const size_t first = i;
    for (; i < padded.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(padded[i]) - '0');
        if (digit > 9) {
            break;
        }
        value = value * 10 + digit;
    }
    const size_t digits = i - first;
    while (i < padded.size() && padded[i] == ' ') {
        ++i;
    }
    if (digits > 0 && digits <= 15 && i == padded.size()) {
        return static_cast<double>(value);
    }
    return ParseNumber(TrimmedView(padded));
}

std::string_view TrimmedView(std::string_view text) {
    // Column values are padded with long runs of blanks: those go eight at a time.
    size_t first = 0;
    size_t last = text.size();
    while (last - first >= 8 && LoadWord(text.data() + last - 8) == kBlankWord) {
        last -= 8;
    }
    while (last > first && text[last - 1] == ' ') {
        --last;
    }
    while (last - first >= 8 && LoadWord(text.data() + first) == kBlankWord) {
        first += 8;
    }
    while (first < last && text[first] == ' ') {
        ++first;
    }
    return text.substr(first, last - first);
}

void TrimBlanks(std::string& text) {
    const std::string_view trimmed = TrimmedView(text);
    if (trimmed.size() != text.size()) {
        text = std::string(trimmed);
    }
}

std::string PadLeft(std::string_view text, size_t width) {
    std::string out;
    if (text.size() < width) {
        out.assign(width - text.size(), ' ');
    }
    out.append(text);
    out.resize(width);
    return out;
}

std::string PadRight(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

// Every byte as it compares: letters in lower case.
constexpr std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<size_t>(c)] =
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}();

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    // Eight bytes at a time, folded to lower case at once; the first word
    // that differs decides, read as a big-endian number.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t wa;
        uint64_t wb;
        std::memcpy(&wa, a.data() + i, sizeof wa);
        std::memcpy(&wb, b.data() + i, sizeof wb);
        if (wa != wb) {
            wa = BigEndian(FoldWord(wa));
            wb = BigEndian(FoldWord(wb));
            if (wa != wb) {
                return wa < wb ? -1 : 1;
            }
        }
    }
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    for (; i < n; ++i) {
        if (pa[i] == pb[i]) {
            continue;
        }
        const unsigned char ca = kFolded[pa[i]];
        const unsigned char cb = kFolded[pb[i]];
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::string LowerCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(kFolded[static_cast<unsigned char>(c)]);
    }
    return out;
}

std::string UpperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view ReadTextField(const char* field, size_t width) {
    const void* nul = std::memchr(field, '\0', width);
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - field)
                                         : width;
    return std::string_view(field, length);
}

void WriteTextField(char* field, size_t width, std::string_view text) {
    const size_t length = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, width - length);
}

int ReadNumberField(const char* field) {
    // -1 ("none") and short numbers (lengths, types, counts) are the most
    // common values of all.
    if (field[0] == '-' && field[1] == '1' && field[2] == '\0') {
        return -1;
    }
    const auto d0 = static_cast<unsigned>(static_cast<unsigned char>(field[0]) - '0');
    const auto d1 = static_cast<unsigned>(static_cast<unsigned char>(field[1]) - '0');
    if (d0 <= 9) {
        if (field[1] == '\0') {
            return static_cast<int>(d0);
        }
        if (d1 <= 9) {
            if (field[2] == '\0') {
                return static_cast<int>(d0 * 10 + d1);
            }
            const auto d2 = static_cast<unsigned>(static_cast<unsigned char>(field[2]) - '0');
            if (d2 <= 9 && field[3] == '\0') {
                return static_cast<int>(d0 * 100 + d1 * 10 + d2);
            }
        }
    }
    // Nearly every field holds an optional minus and up to 10 digits ending at
    // its NUL: eight bytes are tested and converted at once, and everything
    // else is left to the full rules.
    const bool negative = *field == '-';
    const char* const digits = field + (negative ? 1 : 0);
    uint64_t word;
    std::memcpy(&word, digits, sizeof word);
    word = LittleEndian(word);
    const uint64_t values = word ^ 0x3030303030303030ULL;  // digits become 0 .. 9
    // The first byte that is no digit: values above 9 carry into bit 7 of
    // their byte when 0x76 is added (carries only run towards later bytes,
    // so the first such byte is found right).
    const uint64_t not_digit = ((values + 0x7676767676767676ULL) | values) & 0x8080808080808080ULL;
    const int count = not_digit == 0 ? 8 : __builtin_ctzll(not_digit) / 8;
    int64_t value = 0;
    int length = count;
    if (count > 0) {
        uint64_t v = values << (8 * (8 - count));  // the digits in the last bytes, zeros before
        v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
        v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
        v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
        value = static_cast<int64_t>(v);
    }
    const char* const end = field + format::kNumberWidth;
    while (count == 8 && digits + length < end && digits[length] >= '0' && digits[length] <= '9' &&
           length < 10) {
        value = value * 10 + (digits[length] - '0');
        ++length;
    }
    if (length > 0 && digits + length < end && digits[length] == '\0') {
        value = negative ? -value : value;
        return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    }
    return ParseInteger(ReadTextField(field, format::kNumberWidth));
}

void WriteNumberField(char* field, int64_t value) {
    const int64_t clamped = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    const bool negative = clamped < 0;
    auto rest = static_cast<uint32_t>(negative ? -clamped : clamped);
    static constexpr uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
    // The number of digits from the number of bits (log10 2 is about 1233 / 4096).
    const int estimate = ((32 - __builtin_clz(rest | 1)) * 1233) >> 12;
    int digits = estimate + ((rest | 1) >= kPowers[estimate] ? 1 : 0);
    // The field holds 10 characters before its NUL: a longer text is cut.
    size_t length = (negative ? 1 : 0) + static_cast<size_t>(digits);
    if (length > format::kNumberWidth - 1) {
        rest /= 10;
        --digits;
        length = format::kNumberWidth - 1;
    }
    // Made in a zeroed scratch field, digits from the last; the field is then
    // written whole: text, NUL and zero fill.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char text[format::kNumberWidth] = {};
    text[0] = '-';
    char* at = text + length;
    for (; digits >= 2; digits -= 2) {
        const uint32_t pair = rest % 100;
        rest /= 100;
        at -= 2;
        std::memcpy(at, kPairs + 2 * pair, 2);
    }
    if (digits == 1) {
        *--at = static_cast<char>('0' + rest);
    }
    std::memcpy(field, text, format::kNumberWidth);
}

bool ReadFlagField(const char* field) { return *field == 'Y' || *field == 'y'; }

void WriteFlagField(char* field, bool value) { *field = value ? 'Y' : 'N'; }

}  // namespace varnly::engine
