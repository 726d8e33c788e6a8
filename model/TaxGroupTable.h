#pragma once

// The names of the taxgroup table and its columns (tax groups and their total percentage). Code
// that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::taxgroup {

inline constexpr std::string_view kTable = "taxgroup";

inline constexpr std::string_view kIdentitySalesTaxNo = "identitysalestaxno";
inline constexpr std::string_view kGroupName = "groupname";
inline constexpr std::string_view kPercent = "percent";

}  // namespace varnly::model::taxgroup
