// The figures of the daily closing report, read from the day's rows.

#include <gtest/gtest.h>

#include "reports/DailyClosing.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::reports {
namespace {

constexpr const char* kDay = "20240315";
constexpr const char* kOtherDay = "20240316";

class DailyClosingTest : public model::testing::RetailDatabaseTest {
protected:
    // Computes the report anew on each call, so rows added since the last call are included.
    std::vector<DailyClosingLine> Lines(const std::string& date = kDay) {
        return DailyClosingLines(ComputeDailyClosing(connection_, date));
    }
    // Gives the amount of the first line with this item. The marker text keeps a line that is
    // absent apart from one that shows 0.00.
    std::string Amount(const std::string& item, const std::string& date = kDay) {
        for (const auto& line : Lines(date)) {
            if (line.item == item) return line.amount;
        }
        return "<no line>";
    }
};

// Comparing the whole list also proves that a day without layaway payments gets no layaway lines
// at all. The title turns the stored yyyymmdd date into mm/dd/yyyy.
TEST_F(DailyClosingTest, EmptyDayShowsTheSevenTotalsAtZeroInTheirOrder) {
    const std::vector<DailyClosingLine> expected = {
        {"Total Sales(Excluding Taxes)", "0.00"}, {"Total Taxes Charged On Sales", "0.00"},
        {"Total Purchases", "0.00"},              {"Total Returns", "0.00"},
        {"Total Refunded Taxes", "0.00"},         {"Total Refunds", "0.00"},
        {"Total Payments", "0.00"},
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(DailyClosingTitle(kDay), "Closing Report for 03/15/2024");
}

TEST_F(DailyClosingTest, EachTotalSumsOnlyTheRowsOfTheDay) {
    // A sale line of 3 at 2.50 less 1.00 with tax 0.39, and one of another day.
    AddRow("invoice_detail", {{"identityinvoiceno", "1"}, {"identityitemno", "7"}, {"sdate", kDay},
                              {"orderquantity", "3"}, {"unitprice", "2.50"},
                              {"discountamount", "1.00"}, {"taxamount", "0.39"}});
    // This row has no discount amount; the other day's total below shows that its absence takes
    // nothing off the price.
    AddRow("invoice_detail", {{"identityinvoiceno", "2"}, {"identityitemno", "7"},
                              {"sdate", kOtherDay}, {"orderquantity", "1"}, {"unitprice", "99"},
                              {"taxamount", "7"}});
    // A return of 2 at 10.00 without discount at 7.25 %.
    AddRow("returns", {{"identityreturnno", "1"}, {"identityitemno", "7"}, {"sdate", kDay},
                       {"returnedquantity", "2"}, {"unitprice", "10.00"},
                       {"discountamount", "0"}, {"taxrate", "7.25"}});
    // Goods received: 4 at 1.25 and a lowered receipt of -1 at 1.25.
    AddRow("purchases", {{"sdate", kDay}, {"identityitemno", "7"}, {"quantity", "4"},
                         {"unitcost", "1.25"}});
    // Negative quantities are subtracted: 4 x 1.25 - 1 x 1.25 = 3.75.
    AddRow("purchases", {{"sdate", kDay}, {"identityitemno", "7"}, {"quantity", "-1"},
                         {"unitcost", "1.25"}});
    AddRow("purchases", {{"sdate", kOtherDay}, {"identityitemno", "7"}, {"quantity", "50"},
                         {"unitcost", "1"}});
    AddRow("refunds", {{"identityrefundno", "1"}, {"sdate", kDay}, {"refundamount", "2.999"}});
    AddRow("invoice_header", {{"identityinvoiceno", "1"}, {"sdate", kDay},
                              {"paymentamount", "$1,006.89"}});

    // Sales are 3 x 2.50 - 1.00 = 6.50, while their tax is taken from the row as stored. Returns
    // are 2 x 10.00 = 20.00, and the refunded tax is worked out from the rate: 7.25 % of 20.00 =
    // 1.45. The payment is read in spite of its dollar sign and comma, and shown without them.
    const std::vector<DailyClosingLine> expected = {
        {"Total Sales(Excluding Taxes)", "6.50"}, {"Total Taxes Charged On Sales", "0.39"},
        {"Total Purchases", "3.75"},              {"Total Returns", "20.00"},
        {"Total Refunded Taxes", "1.45"},         {"Total Refunds", "2.99"},  // cut, not rounded
        {"Total Payments", "1006.89"},
    };
    EXPECT_EQ(Lines(), expected);
    // The rows left out above are counted on their own day: 1 x 99 for sales and 50 x 1 for
    // purchases.
    EXPECT_EQ(Amount("Total Sales(Excluding Taxes)", kOtherDay), "99.00");
    EXPECT_EQ(Amount("Total Purchases", kOtherDay), "50.00");
}

// Only payments marked active count, in either letter case; "N" and an empty mark do not. Check
// adds up to 10.00 + 15.50 = 25.50, without the inactive 100.00 and the other day's 7.00. Visa
// gets no line, since its one payment is not active.
TEST_F(DailyClosingTest, ActiveLayawayPaymentsAddUpByTypeInTheOrderTypesFirstOccur) {
    const struct {
        const char* type;
        const char* amount;
        const char* active;
        const char* date;
    } payments[] = {
        {"Check", "10.00", "Y", kDay},  {"Cash", "5.00", "y", kDay},
        {"Check", "15.50", "Y", kDay},  {"Check", "100.00", "N", kDay},
        {"Visa", "40.00", "", kDay},    {"Check", "7.00", "Y", kOtherDay},
    };
    int number = 0;
    for (const auto& p : payments) {
        AddRow("layaway_payments", {{"identitylayawayno", std::to_string(++number)},
                                    {"sdate", p.date}, {"paymenttype", p.type},
                                    {"paymentamount", p.amount}, {"active", p.active}});
    }
    const auto lines = Lines();
    // Seven fixed totals and two payment types. It stops the test here because the lines below are
    // read by index.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].item, "Total Payments");
    EXPECT_EQ(lines[7], (DailyClosingLine{"Check(Layaway Payment)", "25.50"}));
    // Cash comes after Check because its first payment was added later, not because of its name or
    // amount.
    EXPECT_EQ(lines[8], (DailyClosingLine{"Cash(Layaway Payment)", "5.00"}));
}

}  // namespace
}  // namespace varnly::reports
