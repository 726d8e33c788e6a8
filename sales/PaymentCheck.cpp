/*
 * Tests an entry without any screen, so that the dialog only has to show the result.
 */
#include "sales/PaymentCheck.h"

#include "model/TextNumbers.h"

namespace varnly::sales {

std::optional<SaleMessage> CheckPayment(const PaymentEntry& entry) {
    // A date made only of spaces counts as missing.
    if (entry.payment_date.find_first_not_of(' ') == std::string::npos) {
        return SaleMessage{"Please enter the payment date.", ""};
    }
    // Equal amounts pass: 20.00 pays 20.00, 19.99 does not.
    if (model::TextToNumber(entry.balance) > model::TextToNumber(entry.amount)) {
        return SaleMessage{"Payment amount cannot be less than the balance.", "Invalid amount"};
    }
    if (entry.method.empty()) {
        return SaleMessage{"Please choose a payment method", "Missing Info"};
    }
    return std::nullopt;
}

}  // namespace varnly::sales
