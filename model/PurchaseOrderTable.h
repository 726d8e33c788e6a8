#pragma once

// The names of the purchase_order table and its columns (one row per line of a purchase order).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::purchase_order {

inline constexpr std::string_view kTable = "purchase_order";

inline constexpr std::string_view kIdentityOrderNo = "identityorderno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kIdentitySupplierNo = "identitysupplierno";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kOrderQuantity = "orderquantity";
inline constexpr std::string_view kReceivedQuantity = "receivedquantity";
inline constexpr std::string_view kReceivedInFull = "receivedinfull";
inline constexpr std::string_view kUnitPrice = "unitprice";

}  // namespace varnly::model::purchase_order
