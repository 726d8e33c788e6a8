/*
 * Holds one layaway in memory and applies the item and payment commands to it; quantities and
 * amounts stay text and become numbers only for a comparison or a sum. DeleteItem and Deliver
 * repeat their checks before changing anything, whereas AddItem, SetItem and AddPayment store what
 * they get, so the caller has to check first. Commands that change a line or a payment set
 * modified_, but a write through the non-const Current() does not.
 */
#include "sales/LayawayEditor.h"


#include "model/TextNumbers.h"
#include "sales/Blanks.h"

namespace varnly::sales {

namespace {

long long Whole(const std::string& text) { return model::TextToInteger(text); }

}  // namespace

void LayawayEditor::StartNew(std::string customer_number, std::string first_name,
                             std::string last_name) {
    // Starting from an empty Layaway drops the lines, payments and number of the previous one.
    layaway_ = Layaway{};
    layaway_.customer_number = std::move(customer_number);
    layaway_.customer_first_name = std::move(first_name);
    layaway_.customer_last_name = std::move(last_name);
    has_layaway_ = true;
    modified_ = false;
}

void LayawayEditor::Show(Layaway layaway) {
    layaway_ = std::move(layaway);
    has_layaway_ = true;
    modified_ = false;
}

void LayawayEditor::AddItem(const LayawayItem& item) {
    layaway_.items.push_back(item);
    modified_ = true;
}

void LayawayEditor::SetItem(size_t index, const LayawayItem& item) {
    if (index >= layaway_.items.size()) return;
    layaway_.items[index] = item;
    modified_ = true;
}

std::optional<Notice> LayawayEditor::CheckDeleteItem(size_t index) const {
    if (index < layaway_.items.size() && Whole(layaway_.items[index].deliveredquantity) >= 1) {
        return Notice{"Part or all of this item quantity has already been delivered to customer. "
                      "Cannot delete delivered items.",
                      "Warning"};
    }
    return std::nullopt;
}

void LayawayEditor::DeleteItem(size_t index) {
    // A notice from the check counts as true here, so a line with 1 unit delivered stays even if
    // the caller skipped the check.
    if (index >= layaway_.items.size() || CheckDeleteItem(index)) return;
    layaway_.items.erase(layaway_.items.begin() + static_cast<long>(index));
    modified_ = true;
}

std::optional<Notice> LayawayEditor::CheckDeliver(size_t index) const {
    if (index >= layaway_.items.size()) return std::nullopt;
    const LayawayItem& item = layaway_.items[index];
    if (Whole(item.deliveredquantity) >= Whole(item.quantity)) {
        return Notice{"This item has been fully delivered.", "Warning"};
    }
    return std::nullopt;
}

std::optional<Notice> LayawayEditor::Deliver(size_t index, long long entry) {
    // An empty result does not mean that units were delivered: a bad index, an entry below 1 and a
    // fully delivered line end here too, without a message.
    if (index >= layaway_.items.size() || entry < 1 || CheckDeliver(index)) return std::nullopt;
    LayawayItem& item = layaway_.items[index];
    const long long delivered = Whole(item.deliveredquantity) + entry;
    // With 3 of 5 delivered, an entry of 2 stores "5", while 3 would make 6 and is refused before
    // the line changes.
    if (delivered > Whole(item.quantity)) {
        return Notice{"Total delivered quantity may not exceed the layaway quantity.", "Error"};
    }
    item.deliveredquantity = std::to_string(delivered);
    modified_ = true;
    return std::nullopt;
}

std::optional<Notice> LayawayEditor::CheckAddPayment() const {
    if (Totals().Balance() <= 0) {
        return Notice{"Layaway has already been paid in full", "Warning"};
    }
    return std::nullopt;
}

std::optional<Notice> LayawayEditor::CheckPaymentAmount(const std::string& amount) const {
    const double balance = Totals().Balance();
    // With 25.00 left, 25.00 passes and 25.02 is refused; the slack keeps rounding in the doubles
    // from refusing an exact final payment.
    if (model::TextToNumber(amount) - balance > 0.01) return PaymentExceedsBalance(balance);
    return std::nullopt;
}

void LayawayEditor::AddPayment(const std::string& date, const std::string& amount,
                               const std::string& method, const std::string& employee_number) {
    layaway_.payments.push_back(LayawayPayment{date, amount, method, employee_number, "Y"});
    modified_ = true;
}

void LayawayEditor::DeletePayment(size_t index, const std::string& employee_number) {
    if (index >= layaway_.payments.size()) return;
    // The deleting employee replaces the number recorded before; since the entry stays in the
    // list, the other payments keep their indexes.
    layaway_.payments[index].identityemployeeno = employee_number;
    layaway_.payments[index].active = "N";
    modified_ = true;
}

std::optional<Notice> CheckLayawayItem(const std::string& item_number,
                                       const std::string& ordered_quantity,
                                       const std::string& delivered_quantity) {
    if (WithoutBlanks(item_number).empty()) return Notice{"Please select an item.", "Error"};
    // Tested before the zero check, so 0 ordered with 2 delivered gets this message, and 0 with 0
    // the one below.
    if (Whole(ordered_quantity) < Whole(delivered_quantity)) {
        return Notice{"Quantity must be greater than or equal to the delivered quantity.",
                      "Warning"};
    }
    if (Whole(ordered_quantity) <= 0) return Notice{"Quantity must be greater than 0.", "Warning"};
    return std::nullopt;
}

Notice PaymentExceedsBalance(double balance) {
    return Notice{"Payment may not be greater than the balance of $ " + model::StoredMoney(balance),
                  "Payment exceeds balance due..."};
}

}  // namespace varnly::sales
