/*
 * Rebuilds a layaway from its item, header and payment rows, which share only the layaway number.
 * The item rows are read first and decide whether the layaway exists; a header or payment table
 * that cannot be opened merely leaves its part empty.
 */
#include "sales/LayawayLoader.h"

#include "model/LayawayHeaderTable.h"
#include "model/LayawayPaymentsTable.h"
#include "model/LayawayTable.h"
#include "model/ScopedRecordset.h"

namespace varnly::sales {

namespace items = model::layaway;
namespace header = model::layaway_header;
namespace payments = model::layaway_payments;

std::optional<Layaway> LoadLayaway(dbaccess::DatabaseConnection& connection,
                                   const std::string& number) {
    Layaway layaway;
    layaway.number = number;
    {
        model::ScopedRecordset rows(connection);
        if (!rows.Filter(items::kIdentityLayawayNo, "=", number) || !rows.Open(items::kTable)) {
            return std::nullopt;
        }
        for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
            // The values are matched by position, so their order has to follow LayawayItem's
            // fields.
            layaway.items.push_back(LayawayItem{
                rows.Get(items::kIdentityItemNo), rows.Get(items::kDescription),
                rows.Get(items::kQuantity), rows.Get(items::kDeliveredQuantity),
                rows.Get(items::kUnitPrice), rows.Get(items::kTaxRate)});
        }
    }
    // A number with only a header or payments counts as not stored; LayawaySaver fits this by
    // refusing a layaway without items.
    if (layaway.items.empty()) return std::nullopt;
    {
        model::ScopedRecordset row(connection);
        if (row.Filter(header::kIdentityLayawayNo, "=", number) && row.Open(header::kTable) &&
            row.MoveFirst()) {
            layaway.customer_number = row.Get(header::kIdentityCustomerNo);
            layaway.customer_first_name = row.Get(header::kCustomerFname);
            layaway.customer_last_name = row.Get(header::kCustomerLname);
        }
    }
    model::ScopedRecordset rows(connection);
    if (rows.Filter(payments::kIdentityLayawayNo, "=", number) && rows.Open(payments::kTable)) {
        for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
            // Payments with active "N" have to be loaded too, because a later save makes the table
            // match this list and would drop the rows missing from it.
            layaway.payments.push_back(LayawayPayment{
                rows.Get(payments::kSDate), rows.Get(payments::kPaymentAmount),
                rows.Get(payments::kPaymentType), rows.Get(payments::kIdentityEmployeeNo),
                rows.Get(payments::kActive)});
        }
    }
    return layaway;
}

}  // namespace varnly::sales
