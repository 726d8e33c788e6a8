/*
 * Works out what a layaway costs, what has been paid and what is left, from amounts stored as
 * text.
 */
#include "sales/Layaway.h"

#include "model/TextNumbers.h"
#include "sales/Blanks.h"

namespace varnly::sales {

bool LayawayPayment::Counts() const { return active != "N" && active != "n"; }

bool Layaway::IsNew() const { return WithoutBlanks(number).empty(); }

std::string Layaway::CustomerName() const {
    return customer_first_name + " " + customer_last_name;
}

std::string LayawayTotals::TotalText() const { return model::StoredMoney(total); }
std::string LayawayTotals::TenderedText() const { return model::StoredMoney(tendered); }
// Rounds the unrounded difference, not the two rounded texts.
std::string LayawayTotals::BalanceText() const { return model::StoredMoney(Balance()); }

// Example: quantity 2 at 10.00 with rate 8 gives 20 plus 20 * 8 * 0.01 = 1.60, a total of 21.60.
// Payments of 5.00 with "Y" and 3.00 with "N" give 5.00 tendered and a balance of 16.60.
LayawayTotals ComputeLayawayTotals(const Layaway& layaway) {
    LayawayTotals totals;
    double amount = 0;
    double tax = 0;
    for (const LayawayItem& item : layaway.items) {
        const double extended =
            model::TextToNumber(item.quantity) * model::TextToNumber(item.unitprice);
        amount += extended;
        tax += model::TextToNumber(item.taxrate) * extended * 0.01;
    }
    totals.total = amount + tax;
    for (const LayawayPayment& payment : layaway.payments) {
        if (payment.Counts()) totals.tendered += model::TextToNumber(payment.paymentamount);
    }
    return totals;
}

}  // namespace varnly::sales
