#pragma once

// The names of the refunds table and its columns (money paid back to customers by check or as
// a credit-card credit). Code that reads or writes the table names them by these; their lengths
// come from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::refunds {

inline constexpr std::string_view kTable = "refunds";

inline constexpr std::string_view kIdentityRefundNo = "identityrefundno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kDate = "sdate";
inline constexpr std::string_view kRefundReason = "refundreason";
inline constexpr std::string_view kRefundAmount = "refundamount";
inline constexpr std::string_view kRefundByCheck = "refundbycheck";
inline constexpr std::string_view kRefundByCredit = "refundbycredit";
inline constexpr std::string_view kTransactionNo = "transactionno";

// The identity key that issues refund numbers.
inline constexpr std::string_view kNumberKey = "IDENTITYREFUNDNO";

}  // namespace varnly::model::refunds
