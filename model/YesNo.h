#pragma once

// One-character yes/no flags as the database holds them: "Y" or "N".

#include <string_view>

namespace varnly::model {

// Whether a stored flag means yes: "Y" ignoring case and surrounding blanks;
// anything else, the empty text included, means no.
constexpr bool IsYes(std::string_view flag) {
    const auto first = flag.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = flag.find_last_not_of(' ');
    return last == first && (flag[first] == 'Y' || flag[first] == 'y');
}

// The flag to store for `yes`: "Y" or "N".
constexpr const char* YesNo(bool yes) { return yes ? "Y" : "N"; }

}  // namespace varnly::model
