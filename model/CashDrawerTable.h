#pragma once

// The names of the cash_drawer table and its columns (declared; no screen reads it). Code that reads
// or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::cash_drawer {

inline constexpr std::string_view kTable = "cash_drawer";

inline constexpr std::string_view kKeyCombination = "key_combination";

}  // namespace varnly::model::cash_drawer
