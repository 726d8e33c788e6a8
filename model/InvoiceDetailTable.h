#pragma once

// The names of the invoice_detail table and its columns (one row per line of a stored sale). Code that reads
// or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::invoice_detail {

inline constexpr std::string_view kTable = "invoice_detail";

inline constexpr std::string_view kIdentityInvoiceNo = "identityinvoiceno";
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kShippedBy = "shippedby";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kOrderQuantity = "orderquantity";
inline constexpr std::string_view kReturnedQuantity = "returnedquantity";
inline constexpr std::string_view kShippedQuantity = "shippedquantity";
inline constexpr std::string_view kUnitPrice = "unitprice";
inline constexpr std::string_view kTaxRate = "taxrate";
inline constexpr std::string_view kTaxAmount = "taxamount";
inline constexpr std::string_view kDiscountPercent = "discountpercent";
inline constexpr std::string_view kDiscountAmount = "discountamount";
inline constexpr std::string_view kItemTotal = "itemtotal";
inline constexpr std::string_view kDueDate = "duedate";
inline constexpr std::string_view kIdentitySalesTaxNo = "identitysalestaxno";
inline constexpr std::string_view kDeleted = "deleted";
inline constexpr std::string_view kSalespersonNo = "salespersonno";

}  // namespace varnly::model::invoice_detail
