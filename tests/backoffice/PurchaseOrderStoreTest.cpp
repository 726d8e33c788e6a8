// Storing purchase orders and receiving goods, without widgets.

#include "backoffice/PurchaseOrderStore.h"

#include <gtest/gtest.h>

#include "backoffice/InventoryRebuild.h"
#include "backoffice/PurchaseOrderProposal.h"
#include "sales/SaleSaver.h"
#include "tests/sales/SalesTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::backoffice {
namespace {

using Row = std::map<std::string, std::string>;

// The date of saving. It differs from the 20261201 that NewOrder puts on the order, so a test can
// tell which of the two dates a row received.
constexpr const char* kToday = "20261215";

// A line as the caller would enter it, with an empty description and "0" for both tax group and
// tax rate. Descriptions seen after an Open therefore come from the item and not from here.
PurchaseOrderLine Line(std::string item, std::string ordered, std::string received,
                       std::string cost) {
    return PurchaseOrderLine{std::move(item), "", std::move(ordered), std::move(received),
                             std::move(cost), "0", "0"};
}

// The shop of the sales tests (items 7 WIDGET, 10 in stock; 8 GADGET, 5; 9
// PLAIN, 3) and supplier 5, who sells item 7 at 2.00.
class PurchaseOrderStoreTest : public sales::testing::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        AddRow("suppliers", {{"identitysupplierno", "5"}, {"suppliername", "ACME"},
                             {"Active", "Y"}});
        AddRow("item_suppliers", {{"identityitemno", "7"}, {"identitysupplierno", "5"},
                                  {"price", "2.00"}, {"discontinued", "N"}});
    }

    // The order number stays empty, which is how Save recognises an order that still needs one.
    static PurchaseOrder NewOrder(std::vector<PurchaseOrderLine> lines) {
        PurchaseOrder order;
        order.order_date = "20261201";
        order.supplier_number = "5";
        order.lines = std::move(lines);
        return order;
    }

    // Every purchases row as "item quantity@cost date order".
    std::vector<std::string> Purchases() {
        std::vector<std::string> rows;
        for (const Row& row : Rows("purchases", {"identityitemno", "quantity", "unitcost", "sdate",
                                                 "identityorderno", "identitysupplierno"})) {
            rows.push_back(row.at("identityitemno") + " " + row.at("quantity") + "@" +
                           row.at("unitcost") + " " + row.at("sdate") + " #" +
                           row.at("identityorderno") + " s" + row.at("identitysupplierno"));
        }
        return rows;
    }

    // What a failed save must leave as it found it.
    struct Snapshot {
        // Covers the tables a save writes to plus the stock of the three shop items. A write added
        // to Save needs its columns here too, or a half-finished save could pass unnoticed.
        std::vector<Row> headers, lines, vendors, purchases;
        std::vector<std::string> stock;
        // Compares member by member, so row order counts as well as content.
        bool operator==(const Snapshot&) const = default;
    };
    // Reads from the database every time, so two calls around a save show what really changed
    // there.
    Snapshot Take() {
        return Snapshot{
            Rows("purchase_order_header", {"identityorderno", "shipcode"}),
            Rows("purchase_order", {"identityorderno", "identityitemno", "orderquantity",
                                    "receivedquantity", "unitprice", "receivedinfull"}),
            Rows("item_suppliers", {"identityitemno", "price"}),
            Rows("purchases", {"identityitemno", "quantity"}),
            {Stock("7"), Stock("8"), Stock("9")}};
    }
};

TEST_F(PurchaseOrderStoreTest, NewOrderStoresItsRowsAndReceivesGoods) {
    // One line of each kind: received in full, received in part (3 of 4), and not received at all.
    PurchaseOrder order = NewOrder({Line("7", "5", "5", "2.50"), Line("8", "4", "3", "1.25"),
                                    Line("9", "2", "0", "0.75")});
    PurchaseOrderStore store(connection_, "4");
    ASSERT_EQ(store.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    // Save writes the issued number back into the caller's order, which makes the next Save of it
    // an update.
    EXPECT_EQ(order.order_number, "1");
    // The order stays open and editable after saving, so the user can go on working on it.
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.IsReadOnly());

    const auto headers = Rows("purchase_order_header",
                              {"identityorderno", "identitysupplierno", "identityemployeeno",
                               "sdate", "paymenttype", "paymentexpdate", "Active"});
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0], (Row{{"identityorderno", "1"}, {"identitysupplierno", "5"},
                               {"identityemployeeno", "4"}, {"sdate", "20261201"},
                               {"paymenttype", ""}, {"paymentexpdate", ""}, {"Active", ""}}));
    const auto lines = Rows("purchase_order", {"identityorderno", "identitysupplierno", "sdate",
                                               "identityemployeeno", "identityitemno",
                                               "orderquantity", "receivedquantity", "unitprice",
                                               "receivedinfull", "deleted"});
    ASSERT_EQ(lines.size(), 3u);
    // The line repeats the header's supplier, date and employee. The sdate here is the order date,
    // not the day of saving.
    EXPECT_EQ(lines[0], (Row{{"identityorderno", "1"}, {"identitysupplierno", "5"},
                             {"sdate", "20261201"}, {"identityemployeeno", "4"},
                             {"identityitemno", "7"}, {"orderquantity", "5"},
                             {"receivedquantity", "5"}, {"unitprice", "2.50"},
                             {"receivedinfull", "Y"}, {"deleted", ""}}));
    EXPECT_EQ(lines[1].at("receivedinfull"), "N");  // 3 of 4
    EXPECT_EQ(lines[2].at("receivedinfull"), "N");

    // Received quantities are added to the shop's stock: 10 + 5, 5 + 3 and 3 + 0.
    EXPECT_EQ(Stock("7"), "15");
    EXPECT_EQ(Stock("8"), "8");
    EXPECT_EQ(Stock("9"), "3");
    // Goods are dated with the day of the save. Item 9 has no row because nothing of it arrived.
    EXPECT_EQ(Purchases(), (std::vector<std::string>{"7 5@2.50 20261215 #1 s5",
                                                     "8 3@1.25 20261215 #1 s5"}));
    // The vendor's row gets the price paid; a missing one is added; nothing
    // received, no price.
    EXPECT_EQ(Rows("item_suppliers", {"identityitemno", "identitysupplierno", "price",
                                      "discontinued"}),
              (std::vector<Row>{{{"identityitemno", "7"}, {"identitysupplierno", "5"},
                                 {"price", "2.50"}, {"discontinued", "N"}},
                                {{"identityitemno", "8"}, {"identitysupplierno", "5"},
                                 {"price", "1.25"}, {"discontinued", "N"}}}));
}

TEST_F(PurchaseOrderStoreTest, ResavingMovesStockByTheChangeAndRecordsIt) {
    // Item 7 starts with all 6 received and item 8 with none, so that the later save can lower one
    // and raise the other.
    PurchaseOrder order = NewOrder({Line("7", "6", "6", "2.00"), Line("8", "2", "0", "1.00")});
    PurchaseOrderStore store(connection_, "4");
    ASSERT_EQ(store.Save(order, "20261201"), PurchaseOrderStore::SaveResult::kSaved);
    ASSERT_EQ(Stock("7"), "16");

    // Saving again without a change moves nothing and records nothing.
    ASSERT_EQ(store.Save(order, "20261202"), PurchaseOrderStore::SaveResult::kSaved);
    // Save compares received quantities with the stored ones; the difference is 0, so the stock
    // stays at 10 + 6 = 16 and no purchases row is added.
    EXPECT_EQ(Stock("7"), "16");
    EXPECT_EQ(Purchases().size(), 1u);

    // Another session finds the order and lowers 6 to 4, receives 2 of item 8.
    store.Close();
    PurchaseOrder found;
    PurchaseOrderStore other(connection_, "9");
    // Succeeds as editable because the first store closed the order just before.
    ASSERT_EQ(other.Open("1", found), PurchaseOrderStore::OpenResult::kEditable);
    ASSERT_EQ(found.lines.size(), 2u);
    // Open fills in the item's description, which Line had left empty.
    EXPECT_EQ(found.lines[0].description, "WIDGET");
    EXPECT_EQ(found.order_date, "20261201");
    found.lines[0].received_quantity = "4";
    found.lines[1].received_quantity = "2";
    ASSERT_EQ(other.Save(found, "20261203"), PurchaseOrderStore::SaveResult::kSaved);
    // Only the differences are applied: item 7 goes 16 + (4 - 6) = 14, item 8 goes 5 + (2 - 0) =
    // 7.
    EXPECT_EQ(Stock("7"), "14");
    EXPECT_EQ(Stock("8"), "7");
    // Purchases are a running history. The first receipt stays as it was, and lowering 6 to 4 adds
    // a row of -2 under the date of the later save.
    EXPECT_EQ(Purchases(), (std::vector<std::string>{"7 6@2.00 20261201 #1 s5",
                                                     "7 -2@2.00 20261203 #1 s5",
                                                     "8 2@1.00 20261203 #1 s5"}));
    // The row now carries the employee who saved last.
    EXPECT_EQ(Value("purchase_order", "identityitemno", "7", "identityemployeeno"), "9");
    // 4 of 6 is no longer the full quantity, so the flag goes back from Y to N.
    EXPECT_EQ(Value("purchase_order", "identityitemno", "7", "receivedinfull"), "N");
}

TEST_F(PurchaseOrderStoreTest, FewerLinesDeleteTheSurplusRowsAndTakeBackTheirGoods) {
    PurchaseOrder order = NewOrder({Line("7", "1", "1", "2.00"), Line("8", "1", "1", "1.00"),
                                    Line("9", "1", "1", "0.50")});
    PurchaseOrderStore store(connection_, "4");
    ASSERT_EQ(store.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    order.lines.erase(order.lines.begin());  // item 8 now sits on the first row
    // Removes item 9 as well, leaving one line for three stored rows. The save has to reuse one
    // row and delete two.
    order.lines.pop_back();
    ASSERT_EQ(store.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    const auto lines = Rows("purchase_order", {"identityitemno"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("identityitemno"), "8");
    // Stock is settled by item and not by row position. Items 7 and 9 give back the 1 they
    // received (11 - 1 = 10 and 4 - 1 = 3), while item 8 keeps its 6 although its line moved to
    // another row.
    EXPECT_EQ(Stock("7"), "10");
    EXPECT_EQ(Stock("8"), "6");
    EXPECT_EQ(Stock("9"), "3");
}

TEST_F(PurchaseOrderStoreTest, WhatCannotBeSavedOrOpenedSaysWhy) {
    PurchaseOrderStore store(connection_, "4");
    PurchaseOrder empty = NewOrder({});
    // An order without lines is not an error: nothing is written and the result says so.
    EXPECT_EQ(store.Save(empty, kToday), PurchaseOrderStore::SaveResult::kNothingToSave);

    PurchaseOrder unopened = NewOrder({Line("7", "1", "1", "2.00")});
    // A number on an order this store has not opened. Save refuses it, because it cannot tell what
    // the stored rows held and so cannot work out the stock changes.
    unopened.order_number = "3";
    EXPECT_EQ(store.Save(unopened, kToday), PurchaseOrderStore::SaveResult::kFailed);
    EXPECT_EQ(store.Failure()->text,
              "Cannot save current invoice...Please click on New or Edit Invoice first!");
    EXPECT_EQ(store.Failure()->caption, "Database error");

    // Two broken orders: number 3 has a header but no lines, number 4 has a line but no header.
    AddRow("purchase_order_header",
           {{"identityorderno", "3"}, {"identitysupplierno", "5"}, {"sdate", "20261201"}});
    AddRow("purchase_order",
           {{"identityorderno", "4"}, {"identityitemno", "7"}, {"sdate", "20261201"}});
    PurchaseOrder found;
    struct Case {
        const char* number;
        const char* text;
    };
    for (const Case& c : {Case{"3", "Error retrieving invoice (4)"},  // no lines
                          Case{"4", "Error retrieving order (1)"}}) {  // no header
        // The two causes are told apart by the number in the message, and neither leaves the store
        // open.
        EXPECT_EQ(store.Open(c.number, found), PurchaseOrderStore::OpenResult::kFailed);
        EXPECT_EQ(store.Failure()->text, c.text);
        EXPECT_EQ(store.Failure()->caption, "Error");
        EXPECT_FALSE(store.IsOpen());
    }
    EXPECT_EQ(Count("purchases"), 0u);
}

TEST_F(PurchaseOrderStoreTest, ProposesItemsBelowMinimum) {
    // An item is proposed when stock plus quantity already on order is below the minimum of 10,
    // and the amount is minimum - stock - on order + reorder level. That gives 10 - 4 - 0 + 5 = 11
    // and 10 - 4 - 3 + 5 = 8. A stock of 10, or 4 with 6 on order, reaches the minimum and is left
    // out.
    struct Case {
        const char* current;
        const char* ordered;
        const char* proposed;  // nullptr: not proposed
    };
    for (const Case& c : {Case{"4", "0", "11"}, Case{"10", "0", nullptr},
                          Case{"4", "3", "8"}, Case{"4", "6", nullptr}}) {
        // Rewrites item 7 for each case. The filter is set before the recordset is opened, and
        // MoveFirst puts it on the row that Set and Update change.
        model::ScopedRecordset item(connection_);
        ASSERT_TRUE(item.Filter("identityitemno", "=", "7"));
        ASSERT_TRUE(item.Open("inventory"));
        ASSERT_TRUE(item.MoveFirst());
        ASSERT_TRUE(item.Set("minquantity", "10"));
        ASSERT_TRUE(item.Set("reorderlevel_aboveminimum", "5"));
        ASSERT_TRUE(item.Set("currentinventory", c.current));
        ASSERT_TRUE(item.Set("orderedinventory", c.ordered));
        // The values have to be in the table before ProposeBelowMinimum runs, as it does its own
        // reading through the connection.
        ASSERT_TRUE(item.Update());

        const BelowMinimumProposal proposal = ProposeBelowMinimum(connection_, "5");
        // True even when no line is proposed. It tells a supplier whose items are all well stocked
        // from one that sells nothing, such as supplier 6 below.
        EXPECT_TRUE(proposal.supplies_items);
        if (!c.proposed) {
            EXPECT_TRUE(proposal.lines.empty()) << c.current << " " << c.ordered;
            continue;
        }
        ASSERT_EQ(proposal.lines.size(), 1u);
        const PurchaseOrderLine& line = proposal.lines[0];
        EXPECT_EQ(line.order_quantity, c.proposed);
        EXPECT_EQ(line.received_quantity, "0");
        EXPECT_EQ(line.item_number, "7");
        EXPECT_EQ(line.description, "WIDGET");
        EXPECT_EQ(line.unit_price, "2.00");
        // Tax group and rate are taken over for a proposed line, unlike the "0" that Line puts
        // into the orders built by hand.
        EXPECT_EQ(line.tax_group, "1");
        EXPECT_EQ(line.tax_rate, "7.5");
    }
    EXPECT_FALSE(ProposeBelowMinimum(connection_, "6").supplies_items);
}

TEST_F(PurchaseOrderStoreTest, RebuildInventoryCountsAGroupItemBoughtAndSold) {
    // KIT (item 20) holds two WIDGETs; the widget's history is its initial 10.
    AddRow("inventory", {{"identityitemno", "20"}, {"itemdescription", "KIT"},
                         {"groupitem", "Y"}, {"currentinventory", "0"}, {"Active", "Y"}});
    // Makes the kit a group: moving one KIT moves two of item 7.
    AddRow("inventory_groups", {{"identitygroupno", "20"}, {"identityitemno", "7"},
                                {"quantity", "2"}});
    for (const char* item : {"7", "8", "9"}) {
        model::ScopedRecordset row(connection_);
        ASSERT_TRUE(row.Filter("identityitemno", "=", item));
        ASSERT_TRUE(row.Open("inventory"));
        ASSERT_TRUE(row.MoveFirst());
        // The rebuild counts from the initial stock, so the present stock is copied there before
        // anything is bought or sold. Without that, the widget's 10 would not be part of the
        // rebuilt figure.
        ASSERT_TRUE(row.Set("initialinventory", row.Get("currentinventory")));
        ASSERT_TRUE(row.Update());
    }
    PurchaseOrder order = NewOrder({Line("20", "3", "3", "9.00")});
    PurchaseOrderStore store(connection_, "4");
    ASSERT_EQ(store.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    // Receiving 3 kits adds 3 x 2 widgets to the 10 in stock.
    EXPECT_EQ(Stock("7"), "16");

    sales::Sale sale;
    sale.order_date = kToday;
    sale.customer_number = "0";
    sale.modified = true;
    sale.lines.push_back(sales::MakeSaleLine({"20", "", "KIT", "1", "30.00", "", "", "0", ""}));
    sales::SaleSaver register_save(connection_, "4");
    // Stands in for the payment dialog and pays the full 30.00 in cash, so the sale can be stored.
    ASSERT_EQ(register_save.Save(sale, [](const sales::PaymentRequest&) {
        return std::optional<sales::Payment>(sales::Payment{"30.00", "CASH", "", ""});
    }),
              sales::SaleSaver::Result::kStored);
    // Selling one kit takes out two widgets: 16 - 2.
    EXPECT_EQ(Stock("7"), "14");

    // The rebuild must arrive at the figures that the two saves reached step by step, so a group
    // counted once, or counted as a single widget, would show here.
    EXPECT_EQ(RebuildInventory(connection_), 0);
    EXPECT_EQ(Stock("7"), "14");  // 10 + 2 x (3 bought - 1 sold)
    // The kit has no stock of its own; its movements are booked on what it holds.
    EXPECT_EQ(Stock("20"), "0");
}

// The writes of a save, one of which is made to fail.
enum class Failing { kNumber, kHeader, kLines, kPurchases, kPrices, kFirstStock, kSecondStock };

// Makes one chosen write of a save fail. It overrides the three hooks PurchaseOrderStore calls for
// its writes and, when the chosen one comes up while armed, reports failure without calling the
// base. All other calls go through, so the writes made before the failure are real and have to be
// undone.
class FailingStore : public PurchaseOrderStore {
public:
    FailingStore(dbaccess::DatabaseConnection& connection, Failing failing)
        : PurchaseOrderStore(connection, "4"), failing_(failing) {}
    // Off at first, so a test can store an order normally before it provokes a failure, and can
    // switch the failure off again to retry.
    bool armed = false;

protected:
    std::optional<std::string> IssueOrderNumber() override {
        // An empty result stands for a number that could not be issued.
        if (armed && failing_ == Failing::kNumber) return std::nullopt;
        return PurchaseOrderStore::IssueOrderNumber();
    }
    // Four of the writes come through here and are told apart by their step. Returning false skips
    // the base call, so the pending recordset is not committed.
    bool Commit(int recordset, Step step) override {
        if (armed && ((step == Step::kHeader && failing_ == Failing::kHeader) ||
                      (step == Step::kLines && failing_ == Failing::kLines) ||
                      (step == Step::kPurchases && failing_ == Failing::kPurchases) ||
                      (step == Step::kPrices && failing_ == Failing::kPrices))) {
            return false;
        }
        return PurchaseOrderStore::Commit(recordset, step);
    }
    bool AdjustStock(const std::string& item, long long delta) override {
        // Counts while armed and is not reset, so the first and second stock moves are those of
        // the first armed save. A test that armed a store twice would have to allow for that.
        if (armed) ++stock_calls_;
        if (armed && ((failing_ == Failing::kFirstStock && stock_calls_ == 1) ||
                      (failing_ == Failing::kSecondStock && stock_calls_ == 2))) {
            return false;
        }
        return PurchaseOrderStore::AdjustStock(item, delta);
    }

private:
    Failing failing_;
    int stock_calls_ = 0;
};

class PurchaseOrderFailureTest : public PurchaseOrderStoreTest,
                                 public ::testing::WithParamInterface<Failing> {};

TEST_P(PurchaseOrderFailureTest, AFailedNewOrderLeavesNothingAndCanBeSavedAgain) {
    // Both lines receive goods, which gives the two stock moves that kSecondStock needs in order
    // to fail on the second one.
    PurchaseOrder order = NewOrder({Line("7", "5", "5", "2.50"), Line("8", "4", "3", "1.25")});
    const PurchaseOrder before_save = order;
    const Snapshot before = Take();
    FailingStore failing(connection_, GetParam());
    failing.armed = true;
    ASSERT_EQ(failing.Save(order, kToday), PurchaseOrderStore::SaveResult::kFailed);
    ASSERT_TRUE(failing.Failure());
    // Failing to get a number has its own caption, spelled with a small "e"; the later writes
    // share the other one.
    EXPECT_EQ(failing.Failure()->caption,
              GetParam() == Failing::kNumber ? "Database error" : "Database Error");
    // Whichever write fails, those already done are taken back. With kSecondStock, for example,
    // the 5 added to item 7 must be gone again.
    EXPECT_TRUE(Take() == before);
    // A number left behind would make the order look like a stored one and not a new one at the
    // next Save.
    EXPECT_EQ(order.order_number, "");
    EXPECT_EQ(order.lines.size(), before_save.lines.size());

    failing.armed = false;
    // The same store and the same order are used for the retry, so this also shows that the
    // failure left no state in the store that blocks saving.
    ASSERT_EQ(failing.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    // 10 + 5, so the goods are counted once and not also for the failed attempt.
    EXPECT_EQ(Stock("7"), "15");
    EXPECT_EQ(Stock("8"), "8");
    EXPECT_EQ(Count("purchase_order"), 2u);
    EXPECT_EQ(Count("purchase_order_header"), 1u);
}

// A stored order keeps its number: every write but the number's.
class PurchaseOrderResaveFailureTest : public PurchaseOrderFailureTest {};

TEST_P(PurchaseOrderResaveFailureTest, AFailedResaveLeavesTheStoredOrderAndStock) {
    // Stored first with the failure switched off, which leaves the stock at 16, 6 and 4.
    PurchaseOrder order = NewOrder({Line("7", "6", "6", "2.00"), Line("8", "4", "1", "1.00"),
                                    Line("9", "1", "1", "0.50")});
    FailingStore failing(connection_, GetParam());
    ASSERT_EQ(failing.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
    const Snapshot before = Take();

    // The changes touch all the kinds of write at once: less of item 7 (-2), more of item 8 (+2)
    // at a new price, and item 9 removed (-1). At least two stock moves are needed for
    // kSecondStock.
    order.lines[0].received_quantity = "4";
    order.lines[1].received_quantity = "3";
    order.lines[1].unit_price = "1.10";
    order.lines.pop_back();
    failing.armed = true;
    ASSERT_EQ(failing.Save(order, "20261216"), PurchaseOrderStore::SaveResult::kFailed);
    EXPECT_EQ(failing.Failure()->caption, "Database Error");
    EXPECT_TRUE(Take() == before);
    // The order is still held for editing after the failure, so the user can correct it or try
    // again without opening it anew.
    EXPECT_TRUE(failing.IsOpen());
    EXPECT_FALSE(failing.IsReadOnly());

    failing.armed = false;
    ASSERT_EQ(failing.Save(order, "20261216"), PurchaseOrderStore::SaveResult::kSaved);
    // Reached from the stored state: 16 - 2 = 14, 6 + 2 = 8 and 4 - 1 = 3.
    EXPECT_EQ(Stock("7"), "14");
    EXPECT_EQ(Stock("8"), "8");
    EXPECT_EQ(Stock("9"), "3");
    EXPECT_EQ(Count("purchase_order"), 2u);
    // The vendor's price follows the cost on the line with the newly received goods.
    EXPECT_EQ(Value("item_suppliers", "identityitemno", "8", "price"), "1.10");
}

// Runs the new-order test once for each value of Failing. A value added to the enum has to be
// listed here to be tested.
INSTANTIATE_TEST_SUITE_P(EachWrite, PurchaseOrderFailureTest,
                         ::testing::Values(Failing::kNumber, Failing::kHeader, Failing::kLines,
                                           Failing::kPurchases, Failing::kPrices,
                                           Failing::kFirstStock, Failing::kSecondStock));
// A derived fixture does not take over its base's values, so the list is given again, without
// kNumber.
INSTANTIATE_TEST_SUITE_P(EachWrite, PurchaseOrderResaveFailureTest,
                         ::testing::Values(Failing::kHeader, Failing::kLines, Failing::kPurchases,
                                           Failing::kPrices, Failing::kFirstStock,
                                           Failing::kSecondStock));

// Two users on one database server.
class SharedPurchaseOrderTest : public PurchaseOrderStoreTest {
protected:
    // The order is stored over the direct connection and closed, then the connection is dropped
    // before the server opens the same database. Tests start with connection_ disconnected and
    // make their own connections through Connect.
    void SetUp() override {
        PurchaseOrderStoreTest::SetUp();
        PurchaseOrder order = NewOrder({Line("7", "6", "6", "2.00")});
        PurchaseOrderStore store(connection_, "4");
        ASSERT_EQ(store.Save(order, kToday), PurchaseOrderStore::SaveResult::kSaved);
        store.Close();
        connection_.Disconnect();
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
    }
    // The base fixture cleans up through connection_, so it is connected again first. The server
    // must still be running at this point.
    void TearDown() override {
        ASSERT_TRUE(Connect(connection_));
        PurchaseOrderStoreTest::TearDown();
    }
    // Goes through the server started in SetUp, on the port it reported. CreateSocketWindow
    // returns 1 when the connection succeeded.
    bool Connect(dbaccess::DatabaseConnection& connection) {
        return connection.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()) == 1;
    }

    // A member, so the server lives for the whole test, including TearDown, which still connects
    // to it.
    server::testing::ServerProcess server_;
};

TEST_F(SharedPurchaseOrderTest, ASecondUserGetsTheOpenOrderReadOnly) {
    // Each user needs a connection of their own, since the lock of one has to be seen from the
    // other.
    dbaccess::DatabaseConnection first_connection, second_connection;
    ASSERT_TRUE(Connect(first_connection));
    ASSERT_TRUE(Connect(second_connection));
    PurchaseOrderStore first(first_connection, "4");
    PurchaseOrderStore second(second_connection, "9");
    PurchaseOrder mine, theirs;
    ASSERT_EQ(first.Open("1", mine), PurchaseOrderStore::OpenResult::kEditable);
    // Read-only is not a failure: the order is filled in all the same, and Failure() carries the
    // warning to show.
    ASSERT_EQ(second.Open("1", theirs), PurchaseOrderStore::OpenResult::kReadOnly);
    EXPECT_EQ(second.Failure()->text, "Cannot lock order, will be open in read-only mode.");
    EXPECT_EQ(second.Failure()->caption, "Warning");
    EXPECT_TRUE(second.IsReadOnly());
    ASSERT_EQ(theirs.lines.size(), 1u);
    theirs.lines[0].received_quantity = "1";
    // Even a changed order is not written by a read-only store, and the caller hears that there
    // was nothing to save.
    EXPECT_EQ(second.Save(theirs, kToday), PurchaseOrderStore::SaveResult::kNothingToSave);

    // The first user's save keeps the order; closing it frees it.
    mine.lines[0].received_quantity = "5";
    ASSERT_EQ(first.Save(mine, kToday), PurchaseOrderStore::SaveResult::kSaved);
    EXPECT_FALSE(first.IsReadOnly());
    // The second store tries again after the save and is still refused, because saving does not
    // give up the lock.
    EXPECT_EQ(second.Open("1", theirs), PurchaseOrderStore::OpenResult::kReadOnly);
    first.Close();
    EXPECT_EQ(second.Open("1", theirs), PurchaseOrderStore::OpenResult::kEditable);
    // The new Open reads the first user's saved 5, neither the 6 stored in SetUp nor the 1 typed
    // into the read-only copy.
    EXPECT_EQ(theirs.lines[0].received_quantity, "5");
    // Closed while its connection is still up, so the order can be released before the disconnect.
    second.Close();
    first_connection.Disconnect();
    second_connection.Disconnect();
    connection_.Disconnect();
}

}  // namespace
}  // namespace varnly::backoffice
