#pragma once

// The names of the credits table and its columns (credits issued to customers). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::credits {

inline constexpr std::string_view kTable = "credits";

inline constexpr std::string_view kIdentityCreditNo = "identitycreditno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kDate = "sdate";
inline constexpr std::string_view kCreditReason = "creditreason";
inline constexpr std::string_view kCreditAmount = "creditamount";

// The identity key that issues credit numbers.
inline constexpr std::string_view kNumberKey = "IDENTITYCREDITNO";

}  // namespace varnly::model::credits
