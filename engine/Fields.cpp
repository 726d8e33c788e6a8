#include "engine/Fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileFormat.h"

namespace varnly::engine {

namespace {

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
    if (text.empty() || !IsStrictNumberText(text)) {
        return 0.0;
    }
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

std::string_view TrimmedView(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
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
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    // Keys share long identical beginnings (table and column names): pass
    // those eight bytes at a time.
    size_t i = 0;
    while (i + 8 <= n && std::memcmp(pa + i, pb + i, 8) == 0) {
        i += 8;
    }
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
    // Nearly every field holds an optional minus and digits up to its NUL:
    // read those at once, and leave everything else to the full rules.
    const char* p = field;
    const char* const end = field + format::kNumberWidth;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    const char* const digits = p;
    int64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 10) {
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (p > digits && p < end && *p == '\0') {
        value = negative ? -value : value;
        return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    }
    return ParseInteger(ReadTextField(field, format::kNumberWidth));
}

void WriteNumberField(char* field, int64_t value) {
    const int64_t clamped = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    char text[format::kNumberWidth + 1] = {};
    auto result = std::to_chars(text, text + sizeof text, clamped);
    WriteTextField(field, format::kNumberWidth,
                   std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

bool ReadFlagField(const char* field) { return *field == 'Y' || *field == 'y'; }

void WriteFlagField(char* field, bool value) { *field = value ? 'Y' : 'N'; }

int64_t ReadInt64LE(const char* at) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    }
    return static_cast<int64_t>(value);
}

void WriteInt64LE(char* at, int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<char>(bits & 0xff);
        bits >>= 8;
    }
}

int32_t ReadInt32LE(const char* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    }
    return static_cast<int32_t>(value);
}

void WriteInt32LE(char* at, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>(bits & 0xff);
        bits >>= 8;
    }
}

}  // namespace varnly::engine
