// The daily report after a day on which every kind of document was stored
// through the code the screens save with: a sale, a return with and without a
// receipt, a layaway with payments, a refund and a purchase order received
// and then corrected.

#include <gtest/gtest.h>

#include <optional>

#include "backoffice/PurchaseOrderStore.h"
#include "reports/DailyClosing.h"
#include "sales/CreditsAndRefunds.h"
#include "sales/LayawaySaver.h"
#include "sales/ReturnSaver.h"
#include "sales/SaleSaver.h"
#include "tests/sales/SalesTestSupport.h"

namespace varnly::reports {
namespace {

constexpr const char* kDay = "20261215";
constexpr const char* kOtherDay = "20261214";

sales::SaleLine Line(const char* item, const char* quantity, const char* price, const char* group,
                     const char* discount_percent) {
    return sales::MakeSaleLine({.item_number = item,
                                .quantity = quantity,
                                .unit_price = price,
                                .tax_group = group,
                                .tax_rate = "0",
                                .discount_percent = discount_percent,
                                .salesperson = "4"});
}

// The shop of the sales tests: item 7 (tax group 1, 7.5 %), item 8 (group 2,
// 8.25 %), item 9 (no tax).
class MixedDayTest : public sales::testing::ShopTest {
protected:
    // Stores a paid sale dated `day` and gives its number.
    std::string Sell(const char* day, std::vector<sales::SaleLine> lines) {
        sales::Sale sale;
        sale.order_date = day;
        sale.employee_number = "4";
        sale.customer_number = "0";
        sale.lines = std::move(lines);
        sale.modified = true;
        sales::SaleSaver saver(connection_, "4");
        EXPECT_EQ(saver.Save(sale,
                             [](const sales::PaymentRequest& request) {
                                 return std::optional<sales::Payment>(
                                     sales::Payment{request.amount, "Cash", "", ""});
                             }),
                  sales::SaleSaver::Result::kStored);
        return sale.order_number;
    }
};

TEST_F(MixedDayTest, EveryLineOfTheReportAddsUpWhatWasEnteredThatDay) {
    // Sale: 2 x 20.00 of item 7 less 10 % (4.00) taxed 7.5 % on 36.00 = 2.70,
    // and 1 x 4.00 of item 9 untaxed. Paid 36.00 + 2.70 + 4.00 = 42.70.
    const std::string invoice =
        Sell(kDay, {Line("7", "2", "20.00", "1", "10"), Line("9", "1", "4.00", "", "0")});
    ASSERT_FALSE(invoice.empty());
    // A sale of the day before, which the report must leave out.
    ASSERT_FALSE(Sell(kOtherDay, {Line("8", "1", "12.49", "2", "0")}).empty());

    // Return: one unit of item 7 on that invoice (20.00, its discount prorated
    // to 2.00, 7.5 %) and one of item 8 without a receipt (12.49, 8.25 %).
    // Returns 18.00 + 12.49 = 30.49; refunded taxes 1.35 + 1.030425 = 2.38.
    sales::ReturnInvoice back;
    back.lines = {{"7", invoice, "SC7", "WIDGET", "1", "20.00", "7.5", "2.00", ""},
                  {"8", "", "SC8", "GADGET", "1", "12.49", "8.25", "", ""}};
    back.modified = true;
    ASSERT_EQ(sales::ReturnSaver(connection_, "4", kDay).Save(back),
              sales::ReturnSaver::Result::kStored);

    // Layaway: payments by Cash 5.00, Check 3.50 and 1.25, a deleted Check of
    // 2.00, and a Check of 9.00 from the day before.
    sales::Layaway layaway;
    layaway.customer_number = "3";
    layaway.items = {{"8", "GADGET", "1", "", "12.49", "8.25"}};
    layaway.payments = {{kDay, "5.00", "Cash", "4", "Y"},
                        {kDay, "3.50", "Check", "4", "Y"},
                        {kDay, "2.00", "Check", "4", "N"},
                        {kOtherDay, "9.00", "Check", "4", "Y"},
                        {kDay, "1.25", "Check", "4", "Y"}};
    ASSERT_EQ(sales::LayawaySaver(connection_, "4", kDay).Save(layaway),
              sales::LayawaySaver::Result::kStored);

    ASSERT_FALSE(sales::IssueRefund(connection_, {.customer_number = "3",
                                                  .date = kDay,
                                                  .amount = "7.25",
                                                  .reason = "Overcharged",
                                                  .by_check = false,
                                                  .transaction_number = "1001"}));

    // Purchase order: 6 of item 9 received at 1.25, then corrected to 4 the
    // same day: purchases 7.50 - 2.50 = 5.00.
    AddRow("suppliers", {{"identitysupplierno", "5"}, {"suppliername", "ACME"}, {"Active", "Y"}});
    backoffice::PurchaseOrder order;
    order.order_date = kDay;
    order.supplier_number = "5";
    order.lines = {{"9", "", "10", "6", "1.25", "0", "0"}};
    backoffice::PurchaseOrderStore store(connection_, "4");
    ASSERT_EQ(store.Save(order, kDay), backoffice::PurchaseOrderStore::SaveResult::kSaved);
    order.lines[0].received_quantity = "4";
    ASSERT_EQ(store.Save(order, kDay), backoffice::PurchaseOrderStore::SaveResult::kSaved);
    store.Close();

    const std::vector<DailyClosingLine> expected = {
        {"Total Sales(Excluding Taxes)", "40.00"},
        {"Total Taxes Charged On Sales", "2.70"},
        {"Total Purchases", "5.00"},
        {"Total Returns", "30.49"},
        {"Total Refunded Taxes", "2.38"},
        {"Total Refunds", "7.25"},
        {"Total Payments", "42.70"},
        {"Cash(Layaway Payment)", "5.00"},
        {"Check(Layaway Payment)", "4.75"},
    };
    EXPECT_EQ(DailyClosingLines(ComputeDailyClosing(connection_, kDay)), expected);

    // The stock moved with every document: item 7 10 - 2 + 1, item 8
    // 5 - 1 + 1 (the layaway delivered nothing), item 9 3 - 1 + 4.
    EXPECT_EQ(Stock("7"), "9");
    EXPECT_EQ(Stock("8"), "5");
    EXPECT_EQ(Stock("9"), "6");
}

}  // namespace
}  // namespace varnly::reports
