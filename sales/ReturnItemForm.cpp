/*
 * Builds one return line in steps, keeping the half-finished line between calls. LeaveInvoice sets
 * the sale and drops earlier choices, ChooseItem fills the line from the item table and, with a
 * receipt, from the sold line, and Accept checks the quantity and returns the finished line. A
 * present sold_quantity_ marks that a sold line was found, and DiscountFor relies on it.
 */
#include "sales/ReturnItemForm.h"

#include "model/TextNumbers.h"
#include "sales/Blanks.h"
#include "sales/InvoiceItemChoices.h"
#include "sales/ReturnReceipt.h"

namespace varnly::sales {

namespace {
// Quantities above the remaining one by less than this are accepted: stored
// quantities carry at most a few decimals.
constexpr double kTolerance = 1e-6;
}  // namespace

ReturnItemForm::ReturnItemForm(dbaccess::DatabaseConnection& connection, bool with_receipt,
                               std::vector<ReturnLine> on_return)
    : connection_(connection), with_receipt_(with_receipt), on_return_(std::move(on_return)) {}

std::vector<std::string> ReturnItemForm::InitialItems() {
    if (with_receipt_) return {};
    return ActiveItemDescriptions(connection_);
}

ReturnItemForm::InvoiceItems ReturnItemForm::LeaveInvoice(const std::string& text) {
    invoice_ = WithoutBlanks(text);
    // An item chosen under the previous invoice must not survive: with the item number empty,
    // Accept refuses until a new choice is made.
    line_ = ReturnLine{};
    tax_group_.clear();
    sold_quantity_.reset();
    InvoiceItems items;
    if (invoice_.empty()) return items;
    items.descriptions = InvoiceItemDescriptions(connection_, invoice_);
    if (items.descriptions.empty()) items.notice = Notice{"Invalid invoice number.", "Error"};
    return items;
}

void ReturnItemForm::ChooseItem(const std::string& description) {
    // Cleared before the lookup, so that a description matching no product leaves no item number
    // behind and Accept refuses it.
    line_.identityitemno.clear();
    sold_quantity_.reset();
    if (description.empty()) return;
    line_.itemdescription = description;
    if (const auto product = ProductByDescription(connection_, description)) {
        line_.identityitemno = product->item_number;
        line_.scancode = product->scan_code;
        line_.unitprice = product->unit_price;
        tax_group_ = product->tax_group;
    }
    if (!with_receipt_ || model::TextToInteger(invoice_) <= 0 || line_.identityitemno.empty()) {
        return;
    }
    if (const auto sold = FindSoldItem(connection_, invoice_, line_.identityitemno)) {
        line_.quantity = "1";
        line_.unitprice = sold->unitprice;
        line_.taxrate = sold->taxrate;
        tax_group_ = sold->identitysalestaxno;
        // Sold quantity and discount must be stored before DiscountFor is called below, because it
        // computes from them.
        sold_quantity_ = sold->quantity;
        sold_discount_ = sold->discount;
        line_.discountamount = DiscountFor(line_.quantity);
    }
}

std::string ReturnItemForm::DiscountFor(const std::string& quantity) const {
    if (!sold_quantity_) return line_.discountamount;
    SoldItem sold;
    sold.quantity = *sold_quantity_;
    sold.discount = sold_discount_;
    return ProratedDiscount(sold, model::TextToNumber(quantity));
}

std::variant<ReturnLine, Notice> ReturnItemForm::Accept(const std::string& quantity) {
    line_.identityitemno = WithoutBlanks(line_.identityitemno);
    if (line_.identityitemno.empty()) return Notice{"Please select an item.", "Error"};
    if (model::TextToInteger(quantity) <= 0) {
        return Notice{"Quantity must be greater than 0.", "Warning"};
    }
    // Works on a copy, so a refused quantity leaves line_ unchanged for the next attempt.
    ReturnLine line = line_;
    line.quantity = WithoutBlanks(quantity);
    if (with_receipt_) {
        line.identityinvoiceno = invoice_;
        // Lines already on this return for the same sale and item count as taken back, so several
        // lines together cannot exceed what was sold. With 3 remaining, 3.0000005 still passes and
        // 3.00001 is refused.
        const double remaining = RemainingReturnable(
            connection_, invoice_, line.identityitemno,
            PendingQuantity(on_return_, invoice_, line.identityitemno));
        if (model::TextToNumber(line.quantity) > remaining + kTolerance) {
            return Notice{RemainingMessage(remaining, invoice_), "Warning"};
        }
        // line_ holds the discount for a quantity of 1, so it is worked out again for the quantity
        // accepted.
        line.discountamount = DiscountFor(line.quantity);
    } else if (!tax_group_.empty()) {
        // Without a receipt nothing has set a tax rate yet; it stays empty when the group has no
        // percentage.
        if (const auto percent = TaxGroupPercent(connection_, tax_group_)) line.taxrate = *percent;
    }
    return line;
}

}  // namespace varnly::sales
