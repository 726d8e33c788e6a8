#pragma once

// Reading and writing the fixed-width fields of the engine's files, and the
// strict number parsers and padding rules used for column values and keys.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace varnly::engine {

// An empty text gives 0. Every character must be a digit, except a leading '+'
// or '-' and at most one '.' anywhere; any other character (a blank included)
// gives 0. The conversion stops at the point: "12.7" gives 12. Values beyond the
// 32-bit range are clamped.
int ParseInteger(std::string_view text);
// The same validation, converted as a double: "12.7" gives 12.7.
double ParseNumber(std::string_view text);
// ParseNumber of the text trimmed of blanks, quicker for a column value or key
// that holds only blanks and digits.
double ParseTrimmedNumber(std::string_view padded);

// Removes leading and trailing blanks (code 32 only) in place.
void TrimBlanks(std::string& text);
std::string_view TrimmedView(std::string_view text);
// Right-justifies in `width` characters with leading blanks, then cuts to width.
std::string PadLeft(std::string_view text, size_t width);
// Left-justifies in `width` characters with trailing blanks, then cuts to width.
std::string PadRight(std::string_view text, size_t width);

// Compares ignoring ASCII letter case: characters as their lower-case forms, by
// byte value. Returns <0, 0 or >0.
int CompareIgnoringCase(std::string_view a, std::string_view b);
// The text with its ASCII letters in lower (upper) case.
std::string LowerCased(std::string_view text);
std::string UpperCased(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Fixed fields inside a block of bytes.
// A text field is NUL-terminated; a field without a NUL ends at its width.
std::string_view ReadTextField(const char* field, size_t width);
// Writes the text, cut to width - 1 characters so the NUL always fits, and
// zero-fills the rest of the field.
void WriteTextField(char* field, size_t width, std::string_view text);
// Number fields are 11 bytes of NUL-terminated decimal text.
int ReadNumberField(const char* field);
void WriteNumberField(char* field, int64_t value);
// Flag fields are one byte, 'Y' or 'N', read ignoring case.
bool ReadFlagField(const char* field);
void WriteFlagField(char* field, bool value);

// Little-endian integers of the index pages.
inline int64_t ReadInt64LE(const char* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return static_cast<int64_t>(value);
}
inline void WriteInt64LE(char* at, int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    if constexpr (std::endian::native == std::endian::big) {
        bits = __builtin_bswap64(bits);
    }
    std::memcpy(at, &bits, sizeof bits);
}
inline int32_t ReadInt32LE(const char* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return static_cast<int32_t>(value);
}
inline void WriteInt32LE(char* at, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    if constexpr (std::endian::native == std::endian::big) {
        bits = __builtin_bswap32(bits);
    }
    std::memcpy(at, &bits, sizeof bits);
}

}  // namespace varnly::engine
