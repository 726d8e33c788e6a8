/*
 * Checks the money rules of a sale: exact amounts are kept in calculations, cut to the cent when
 * shown and rounded when stored. The tests build lines with MakeSaleLine, pass them through the
 * tax and total functions, and compare both the texts and the unrounded numbers. ComputeSaleTotals
 * takes the lines by mutable reference and refreshes their discount texts, so the tests hand it a
 * vector of their own. Stored rows and tax group changes are checked apart from the totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TextNumbers.h"
#include "sales/SaleLine.h"
#include "sales/SaleTotals.h"

namespace varnly::sales {
namespace {

using model::DisplayMoney;
using model::StoredMoney;

// The arguments come in the order a test reads best, which differs from the order MakeSaleLine
// expects. Item number and scan code stay 7 and SC7, so lines made here belong to one item unless
// a test changes that.
SaleLine Line(std::string quantity, std::string price, std::string discount_percent,
              std::string rate, std::string group = "1") {
    return MakeSaleLine({"7", "SC7", "Item", std::move(quantity), std::move(price),
                         std::move(group), std::move(rate), std::move(discount_percent), ""});
}

// One line of a sale, what the register shows for it and for the sale.
struct LineCase {
    const char* name;
    SaleLine line;
    bool taxable;
    const char* discount_shown;
    const char* tax_shown;
    const char* total_shown;
    const char* total_stored;
};

TEST(SaleTotalsTest, LinesAndSumsShowCutAndStoreRounded) {
    // First case: 3 x 19.99 = 59.97, and 10 % of it, 5.997, shows as 5.99. Tax is 7.5 % of 53.973
    // = 4.047975, shown as 4.04, and the total 58.020975 shows as 58.02. The 2.999 case separates
    // cutting from rounding.
    const LineCase cases[] = {
        {"discount and tax", Line("3", "19.99", "10", "7.5"), true, "5.99", "4.04", "58.02",
         "58.02"},
        {"exempt customer", Line("2", "12.49", "15", "8.25"), false, "3.74", "0.00", "21.23",
         "21.23"},
        {"taxable customer", Line("2", "12.49", "15", "8.25"), true, "3.74", "1.75", "22.98",
         "22.98"},
        {"display cuts, storage rounds", Line("1", "2.999", "0", "0"), true, "0.00", "0.00",
         "2.99", "3.00"},
        {"empty texts count as zero", Line("", "", "", ""), true, "0.00", "0.00", "0.00", "0.00"},
        {"money with signs and commas", Line("1", "$1,234.50", "0", "", ""), true, "0.00", "0.00",
         "1234.50", "1234.50"},
        {"half units priced exactly", Line("2.5", "4.00", "0", "0"), true, "0.00", "0.00",
         "10.00", "10.00"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SaleLine> lines{c.line};
        // Read before ComputeSaleTotals runs, so this tests the discount that MakeSaleLine itself
        // worked out.
        EXPECT_EQ(lines[0].discountamount, c.discount_shown);
        EXPECT_EQ(DisplayMoney(LineTax(lines[0], c.taxable)), c.tax_shown);
        EXPECT_EQ(DisplayMoney(LineTotal(lines[0], c.taxable)), c.total_shown);
        const SaleTotals totals = ComputeSaleTotals(lines, c.taxable, "");
        EXPECT_EQ(DisplayMoney(totals.tax), c.tax_shown);
        EXPECT_EQ(DisplayMoney(totals.total), c.total_shown);
        EXPECT_EQ(StoredMoney(totals.total), c.total_stored);
    }
}

TEST(SaleTotalsTest, TaxUsesTheUncutDiscountWhilePrintingUsesTheShownOne) {
    std::vector<SaleLine> lines{Line("3", "19.99", "10", "7.5")};
    // 7.5 x (59.97 - 5.997) x 0.01 = 4.047975; from 5.99 it is 4.0485.
    EXPECT_DOUBLE_EQ(LineTax(lines[0], true), 7.5 * (59.97 - 5.997) * 0.01);
    // The printed tax starts from the discount text 5.99 and not from 5.997, so it can differ
    // slightly from the tax in the sale's total.
    EXPECT_DOUBLE_EQ(PrintedLineTax(lines[0], true), 7.5 * (59.97 - 5.99) * 0.01);
    EXPECT_EQ(PrintedLineTax(lines[0], false), 0.0);
}

TEST(SaleTotalsTest, SumsKeepEveryLinesDiscountCurrent) {
    std::vector<SaleLine> lines{Line("3", "19.99", "10", "7.5"),
                                Line("2", "12.49", "15", "8.25")};
    // The discount text still says 5.99 here. ComputeSaleTotals must work it out again from the
    // new quantity: 10 % of 19.99 is 1.999, shown as 1.99.
    lines[0].orderquantity = "1";  // edited after the line was made
    const SaleTotals totals = ComputeSaleTotals(lines, true, "100");
    EXPECT_EQ(lines[0].discountamount, "1.99");
    EXPECT_DOUBLE_EQ(totals.gross, 19.99 + 24.98);
    // The sum adds the exact discounts, giving 5.746; adding the shown texts 1.99 and 3.74 would
    // give 5.73.
    EXPECT_DOUBLE_EQ(totals.discount, 1.999 + 3.747);
    EXPECT_DOUBLE_EQ(totals.subtotal, totals.gross - totals.discount);
    EXPECT_DOUBLE_EQ(totals.total, totals.subtotal + totals.tax);
    EXPECT_DOUBLE_EQ(totals.payment, 100.0);
}

TEST(SaleTotalsTest, BalanceAndChangeWithTheirHighlight) {
    std::vector<SaleLine> lines{Line("1", "15.5", "0", "0")};
    const SaleTotals paid = ComputeSaleTotals(lines, true, "20");
    // An overpaid sale has a balance of zero, not -4.50; the surplus appears in Change alone.
    EXPECT_EQ(DisplayMoney(paid.Balance()), "0.00");
    EXPECT_EQ(DisplayMoney(paid.Change()), "4.50");
    EXPECT_FALSE(IsOwedAmount(paid.Balance()));
    EXPECT_TRUE(IsOwedAmount(paid.Change()));

    const SaleTotals unpaid = ComputeSaleTotals(lines, true, "0");
    EXPECT_EQ(DisplayMoney(unpaid.Balance()), "15.50");
    EXPECT_EQ(DisplayMoney(unpaid.Change()), "0.00");
    EXPECT_TRUE(IsOwedAmount(unpaid.Balance()));
    // Less than a cent shows 0.00 and is not highlighted.
    EXPECT_FALSE(IsOwedAmount(0.0099));
    EXPECT_TRUE(IsOwedAmount(0.01));
}

TEST(SaleTotalsTest, StoredRowTakesTaxBeforeDiscountIntoItsTotal) {
    const std::string percent = "8.25";
    // The discount arrives as text already cut to 3.74. The tax column is worked out after the
    // discount, but the row total adds 8.25 % of the full 24.98, so the two columns do not add up
    // to each other.
    const StoredRow taxed = StoredRowValues("2", "12.49", "3.74", &percent);
    EXPECT_EQ(taxed.taxamount, "1.75");   // 8.25 x (24.98 - 3.74) x 0.01 = 1.7523
    EXPECT_EQ(taxed.itemtotal, "23.30");  // 24.98 + 2.06085 - 3.74
    // A null rate means no tax: the tax column stays empty instead of holding 0.00.
    const StoredRow untaxed = StoredRowValues("2", "12.49", "3.74", nullptr);
    EXPECT_EQ(untaxed.taxamount, "");
    EXPECT_EQ(untaxed.itemtotal, "21.24");
}

TEST(SaleTotalsTest, TaxGroupAppliesToEveryLineOfTheItem) {
    std::vector<SaleLine> lines{Line("1", "1", "0", "5", "1"), Line("1", "1", "0", "5", "1")};
    // Both lines were made as item 7; this gives the second its own item, so it must keep its
    // rate.
    lines[1].identityitemno = "8";
    // The blanks around the item number must not prevent the match.
    EXPECT_TRUE(ApplyTaxGroupToLines(lines, " 7 ", "2", "6.5"));
    EXPECT_EQ(lines[0].identitysalestaxno, "2");
    EXPECT_EQ(lines[0].taxrate, "6.5");
    EXPECT_EQ(lines[1].taxrate, "5");
    // False reports that no line carries the item.
    EXPECT_FALSE(ApplyTaxGroupToLines(lines, "9", "2", "6.5"));
}

}  // namespace
}  // namespace varnly::sales
