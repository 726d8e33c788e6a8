#include "model/TextNumbers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

namespace varnly::model {

double TextToNumber(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && kept.empty())) {
            kept += c;
        }
    }
    // strtod stops at a second point, as a decimal reading of "1.2.3" does.
    return kept.empty() ? 0.0 : std::strtod(kept.c_str(), nullptr);
}

long long TextToInteger(std::string_view text) {
    bool negative = false;
    bool kept_any = false;
    long long value = 0;
    for (const char c : text) {
        if (c == '.') {
            break;
        }
        if (c == '-' && !kept_any) {
            negative = true;
            kept_any = true;
        } else if (c >= '0' && c <= '9') {
            kept_any = true;
            if (value > (std::numeric_limits<long long>::max() - 9) / 10) {
                break;  // further digits no longer fit
            }
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}

std::string NumberToText(double number, int decimals) {
    const int needed = std::snprintf(nullptr, 0, "%.6f", number);
    if (needed < 0) {
        return "0";
    }
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::snprintf(text.data(), text.size(), "%.6f", number);
    std::string out;
    size_t i = 0;
    if (text[i] == '-') {
        out += text[i++];
    }
    while (i < static_cast<size_t>(needed) && text[i] != '.') {
        out += text[i++];
    }
    if (decimals > 0 && i < static_cast<size_t>(needed)) {
        out += text[i++];  // the point
        for (int d = 0; d < decimals && i < static_cast<size_t>(needed); ++d) {
            out += text[i++];
        }
    }
    return out;
}

std::string DisplayMoney(double amount) { return NumberToText(amount, 2); }

std::string StoredMoney(double amount) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(text, result.ptr) : "0.00";
}

std::string TodayDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

}  // namespace varnly::model
