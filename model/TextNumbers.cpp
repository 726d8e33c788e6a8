#include "model/TextNumbers.h"

#include <array>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace varnly::model {

namespace {

// Room for the fixed form of any double: up to 309 digits before the point,
// a sign, the point and the decimals.
using FixedBuffer = std::array<char, 400>;

// The number in fixed notation with `decimals` digits after the point, rounded
// as "%.Nf" rounds in the "C" locale.
std::string_view Fixed(double number, int decimals, FixedBuffer& buffer) {
    if (!std::isfinite(number)) {
        number = 0.0;
    }
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

}  // namespace

double TextToNumber(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && kept.empty())) {
            kept += c;
        }
    }
    // The reading stops at a second point, as a decimal reading of "1.2.3" does.
    double value = 0.0;
    const auto result = std::from_chars(kept.data(), kept.data() + kept.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too many digits for a double: as large as a double goes, or (a tiny
        // fraction) zero.
        const bool negative = !kept.empty() && kept[0] == '-';
        const size_t point = kept.find('.');
        const bool whole_digits = kept.find_first_of("123456789") < point;
        const double size = whole_digits ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -size : size;
    }
    return result.ec == std::errc() ? value : 0.0;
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
    FixedBuffer buffer;
    const std::string_view text = Fixed(number, 6, buffer);
    const size_t point = text.find('.');
    if (decimals <= 0 || point == std::string_view::npos) {
        return std::string(text.substr(0, point));
    }
    return std::string(text.substr(0, point + 1 + static_cast<size_t>(std::min(decimals, 6))));
}

std::string DisplayMoney(double amount) { return NumberToText(amount, 2); }

std::string StoredMoney(double amount) {
    FixedBuffer buffer;
    return std::string(Fixed(amount, 2, buffer));
}

std::string TodayDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    // Whole numbers are written the same in every locale.
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

}  // namespace varnly::model
