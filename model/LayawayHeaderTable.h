#pragma once

// The names of the layaway_header table and its columns (one row per layaway and its customer).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::layaway_header {

inline constexpr std::string_view kTable = "layaway_header";

inline constexpr std::string_view kIdentityLayawayNo = "identitylayawayno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kCustomerFname = "customerfname";
inline constexpr std::string_view kCustomerLname = "customerlname";
inline constexpr std::string_view kActive = "active";

}  // namespace varnly::model::layaway_header
