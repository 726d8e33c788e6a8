#pragma once

// The names of the system_defaults table and its columns (the one row of system defaults). Code
// that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::system_defaults {

inline constexpr std::string_view kTable = "system_defaults";

inline constexpr std::string_view kInvoiceNote = "invoice_note";
inline constexpr std::string_view kCashRegisterCode = "cash_register_code";

}  // namespace varnly::model::system_defaults
