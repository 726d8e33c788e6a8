/*
 * Checks what was typed for a credit or refund and stores it as one new row. The Issue functions
 * do not test the entry themselves, so a caller has to run the matching Check function first. Each
 * Issue function describes its table and lists its own column values, then leaves the database
 * work to a shared helper. An empty result means success in both kinds of function.
 */
#include "sales/CreditsAndRefunds.h"

#include <string_view>
#include <utility>
#include <vector>

#include "model/CreditsTable.h"
#include "model/IdentityKeys.h"
#include "model/RefundsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"
#include "sales/Blanks.h"
#include "sales/RecordsetErrors.h"

namespace varnly::sales {

namespace {

namespace credits = model::credits;
namespace refunds = model::refunds;

// The columns a new money row gets besides its number and customer.
using Values = std::vector<std::pair<std::string_view, std::string>>;

// What differs between the two money tables, so that one routine can serve both. The views own no
// text, so whatever they are built from must outlive the struct.
struct MoneyTable {
    std::string_view table;
    std::string_view customer_column;
    std::string_view number_column;
    std::string_view number_key;
    const char* number_failure;
};

// Opens the table on the customer's rows, adds a row, issues its number and
// commits it with `values`.
std::optional<Notice> AddMoneyRow(dbaccess::DatabaseConnection& connection,
                                  const MoneyTable& target, const std::string& customer_number,
                                  const Values& values) {
    model::ScopedRecordset rows(connection);
    // The filter is set before the table is opened. The chain stops at the first step that fails,
    // so the notice is made right after that step.
    if (!rows.Filter(std::string(target.customer_column), "=", customer_number) ||
        !rows.Open(std::string(target.table)) || !rows.AddRow()) {
        return DatabaseErrorNotice(connection, rows);
    }
    // The number is drawn only once a row could be added, so a table that cannot be opened uses
    // none up. When none is issued, the function leaves before Update and the added row is not
    // committed.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection, std::string(target.number_key));
    if (!number) {
        return Notice{target.number_failure, "Database error"};
    }
    rows.Set(std::string(target.customer_column), customer_number);
    rows.Set(std::string(target.number_column), *number);
    for (const auto& [column, value] : values) {
        rows.Set(std::string(column), value);
    }
    // Customer, number and values reach the table together in this one commit.
    if (!rows.Update()) {
        return DatabaseErrorNotice(connection, rows);
    }
    return std::nullopt;
}

// Parses and lays out the amount again instead of storing it as typed, so "12.5" is stored as
// "12.50".
std::string StoredAmount(const std::string& typed) {
    return model::StoredMoney(model::TextToNumber(typed));
}

}  // namespace

std::optional<Notice> CheckCreditEntry(const CreditEntry& entry) {
    if (WithoutBlanks(entry.date).empty()) {
        return Notice{"Please select the credit date", "Missing Info"};
    }
    // The parsed number is tested, not the text, so "-5" is refused just like "0".
    if (model::TextToNumber(entry.amount) <= 0) {
        return Notice{"Please enter a credit amount greater than zero.", "Invalid amount"};
    }
    return std::nullopt;
}

std::optional<Notice> CheckRefundEntry(const RefundEntry& entry) {
    if (WithoutBlanks(entry.date).empty()) {
        return Notice{"Please enter the refund date.", ""};
    }
    if (model::TextToNumber(entry.amount) <= 0) {
        return Notice{"Please enter a refund amount greater than zero.", "Invalid amount"};
    }
    return std::nullopt;
}

std::optional<Notice> IssueCredit(dbaccess::DatabaseConnection& connection,
                                  const CreditEntry& entry) {
    static constexpr MoneyTable kCredits{credits::kTable, credits::kIdentityCustomerNo,
                                         credits::kIdentityCreditNo, credits::kNumberKey,
                                         "Error generating a new Credit#"};
    return AddMoneyRow(connection, kCredits, entry.customer_number,
                       {{credits::kDate, entry.date},
                        {credits::kCreditAmount, StoredAmount(entry.amount)},
                        {credits::kCreditReason, entry.reason}});
}

std::optional<Notice> IssueRefund(dbaccess::DatabaseConnection& connection,
                                  const RefundEntry& entry) {
    static constexpr MoneyTable kRefunds{refunds::kTable, refunds::kIdentityCustomerNo,
                                         refunds::kIdentityRefundNo, refunds::kNumberKey,
                                         "Error generating a new Refund#"};
    // The single choice fills two opposite columns: a refund by check stores yes in the check
    // column and no in the credit column, so the two cannot agree.
    return AddMoneyRow(connection, kRefunds, entry.customer_number,
                       {{refunds::kDate, entry.date},
                        {refunds::kRefundAmount, StoredAmount(entry.amount)},
                        {refunds::kRefundReason, entry.reason},
                        {refunds::kRefundByCheck, model::YesNo(entry.by_check)},
                        {refunds::kRefundByCredit, model::YesNo(!entry.by_check)},
                        {refunds::kTransactionNo, entry.transaction_number}});
}

}  // namespace varnly::sales
