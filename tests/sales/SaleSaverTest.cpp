/*
 * Saves sales into a test shop's database, then reads back the rows, the stock and the sale
 * itself. The save tests build a sale with NewSale and AddLine and hand it to a SaleSaver,
 * together with a callback from Cashier that answers the request for payment. FailingSaver spoils
 * one chosen write, to show that a failed save leaves no trace and that the same sale can be saved
 * afterwards. The last fixture puts the database behind a server process and lets two threads sell
 * at once, each over its own connection. Its own connection has to be closed while the server
 * starts.
 */
#include "sales/SaleSaver.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "model/TextNumbers.h"
#include "sales/TaxGroupCache.h"
#include "tests/sales/SalesTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::sales {
namespace {

using Row = std::map<std::string, std::string>;

// A new sale dated 20260314 by employee 4.
Sale NewSale(std::string customer = "0", bool taxable = true) {
    Sale sale;
    sale.customer_number = std::move(customer);
    sale.taxable = taxable;
    sale.order_date = "20260314";
    sale.employee_number = "4";
    sale.note = "Thanks";
    // Left empty, since the save fills it in from the cashier's answer.
    sale.payment = {};
    // Save passes over a sale that is not marked as changed.
    sale.modified = true;
    return sale;
}

void AddLine(Sale& sale, std::string item, std::string quantity, std::string price,
             std::string discount, std::string group, std::string rate,
             std::string salesperson = "") {
    // The order differs from this function's parameters: MakeSaleLine takes group and rate before
    // the discount. The discount is a percentage here, so "10" on 59.97 takes off 5.997. The item
    // is copied and not moved, because the stock code is made from it as well.
    sale.lines.push_back(MakeSaleLine({item, "SC" + item, "ITEM", std::move(quantity),
                                       std::move(price), std::move(group), std::move(rate),
                                       std::move(discount), std::move(salesperson)}));
}

// Pays what is asked, and notes what that was.
struct Cashier {
    // Stays empty as long as no payment was asked for, which a test can check.
    std::optional<PaymentRequest> asked;
    // More than the sales here cost. A test empties it to play a customer who does not pay.
    std::optional<Payment> answer = Payment{"100", "CASH", "", ""};
    AskPayment Ask() {
        // The callback writes into this Cashier, so the Cashier has to outlive the save it is
        // passed to.
        return [this](const PaymentRequest& request) {
            asked = request;
            return answer;
        };
    }
};

class SaleSaverTest : public testing::ShopTest {};

TEST_F(SaleSaverTest, StoresHeaderAndLinesColumnByColumnAndLowersStock) {
    Sale sale = NewSale();
    // 3 x 19.99 = 59.97, less 10 % = 5.997 leaves 53.973, and 7.5 % of that is 4.047975.
    AddLine(sale, "7", "3", "19.99", "10", "1", "7.5", "2");
    // No tax group and a broken quantity: 2.5 x 4.00 = 10.00.
    AddLine(sale, "9", "2.5", "4.00", "0", "", "0");
    Cashier cashier;
    SaleSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored);

    // 53.973 + 4.047975 + 10 = 68.020975
    ASSERT_TRUE(cashier.asked);
    EXPECT_EQ(cashier.asked->balance, "68.02");
    EXPECT_EQ(cashier.asked->amount, "68.02");
    EXPECT_EQ(cashier.asked->customer_name, "Walk-In Customer");
    EXPECT_EQ(cashier.asked->date, "20260314");
    EXPECT_EQ(sale.order_number, "1");
    EXPECT_EQ(sale.payment.method, "CASH");

    const auto headers =
        Rows("invoice_header", {"sdate", "identityinvoiceno", "identityemployeeno",
                                "identitycustomerno", "invoicetotal", "paymentamount",
                                "paymentby", "paymentid", "paymentexpdate", "Note", "Active"});
    ASSERT_EQ(headers.size(), 1u);
    // The cashier took 100, but the payment stored is the 68.02 that was due; the change is not
    // recorded.
    EXPECT_EQ(headers[0], (Row{{"sdate", "20260314"}, {"identityinvoiceno", "1"},
                               {"identityemployeeno", "4"}, {"identitycustomerno", "0"},
                               {"invoicetotal", "68.02"}, {"paymentamount", "68.02"},
                               {"paymentby", "CASH"}, {"paymentid", ""},
                               {"paymentexpdate", ""}, {"Note", "Thanks"}, {"Active", ""}}));

    const std::vector<std::string> columns = {
        "identityinvoiceno", "identityitemno",     "orderquantity",  "unitprice",
        "discountpercent",   "discountamount",     "salespersonno",  "taxrate",
        "identitysalestaxno", "taxamount",         "itemtotal",      "sdate",
        "identitycustomerno", "identityemployeeno", "returnedquantity"};
    const auto details = Rows("invoice_detail", columns);
    ASSERT_EQ(details.size(), 2u);
    // The discount of 5.997 is cut to 5.99, not rounded to 6.00, while tax and total are rounded.
    // The total here carries tax on the full 59.97, and so the two row totals, 58.48 + 10.00, do
    // not add up to the header's 68.02.
    EXPECT_EQ(details[0],
              (Row{{"identityinvoiceno", "1"}, {"identityitemno", "7"}, {"orderquantity", "3"},
                   {"unitprice", "19.99"}, {"discountpercent", "10"}, {"discountamount", "5.99"},
                   {"salespersonno", "2"}, {"taxrate", "7.5"}, {"identitysalestaxno", "1"},
                   // 7.5 x (59.97 - 5.99) x 0.01 = 4.0485; 59.97 + 4.49775 - 5.99
                   {"taxamount", "4.05"}, {"itemtotal", "58.48"}, {"sdate", "20260314"},
                   {"identitycustomerno", "0"}, {"identityemployeeno", "4"},
                   {"returnedquantity", ""}}));
    // No tax group: rate, group and tax stay empty; the total is q x p - discount.
    EXPECT_EQ(details[1].at("taxrate"), "");
    EXPECT_EQ(details[1].at("identitysalestaxno"), "");
    EXPECT_EQ(details[1].at("taxamount"), "");
    EXPECT_EQ(details[1].at("itemtotal"), "10.00");
    EXPECT_EQ(details[1].at("orderquantity"), "2.5");

    // 10 - 3 = 7.
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("9"), "1");  // 2.5 units lower the stock by 2
}

TEST_F(SaleSaverTest, ExemptCustomersRowsCarryTaxTheirTotalDoesNot) {
    // The second argument makes the sale free of tax, while the line below still names a tax group
    // and its rate.
    Sale sale = NewSale("3", false);
    AddLine(sale, "8", "2", "12.49", "15", "2", "8.25");
    SaleSaver saver(connection_, "4");
    Cashier cashier;
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored);
    const auto details = Rows("invoice_detail", {"discountamount", "taxamount", "itemtotal"});
    ASSERT_EQ(details.size(), 1u);
    // 2 x 12.49 = 24.98, and 15 % of it, 3.747, is cut to 3.74. The tax is 8.25 % of 21.24 =
    // 1.7523, and the total is 24.98 + 2.06085 - 3.74 = 23.30085.
    EXPECT_EQ(details[0], (Row{{"discountamount", "3.74"}, {"taxamount", "1.75"},
                               {"itemtotal", "23.30"}}));
    // 24.98 - 3.747 = 21.233: the header uses the uncut discount and leaves the tax out.
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "invoicetotal"), "21.23");
}

TEST_F(SaleSaverTest, SaveUsesTheTaxGroupAsItIsNowNotAsCached) {
    TaxGroupCache cache;
    // Loaded before the rate is changed below, so the cache goes on holding 7.5.
    ASSERT_TRUE(cache.Load(connection_));
    {
        model::ScopedRecordset group(connection_);
        ASSERT_TRUE(group.Filter("identitysalestaxno", "=", "1"));
        ASSERT_TRUE(group.Open("taxgroup"));
        ASSERT_TRUE(group.MoveFirst());
        ASSERT_TRUE(group.Set("percent", "10"));
        ASSERT_TRUE(group.Update());
    }
    // A line scanned now still takes the rate the page opened with.
    EXPECT_EQ(cache.PercentOf("1"), "7.5");
    Sale sale = NewSale();
    // The line starts with the cached 7.5, so a 10 found after the save can only have come from
    // the save itself.
    AddLine(sale, "7", "1", "19.99", "0", "1", *cache.PercentOf("1"));
    Cashier cashier;
    SaleSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored);
    // The sale in memory is brought up to date as well as the stored row, so the two agree.
    EXPECT_EQ(sale.lines[0].taxrate, "10");
    EXPECT_EQ(Value("invoice_detail", "identityinvoiceno", "1", "taxrate"), "10");
    // 19.99 x 1.10 = 21.989. At the cached rate it would have been 21.49.
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "invoicetotal"), "21.99");
}

TEST_F(SaleSaverTest, NothingIsWrittenWithoutChangeLinesOrFullPayment) {
    SaleSaver saver(connection_, "4");
    Cashier cashier;
    Sale empty = NewSale();
    // A sale without lines is nothing to store, with no notice; a return without lines fails
    // instead.
    EXPECT_EQ(saver.Save(empty, cashier.Ask()), SaleSaver::Result::kNothingToStore);
    Sale unchanged = NewSale();
    AddLine(unchanged, "7", "1", "19.99", "0", "1", "7.5");
    unchanged.modified = false;
    EXPECT_EQ(saver.Save(unchanged, cashier.Ask()), SaleSaver::Result::kNothingToStore);
    // Marked as changed again, so that read_only alone is the reason for the next refusal.
    unchanged.modified = true;
    unchanged.read_only = true;
    EXPECT_EQ(saver.Save(unchanged, cashier.Ask()), SaleSaver::Result::kNothingToStore);

    Sale sale = NewSale();
    AddLine(sale, "7", "1", "19.99", "0", "1", "7.5");
    // An empty answer means that the payment was not made.
    cashier.answer.reset();
    EXPECT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kFailed);
    ASSERT_TRUE(saver.Failure());
    EXPECT_EQ(saver.Failure()->text, "Invoice will not be saved unless a full payment is made");
    EXPECT_EQ(saver.Failure()->caption, "Error");
    EXPECT_EQ(Count("invoice_header") + Count("invoice_detail"), 0u);
    // The counter has not moved: payment is asked for before an invoice number is issued, so an
    // unpaid sale uses none up.
    EXPECT_EQ(Value("identitykeys", "keyname", "IDENTITYINVOICENO", "keyvalue"), "0");
    EXPECT_EQ(Stock("7"), "10");
}

TEST_F(SaleSaverTest, FullDiscountIsStoredWithoutAskingForPayment) {
    Sale sale = NewSale();
    AddLine(sale, "7", "1", "19.99", "100", "1", "7.5");
    Cashier cashier;
    SaleSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored);
    // The discount takes the whole 19.99, and with nothing left to tax the balance is 0, so the
    // cashier is not called and the payment method stays empty.
    EXPECT_FALSE(cashier.asked);
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "invoicetotal"), "0.00");
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "paymentby"), "");
}

// A group item's step in the save's list fails (its own stock never moves);
// its components move instead, and so does every item after it.
TEST_F(SaleSaverTest, GroupItemLowersItsComponentsAndTheItemsAfterItStillMove) {
    // The kit has a stock figure of its own, 4, so the test can show that it stays put.
    AddRow("inventory", {{"identityitemno", "11"}, {"itemdescription", "KIT"},
                         {"unitprice", "30.00"}, {"currentinventory", "4"}, {"groupitem", "Y"}});
    // One kit is made of two of item 7 and one of item 9.
    AddRow("inventory_groups", {{"identitygroupno", "11"}, {"identityitemno", "7"}, {"quantity", "2"}});
    AddRow("inventory_groups", {{"identitygroupno", "11"}, {"identityitemno", "9"}, {"quantity", "1"}});
    Sale sale = NewSale();
    // Item 8 is sold before and after the kit, to show that the kit's failed step neither undoes
    // the first change nor stops the later one.
    AddLine(sale, "8", "1", "12.49", "0", "2", "8.25");
    AddLine(sale, "11", "1", "30.00", "0", "", "0");
    AddLine(sale, "8", "2", "12.49", "0", "2", "8.25");
    Cashier cashier;
    SaleSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored) << saver.Failure()->text;
    // One row for each line sold; the kit's components get no rows of their own.
    EXPECT_EQ(Count("invoice_detail"), 3u);
    EXPECT_EQ(Stock("11"), "4");
    // One kit takes 10 - 2 = 8 of item 7 and 3 - 1 = 2 of item 9. Item 8 goes from 5 to 2 through
    // its two lines, 1 + 2.
    EXPECT_EQ(Stock("7"), "8");
    EXPECT_EQ(Stock("9"), "2");
    EXPECT_EQ(Stock("8"), "2");
}

TEST(ChangeMessageTest, NamesBalancePaymentAsTypedAndChange) {
    // 50 - 42.17 = 7.83. The payment is repeated as "50", without the cents the change has.
    const SaleMessage message = ChangeMessage("42.17", "50");
    EXPECT_EQ(message.text,
              "Original Balance: 42.17\nPayment Amount: 50\nChange Amount: 7.83\n\nThank You!");
    EXPECT_EQ(message.caption, "Payment Information...");
}

// The writes of a save, one of which is made to fail.
enum class Failing { kNumber, kHeader, kLines, kFirstStock, kSecondStock };

// SaleSaver puts its writes on a list of steps, so these overrides spoil a step while it is being
// added and the failure shows when the list is run.
class FailingSaver : public SaleSaver {
public:
    FailingSaver(dbaccess::DatabaseConnection& connection, Failing failing)
        : SaleSaver(connection, "4"), failing_(failing) {}

protected:
    std::optional<std::string> IssueInvoiceNumber() override {
        // An empty optional tells the save that no number could be had.
        if (failing_ == Failing::kNumber) return std::nullopt;
        return SaleSaver::IssueInvoiceNumber();
    }
    // A failing commit: the step commits a set that the list never opened.
    void AddCommit(dbaccess::StepList& steps, int set, Commit which) override {
        const bool fail = (which == Commit::kHeader && failing_ == Failing::kHeader) ||
                          (which == Commit::kLines && failing_ == Failing::kLines);
        SaleSaver::AddCommit(steps, fail ? 99 : set, which);
    }
    // A failing stock change: the step names an item that does not exist,
    // and changing that item on its own fails as well.
    void AddStockChange(dbaccess::StepList& steps, const std::string& item,
                        long long delta) override {
        // Counts the steps as they are added, starting at 1. The count is not reset, so one object
        // is good for one save.
        ++stock_changes_;
        const bool fail = (failing_ == Failing::kFirstStock && stock_changes_ == 1) ||
                          (failing_ == Failing::kSecondStock && stock_changes_ == 2);
        // The step itself names another item, so the real one is remembered here. AdjustStock is
        // called with the real item, and without this the stock could still move that way and the
        // save would succeed.
        if (fail) failing_item_ = item;
        SaleSaver::AddStockChange(steps, fail ? "NOSUCHITEM" : item, delta);
    }
    bool AdjustStock(const std::string& item, long long delta) override {
        // No item has been remembered unless a stock step was spoiled, so in the other cases the
        // change goes through to SaleSaver.
        if (item == failing_item_) return false;
        return SaleSaver::AdjustStock(item, delta);
    }

private:
    Failing failing_;
    int stock_changes_ = 0;
    std::string failing_item_;
};

class SaleSaverFailureTest : public testing::ShopTest,
                             public ::testing::WithParamInterface<Failing> {};

TEST_P(SaleSaverFailureTest, AFailedWriteLeavesNothingStoredAndTheSaleForAnotherTry) {
    Sale sale = NewSale();
    // Two different items, so that the first and the second stock step can be told apart.
    AddLine(sale, "7", "3", "19.99", "10", "1", "7.5");
    AddLine(sale, "8", "2", "12.49", "0", "2", "8.25");
    const size_t lines = sale.lines.size();
    Cashier cashier;
    FailingSaver failing(connection_, GetParam());
    ASSERT_EQ(failing.Save(sale, cashier.Ask()), SaleSaver::Result::kFailed);
    ASSERT_TRUE(failing.Failure());
    // A missing number has its own spelling of the caption, with a small e.
    EXPECT_EQ(failing.Failure()->caption,
              GetParam() == Failing::kNumber ? "Database error" : "Database Error");
    EXPECT_EQ(Count("invoice_header"), 0u);
    EXPECT_EQ(Count("invoice_detail"), 0u);
    // Item 7 is the first to move, so with kSecondStock this shows that an earlier change does not
    // remain when a later one fails.
    EXPECT_EQ(Stock("7"), "10");
    EXPECT_EQ(Stock("8"), "5");
    EXPECT_EQ(sale.lines.size(), lines);
    // A number issued before the failure is not left on the sale, and the change mark is kept, so
    // the next Save does not pass it over.
    EXPECT_EQ(sale.order_number, "");
    EXPECT_TRUE(sale.IsChanged());

    // An ordinary saver with the same sale, as when the user presses save once more.
    SaleSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored);
    const auto headers = Rows("invoice_header", {"identityinvoiceno"});
    ASSERT_EQ(headers.size(), 1u);
    // Compared with the number the sale now has and not with "1", because the failed try may have
    // used up a number.
    EXPECT_EQ(headers[0].at("identityinvoiceno"), sale.order_number);
    EXPECT_EQ(Count("invoice_detail"), 2u);
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("8"), "3");
}

// A value added to Failing is not tested until it is listed here too.
INSTANTIATE_TEST_SUITE_P(EachWrite, SaleSaverFailureTest,
                         ::testing::Values(Failing::kNumber, Failing::kHeader, Failing::kLines,
                                           Failing::kFirstStock, Failing::kSecondStock));

}  // namespace
}  // namespace varnly::sales

namespace varnly::sales {
namespace {

// Two registers on one database server.
class SharedRegisterTest : public testing::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The base class has set up the database over this connection; it is closed before the
        // server is started on the same path. Port 0 lets the system pick a free one, which Port()
        // then tells.
        connection_.Disconnect();
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
    }
    void TearDown() override {
        // The base class's TearDown gets an open connection, as in the other tests, and here it
        // goes through the server.
        ASSERT_TRUE(Connect(connection_));
        ShopTest::TearDown();
    }
    // The server runs on the same machine, so the loopback address is enough. A result of 1 is
    // taken as success.
    bool Connect(dbaccess::DatabaseConnection& connection) {
        return connection.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()) == 1;
    }

    // Destroyed with the fixture, which happens after TearDown, so the server is still there for
    // the last connection.
    server::testing::ServerProcess server_;
};

TEST_F(SharedRegisterTest, TwoRegistersSellingTheSameItemAtOnceLoseNoSaleAndNoUnit) {
    constexpr int kSalesEach = 12;
    {
        // The block closes this connection before the registers start.
        dbaccess::DatabaseConnection setup;
        ASSERT_TRUE(Connect(setup));
        model::ScopedRecordset item(setup);
        ASSERT_TRUE(item.Filter("identityitemno", "=", "8"));
        ASSERT_TRUE(item.Open("inventory"));
        ASSERT_TRUE(item.MoveFirst());
        // Just enough for both registers, 2 x 12 = 24, so a stock of 0 at the end means that no
        // unit was lost. If one change overwrote another, some would be left.
        ASSERT_TRUE(item.Set("currentinventory", std::to_string(2 * kSalesEach)));
        ASSERT_TRUE(item.Update());
    }
    // Each thread adds to its own list, so no lock is needed.
    std::vector<std::string> numbers[2];
    auto register_at = [&](int n) {
        // The threads share no connection; they meet in the server alone.
        dbaccess::DatabaseConnection connection;
        // A failed assertion in here ends just this register's run. The sales it did not make then
        // show up in the counts below.
        ASSERT_TRUE(Connect(connection));
        Cashier cashier;
        for (int i = 0; i < kSalesEach; ++i) {
            Sale sale = NewSale();
            AddLine(sale, "8", "1", "12.49", "0", "2", "8.25");
            SaleSaver saver(connection, std::to_string(n + 1));
            ASSERT_EQ(saver.Save(sale, cashier.Ask()), SaleSaver::Result::kStored)
                << saver.Failure()->text;
            numbers[n].push_back(sale.order_number);
        }
    };
    std::thread first(register_at, 0);
    std::thread second(register_at, 1);
    // Both threads must be done before their lists and the stock are read.
    first.join();
    second.join();

    ASSERT_TRUE(Connect(connection_));
    // A set keeps equal numbers once, so a number issued to both registers would make it smaller
    // than 24.
    std::set<std::string> issued(numbers[0].begin(), numbers[0].end());
    issued.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(issued.size(), 2u * kSalesEach) << "an invoice number was issued twice";
    EXPECT_EQ(Count("invoice_header"), 2u * kSalesEach);
    EXPECT_EQ(Count("invoice_detail"), 2u * kSalesEach);
    EXPECT_EQ(Stock("8"), "0");
    // Closed again because TearDown opens this connection itself.
    connection_.Disconnect();
}

}  // namespace
}  // namespace varnly::sales
