#pragma once

// The names of the identitykeys table and its columns (the counters that issue record numbers).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::identitykeys {

inline constexpr std::string_view kTable = "identitykeys";

inline constexpr std::string_view kKeyName = "keyname";
inline constexpr std::string_view kKeyValue = "keyvalue";

}  // namespace varnly::model::identitykeys
