/*
 * Rebuilds a stored sale from its header, detail, customer and inventory rows, and fetches the
 * starting note for a new one. LoadSale needs both sets opened and a header row before it fills
 * anything, so a failure there yields no half-built sale. After that point a missing customer or
 * item only leaves texts blank.
 */
#include "sales/SaleLoader.h"

#include "model/InventoryTable.h"
#include "model/InvoiceDetailTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedRecordset.h"
#include "model/SystemDefaultsTable.h"
#include "model/YesNo.h"

namespace varnly::sales {

namespace detail = model::invoice_detail;
namespace header = model::invoice_header;

namespace {
std::string S(std::string_view name) { return std::string(name); }
}  // namespace

std::optional<Sale> LoadSale(dbaccess::DatabaseConnection& connection,
                             const std::string& order_number) {
    model::ScopedRecordset details(connection);
    // An order without detail rows passes this test; the header row alone decides whether the sale
    // exists, and the loop below then adds no lines.
    if (!details.Filter(S(detail::kIdentityInvoiceNo), "=", order_number) ||
        !details.Open(S(detail::kTable))) {
        return std::nullopt;
    }
    model::ScopedRecordset head(connection);
    if (!head.Filter(S(header::kIdentityInvoiceNo), "=", order_number) || !head.Open(S(header::kTable)) ||
        !head.MoveFirst()) {
        return std::nullopt;
    }
    Sale sale;
    sale.order_number = order_number;
    sale.order_date = head.Get(S(header::kSDate));
    sale.employee_number = head.Get(S(header::kIdentityEmployeeNo));
    sale.note = head.Get(S(header::kNote));
    sale.payment = Payment{head.Get(S(header::kPaymentAmount)), head.Get(S(header::kPaymentBy)),
                           head.Get(S(header::kPaymentExpDate)), head.Get(S(header::kPaymentId))};
    sale.customer_number = head.Get(S(header::kIdentityCustomerNo));
    const auto customer = model::GetCustomer(connection, sale.customer_number);
    // An unknown customer gives a default summary, so the joined name is just the space between
    // two empty names.
    const model::CustomerSummary found = customer.value_or(model::CustomerSummary{});
    sale.customer_name = found.first_name + " " + found.last_name;
    sale.taxable = !model::IsYes(found.tax_exempt);

    for (bool more = details.MoveFirst(); more; more = details.MoveNext()) {
        LineValues values;
        values.item_number = details.Get(S(detail::kIdentityItemNo));
        values.quantity = details.Get(S(detail::kOrderQuantity));
        values.unit_price = details.Get(S(detail::kUnitPrice));
        values.tax_group = details.Get(S(detail::kIdentitySalesTaxNo));
        values.tax_rate = details.Get(S(detail::kTaxRate));
        values.discount_percent = details.Get(S(detail::kDiscountPercent));
        values.salesperson = details.Get(S(detail::kSalespersonNo));
        // Inventory supplies only the two texts. Price, tax rate and discount percent come from
        // the detail row, so later changes to the item do not alter a stored sale.
        model::ScopedRecordset item(connection);
        if (item.Filter(std::string(model::inventory::kIdentityItemNo), "=", values.item_number) && item.Open(std::string(model::inventory::kTable)) &&
            item.MoveFirst()) {
            values.scan_code = item.Get(std::string(model::inventory::kScanCode));
            values.description = item.Get(std::string(model::inventory::kItemDescription));
        }
        // The discount amount is worked out again here from the values read, not taken from the
        // detail row.
        sale.lines.push_back(MakeSaleLine(values));
    }
    sale.modified = false;
    // Either flag makes IsChanged false, so SaleSaver::Save will not store a loaded sale a second
    // time under a new number.
    sale.read_only = true;
    return sale;
}

std::string NewSaleNote(dbaccess::DatabaseConnection& connection) {
    model::ScopedRecordset defaults(connection);
    // An empty note in the row is returned as empty; the fixed text stands in only when no row can
    // be read.
    if (!defaults.Open(S(model::system_defaults::kTable)) || !defaults.MoveFirst()) return "No Note";
    return defaults.Get(S(model::system_defaults::kInvoiceNote));
}

}  // namespace varnly::sales
