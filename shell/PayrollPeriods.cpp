/*
 * Translates between pay period codes and list positions through one fixed table, whose order
 * defines the positions. A code turned into an index and back comes out in upper case.
 */
#include "shell/PayrollPeriods.h"

#include <array>

namespace varnly::shell {

namespace {

constexpr std::array<PayrollPeriod, 8> kPeriods = {{
    {"D", "Daily"},
    {"W", "Weekly"},
    {"B", "Bi-Weekly"},
    {"S", "Semi-Monthly"},
    {"M", "Monthly"},
    {"Q", "Quarterly"},
    {"H", "Semi-Annually"},
    {"A", "Annually"},
}};

// Changes only a to z; other characters pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::span<const PayrollPeriod> PayrollPeriods() { return kPeriods; }

int PayrollPeriodIndex(std::string_view code) {
    if (code.size() != 1) {
        return -1;
    }
    for (size_t i = 0; i < kPeriods.size(); ++i) {
        // For "b", the upper-case B matches the third entry, giving 2.
        if (kPeriods[i].code[0] == Upper(code[0])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string PayrollPeriodCode(int index) {
    // Covers the -1 that PayrollPeriodIndex returns for an unknown code.
    if (index < 0 || index >= static_cast<int>(kPeriods.size())) {
        return {};
    }
    return kPeriods[static_cast<size_t>(index)].code;
}

}  // namespace varnly::shell
