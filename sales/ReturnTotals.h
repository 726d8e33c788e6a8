#pragma once

// The arithmetic of a return, the same on screen and on paper. Tax is taken
// on the gross amount, before the discount, and a return knows no tax
// exemption. Amounts stay doubles; they become text only through
// model::DisplayMoney.

#include <vector>

#include "sales/ReturnLine.h"

namespace varnly::sales {

struct ReturnTotals {
    double subtotal = 0;  // sum of quantity x price
    double tax = 0;       // sum of the line taxes
    double discount = 0;  // sum of the discount amounts
    double total = 0;     // subtotal + tax - discount
};

// quantity x price.
double ReturnLineGross(const ReturnLine& line);
// rate x gross x 0.01.
double ReturnLineTax(const ReturnLine& line);

ReturnTotals ComputeReturnTotals(const std::vector<ReturnLine>& lines);

}  // namespace varnly::sales
