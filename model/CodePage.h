#pragma once

// The one code page of stored text. Database fields are fixed-length
// single-byte texts, read and written as Windows-1252: one character is one
// byte, so a column's length is its length in characters. Every place where
// a stored text meets text of another encoding converts here.
//
// The five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so that every
// byte decodes and every decoded text encodes back to the same bytes.

#include <optional>
#include <string>
#include <string_view>

namespace varnly::model {

// The character (Unicode code point) a stored byte holds.
char32_t StoredByteToCodePoint(unsigned char byte);

// The stored byte of a character, or nothing when the code page has none.
std::optional<unsigned char> CodePointToStoredByte(char32_t code_point);

// A stored text as UTF-8.
std::string StoredToUtf8(std::string_view stored);

// A UTF-8 text as stored bytes, or nothing when it holds a character the code
// page cannot store (or is not valid UTF-8).
std::optional<std::string> Utf8ToStored(std::string_view utf8);

}  // namespace varnly::model
