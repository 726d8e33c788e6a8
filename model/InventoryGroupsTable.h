#pragma once

// The names of the inventory_groups table and its columns (the components of group items). Code
// that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::inventory_groups {

inline constexpr std::string_view kTable = "inventory_groups";

inline constexpr std::string_view kIdentityGroupNo = "identitygroupno";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kQuantity = "quantity";

}  // namespace varnly::model::inventory_groups
