#pragma once

// The names of the states table and its columns (the states and provinces of addresses). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::states {

inline constexpr std::string_view kTable = "states";

inline constexpr std::string_view kAbbreviation = "abbreviation";
inline constexpr std::string_view kStateName = "statename";

}  // namespace varnly::model::states
