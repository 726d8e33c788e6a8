/*
 * Rebuilds a return from its stored rows, looking up each row's item in the inventory and, after
 * the last row, the customer's name. Failure to filter or open the returns table gives nothing,
 * while failed item or customer lookups only leave texts empty.
 */
#include "sales/ReturnLoader.h"

#include "model/InventoryTable.h"
#include "model/RecordOperations.h"
#include "model/ReturnsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::sales {

namespace rows = model::returns;

std::optional<ReturnInvoice> LoadReturn(dbaccess::DatabaseConnection& connection,
                                        const std::string& return_number) {
    model::ScopedRecordset set(connection);
    if (!set.Filter(rows::kIdentityReturnNo, "=", return_number) || !set.Open(rows::kTable)) {
        return std::nullopt;
    }
    ReturnInvoice invoice;
    invoice.return_number = return_number;
    // A number without rows skips the loop and still yields an invoice, with no lines and customer
    // number "0".
    for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
        ReturnLine line;
        line.identityitemno = set.Get(rows::kIdentityItemNo);
        line.quantity = set.Get(rows::kReturnedQuantity);
        line.unitprice = set.Get(rows::kUnitPrice);
        line.taxrate = set.Get(rows::kTaxRate);
        line.identityinvoiceno = set.Get(rows::kIdentityInvoiceNo);
        line.discountamount = set.Get(rows::kDiscountAmount);
        // A recordset of its own keeps the outer one on its current row while the item is read.
        model::ScopedRecordset item(connection);
        if (item.Filter(model::inventory::kIdentityItemNo, "=", line.identityitemno) &&
            item.Open(model::inventory::kTable) && item.MoveFirst()) {
            line.scancode = item.Get(model::inventory::kScanCode);
            line.itemdescription = item.Get(model::inventory::kItemDescription);
        }
        // Date and customer are overwritten on each pass, so the last row's values remain.
        invoice.return_date = set.Get(rows::kSDate);
        invoice.customer_number = set.Get(rows::kIdentityCustomerNo);
        invoice.lines.push_back(std::move(line));
    }
    if (model::TextToInteger(invoice.customer_number) > 0) {
        if (const auto customer = model::GetCustomer(connection, invoice.customer_number)) {
            invoice.customer_name = customer->first_name + " " + customer->last_name;
        }
    }
    invoice.read_only = true;
    invoice.modified = false;
    return invoice;
}

}  // namespace varnly::sales
