#pragma once

#include <string_view>

// Column names of invoice_header, one row per stored sale.
namespace varnly::model::invoice_header {

inline constexpr std::string_view kTable = "invoice_header";
inline constexpr std::string_view kInvoiceNo = "identityinvoiceno";
inline constexpr std::string_view kEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kCustomerNo = "identitycustomerno";
inline constexpr std::string_view kDate = "sdate";
inline constexpr std::string_view kInvoiceTotal = "invoicetotal";
inline constexpr std::string_view kPaymentAmount = "paymentamount";
inline constexpr std::string_view kPaymentBy = "paymentby";
inline constexpr std::string_view kPaymentId = "paymentid";
inline constexpr std::string_view kPaymentExpDate = "paymentexpdate";
inline constexpr std::string_view kNote = "Note";

}  // namespace varnly::model::invoice_header
