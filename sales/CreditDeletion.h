#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Notice.h"

namespace varnly::sales {

// How deleting a credit ended.
enum class CreditDeletionResult {
    kDeleted,       // the balance was raised and the credit row deleted
    kNotDeletable,  // no active customer of that number: nothing done, nothing to show
    kFailed,        // nothing changed (unless the notice says the balance could not be put back)
};

struct CreditDeletion {
    CreditDeletionResult result = CreditDeletionResult::kFailed;
    // What to show, if anything, beyond what `delete_credit_row` showed.
    std::optional<Notice> notice;
};

// Deletes a credit of `amount` (its stored text) issued to `customer_number`,
// giving the amount back to the customer: customerbalance becomes balance +
// amount ("%0.2f"), committed, and only then `delete_credit_row` removes and
// commits the credit row (it shows its own failure and returns false).
//
// All or nothing: the customer row stays locked from before the balance is
// read until the end, and when the credit row cannot be deleted the balance is
// put back to the text it held, so that a second try never counts the credit
// twice. A customer that is missing or inactive gives kNotDeletable; a lock
// or commit of the balance that fails gives kFailed with the customer
// recordset's error captioned "Database Error", as does a put-back that fails.
CreditDeletion DeleteCredit(dbaccess::DatabaseConnection& connection,
                            const std::string& customer_number, const std::string& amount,
                            const std::function<bool()>& delete_credit_row);

}  // namespace varnly::sales
