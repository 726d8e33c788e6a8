#pragma once

// The names of the department table and its columns (the departments items belong to). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::department {

inline constexpr std::string_view kTable = "department";

inline constexpr std::string_view kIdentityDeptNo = "identitydeptno";
inline constexpr std::string_view kDeptDescription = "deptdescription";
inline constexpr std::string_view kManager = "manager";
inline constexpr std::string_view kLocation = "location";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kActive = "Active";

}  // namespace varnly::model::department
