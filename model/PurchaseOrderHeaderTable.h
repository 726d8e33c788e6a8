#pragma once

// The names of the purchase_order_header table and its columns (one row per purchase order). Code
// that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::purchase_order_header {

inline constexpr std::string_view kTable = "purchase_order_header";

inline constexpr std::string_view kIdentityOrderNo = "identityorderno";
inline constexpr std::string_view kIdentitySupplierNo = "identitysupplierno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kPaymentType = "paymenttype";
inline constexpr std::string_view kPaymentNo = "paymentno";
inline constexpr std::string_view kPaymentName = "paymentname";
inline constexpr std::string_view kPaymentExpDate = "paymentexpdate";
inline constexpr std::string_view kShipCode = "shipcode";
inline constexpr std::string_view kShipCompany = "shipcompany";
inline constexpr std::string_view kShippingCharge = "shippingcharge";
inline constexpr std::string_view kTrackingNo = "trackingno";

}  // namespace varnly::model::purchase_order_header
