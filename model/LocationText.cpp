#include "model/LocationText.h"

#include <array>

namespace varnly::model {

namespace {

// Letters run backwards within their case ('A' <-> 'Z', 'a' <-> 'z'), digits
// likewise ('0' <-> '9'), and '$' and '#' trade places with two bytes above
// 127; every other byte stays. Applying it twice gives the byte back, no 7-bit
// character becomes 0, and a 7-bit text never turns into '$' or '#', so the
// "$$$$$", "$$#$$" and "##$##" sequences of an encoded text can only come from
// the three replacements and always decode back. '~' and the frame bytes of the
// network protocol stay as they are.
constexpr std::array<unsigned char, 256> MakeMapping() {
    std::array<unsigned char, 256> mapping{};
    for (int b = 0; b < 256; ++b) {
        int image = b;
        if (b >= 'A' && b <= 'Z') image = 'A' + 'Z' - b;
        if (b >= 'a' && b <= 'z') image = 'a' + 'z' - b;
        if (b >= '0' && b <= '9') image = '0' + '9' - b;
        if (b == '$') image = 0xA4;
        if (b == 0xA4) image = '$';
        if (b == '#') image = 0xA3;
        if (b == 0xA3) image = '#';
        mapping[static_cast<size_t>(b)] = static_cast<unsigned char>(image);
    }
    return mapping;
}

constexpr std::array<unsigned char, 256> kMapping = MakeMapping();

static_assert([] {
    for (int b = 0; b < 256; ++b) {
        if (kMapping[kMapping[static_cast<size_t>(b)]] != b) return false;
        if (b > 0 && b < 128 && kMapping[static_cast<size_t>(b)] == 0) return false;
    }
    return true;
}());

std::string Mapped(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(kMapping[static_cast<unsigned char>(c)]);
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace

std::string EncodeLocationText(std::string_view text) {
    std::string out;
    for (const char c : Mapped(text)) {
        switch (c) {
            case '\'': out += "$$$$$"; break;
            case '\\': out += "$$#$$"; break;
            case '"': out += "##$##"; break;
            default: out += c;
        }
    }
    return out;
}

std::string DecodeLocationText(std::string_view text) {
    std::string plain = ReplaceAll(text, "$$$$$", "'");
    plain = ReplaceAll(plain, "$$#$$", "\\");
    plain = ReplaceAll(plain, "##$##", "\"");
    return Mapped(plain);
}

std::optional<std::string> EncodeLocationTextFor(std::string_view text, size_t field_width) {
    std::string encoded = EncodeLocationText(text);
    if (field_width == 0 || encoded.size() > field_width - 1) {
        return std::nullopt;
    }
    return encoded;
}

}  // namespace varnly::model
