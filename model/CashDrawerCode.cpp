/*
 * Splits the text at its commas and turns each trimmed part into one byte, giving up on the whole
 * text at the first bad part. Blank text returns early with an empty list, which keeps it distinct
 * from a failure.
 */
#include "model/CashDrawerCode.h"

namespace varnly::model {

std::optional<std::vector<std::uint8_t>> ParseCashDrawerCode(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (text.find_first_not_of(' ') == std::string_view::npos) return bytes;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : comma - start);
        const size_t first = part.find_first_not_of(' ');
        // Also rejects empty parts: "27," leaves an empty part after its comma.
        if (first == std::string_view::npos) return std::nullopt;
        part = part.substr(first, part.find_last_not_of(' ') - first + 1);
        // Three digits cap the value at 999, so the sum cannot overflow; "0027" is refused.
        if (part.size() > 3) return std::nullopt;
        int value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(value));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return bytes;
}

}  // namespace varnly::model
