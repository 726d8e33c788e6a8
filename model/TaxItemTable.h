#pragma once

// The names of the taxitem table and its columns (the taxes a tax group is made of). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::taxitem {

inline constexpr std::string_view kTable = "taxitem";

inline constexpr std::string_view kIdentitySalesTaxNo = "identitysalestaxno";
inline constexpr std::string_view kTaxName = "taxname";
inline constexpr std::string_view kPercent = "percent";

}  // namespace varnly::model::taxitem
