/*
 * Issues the number first, since the row needs it as its key, then writes the record's columns
 * through a setter passed to WriteCustomerRecord.
 */
#include "sales/NewCustomer.h"

#include "model/CustomersTable.h"
#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"

namespace varnly::sales {

std::variant<std::string, SaleMessage> AddCustomerFromRegister(
    dbaccess::DatabaseConnection& connection, const CustomerRecord& record) {
    const auto number = model::NextIdentityNumber(connection, "IDENTITYCUSTOMERNO");
    if (!number) return SaleMessage{"Error generating a new customer#", "Database error"};
    const std::string key(model::customers::kIdentityCustomerNo);
    model::ScopedRecordset rows(connection);
    // The filter value is no issued number: the set is opened to add a row, not to read any.
    // Update comes last in the chain, so an earlier failure leaves the row unwritten.
    const bool stored =
        rows.Filter(key, "=", "NEWCUSTOMER") && rows.Open(std::string(model::customers::kTable)) &&
        rows.AddRow() && rows.Set(key, *number) &&
        WriteCustomerRecord(
            [&rows](const std::string& column, const std::string& value) {
                return rows.Set(column, value);
            },
            record) &&
        rows.Update();
    if (!stored) return SaleMessage{"Error adding new customer to the database", "Database error"};
    return *number;
}

}  // namespace varnly::sales
