/*
 * Turns the text fields of sale lines into amounts, with the per-line functions built on LineGross
 * so that discount, tax and total follow from the same quantity and price. ComputeSaleTotals adds
 * these up for a whole sale and also rewrites discountamount in the lines it is given. The Printed
 * functions read that text back, so after an edit ComputeSaleTotals has to run before them.
 * StoredRowValues works on bare texts and a given percent instead of a line's own taxrate.
 */
#include "sales/SaleTotals.h"

#include "model/TextNumbers.h"

namespace varnly::sales {

using model::TextToNumber;

double LineGross(const SaleLine& line) {
    return TextToNumber(line.orderquantity) * TextToNumber(line.unitprice);
}

double LineDiscount(const SaleLine& line) {
    return TextToNumber(line.discountpercent) * LineGross(line) * 0.01;
}

double LineTax(const SaleLine& line, bool taxable) {
    if (!taxable) return 0.0;
    return TextToNumber(line.taxrate) * (LineGross(line) - LineDiscount(line)) * 0.01;
}

double LineTotal(const SaleLine& line, bool taxable) {
    return LineTax(line, taxable) + LineGross(line) - LineDiscount(line);
}

double PrintedLineTax(const SaleLine& line, bool taxable) {
    if (!taxable) return 0.0;
    return TextToNumber(line.taxrate) * (LineGross(line) - TextToNumber(line.discountamount)) *
           0.01;
}

double PrintedLineTotal(const SaleLine& line, bool taxable) {
    return PrintedLineTax(line, taxable) + LineGross(line) - TextToNumber(line.discountamount);
}

SaleTotals ComputeSaleTotals(std::vector<SaleLine>& lines, bool taxable,
                             std::string_view payment) {
    SaleTotals totals;
    for (SaleLine& line : lines) {
        const double discount = LineDiscount(line);
        // Only the text is cut; the sums keep the full value. Two lines discounted by 0.125 each
        // show 0.12 apiece, yet totals.discount grows by 0.25.
        line.discountamount = model::DisplayMoney(discount);
        totals.gross += LineGross(line);
        totals.discount += discount;
        if (taxable) totals.tax += LineTax(line, taxable);
    }
    totals.subtotal = totals.gross - totals.discount;
    totals.total = totals.subtotal + totals.tax;
    totals.payment = TextToNumber(payment);
    return totals;
}

bool IsOwedAmount(double amount) { return TextToNumber(model::DisplayMoney(amount)) > 0.009; }

StoredRow StoredRowValues(std::string_view quantity, std::string_view unit_price,
                          std::string_view discount_amount, const std::string* percent) {
    const double gross = TextToNumber(quantity) * TextToNumber(unit_price);
    const double discount = TextToNumber(discount_amount);
    StoredRow row;
    double rate = 0.0;
    if (percent) {
        rate = TextToNumber(*percent);
        row.taxamount = model::StoredMoney(rate * (gross - discount) * 0.01);
    }
    row.itemtotal = model::StoredMoney(gross + rate * gross * 0.01 - discount);
    return row;
}

}  // namespace varnly::sales
