#pragma once

// The arithmetic of a sale: per-line discount, tax and total, the sale's sums,
// and the values stored with each invoice_detail row. Amounts are computed in
// double precision without intermediate rounding; they become text only
// through model::DisplayMoney (shown, cut) or model::StoredMoney (stored,
// rounded), and the two forms are never mixed.

#include <string>
#include <string_view>
#include <vector>

#include "sales/SaleLine.h"

namespace varnly::sales {

struct SaleTotals {
    double gross = 0;
    double discount = 0;
    double subtotal = 0;  // gross - discount
    double tax = 0;       // 0 unless the sale is taxable
    double total = 0;     // subtotal + tax
    double payment = 0;   // the payment text read as a number

    // What is still owed, and what is handed back; never negative.
    double Balance() const { return total > payment ? total - payment : 0.0; }
    double Change() const { return payment > total ? payment - total : 0.0; }
};

// quantity x price.
double LineGross(const SaleLine& line);
// discountpercent x gross x 0.01, not cut.
double LineDiscount(const SaleLine& line);
// taxrate x (gross - discount) x 0.01 when taxable, else 0; the discount is
// the uncut LineDiscount.
double LineTax(const SaleLine& line, bool taxable);
// tax + gross - discount.
double LineTotal(const SaleLine& line, bool taxable);

// The printed form of a line's tax and total: the discount is the line's
// discountamount text (already cut to cents) instead of the uncut discount.
double PrintedLineTax(const SaleLine& line, bool taxable);
double PrintedLineTotal(const SaleLine& line, bool taxable);

// Sums the lines in order and rewrites each line's discountamount in display
// form, so that it is never older than its quantity, price and percent.
SaleTotals ComputeSaleTotals(std::vector<SaleLine>& lines, bool taxable,
                             std::string_view payment);

// Whether an amount is drawn highlighted on the totals panel: its display text
// read back exceeds 0.009, i.e. from one cent on.
bool IsOwedAmount(double amount);

// The save-time taxamount and itemtotal of one invoice_detail row, in stored
// form. `percent` is the item's current tax group percent, or nothing when
// the item has no tax group (taxamount is then empty and the total holds no
// tax). The tax in itemtotal is taken before the discount, unlike taxamount,
// and neither honours a customer's tax exemption.
struct StoredRow {
    std::string taxamount;
    std::string itemtotal;
};
StoredRow StoredRowValues(std::string_view quantity, std::string_view unit_price,
                          std::string_view discount_amount, const std::string* percent);

}  // namespace varnly::sales
