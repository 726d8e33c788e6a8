// Returns without widgets: totals, what a receipt can take back, and the save.

#include <gtest/gtest.h>

#include "sales/ReturnItemForm.h"
#include "sales/ReturnLoader.h"
#include "sales/ReturnReceipt.h"
#include "sales/ReturnSaver.h"
#include "sales/ReturnTotals.h"
#include "tests/sales/SalesTestSupport.h"

namespace varnly::sales {
namespace {

using Row = std::map<std::string, std::string>;

// The arguments follow ReturnLine's member order, apart from the stock code and description, which
// are made up here. An empty invoice stands for a line without receipt. The discount is an amount
// for the whole line, not per unit and not a percentage.
ReturnLine Line(std::string item, std::string invoice, std::string quantity, std::string price,
                std::string rate, std::string discount) {
    // Built before item is moved away below; after the move its text can no longer be relied on.
    // Item "7" gives "SC7".
    std::string scan = "SC" + item;
    return ReturnLine{std::move(item), std::move(invoice), std::move(scan), "ITEM",
                      std::move(quantity), std::move(price), std::move(rate),
                      std::move(discount), ""};
}

TEST(ReturnTotalsTest, TaxIsTakenOnTheGrossAndTheDiscountComesOffTheTotal) {
    // First case: 2 x 10.00 = 20.00, taxed at 7.5 % gives 1.50. Tax on the discounted 18.50 would
    // be 1.3875, so the case tells the two rules apart. Second case: 19.99 + 7.50 = 27.49, the tax
    // is 8.25 % of 7.50 = 0.61875, and 27.49 + 0.61875 - 0.40 = 27.70875. An empty rate or
    // discount counts as 0.
    struct Case {
        std::vector<ReturnLine> lines;
        double subtotal, tax, discount, total;
    } cases[] = {
        {{Line("7", "5", "2", "10.00", "7.5", "1.50")}, 20.00, 1.50, 1.50, 20.00},
        {{Line("7", "", "1", "19.99", "", ""), Line("8", "5", "3", "2.50", "8.25", "0.40")},
         27.49, 0.61875, 0.40, 27.70875},
        {{}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ReturnTotals totals = ComputeReturnTotals(c.lines);
        // The totals are compared unrounded: a total already rounded to 27.71 would fail the
        // second case. Rounding to cents is left to whoever shows the figures.
        EXPECT_DOUBLE_EQ(totals.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(totals.tax, c.tax);
        EXPECT_DOUBLE_EQ(totals.discount, c.discount);
        EXPECT_DOUBLE_EQ(totals.total, c.total);
    }
}

// The shop, and sale 5: five WIDGETs at 18.00 with 5.00 off, one GADGET.
class ReturnTest : public testing::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The 5.00 is the discount on all five units together, so one unit carries 1.00 of it.
        AddRow("invoice_detail", {{"identityinvoiceno", "5"}, {"identityitemno", "7"}, {"sdate", "20261201"},
                                  {"orderquantity", "5"}, {"unitprice", "18.00"},
                                  {"discountamount", "5.00"}, {"taxrate", "7.5"},
                                  {"identitysalestaxno", "1"}});
        // Sold at 12.00 while the item's price today is 12.49, so a test can tell the sold price
        // from the current one.
        AddRow("invoice_detail", {{"identityinvoiceno", "5"}, {"identityitemno", "8"}, {"sdate", "20261201"},
                                  {"orderquantity", "1"}, {"unitprice", "12.00"},
                                  {"discountamount", "0.00"}, {"taxrate", "8.25"},
                                  {"identitysalestaxno", "2"}});
    }

    // A new return for `customer` holding `lines`.
    static ReturnInvoice NewReturn(std::vector<ReturnLine> lines, std::string customer = "0") {
        // The return number stays empty, since the save issues it.
        ReturnInvoice invoice;
        invoice.customer_number = std::move(customer);
        invoice.lines = std::move(lines);
        // Without this mark Save answers kNothingToStore and the tests would write nothing.
        invoice.modified = true;
        return invoice;
    }
};

TEST_F(ReturnTest, WithoutAReceiptAnyActiveItemComesBackAtTodaysPriceAndRateWithoutDiscount) {
    AddRow("taxgroup", {{"identitysalestaxno", "3"}, {"percent", "1"}});
    // The rate as it is when the line is taken, not as it was sold.
    {
        // The filter is set before the table is opened, and MoveFirst puts the recordset on the
        // group's row before Set and Update change it. The block ends the recordset before the
        // form reads the rate.
        model::ScopedRecordset group(connection_);
        ASSERT_TRUE(group.Filter("identitysalestaxno", "=", "2"));
        ASSERT_TRUE(group.Open("taxgroup"));
        ASSERT_TRUE(group.MoveFirst());
        ASSERT_TRUE(group.Set("percent", "9"));
        ASSERT_TRUE(group.Update());
    }
    // False opens the form without a receipt, so the items can be chosen at once, with no invoice
    // to name first.
    ReturnItemForm form(connection_, false);
    EXPECT_EQ(form.InitialItems(), (std::vector<std::string>{"WIDGET", "GADGET", "PLAIN"}));
    form.ChooseItem("GADGET");
    EXPECT_EQ(form.UnitPrice(), "12.49");
    // Without a receipt quantity and discount start empty; with one they are filled in for a
    // single unit.
    EXPECT_EQ(form.Quantity(), "");
    EXPECT_EQ(form.DiscountAmount(), "");
    const auto accepted = form.Accept("7");
    // Accept gives either a line or a notice. The check must stop the test here, because std::get
    // throws when the variant holds the other one.
    ASSERT_TRUE(std::holds_alternative<ReturnLine>(accepted));
    // Seven units pass although the shop stocks five: without a receipt there is no sale to
    // measure them against. The rate is the 9 set above, and the empty second field marks the
    // missing receipt.
    EXPECT_EQ(std::get<ReturnLine>(accepted),
              (ReturnLine{"8", "", "SC8", "GADGET", "7", "12.49", "9", "", ""}));
}

TEST_F(ReturnTest, DialogRefusalsAndTheirTexts) {
    ReturnItemForm form(connection_, true);
    // With a receipt the choice of items comes from the sale, so there is none until an invoice
    // number is entered.
    EXPECT_TRUE(form.InitialItems().empty());
    EXPECT_EQ(form.LeaveInvoice("99").notice, (Notice{"Invalid invoice number.", "Error"}));
    // Leaving the field blank is not an error; blanks alone count as no number.
    EXPECT_FALSE(form.LeaveInvoice("  ").notice);
    // Comparing whole variants also fails when a line comes back instead of a notice.
    EXPECT_EQ(form.Accept("1"), (std::variant<ReturnLine, Notice>(
                                    Notice{"Please select an item.", "Error"})));
    // Spaces around the number are ignored, and the items come in the order of the sale's rows.
    EXPECT_EQ(form.LeaveInvoice(" 5 ").descriptions,
              (std::vector<std::string>{"WIDGET", "GADGET"}));
    form.ChooseItem("WIDGET");
    // The 0.5 is above zero and still refused, since it does not reach one whole unit. Text that
    // is no number is refused with the same words.
    for (const char* quantity : {"0", "", "0.5", "-1", "x"}) {
        EXPECT_EQ(form.Accept(quantity), (std::variant<ReturnLine, Notice>(Notice{
                                             "Quantity must be greater than 0.", "Warning"})))
            << quantity;
    }
}

TEST_F(ReturnTest, AReceiptTakesTheSoldPriceRateAndAProratedDiscount) {
    ReturnItemForm form(connection_, true);
    form.LeaveInvoice("5");
    form.ChooseItem("WIDGET");
    // Choosing an item fills in one unit and its share of the discount: 5.00 / 5 = 1.00.
    EXPECT_EQ(form.Quantity(), "1");
    EXPECT_EQ(form.UnitPrice(), "18.00");
    EXPECT_EQ(form.DiscountAmount(), "1.00");
    EXPECT_EQ(form.DiscountFor("3"), "3.00");
    // The field still shows one unit and 1.00 here. The line gets 2.00, so Accept works out the
    // discount from the quantity it is given, not from what was shown.
    const auto accepted = form.Accept("2");
    ASSERT_TRUE(std::holds_alternative<ReturnLine>(accepted));
    EXPECT_EQ(std::get<ReturnLine>(accepted),
              (ReturnLine{"7", "5", "SC7", "WIDGET", "2", "18.00", "7.5", "2.00", ""}));

    // Five returns of one unit give back the 5.00 once, not 25.00.
    SoldItem sold;
    sold.quantity = 3;
    sold.discount = 1.00;
    // 1.00 x 1 / 3 is rounded to 0.33. All three together give 1.00 and not 3 x 0.33 = 0.99, so
    // the share is taken from the full discount and rounded last.
    EXPECT_EQ(ProratedDiscount(sold, 1), "0.33");
    EXPECT_EQ(ProratedDiscount(sold, 3), "1.00");
}

TEST_F(ReturnTest, AReceiptTakesBackNoMoreThanSoldLessEarlierAndPendingReturns) {
    // An earlier return took 3 of the 5 WIDGETs; another sale's return and
    // another item's do not count.
    AddRow("returns", {{"identityreturnno", "1"}, {"sdate", "20261202"}, {"identityinvoiceno", "5"},
                       {"identityitemno", "7"}, {"returnedquantity", "3"}});
    AddRow("returns", {{"identityreturnno", "1"}, {"sdate", "20261202"}, {"identityinvoiceno", "6"},
                       {"identityitemno", "7"}, {"returnedquantity", "1"}});
    // This row also uses up the one GADGET sold, which the last check of the test needs.
    AddRow("returns", {{"identityreturnno", "1"}, {"sdate", "20261202"}, {"identityinvoiceno", "5"},
                       {"identityitemno", "8"}, {"returnedquantity", "1"}});
    struct Case {
        // Lines already on the return being entered, not yet saved.
        std::vector<ReturnLine> on_return;
        const char* quantity;
        const char* refusal;  // null: accepted
    } cases[] = {
        {{}, "2", nullptr},
        {{}, "3", "Only 2 of this item can still be returned on invoice 5."},
        {{Line("7", "5", "1", "18.00", "7.5", "1.00")}, "2",
         "Only 1 of this item can still be returned on invoice 5."},
        // A line without receipt, or of another sale, takes nothing from it.
        {{Line("7", "", "4", "19.99", "", ""), Line("7", "6", "4", "1", "", "")}, "2", nullptr},
    };
    // Sold 5 less 3 returned leaves 2, so 2 pass and 3 do not. One more WIDGET pending from
    // invoice 5 leaves 1, and then 2 are refused as well.
    for (const Case& c : cases) {
        // A new form for each case, so that no case sees the lines or choices of another.
        ReturnItemForm form(connection_, true, c.on_return);
        form.LeaveInvoice("5");
        form.ChooseItem("WIDGET");
        const auto accepted = form.Accept(c.quantity);
        if (c.refusal) {
            EXPECT_EQ(accepted, (std::variant<ReturnLine, Notice>(Notice{c.refusal, "Warning"})));
        } else {
            EXPECT_TRUE(std::holds_alternative<ReturnLine>(accepted)) << c.quantity;
        }
    }
    // The GADGET's one unit is already back.
    ReturnItemForm form(connection_, true);
    form.LeaveInvoice("5");
    // An item with nothing left can still be chosen; the refusal comes from Accept, with 1 - 1 = 0
    // in its text.
    form.ChooseItem("GADGET");
    EXPECT_EQ(form.Accept("1"),
              (std::variant<ReturnLine, Notice>(
                  Notice{"Only 0 of this item can still be returned on invoice 5.", "Warning"})));
}

TEST_F(ReturnTest, SaveStoresRowsColumnByColumnRaisesStockAndShowsTheSavedReturn) {
    ReturnInvoice invoice = NewReturn({Line("7", "5", "3", "18.00", "7.5", "3.00"),
                                       Line("9", "", "1", "4.00", "", "")});
    // The last argument sets the return's date, so the stored rows can be compared with a fixed
    // text.
    ReturnSaver saver(connection_, "4", "20261215");
    // The text after << is evaluated when the check fails, so Failure() is not read after a good
    // save.
    ASSERT_EQ(saver.Save(invoice), ReturnSaver::Result::kStored) << saver.Failure()->text;
    // Save writes the number, date and employee back into the invoice it was given and locks it,
    // so the screen can go on showing the same object.
    EXPECT_EQ(invoice.return_number, "1");
    EXPECT_EQ(invoice.return_date, "20261215");
    EXPECT_EQ(invoice.employee_number, "4");
    EXPECT_TRUE(invoice.read_only);
    EXPECT_FALSE(invoice.IsChanged());

    // The walk-in customer is stored as first and last name, spelled "Walk-in"; the shown name
    // further down is spelled "Walk-In". Both spellings are compared exactly.
    EXPECT_EQ(Rows("returns_header", {"identityreturnno", "customerfname", "customerlname",
                                      "active"}),
              (std::vector<Row>{{{"identityreturnno", "1"}, {"customerfname", "Walk-in"},
                                 {"customerlname", "Customer"}, {"active", "Y"}}}));
    const auto lines = Rows("returns", {"identityreturnno", "identityinvoiceno", "identityitemno",
                                        "identityemployeeno", "identitycustomerno", "sdate",
                                        "returnedquantity", "unitprice", "taxrate",
                                        "discountamount", "deleted", "salespersonno"});
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Row{{"identityreturnno", "1"}, {"identityinvoiceno", "5"},
                             {"identityitemno", "7"}, {"identityemployeeno", "4"},
                             {"identitycustomerno", "0"}, {"sdate", "20261215"},
                             {"returnedquantity", "3"}, {"unitprice", "18.00"},
                             {"taxrate", "7.5"}, {"discountamount", "3.00"}, {"deleted", ""},
                             {"salespersonno", ""}}));
    EXPECT_EQ(lines[1].at("identityinvoiceno"), "");
    // Stock goes up by the returned quantity: 10 + 3 = 13 and 3 + 1 = 4.
    EXPECT_EQ(Stock("7"), "13");
    EXPECT_EQ(Stock("9"), "4");
    // The sale's own row is left as it was. What a receipt has given back is counted from the
    // returns rows.
    EXPECT_EQ(Value("invoice_detail", "identityinvoiceno", "5", "returnedquantity"), "");

    // Shown again as it was stored; saving it again writes nothing.
    const auto loaded = LoadReturn(connection_, "1");
    ASSERT_TRUE(loaded);
    // The line was saved with the description "ITEM" and comes back as "WIDGET", so the
    // description is not the one the saved line carried.
    EXPECT_EQ(loaded->lines[0], (ReturnLine{"7", "5", "SC7", "WIDGET", "3", "18.00", "7.5",
                                            "3.00", ""}));
    EXPECT_EQ(loaded->lines[1].itemdescription, "PLAIN");
    EXPECT_EQ(loaded->return_date, "20261215");
    EXPECT_EQ(loaded->ShownCustomerName(), "Walk-In Customer");
    EXPECT_TRUE(loaded->read_only);
    // Save takes an invoice it may change, and loaded is const, so the second save works on a
    // copy.
    ReturnInvoice again = *loaded;
    EXPECT_EQ(saver.Save(again), ReturnSaver::Result::kNothingToStore);
    EXPECT_EQ(Count("returns_header"), 1u);
}

TEST_F(ReturnTest, ANamedCustomersNamesGoIntoTheHeader) {
    ReturnInvoice invoice = NewReturn({Line("9", "", "1", "4.00", "", "")}, "3");
    ReturnSaver saver(connection_, "4");
    ASSERT_EQ(saver.Save(invoice), ReturnSaver::Result::kStored);
    // The header holds the customer's names themselves, not just the number.
    EXPECT_EQ(Value("returns_header", "identityreturnno", "1", "customerfname"), "Ann");
    EXPECT_EQ(Value("returns_header", "identityreturnno", "1", "customerlname"), "Exempt");
    EXPECT_EQ(LoadReturn(connection_, "1")->ShownCustomerName(), "Ann Exempt");
}

TEST_F(ReturnTest, NothingIsWrittenWithoutLinesOrChangeOrWhenAReceiptIsOverdrawn) {
    ReturnSaver saver(connection_, "4");
    ReturnInvoice empty = NewReturn({});
    // A return marked as changed but without lines is a failure with a notice. An unchanged one
    // with lines, below, is quietly nothing to store.
    EXPECT_EQ(saver.Save(empty), ReturnSaver::Result::kFailed);
    EXPECT_EQ(*saver.Failure(),
              (Notice{"Invoice contains no items. Please add items before attempting to save "
                      "again, or click New Invoice to start a new invoice",
                      "Warning"}));
    ReturnInvoice unchanged = NewReturn({Line("9", "", "1", "4.00", "", "")});
    unchanged.modified = false;
    EXPECT_EQ(saver.Save(unchanged), ReturnSaver::Result::kNothingToStore);

    // Two lines that each fit but together exceed the five sold.
    ReturnInvoice overdrawn = NewReturn({Line("7", "5", "3", "18.00", "7.5", "3.00"),
                                         Line("7", "5", "3", "18.00", "7.5", "3.00")});
    // The notice starts with the line's description, so it is set to a name that can be
    // recognised.
    overdrawn.lines[0].itemdescription = "WIDGET";
    // 3 + 3 = 6 is more than 5. The saver adds up the lines of one item and invoice itself and
    // does not lean on the checks of the dialog.
    EXPECT_EQ(saver.Save(overdrawn), ReturnSaver::Result::kFailed);
    EXPECT_EQ(*saver.Failure(),
              (Notice{"WIDGET: Only 5 of this item can still be returned on invoice 5.",
                      "Warning"}));
    // Both counts are unsigned, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(Count("returns_header") + Count("returns"), 0u);
    // The number counter has not moved either: the refusals come before a return number is issued.
    EXPECT_EQ(Value("identitykeys", "keyname", "IDENTITYRETURNNO", "keyvalue"), "0");
    EXPECT_EQ(Stock("7"), "10");
}

// The writes of a save, one of which is made to fail.
enum class Failing { kNone, kNumber, kHeader, kLines, kFirstStock, kSecondStock };

// Replaces a single write of the save with a failure and passes the others on to ReturnSaver, so
// the rest of the save runs as usual.
class FailingSaver : public ReturnSaver {
public:
    FailingSaver(dbaccess::DatabaseConnection& connection, Failing failing,
                 std::function<size_t()> stored_lines)
        : ReturnSaver(connection, "4"), failing_(failing), stored_lines_(std::move(stored_lines)) {}

    // How many returns rows were in the database at each stock change.
    std::vector<size_t> lines_at_stock_change;

protected:
    std::optional<std::string> IssueReturnNumber() override {
        // An empty optional tells the save that no number could be had.
        if (failing_ == Failing::kNumber) return std::nullopt;
        return ReturnSaver::IssueReturnNumber();
    }
    bool CommitRows(model::ScopedRecordset& rows, Commit which) override {
        if ((which == Commit::kHeader && failing_ == Failing::kHeader) ||
            (which == Commit::kLines && failing_ == Failing::kLines)) {
            // Reports failure without calling the real commit, so the rows of this set are not
            // written.
            return false;
        }
        return ReturnSaver::CommitRows(rows, which);
    }
    bool AdjustStock(const std::string& item, long long delta) override {
        // Counted before the stock is touched and before a failure is returned. The vector's
        // length then also serves as the number of the call, starting at 1.
        lines_at_stock_change.push_back(stored_lines_());
        const size_t call = lines_at_stock_change.size();
        if ((failing_ == Failing::kFirstStock && call == 1) ||
            (failing_ == Failing::kSecondStock && call == 2)) {
            // On the second call the first item's stock has already been raised, so the save has
            // something to take back.
            return false;
        }
        return ReturnSaver::AdjustStock(item, delta);
    }

private:
    Failing failing_;
    std::function<size_t()> stored_lines_;
};

class ReturnFailureTest : public ReturnTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(ReturnFailureTest, StockMovesOnlyAfterTheRowsAndAFailedWriteLeavesNothingHalfStored) {
    // Two lines with different items, so that there is a second stock change to fail. The two
    // GADGETs have no receipt and so are not held to the one sold on invoice 5.
    ReturnInvoice invoice = NewReturn({Line("7", "5", "3", "18.00", "7.5", "3.00"),
                                       Line("8", "", "2", "12.49", "8.25", "")});
    const ReturnInvoice before = invoice;
    // The count is taken anew at each stock change, not once when the saver is made.
    FailingSaver saver(connection_, GetParam(), [this] { return Count("returns"); });
    if (GetParam() == Failing::kNone) {
        ASSERT_EQ(saver.Save(invoice), ReturnSaver::Result::kStored);
        // Both rows were there at the first change as well as at the second.
        EXPECT_EQ(saver.lines_at_stock_change, (std::vector<size_t>{2, 2}));
        EXPECT_EQ(Stock("7"), "13");
        EXPECT_EQ(Stock("8"), "7");
        return;
    }
    ASSERT_EQ(saver.Save(invoice), ReturnSaver::Result::kFailed);
    // The caption is spelled with a small e when the number or the header fails and with a capital
    // E otherwise. The >= relies on the two stock values standing last in the enum.
    EXPECT_EQ(saver.Failure()->caption,
              GetParam() == Failing::kLines || GetParam() >= Failing::kFirstStock
                  ? "Database Error"
                  : "Database error");
    if (GetParam() == Failing::kHeader) {
        EXPECT_EQ(saver.Failure()->text, "Error creating return Order header");
    }
    // When a stock change fails, header and lines had already been committed, so these zeros show
    // that the save removed them again.
    EXPECT_EQ(Count("returns_header"), 0u);
    EXPECT_EQ(Count("returns"), 0u);
    // With kSecondStock this item had gone to 13 and must be back at 10.
    EXPECT_EQ(Stock("7"), "10");
    EXPECT_EQ(Stock("8"), "5");
    EXPECT_EQ(invoice.lines, before.lines);
    EXPECT_EQ(invoice.return_number, "");
    EXPECT_TRUE(invoice.IsChanged());

    ReturnSaver again(connection_, "4");
    // The same invoice is saved again as it stands, which works because the failure left its
    // lines, empty number and change mark alone.
    ASSERT_EQ(again.Save(invoice), ReturnSaver::Result::kStored);
    // Compared with the number the invoice received and not with "1", because the failed try may
    // have used up a number.
    EXPECT_EQ(Rows("returns_header", {"identityreturnno"}),
              (std::vector<Row>{{{"identityreturnno", invoice.return_number}}}));
    EXPECT_EQ(Count("returns"), 2u);
    EXPECT_EQ(Stock("7"), "13");
    EXPECT_EQ(Stock("8"), "7");
}

// A value added to Failing is not tested until it is listed here too.
INSTANTIATE_TEST_SUITE_P(EachWrite, ReturnFailureTest,
                         ::testing::Values(Failing::kNone, Failing::kNumber, Failing::kHeader,
                                           Failing::kLines, Failing::kFirstStock,
                                           Failing::kSecondStock));

}  // namespace
}  // namespace varnly::sales
