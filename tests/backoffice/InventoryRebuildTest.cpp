// Rebuild Inventory over history rows written the way receiving, the
// register and returns store them.

#include <gtest/gtest.h>

#include "backoffice/InventoryRebuild.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::backoffice {
namespace {

// Writes history rows for deliveries, sales, returns and layaways, runs RebuildInventory and
// compares the stock it leaves on each item. The rebuilt figure starts from the initial stock and
// applies the history; the old current stock plays no part, so many items start with a
// deliberately wrong one. A group item keeps its own stock, and its sales and returns are charged
// to its components instead. Some tests run the rebuild twice, since a repeated run must give the
// same result.
class InventoryRebuildTest : public model::testing::RetailDatabaseTest {
protected:
    // Initial and current stock are given separately, so a test can start from a current figure
    // that does not fit the history.
    void Item(const char* number, const char* initial, const char* current,
              const char* group = "N") {
        AddRow("inventory", {{"identityitemno", number},
                             {"itemdescription", std::string("ITEM ") + number},
                             {"initialinventory", initial},
                             {"currentinventory", current},
                             {"groupitem", group}});
    }
    // Each order is received in full: the ordered and the received quantity are the same.
    void Received(const char* order, const char* item, const char* quantity) {
        AddRow("purchase_order", {{"identityorderno", order}, {"identityitemno", item},
                                  {"sdate", "20240105"}, {"orderquantity", quantity},
                                  {"receivedquantity", quantity}, {"receivedinfull", "Y"},
                                  {"unitprice", "2.00"}, {"deleted", "N"}});
    }
    // The price and total are fixed whatever the quantity, because the tests look only at
    // quantities.
    void Sold(const char* invoice, const char* item, const char* quantity) {
        AddRow("invoice_detail", {{"identityinvoiceno", invoice}, {"identityitemno", item},
                                  {"sdate", "20240106"}, {"orderquantity", quantity},
                                  {"unitprice", "5.00"}, {"itemtotal", "15.00"},
                                  {"deleted", "N"}});
    }
    void Returned(const char* item, const char* quantity) {
        AddRow("returns", {{"identityreturnno", "1"}, {"identityinvoiceno", "1"},
                           {"identityitemno", item}, {"sdate", "20240107"},
                           {"returnedquantity", quantity}, {"unitprice", "5.00"}});
    }
    std::string Stock(const char* item) {
        return Value("inventory", "identityitemno", item, "currentinventory");
    }
};

TEST_F(InventoryRebuildTest, StockIsInitialPlusReceivedMinusSoldPlusReturned) {
    // 10 initial + 2 + 3 received - 3 sold + 1 returned = 13, whatever the 99 says.
    Item("1", "10", "99");
    Received("1", "1", "2");
    Received("2", "1", "3");
    Sold("1", "1", "3");
    Returned("1", "1");
    Item("2", "7", "3");  // no history at all
    Item("3", "4", "4");  // already right

    EXPECT_EQ(RebuildInventory(connection_), 0);
    EXPECT_EQ(Stock("1"), "13");
    EXPECT_EQ(Stock("2"), "7");
    EXPECT_EQ(Stock("3"), "4");
    EXPECT_EQ(RebuildInventory(connection_), 0);
    EXPECT_EQ(Stock("1"), "13") << "a second run finds nothing to change";
}

TEST_F(InventoryRebuildTest, GroupSalesMoveTheComponentsAndNotTheGroup) {
    Item("1", "20", "0");
    Item("2", "10", "0");
    // The group's own stock, typed when it was added, never moves: it must
    // not be taken for what the components were already moved by.
    Item("9", "5", "5", "Y");
    // One kit takes two of item 1 and one of item 2. Three kits sold and one returned make two
    // gone, so item 1 falls by 4 and item 2 by 2, from 10 to 8.
    AddRow("inventory_groups", {{"identitygroupno", "9"}, {"identityitemno", "1"}, {"quantity", "2"}});
    AddRow("inventory_groups", {{"identitygroupno", "9"}, {"identityitemno", "2"}, {"quantity", "1"}});
    Sold("5", "9", "3");
    Returned("9", "1");
    AddRow("purchases", {{"sdate", "20240101"}, {"identityitemno", "9"}, {"quantity", "0"}});

    // The second run starts with the components already at 16 and 8. Taking the sales off the
    // current stock again would give 12 and 6.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(RebuildInventory(connection_), 0);
        EXPECT_EQ(Stock("1"), "16") << "20 - 2 x (3 - 1), run " << run;
        EXPECT_EQ(Stock("2"), "8") << "run " << run;
        EXPECT_EQ(Stock("9"), "5") << "run " << run;
    }

    // The history of the group itself still reports its own sales and returns, although they do
    // not change its stock.
    const StockHistory history = ReadStockHistory(connection_, "9", true);
    EXPECT_EQ(history.sold, 3);
    EXPECT_EQ(history.returned, 1);
    EXPECT_EQ(history.received, 0);
}

TEST_F(InventoryRebuildTest, GoodsDeliveredOnLayawayHaveLeftTheStock) {
    Item("1", "10", "99");
    Item("2", "5", "5");
    Sold("1", "1", "2");
    // Two layaways: 1 and then 2 of item 1 handed over; item 2 not yet.
    AddRow("layaway", {{"identitylayawayno", "1"}, {"identityitemno", "1"}, {"quantity", "3"},
                       {"deliveredquantity", "1"}});
    // Only the delivered quantity counts: the first layaway is for 3 but has handed over 1, and
    // this one has handed over both of its 2.
    AddRow("layaway", {{"identitylayawayno", "2"}, {"identityitemno", "1"}, {"quantity", "2"},
                       {"deliveredquantity", "2"}});
    // An empty delivered quantity counts as nothing handed over.
    AddRow("layaway", {{"identitylayawayno", "2"}, {"identityitemno", "2"}, {"quantity", "4"},
                       {"deliveredquantity", ""}});

    EXPECT_EQ(RebuildInventory(connection_), 0);
    EXPECT_EQ(Stock("1"), "5") << "10 - 2 sold - 3 delivered";
    EXPECT_EQ(Stock("2"), "5") << "goods on layaway stay in stock until delivered";
    // Deliveries are added up over all layaways of the item: 1 + 2 = 3.
    EXPECT_EQ(ReadStockHistory(connection_, "1", false).delivered, 3);
}

}  // namespace
}  // namespace varnly::backoffice
