#pragma once

// The names of the invoice_header table and its columns (one row per stored sale). Code that reads
// or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::invoice_header {

inline constexpr std::string_view kTable = "invoice_header";

inline constexpr std::string_view kIdentityInvoiceNo = "identityinvoiceno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kInvoiceTotal = "invoicetotal";
inline constexpr std::string_view kPaymentAmount = "paymentamount";
inline constexpr std::string_view kPaymentBy = "paymentby";
inline constexpr std::string_view kPaymentId = "paymentid";
inline constexpr std::string_view kPaymentExpDate = "paymentexpdate";
inline constexpr std::string_view kShipCode = "shipcode";
inline constexpr std::string_view kShipCompany = "shipcompany";
inline constexpr std::string_view kShippingCharge = "shippingcharge";
inline constexpr std::string_view kShippingChargeApplied = "shippingchargeapplied";
inline constexpr std::string_view kTrackingNo = "trackingno";
inline constexpr std::string_view kShipAllItemsAtOnce = "ShipAllItemsAtOnce";
inline constexpr std::string_view kNote = "Note";
inline constexpr std::string_view kShipersNote = "ShipersNote";
inline constexpr std::string_view kActive = "Active";

}  // namespace varnly::model::invoice_header
