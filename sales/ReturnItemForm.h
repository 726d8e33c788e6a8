#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Notice.h"
#include "sales/ReturnLine.h"

namespace varnly::sales {

// The logic of the "Return Invoice Item" dialog, without the widgets: which
// items it offers, what choosing one fills in, and what OK accepts.
//
// Without a receipt any active item can come back at its current price and
// tax rate, with no discount. With a receipt the items are those of the sale
// whose number is typed, at the price, rate and discount they were sold with;
// the discount goes with the returned share of the sold quantity, and no more
// can come back than the sale sold less what earlier returns of that sale and
// item (and the lines already on this return) took back.
class ReturnItemForm {
public:
    // `on_return` are the lines already on the return being built.
    ReturnItemForm(dbaccess::DatabaseConnection& connection, bool with_receipt,
                   std::vector<ReturnLine> on_return = {});

    bool WithReceipt() const { return with_receipt_; }

    // The items offered when the dialog opens: every active item's
    // description without a receipt (table order), none with one.
    std::vector<std::string> InitialItems();

    // Leaving the Invoice# field with `text`: the items of that sale, and
    // "Invalid invoice number." when it has none. An empty number offers
    // nothing and says nothing. Either way the chosen item, quantity, price
    // and discount are emptied.
    struct InvoiceItems {
        std::vector<std::string> descriptions;
        std::optional<Notice> notice;
    };
    InvoiceItems LeaveInvoice(const std::string& text);

    // Choosing an item by its description (empty: no choice). With a receipt
    // the sold line's price, rate and discount replace the item's own, and
    // the quantity becomes "1".
    void ChooseItem(const std::string& description);

    // What the read-only fields and the quantity field show.
    const std::string& Quantity() const { return line_.quantity; }
    const std::string& UnitPrice() const { return line_.unitprice; }
    const std::string& DiscountAmount() const { return line_.discountamount; }
    // The discount that goes with a typed quantity (stored form); as it is
    // without a receipt or without a sold line.
    std::string DiscountFor(const std::string& quantity) const;

    // OK with the quantity typed: the line to add, or the message that keeps
    // the dialog open.
    std::variant<ReturnLine, Notice> Accept(const std::string& quantity);

private:
    dbaccess::DatabaseConnection& connection_;
    bool with_receipt_;
    std::vector<ReturnLine> on_return_;
    std::string invoice_;
    std::string tax_group_;
    // The sold line's quantity and discount, with a receipt.
    std::optional<double> sold_quantity_;
    double sold_discount_ = 0;
    ReturnLine line_;
};

}  // namespace varnly::sales
