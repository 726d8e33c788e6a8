#pragma once

#include <string_view>

// Column names of cash_drawer (declared; the drawer's opening bytes are kept in
// system_defaults.cash_register_code).
namespace varnly::model::cash_drawer {

inline constexpr std::string_view kTable = "cash_drawer";
inline constexpr std::string_view kKeyCombination = "key_combination";

}  // namespace varnly::model::cash_drawer
