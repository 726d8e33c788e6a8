/*
 * Converts between stored single-byte text and UTF-8, going through one code point at a time in
 * both directions. Decoding cannot fail, since each byte has a character, while encoding stops at
 * the first malformed sequence or character without a byte and returns no partial text. Both
 * directions share one table for 0x80 to 0x9F, which keeps them inverse to each other.
 */
#include "model/CodePage.h"

#include <array>

namespace varnly::model {

namespace {

// The characters of the bytes 0x80 to 0x9F; the rest of the code page is the
// byte's own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks the shortest form by the size of the code point, six bits to each following byte: 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of a UTF-8 text starting at `at`, which moves past it;
// nothing for a malformed sequence.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at) {
    // Unsigned, because a plain char may be signed and bytes from 0x80 up would then compare as
    // below 0x80.
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The bytes left include the lead byte, so there must be more of them than extra; this keeps
    // the loop below inside the text.
    if (text.size() - at <= static_cast<size_t>(extra)) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Moves only after the whole sequence has been checked, so a failure leaves the position at
    // its lead byte.
    at += static_cast<size_t>(extra) + 1;
    return c;
}

}  // namespace

char32_t StoredByteToCodePoint(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> CodePointToStoredByte(char32_t code_point) {
    // Code points 0x80 to 0x9F are left to the table search: 0x81 is found there and 0x85 is not,
    // so the latter has no byte.
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
        return static_cast<unsigned char>(code_point);
    }
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code_point) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string StoredToUtf8(std::string_view stored) {
    std::string out;
    // A lower bound only: bytes from 0x80 up take two or three bytes in UTF-8.
    out.reserve(stored.size());
    for (const char byte : stored) {
        AppendUtf8(out, StoredByteToCodePoint(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::optional<std::string> Utf8ToStored(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // No step in the loop header, as NextUtf8 advances the position itself.
    for (size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextUtf8(utf8, at);
        if (!c) {
            return std::nullopt;
        }
        const std::optional<unsigned char> byte = CodePointToStoredByte(*c);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace varnly::model
