#pragma once

// The names of the layaway table and its columns (one row per item on layaway). Code that reads
// or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::layaway {

inline constexpr std::string_view kTable = "layaway";

inline constexpr std::string_view kIdentityLayawayNo = "identitylayawayno";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kQuantity = "quantity";
inline constexpr std::string_view kUnitPrice = "unitprice";
inline constexpr std::string_view kTaxRate = "taxrate";
inline constexpr std::string_view kEnteredByEmployeeNo = "enteredbyemployeeno";
inline constexpr std::string_view kDelivered = "delivered";
inline constexpr std::string_view kDeliveredQuantity = "deliveredquantity";
inline constexpr std::string_view kDeliveredByEmployeeNo = "deliveredbyemployeeno";

}  // namespace varnly::model::layaway
