/*
 * Removes a credit in two commits, the customer's balance first and the credit row second, and
 * undoes the first when the second fails. The credit row itself is left to the caller's callback,
 * which runs while the customer row is locked.
 */
#include "sales/CreditDeletion.h"

#include "model/CustomersTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "sales/RecordsetErrors.h"

namespace varnly::sales {

namespace {

namespace customers = model::customers;

}  // namespace

CreditDeletion DeleteCredit(dbaccess::DatabaseConnection& connection,
                            const std::string& customer_number, const std::string& amount,
                            const std::function<bool()>& delete_credit_row) {
    model::ScopedRecordset customer(connection);
    if (!customer.Filter(std::string(customers::kIdentityCustomerNo), "=", customer_number) ||
        !customer.Filter(std::string(customers::kActive), "=", "Y") ||
        !customer.Open(std::string(customers::kTable)) || !customer.MoveFirst()) {
        return {CreditDeletionResult::kNotDeletable, std::nullopt};
    }
    if (!customer.Lock()) {
        return {CreditDeletionResult::kFailed, DatabaseErrorNotice(connection, customer)};
    }
    const std::string balance_column(customers::kCustomerBalance);
    const std::string old_balance = customer.Get(balance_column);
    // A balance of "20.00" and a credit of "5.50" give "25.50": both texts are turned into
    // numbers, added and laid out as money again.
    const std::string new_balance =
        model::StoredMoney(model::TextToNumber(old_balance) + model::TextToNumber(amount));
    if (!customer.Set(balance_column, new_balance) || !customer.Update()) {
        // The notice is built before unlocking, while the failed call is still the last one made
        // on this recordset.
        CreditDeletion failed{CreditDeletionResult::kFailed, DatabaseErrorNotice(connection, customer)};
        customer.Unlock();
        return failed;
    }
    if (delete_credit_row()) {
        customer.Unlock();
        return {CreditDeletionResult::kDeleted, std::nullopt};
    }
    CreditDeletion failed{CreditDeletionResult::kFailed, std::nullopt};
    // Putting back the saved text avoids subtracting the amount again, which could round
    // differently.
    if (!customer.Set(balance_column, old_balance) || !customer.Update()) {
        failed.notice = DatabaseErrorNotice(connection, customer);
    }
    customer.Unlock();
    return failed;
}

}  // namespace varnly::sales
