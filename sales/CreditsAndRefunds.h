#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Notice.h"

namespace varnly::sales {

// A credit as the Issue Credit dialog takes it.
struct CreditEntry {
    std::string customer_number;
    std::string date;    // YYYYMMDD
    std::string amount;  // as typed; stored rounded to two decimals
    std::string reason;
};

// A refund as the Refund Information dialog takes it.
struct RefundEntry {
    std::string customer_number;
    std::string date;    // YYYYMMDD
    std::string amount;  // as typed; stored rounded to two decimals
    std::string reason;
    bool by_check = true;  // else a credit-card credit
    std::string transaction_number;  // the check or card number
};

// Why OK of the dialog is refused, tested in this order: a date that is empty
// once blanks are stripped, then an amount not greater than 0. Nothing when
// the entry may be stored.
std::optional<Notice> CheckCreditEntry(const CreditEntry& entry);
std::optional<Notice> CheckRefundEntry(const RefundEntry& entry);

// Stores the entry as a new credits (refunds) row under a number issued from
// IDENTITYCREDITNO (IDENTITYREFUNDNO). The customer's balance is not touched.
// Nothing on success; otherwise what to show: the recordset's last error text
// captioned "Database Error" when the table cannot be opened, the row added or
// committed, or "Error generating a new Credit#" ("... Refund#") captioned
// "Database error" when no number can be issued (nothing is written then).
std::optional<Notice> IssueCredit(dbaccess::DatabaseConnection& connection,
                                  const CreditEntry& entry);
std::optional<Notice> IssueRefund(dbaccess::DatabaseConnection& connection,
                                  const RefundEntry& entry);

}  // namespace varnly::sales
