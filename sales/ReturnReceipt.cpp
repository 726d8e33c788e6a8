/*
 * Reads a sale's stored detail rows and the returns already stored against it, and works out from
 * them how much of an item may still come back. The tables are queried afresh on each call and
 * nothing is cached between calls. RemainingReturnable combines FindSoldItem and ReturnedQuantity,
 * while PendingQuantity adds up lines that exist only in memory and is passed in by the caller.
 * ProratedDiscount works on the sums FindSoldItem made, so its divisor is the whole quantity sold.
 */
#include "sales/ReturnReceipt.h"

#include <cmath>
#include <cstdio>

#include "model/InventoryTable.h"
#include "model/InvoiceDetailTable.h"
#include "model/ReturnsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::sales {

namespace detail = model::invoice_detail;

namespace {

std::string S(std::string_view name) { return std::string(name); }

// Amounts closer than this are equal: quantities and money carry at most a
// few decimals.
constexpr double kTolerance = 1e-6;

}  // namespace

std::vector<std::string> InvoiceItemDescriptions(dbaccess::DatabaseConnection& connection,
                                                 const std::string& invoice_number) {
    std::vector<std::string> descriptions;
    model::ScopedRecordset details(connection);
    if (!details.Filter(S(detail::kIdentityInvoiceNo), "=", invoice_number) ||
        !details.Open(S(detail::kTable))) {
        return descriptions;
    }
    for (bool more = details.MoveFirst(); more; more = details.MoveNext()) {
        // Each detail row gets its own item lookup. An item that is not found still adds an empty
        // description, so that the result keeps one entry per detail row.
        model::ScopedRecordset item(connection);
        std::string description;
        if (item.Filter(S(model::inventory::kIdentityItemNo), "=",
                        details.Get(S(detail::kIdentityItemNo))) &&
            item.Open(S(model::inventory::kTable)) && item.MoveFirst()) {
            description = item.Get(S(model::inventory::kItemDescription));
        }
        descriptions.push_back(description);
    }
    return descriptions;
}

std::optional<SoldItem> FindSoldItem(dbaccess::DatabaseConnection& connection,
                                     const std::string& invoice_number,
                                     const std::string& item_number) {
    model::ScopedRecordset details(connection);
    if (!details.Filter(S(detail::kIdentityInvoiceNo), "=", invoice_number) ||
        !details.Filter(S(detail::kIdentityItemNo), "=", item_number) ||
        !details.Open(S(detail::kTable)) || !details.MoveFirst()) {
        return std::nullopt;
    }
    SoldItem sold;
    // Read while the set still stands on the first row; the loop below moves on and adds up only
    // quantity and discount. Rows of 2 and 3 units give 5 at the first row's price.
    sold.unitprice = details.Get(S(detail::kUnitPrice));
    sold.identitysalestaxno = details.Get(S(detail::kIdentitySalesTaxNo));
    sold.taxrate = details.Get(S(detail::kTaxRate));
    do {
        sold.quantity += model::TextToNumber(details.Get(S(detail::kOrderQuantity)));
        sold.discount += model::TextToNumber(details.Get(S(detail::kDiscountAmount)));
    } while (details.MoveNext());
    return sold;
}

double ReturnedQuantity(dbaccess::DatabaseConnection& connection,
                        const std::string& invoice_number, const std::string& item_number) {
    model::ScopedRecordset rows(connection);
    if (!rows.Filter(S(model::returns::kIdentityInvoiceNo), "=", invoice_number) ||
        !rows.Filter(S(model::returns::kIdentityItemNo), "=", item_number) ||
        !rows.Open(S(model::returns::kTable))) {
        return 0;
    }
    double returned = 0;
    for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
        returned += model::TextToNumber(rows.Get(S(model::returns::kReturnedQuantity)));
    }
    return returned;
}

std::string ProratedDiscount(const SoldItem& sold, double returned) {
    // Keeps a zero or negative sold quantity out of the division. With 4 units sold at a discount
    // of 6 in all, returning 1 gives 6 x 1 / 4 = 1.50.
    if (sold.quantity <= 0) return model::StoredMoney(0);
    return model::StoredMoney(sold.discount * returned / sold.quantity);
}

std::string QuantityText(double quantity) {
    const double whole = std::round(quantity);
    // The tolerance absorbs what summing doubles leaves behind: 2.9999999 reads "3", while 2.5
    // reads "2.50".
    if (std::fabs(quantity - whole) < kTolerance) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
        return text;
    }
    return model::NumberToText(quantity, 2);
}

double RemainingReturnable(dbaccess::DatabaseConnection& connection,
                           const std::string& invoice_number, const std::string& item_number,
                           double pending) {
    const auto sold = FindSoldItem(connection, invoice_number, item_number);
    if (!sold) return 0;
    // 5 sold, 2 returned earlier and 1 pending leave 2. A remainder within the tolerance counts as
    // 0, so that a rounding residue does not pass for something returnable.
    const double remaining =
        sold->quantity - ReturnedQuantity(connection, invoice_number, item_number) - pending;
    return remaining > kTolerance ? remaining : 0;
}

double PendingQuantity(const std::vector<ReturnLine>& lines, const std::string& invoice_number,
                       const std::string& item_number) {
    double pending = 0;
    for (const ReturnLine& line : lines) {
        // A line without an invoice number belongs to no receipt and is skipped before the numbers
        // are compared. The comparison is by integer value, not by text.
        if (!line.identityinvoiceno.empty() &&
            model::TextToInteger(line.identityinvoiceno) == model::TextToInteger(invoice_number) &&
            model::TextToInteger(line.identityitemno) == model::TextToInteger(item_number)) {
            pending += model::TextToNumber(line.quantity);
        }
    }
    return pending;
}

std::string RemainingMessage(double remaining, const std::string& invoice_number) {
    return "Only " + QuantityText(remaining) + " of this item can still be returned on invoice " +
           invoice_number + ".";
}

}  // namespace varnly::sales
