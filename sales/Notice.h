#pragma once

#include <string>

namespace varnly::sales {

// A message for the user: its text and the caption of its box (empty for the
// application's title). Plain logic returns these; the screens show them.
struct Notice {
    std::string text;
    std::string caption;

    bool operator==(const Notice&) const = default;
};

}  // namespace varnly::sales
