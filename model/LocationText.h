#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnly::model {

// The reversible encoding of the company profile and of old employee
// passwords. Each byte is mapped through a fixed self-inverse permutation
// that sends no 7-bit character to 0; then apostrophes, backslashes and double
// quotes become "$$$$$", "$$#$$" and "##$##", so stored texts hold none of them.
std::string EncodeLocationText(std::string_view text);
std::string DecodeLocationText(std::string_view text);

// The encoded text when it fits a field of `field_width` bytes with its
// terminating zero; nothing otherwise, so that no encoded text is ever cut
// (a cut text would not decode back).
std::optional<std::string> EncodeLocationTextFor(std::string_view text, size_t field_width);

}  // namespace varnly::model
