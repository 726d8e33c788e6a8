#pragma once

// The names of the returns_header table and its columns (one row per stored
// return). Code that reads or writes the table names them by these; their
// lengths come from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::returns_header {

inline constexpr std::string_view kTable = "returns_header";

inline constexpr std::string_view kIdentityReturnNo = "identityreturnno";
inline constexpr std::string_view kCustomerFName = "customerfname";
inline constexpr std::string_view kCustomerLName = "customerlname";
inline constexpr std::string_view kActive = "active";

}  // namespace varnly::model::returns_header
