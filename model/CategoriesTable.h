#pragma once

// The names of the categories table and its columns (inventory and banking categories). Code
// that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::categories {

inline constexpr std::string_view kTable = "categories";

inline constexpr std::string_view kIdentityCategoryNo = "identitycategoryno";
inline constexpr std::string_view kCategoryType = "categorytype";
inline constexpr std::string_view kCategoryNumber = "categorynumber";
inline constexpr std::string_view kCategoryName = "categoryname";
inline constexpr std::string_view kCategoryDescription = "categorydescription";

}  // namespace varnly::model::categories
