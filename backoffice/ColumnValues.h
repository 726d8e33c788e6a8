#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varnly::backoffice {

// Column names and the texts to store in them, in the order they are written.
using ColumnValues = std::vector<std::pair<std::string, std::string>>;

// A message for the user: its text and the caption of its box (empty for the
// application's title).
struct UserMessage {
    std::string text;
    std::string caption;

    bool operator==(const UserMessage&) const = default;
};

}  // namespace varnly::backoffice
