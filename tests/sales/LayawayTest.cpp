// Layaway totals and rules, and the layaway stored whole with its deliveries
// leaving the stock once.

#include <gtest/gtest.h>

#include "backoffice/InventoryRebuild.h"
#include "sales/LayawayEditor.h"
#include "sales/LayawayLoader.h"
#include "sales/LayawaySaver.h"
#include "tests/sales/SalesTestSupport.h"

namespace varnly::sales {
namespace {

using Row = std::map<std::string, std::string>;

// The delivered quantity comes last in the parameters, though it sits before the price in
// LayawayItem, so that undelivered lines can leave it out. The description is built from the
// number, which is why later checks expect texts such as "ITEM 8".
LayawayItem Item(std::string number, std::string quantity, std::string price,
                 std::string rate, std::string delivered = "") {
    return LayawayItem{number, "ITEM " + number, quantity, delivered, price, rate};
}

// Two units at 10.00 taxed at 8.25 %, and 5.00 paid.
LayawayEditor TwentyOneSixtyFive() {
    LayawayEditor editor;
    editor.StartNew("3", "Ann", "Exempt");
    // 2 x 10.00 is 20.00, and 8.25 % of that is 1.65, so the total is 21.65. The payment below
    // leaves a balance of 16.65, which the tests quote in their expected notices.
    editor.AddItem(Item("8", "2", "10.00", "8.25"));
    editor.AddPayment("20260314", "5.00", "CASH", "4");
    return editor;
}

TEST(LayawayTotalsTest, TaxIsOnTheFullAmountAndDeletedPaymentsDoNotCount) {
    LayawayEditor editor = TwentyOneSixtyFive();
    LayawayTotals totals = editor.Totals();
    EXPECT_EQ(totals.TotalText(), "21.65");
    EXPECT_EQ(totals.TenderedText(), "5.00");
    EXPECT_EQ(totals.BalanceText(), "16.65");

    // Delivering plays no part; a deleted payment stays, with who deleted it.
    editor.Current().items[0].deliveredquantity = "2";
    // This second payment takes index 1, and since a deleted payment is not removed from the list,
    // both indexes still hold after the deletion below.
    editor.AddPayment("20260315", "1.00", "CHECK", "4");
    editor.DeletePayment(0, "6");
    // Deleting overwrites the employee who took the payment ("4") with the one who deleted it
    // ("6") and turns the flag to "N"; date, amount and type stay as they were.
    EXPECT_EQ(editor.Current().payments[0],
              (LayawayPayment{"20260314", "5.00", "CASH", "6", "N"}));
    // A lower-case "n" has to count as deleted too. With both payments inactive the tendered sum
    // falls back to 0.00, while the total is untouched.
    editor.Current().payments[1].active = "n";
    totals = editor.Totals();
    EXPECT_EQ(totals.TotalText(), "21.65");
    EXPECT_EQ(totals.TenderedText(), "0.00");
    // 21.65 - 30.00 gives -8.35. AddPayment takes the amount without checking it against the
    // balance; that limit sits in CheckPaymentAmount, which a caller has to ask first.
    editor.AddPayment("20260316", "30", "CASH", "4");
    EXPECT_EQ(editor.Totals().BalanceText(), "-8.35") << "an overpaid layaway shows it";
}

TEST(LayawayPaymentTest, APaymentMayExceedTheBalanceByNoMoreThanACent) {
    const LayawayEditor editor = TwentyOneSixtyFive();
    // A Notice holds the message text first and the box caption second. The balance in the text is
    // the one left after the 5.00 payment.
    const Notice refused{"Payment may not be greater than the balance of $ 16.65",
                         "Payment exceeds balance due..."};
    EXPECT_EQ(editor.CheckPaymentAmount("16.67"), refused);
    // 16.66 - 16.65 is a cent plus rounding noise.
    EXPECT_EQ(editor.CheckPaymentAmount("16.66"), refused);
    // 16.659 is 0.009 above the balance, less than a cent, so it passes even though it is greater
    // than 16.65.
    EXPECT_EQ(editor.CheckPaymentAmount("16.659"), std::nullopt);
    EXPECT_EQ(editor.CheckPaymentAmount("16.65"), std::nullopt);
    EXPECT_EQ(editor.CheckAddPayment(), std::nullopt);

    // The editor above is const, so the paying goes on in a copy. An exact payment brings the
    // balance to 0.00, and from then on CheckAddPayment refuses before an amount is even entered.
    LayawayEditor paid = editor;
    paid.AddPayment("20260314", "16.65", "CASH", "4");
    EXPECT_EQ(paid.Totals().BalanceText(), "0.00");
    EXPECT_EQ(paid.CheckAddPayment(), (Notice{"Layaway has already been paid in full", "Warning"}));
}

TEST(LayawayDeliveryTest, DeliveriesStopAtTheLayawayQuantity) {
    LayawayEditor editor;
    editor.StartNew("3", "Ann", "Exempt");
    editor.AddItem(Item("7", "3", "19.99", "7.5", "1"));
    editor.AddItem(Item("9", "1", "4.00", ""));
    // AddItem leaves the editor modified. Saved clears that mark, so the Modified checks below
    // speak about the deliveries alone.
    editor.Saved();

    // Deliver adds to what is already delivered: 1 + 3 would be 4 of 3. The refusal comes back as
    // a Notice and the line keeps its "1".
    EXPECT_EQ(editor.Deliver(0, 3),
              (Notice{"Total delivered quantity may not exceed the layaway quantity.", "Error"}));
    // Delivering zero is accepted without a notice, but it must not mark the layaway as modified,
    // or closing would ask to save nothing.
    EXPECT_EQ(editor.Deliver(0, 0), std::nullopt);
    EXPECT_EQ(editor.Current().items[0].deliveredquantity, "1");
    EXPECT_FALSE(editor.Modified()) << "a refused or empty delivery changes nothing";

    // 1 + 2 reaches exactly the 3 on layaway, which is still allowed. From here CheckDeliver
    // refuses the line, as nothing is left to hand over.
    EXPECT_EQ(editor.Deliver(0, 2), std::nullopt);
    EXPECT_EQ(editor.Current().items[0].deliveredquantity, "3");
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.CheckDeliver(0), (Notice{"This item has been fully delivered.", "Warning"}));
    const Notice delivered{"Part or all of this item quantity has already been delivered to "
                           "customer. Cannot delete delivered items.",
                           "Warning"};
    EXPECT_EQ(editor.CheckDeleteItem(0), delivered);
    // DeleteItem keeps a delivered line by itself, even when the caller ignores the notice from
    // CheckDeleteItem. Both lines are therefore still there.
    editor.DeleteItem(0);
    EXPECT_EQ(editor.Current().items.size(), 2u);

    EXPECT_EQ(editor.CheckDeleteItem(1), std::nullopt);
    editor.DeleteItem(1);
    ASSERT_EQ(editor.Current().items.size(), 1u);
    EXPECT_EQ(editor.Current().items[0].identityitemno, "7");
}

TEST(LayawayItemCheckTest, ItemThenDeliveredQuantityThenAPositiveQuantity) {
    // The cases fix the order of the checks as well as their texts. A blank delivered quantity
    // counts as 0, so "-1" fails the delivered check first (-1 is below 0), while "0" passes it
    // and is then stopped by the check for a positive quantity.
    const struct {
        const char* item;
        const char* ordered;
        const char* delivered;
        std::optional<Notice> expected;
    } cases[] = {
        {" ", "2", "", Notice{"Please select an item.", "Error"}},
        {"7", "1", "2",
         Notice{"Quantity must be greater than or equal to the delivered quantity.", "Warning"}},
        {"7", "-1", "",
         Notice{"Quantity must be greater than or equal to the delivered quantity.", "Warning"}},
        {"7", "0", "", Notice{"Quantity must be greater than 0.", "Warning"}},
        {"7", "2", "2", std::nullopt},
        {"7", "1.9", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckLayawayItem(c.item, c.ordered, c.delivered), c.expected)
            << c.item << " " << c.ordered << " " << c.delivered;
    }
}

// Adds layaway helpers to the shop fixture, whose stock starts at 10 for item 7 and 3 for item 9.
// The expected stock figures below are those numbers less the delivered units.
class LayawayStoreTest : public testing::ShopTest {
protected:
    // A layaway for customer 3 of 2 WIDGETs (1 delivered) and 1 PLAIN, with a
    // payment and a deleted payment.
    Layaway NewLayaway() {
        Layaway layaway;
        layaway.customer_number = "3";
        layaway.customer_first_name = "Ann";
        layaway.customer_last_name = "Exempt";
        layaway.items = {Item("7", "2", "19.99", "7.5", "1"), Item("9", "1", "4.00", "")};
        // The fields of a payment are date, amount, type, employee and the active flag. The two
        // payments have different employees, so a save that wrote its own employee number to both
        // would be caught.
        layaway.payments = {{"20260301", "10.00", "CASH", "4", "Y"},
                            {"20260302", "3.00", "CHECK", "5", "N"}};
        return layaway;
    }
    // A new saver is made for each call, so nothing is carried in memory from one save to the
    // next; what was stored before has to be found in the tables. The layaway is passed by
    // reference because a first save writes the issued number into it.
    LayawaySaver::Result Save(Layaway& layaway, const char* today = "20260310") {
        return LayawaySaver(connection_, "4", today).Save(layaway);
    }
    // Reads the whole table, not one layaway, so rows left behind or rows of another layaway show
    // up in the comparisons.
    std::vector<Row> Items() {
        return Rows("layaway", {"identitylayawayno", "identityitemno", "identitycustomerno",
                                "description", "sdate", "quantity", "unitprice", "taxrate",
                                "enteredbyemployeeno", "delivered", "deliveredquantity",
                                "deliveredbyemployeeno"});
    }
    std::vector<Row> Payments() {
        return Rows("layaway_payments",
                    {"identitylayawayno", "identityemployeeno", "identitycustomerno", "sdate",
                     "paymentamount", "paymenttype", "note", "active"});
    }
};

TEST_F(LayawayStoreTest, AFirstSaveStoresHeaderLinesAndPaymentsAndTheLoadReadsThemBack) {
    Layaway layaway = NewLayaway();
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(layaway.number, "1");

    EXPECT_EQ(Rows("layaway_header", {"identitylayawayno", "identitycustomerno", "customerfname",
                                      "customerlname", "active"}),
              (std::vector<Row>{{{"identitylayawayno", "1"}, {"identitycustomerno", "3"},
                                 {"customerfname", "Ann"}, {"customerlname", "Exempt"},
                                 {"active", "Y"}}}));
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    // The delivered flag stays "N" while 1 of 2 units is delivered. The row takes its date and
    // both employee numbers from the saver, not from the item.
    EXPECT_EQ(items[0], (Row{{"identitylayawayno", "1"}, {"identityitemno", "7"},
                             {"identitycustomerno", "3"}, {"description", "ITEM 7"},
                             {"sdate", "20260310"}, {"quantity", "2"}, {"unitprice", "19.99"},
                             {"taxrate", "7.5"}, {"enteredbyemployeeno", "4"},
                             {"delivered", "N"}, {"deliveredquantity", "1"},
                             {"deliveredbyemployeeno", "4"}}));
    EXPECT_EQ(items[1].at("identityitemno"), "9");
    // A blank delivered quantity is stored blank, not as "0", which lets the loaded items compare
    // equal to the ones saved.
    EXPECT_EQ(items[1].at("deliveredquantity"), "");
    EXPECT_EQ(Payments(),
              (std::vector<Row>{{{"identitylayawayno", "1"}, {"identityemployeeno", "4"},
                                 {"identitycustomerno", "3"}, {"sdate", "20260301"},
                                 {"paymentamount", "10.00"}, {"paymenttype", "CASH"},
                                 {"note", ""}, {"active", "Y"}},
                                {{"identitylayawayno", "1"}, {"identityemployeeno", "5"},
                                 {"identitycustomerno", "3"}, {"sdate", "20260302"},
                                 {"paymentamount", "3.00"}, {"paymenttype", "CHECK"},
                                 {"note", ""}, {"active", "N"}}}));
    EXPECT_EQ(Stock("7"), "9") << "the delivered unit left the stock";
    EXPECT_EQ(Stock("9"), "3");

    // The comparison covers whole items and payments, so a field lost or reformatted between
    // writing and reading makes it fail. The deleted payment has to come back as well.
    const auto loaded = LoadLayaway(connection_, "1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->items, layaway.items);
    EXPECT_EQ(loaded->payments, layaway.payments);
    EXPECT_EQ(loaded->CustomerName(), "Ann Exempt");
    EXPECT_EQ(loaded->customer_number, "3");
    EXPECT_FALSE(LoadLayaway(connection_, "2")) << "a layaway without lines is not shown";

    // A layaway without items is turned down before a header is written, so the count stays at the
    // one header stored above.
    Layaway empty;
    EXPECT_EQ(Save(empty), LayawaySaver::Result::kNoItems);
    EXPECT_EQ(Count("layaway_header"), 1u);
}

TEST_F(LayawayStoreTest, SavingAgainRedatesAndRewritesTheRowsInListOrderAndKeepsTheHeader) {
    Layaway layaway = NewLayaway();
    layaway.items.push_back(Item("8", "4", "12.49", "8.25"));
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    // This row is written straight into the table, so its 5 delivered units move no stock. It must
    // outlive the next save, which may touch only rows of its own layaway number.
    AddRow("layaway", {{"identitylayawayno", "99"}, {"identityitemno", "7"},
                       {"deliveredquantity", "5"}});  // another layaway's line

    // The undelivered PLAIN line goes; the GADGET moves up.
    layaway.items.erase(layaway.items.begin() + 1);
    layaway.payments[0].active = "N";
    // The later date shows that the rows are written again and not just left in place. Three
    // stored lines become two, so one row has to disappear; with the line of layaway 99 the table
    // then holds three.
    ASSERT_EQ(Save(layaway, "20260320"), LayawaySaver::Result::kStored);

    const auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].at("identityitemno"), "7");
    EXPECT_EQ(items[1].at("identityitemno"), "8");
    EXPECT_EQ(items[1].at("description"), "ITEM 8");
    EXPECT_EQ(items[1].at("quantity"), "4");
    for (int i : {0, 1}) EXPECT_EQ(items[i].at("sdate"), "20260320");
    EXPECT_EQ(items[2].at("identitylayawayno"), "99");
    EXPECT_EQ(Payments()[0].at("active"), "N");
    EXPECT_EQ(Count("layaway_header"), 1u);
    EXPECT_EQ(Value("layaway_header", "identitylayawayno", "1", "customerlname"), "Exempt");
    // The key counter still stands at 1: a layaway that has a number keeps it, and a second save
    // asks for no new one.
    EXPECT_EQ(Value("identitykeys", "keyname", "IDENTITYLAYAWAYNO", "keyvalue"), "1");

    // Lines added back take new rows.
    layaway.items.push_back(Item("9", "1", "4.00", ""));
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(LoadLayaway(connection_, "1")->items, layaway.items);
}

TEST_F(LayawayStoreTest, DeliveriesLowerTheStockOnceAcrossSavesAndRebuildAgrees) {
    Layaway layaway = NewLayaway();
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(Stock("7"), "9");
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(Stock("7"), "9") << "saving again moves nothing";

    // The stored delivered quantities are 1 and blank, so this save has to move only the
    // differences: item 7 goes from 9 to 8 and item 9 from 3 to 2.
    layaway.items[0].deliveredquantity = "2";
    layaway.items[1].deliveredquantity = "1";
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(Stock("7"), "8");
    EXPECT_EQ(Stock("9"), "2");

    // A second layaway line of the same item counts on its own.
    layaway.items.push_back(Item("7", "1", "19.99", "7.5", "1"));
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(Stock("7"), "7");

    // Rebuilt from history, with the fixture's stock as the initial one.
    for (const char* item : {"7", "9"}) {
        model::ScopedRecordset row(connection_);
        ASSERT_TRUE(row.Filter("identityitemno", "=", item));
        ASSERT_TRUE(row.Open("inventory"));
        ASSERT_TRUE(row.MoveFirst());
        ASSERT_TRUE(row.Set("initialinventory", item == std::string("7") ? "10" : "3"));
        ASSERT_TRUE(row.Update());
    }
    // The rebuild has to reach the same figures by its own route: 10 - 3 is 7 for item 7, and 3 -
    // 1 is 2 for item 9.
    EXPECT_EQ(backoffice::RebuildInventory(connection_), 0);
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("9"), "2");
}

// The writes of a save, one of which is made to fail.
enum class Failing { kNumber, kHeader, kItems, kPayments, kFirstStock, kSecondStock };

// Runs the real save and breaks it at one chosen write. Each override either reports failure or
// hands over to LayawaySaver, so the steps before the failure have really taken place and have to
// be undone.
class FailingSaver : public LayawaySaver {
public:
    FailingSaver(dbaccess::DatabaseConnection& connection, Failing failing)
        : LayawaySaver(connection, "4", "20260320"), failing_(failing) {}

protected:
    std::optional<std::string> IssueLayawayNumber() override {
        if (failing_ == Failing::kNumber) return std::nullopt;
        return LayawaySaver::IssueLayawayNumber();
    }
    bool CommitRows(model::ScopedRecordset& rows, Commit which) override {
        if ((which == Commit::kHeader && failing_ == Failing::kHeader) ||
            (which == Commit::kItems && failing_ == Failing::kItems) ||
            (which == Commit::kPayments && failing_ == Failing::kPayments)) {
            // Half of the rows reach the table before the failure.
            rows.Update();
            return false;
        }
        return LayawaySaver::CommitRows(rows, which);
    }
    bool AdjustStock(const std::string& item, long long delta) override {
        // The call is counted before the comparison, so the first adjustment is number 1. With
        // kSecondStock the first one goes through, which leaves a real stock change to take back.
        // The count runs on over the life of the object, so one saver serves one save.
        ++stock_calls_;
        if ((failing_ == Failing::kFirstStock && stock_calls_ == 1) ||
            (failing_ == Failing::kSecondStock && stock_calls_ == 2)) {
            return false;
        }
        return LayawaySaver::AdjustStock(item, delta);
    }

private:
    Failing failing_;
    int stock_calls_ = 0;
};

class LayawayFailureTest : public LayawayStoreTest,
                           public ::testing::WithParamInterface<Failing> {};

TEST_P(LayawayFailureTest, AFailedFirstSaveLeavesNoRowsNoStockChangeAndTheLayawayNew) {
    Layaway layaway = NewLayaway();
    // Without this only item 7 would move stock, there would be no second adjustment, and the
    // kSecondStock case would store the layaway instead of failing.
    layaway.items[1].deliveredquantity = "1";  // two items to move
    FailingSaver failing(connection_, GetParam());
    ASSERT_EQ(failing.Save(layaway), LayawaySaver::Result::kFailed);
    // A failed first save must leave the layaway without a number. If one stayed, the next save
    // would treat it as stored and look for rows that do not exist.
    EXPECT_TRUE(layaway.IsNew());
    EXPECT_EQ(Count("layaway_header") + Count("layaway") + Count("layaway_payments"), 0u);
    EXPECT_EQ(Stock("7"), "10");
    EXPECT_EQ(Stock("9"), "3");

    // The same object is saved again with a working saver. The header is compared with
    // layaway.number and not with a literal, so the test does not depend on whether the failed
    // attempt used up a number.
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    EXPECT_EQ(Rows("layaway_header", {"identitylayawayno"}),
              (std::vector<Row>{{{"identitylayawayno", layaway.number}}}));
    EXPECT_EQ(Count("layaway"), 2u);
    EXPECT_EQ(Count("layaway_payments"), 2u);
    EXPECT_EQ(Stock("7"), "9");
    EXPECT_EQ(Stock("9"), "2");
}

// A class of its own lets the later-save tests be instantiated with a shorter list of failures
// than the first-save tests.
class LayawayLaterFailureTest : public LayawayFailureTest {};

TEST_P(LayawayLaterFailureTest, AFailedLaterSavePutsTheStoredRowsAndStockBack) {
    Layaway layaway = NewLayaway();
    ASSERT_EQ(Save(layaway), LayawaySaver::Result::kStored);
    const auto items = Items();
    const auto payments = Payments();

    Layaway changed = layaway;
    // The change removes a line, raises a delivery, and ends with three lines where two are
    // stored. Item 7 has one more unit delivered and item 9 two, so two stock adjustments take
    // place, as kSecondStock needs.
    changed.items.erase(changed.items.begin() + 1);
    changed.items[0].deliveredquantity = "2";
    changed.items.push_back(Item("9", "2", "4.00", "", "2"));
    changed.items.push_back(Item("8", "1", "12.49", "8.25"));
    changed.payments.push_back({"20260320", "1.00", "CASH", "4", "Y"});
    FailingSaver failing(connection_, GetParam());
    ASSERT_EQ(failing.Save(changed), LayawaySaver::Result::kFailed);
    // The whole rows are compared, dates included. The failing saver writes 20260320 over the
    // stored 20260310, so even a row that was merely redated would show.
    EXPECT_EQ(Items(), items);
    EXPECT_EQ(Payments(), payments);
    EXPECT_EQ(Stock("7"), "9");
    EXPECT_EQ(Stock("9"), "3");

    // Saving the same changes again must work from the restored rows: 10 - 2 leaves 8 of item 7,
    // and 3 - 2 leaves 1 of item 9.
    ASSERT_EQ(Save(changed), LayawaySaver::Result::kStored);
    EXPECT_EQ(LoadLayaway(connection_, layaway.number)->items, changed.items);
    EXPECT_EQ(Stock("7"), "8");
    EXPECT_EQ(Stock("9"), "1");
}

INSTANTIATE_TEST_SUITE_P(EachWrite, LayawayFailureTest,
                         ::testing::Values(Failing::kNumber, Failing::kHeader, Failing::kItems,
                                           Failing::kPayments, Failing::kFirstStock,
                                           Failing::kSecondStock));
// A stored layaway issues no number and writes no header.
INSTANTIATE_TEST_SUITE_P(EachWrite, LayawayLaterFailureTest,
                         ::testing::Values(Failing::kItems, Failing::kPayments,
                                           Failing::kFirstStock, Failing::kSecondStock));

}  // namespace
}  // namespace varnly::sales
