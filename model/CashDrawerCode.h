#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varnly::model {

// The bytes that open the cash drawer, as system_defaults.cash_register_code
// keeps them: decimal numbers from 0 to 255 separated by commas, blanks
// allowed around each ("27,112,0,25,250"). An empty or blank text is no code
// (no bytes). Nothing when any part is not such a number.
std::optional<std::vector<std::uint8_t>> ParseCashDrawerCode(std::string_view text);

}  // namespace varnly::model
