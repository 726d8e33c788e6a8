#pragma once

// The names of the layaway_payments table and its columns (one row per payment on a layaway,
// kept with active "N" once deleted). Code that reads or writes the table names them by these;
// their lengths come from ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::layaway_payments {

inline constexpr std::string_view kTable = "layaway_payments";

inline constexpr std::string_view kIdentityLayawayNo = "identitylayawayno";
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kSDate = "sdate";
inline constexpr std::string_view kPaymentAmount = "paymentamount";
inline constexpr std::string_view kPaymentType = "paymenttype";
inline constexpr std::string_view kNote = "note";
inline constexpr std::string_view kActive = "active";

}  // namespace varnly::model::layaway_payments
