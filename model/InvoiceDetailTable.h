#pragma once

#include <string_view>

// Column names of invoice_detail, one row per line of a stored sale.
namespace varnly::model::invoice_detail {

inline constexpr std::string_view kTable = "invoice_detail";
inline constexpr std::string_view kInvoiceNo = "identityinvoiceno";
inline constexpr std::string_view kItemNo = "identityitemno";
inline constexpr std::string_view kEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kCustomerNo = "identitycustomerno";
inline constexpr std::string_view kDate = "sdate";
inline constexpr std::string_view kOrderQuantity = "orderquantity";
inline constexpr std::string_view kReturnedQuantity = "returnedquantity";
inline constexpr std::string_view kUnitPrice = "unitprice";
inline constexpr std::string_view kTaxRate = "taxrate";
inline constexpr std::string_view kTaxAmount = "taxamount";
inline constexpr std::string_view kDiscountPercent = "discountpercent";
inline constexpr std::string_view kDiscountAmount = "discountamount";
inline constexpr std::string_view kItemTotal = "itemtotal";
inline constexpr std::string_view kSalesTaxNo = "identitysalestaxno";
inline constexpr std::string_view kSalespersonNo = "salespersonno";

}  // namespace varnly::model::invoice_detail
