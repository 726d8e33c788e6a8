#pragma once

// The names of the purchases table and its columns: one row per change of a purchase order line's
// received quantity (negative when lowered), dated the day of the save, at the line's unit cost.
// Rebuild Inventory and the daily report read it. Code that reads or writes the table names them
// by these; their lengths come from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::purchases {

inline constexpr std::string_view kTable = "purchases";

inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kQuantity = "quantity";
inline constexpr std::string_view kUnitCost = "unitcost";
inline constexpr std::string_view kIdentityOrderNo = "identityorderno";
inline constexpr std::string_view kIdentitySupplierNo = "identitysupplierno";

}  // namespace varnly::model::purchases
