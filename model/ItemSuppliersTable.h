#pragma once

// The names of the item_suppliers table and its columns (the vendors an item is bought from, with
// the last unit cost paid). Code that reads or writes the table names them by these; their lengths
// come from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::item_suppliers {

inline constexpr std::string_view kTable = "item_suppliers";

inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kIdentitySupplierNo = "identitysupplierno";
inline constexpr std::string_view kSupplierItemName = "supplieritemname";
inline constexpr std::string_view kPrice = "price";
inline constexpr std::string_view kDiscontinued = "discontinued";

}  // namespace varnly::model::item_suppliers
