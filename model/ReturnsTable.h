#pragma once

// The names of the returns table and its columns (one row per returned item).
// Code that reads or writes the table names them by these; their lengths come
// from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::returns {

inline constexpr std::string_view kTable = "returns";

inline constexpr std::string_view kIdentityReturnNo = "identityreturnno";
inline constexpr std::string_view kIdentityInvoiceNo = "identityinvoiceno";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kReturnedQuantity = "returnedquantity";
inline constexpr std::string_view kUnitPrice = "unitprice";
inline constexpr std::string_view kTaxRate = "taxrate";
inline constexpr std::string_view kDiscountAmount = "discountamount";
inline constexpr std::string_view kDeleted = "deleted";
inline constexpr std::string_view kSalespersonNo = "salespersonno";

}  // namespace varnly::model::returns
