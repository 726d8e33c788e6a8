/*
 * Adds up a return's lines from their stored texts, with the per-line helpers also usable alone.
 */
#include "sales/ReturnTotals.h"

#include "model/TextNumbers.h"

namespace varnly::sales {

double ReturnLineGross(const ReturnLine& line) {
    return model::TextToNumber(line.quantity) * model::TextToNumber(line.unitprice);
}

// The rate is a percentage: 8.25 on a gross of 20 gives 8.25 x 20 x 0.01 = 1.65.
double ReturnLineTax(const ReturnLine& line) {
    return model::TextToNumber(line.taxrate) * ReturnLineGross(line) * 0.01;
}

ReturnTotals ComputeReturnTotals(const std::vector<ReturnLine>& lines) {
    ReturnTotals totals;
    for (const ReturnLine& line : lines) {
        totals.subtotal += ReturnLineGross(line);
        totals.tax += ReturnLineTax(line);
        totals.discount += model::TextToNumber(line.discountamount);
    }
    totals.total = totals.subtotal + totals.tax - totals.discount;
    return totals;
}

}  // namespace varnly::sales
