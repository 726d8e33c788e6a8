// Returns and layaways stored through a real database server on loopback:
// the rows arrive whole and the stock moves once.

#include <gtest/gtest.h>

#include "sales/LayawaySaver.h"
#include "sales/ReturnSaver.h"
#include "tests/sales/SalesTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::sales {
namespace {

using Row = std::map<std::string, std::string>;

// The shop of the sales tests with sale 5 (three WIDGETs at 18.00, 3.00 off),
// served by qdmserver; connection_ is a client of it.
class ServerSaveTest : public testing::ShopTest {
protected:
    // The rows are added over the direct connection first. It is then dropped, and the same
    // connection_ object becomes a socket client, so inherited helpers such as Rows and Count read
    // through the server from then on.
    void SetUp() override {
        ShopTest::SetUp();
        AddRow("invoice_detail", {{"identityinvoiceno", "5"},
                                  {"identityitemno", "7"},
                                  {"sdate", "20261201"},
                                  {"orderquantity", "3"},
                                  {"unitprice", "18.00"},
                                  {"discountamount", "3.00"},
                                  {"taxrate", "7.5"},
                                  {"identitysalestaxno", "1"}});
        connection_.Disconnect();
        // Port 0 lets the system choose a free port, so server_.Port() has a usable value only
        // after the start has succeeded.
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
        ASSERT_EQ(connection_.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()), 1);
    }

    server::testing::ServerProcess server_;
};

TEST_F(ServerSaveTest, AReturnIsStoredWholeAndRaisesTheStock) {
    ReturnInvoice invoice;
    invoice.customer_number = "3";
    // The first line names receipt 5, which sold three WIDGETs. The second names no receipt, and
    // it must be stored with an empty invoice number instead of being refused.
    invoice.lines = {{"7", "5", "SC7", "WIDGET", "2", "18.00", "7.5", "2.00", ""},
                     {"8", "", "SC8", "GADGET", "1", "12.49", "8.25", "", ""}};
    invoice.modified = true;
    ReturnSaver saver(connection_, "4", "20261215");
    ASSERT_EQ(saver.Save(invoice), ReturnSaver::Result::kStored)
        << (saver.Failure() ? saver.Failure()->text : "");
    // Save writes the number it assigned back into the invoice.
    EXPECT_EQ(invoice.return_number, "1");

    EXPECT_EQ(
        Rows("returns_header", {"identityreturnno", "customerfname", "customerlname"}),
        (std::vector<Row>{
            {{"identityreturnno", "1"}, {"customerfname", "Ann"}, {"customerlname", "Exempt"}}}));
    // Column order does not matter in these maps, but row order does: the rows must come back in
    // the order of the invoice's lines.
    EXPECT_EQ(Rows("returns", {"identityreturnno", "identityinvoiceno", "identityitemno",
                               "returnedquantity", "unitprice", "discountamount", "sdate"}),
              (std::vector<Row>{{{"identityreturnno", "1"},
                                 {"identityinvoiceno", "5"},
                                 {"identityitemno", "7"},
                                 {"returnedquantity", "2"},
                                 {"unitprice", "18.00"},
                                 {"discountamount", "2.00"},
                                 {"sdate", "20261215"}},
                                {{"identityreturnno", "1"},
                                 {"identityinvoiceno", ""},
                                 {"identityitemno", "8"},
                                 {"returnedquantity", "1"},
                                 {"unitprice", "12.49"},
                                 {"discountamount", ""},
                                 {"sdate", "20261215"}}}));
    // Each line raises its own item: 10 + 2 = 12 and 5 + 1 = 6.
    EXPECT_EQ(Stock("7"), "12");
    EXPECT_EQ(Stock("8"), "6");

    // The receipt has one WIDGET left to give back: two more are refused
    // through the server too, and nothing moves.
    ReturnInvoice again;
    again.lines = {{"7", "5", "SC7", "WIDGET", "2", "18.00", "7.5", "2.00", ""}};
    again.modified = true;
    // A new saver and a new invoice carry nothing over from the first return, so the refusal has
    // to rest on the rows already stored: 3 sold less 2 returned leaves 1, and 2 are asked for.
    EXPECT_EQ(ReturnSaver(connection_, "4", "20261215").Save(again), ReturnSaver::Result::kFailed);
    // The two rows are those of the first return; the refused one added none.
    EXPECT_EQ(Count("returns"), 2u);
    EXPECT_EQ(Stock("7"), "12");
}

TEST_F(ServerSaveTest, ALayawayIsStoredWholeAndItsDeliveriesLeaveTheStockOnce) {
    Layaway layaway;
    layaway.customer_number = "3";
    // Three units are set aside and one of them is already delivered.
    layaway.items = {{"7", "WIDGET", "3", "1", "19.99", "7.5"}};
    layaway.payments = {{"20261215", "10.00", "CASH", "4", "Y"}};
    ASSERT_EQ(LayawaySaver(connection_, "4", "20261215").Save(layaway),
              LayawaySaver::Result::kStored);
    EXPECT_EQ(layaway.number, "1");
    EXPECT_EQ(Count("layaway_header"), 1u);
    EXPECT_EQ(Rows("layaway", {"identitylayawayno", "identityitemno", "quantity",
                               "deliveredquantity", "sdate"}),
              (std::vector<Row>{{{"identitylayawayno", "1"},
                                 {"identityitemno", "7"},
                                 {"quantity", "3"},
                                 {"deliveredquantity", "1"},
                                 {"sdate", "20261215"}}}));
    EXPECT_EQ(Rows("layaway_payments", {"identitylayawayno", "paymentamount", "active"}),
              (std::vector<Row>{
                  {{"identitylayawayno", "1"}, {"paymentamount", "10.00"}, {"active", "Y"}}}));
    // Just the delivered unit leaves the stock, 10 - 1 = 9; the two still waiting are counted in
    // it.
    EXPECT_EQ(Stock("7"), "9");

    // A later save reads the stored rows back through the server: one more
    // delivered moves one more unit, and the same save again moves nothing.
    layaway.items[0].deliveredquantity = "2";
    // The layaway keeps the number 1 from its first save, so the following saves update that
    // layaway instead of making a second one.
    layaway.payments.push_back({"20261216", "5.00", "CASH", "4", "Y"});
    // Stock moves by the delivered quantity less the one already stored. The first pass finds 2
    // against 1 and takes the stock from 9 to 8; the second finds 2 against 2 and leaves it at 8.
    for (int save = 1; save <= 2; ++save) {
        ASSERT_EQ(LayawaySaver(connection_, "4", "20261216").Save(layaway),
                  LayawaySaver::Result::kStored);
        EXPECT_EQ(Stock("7"), "8") << "save " << save;
    }
    // Three saves leave one header and two payments, so saving again neither repeats the header
    // nor stores a payment twice.
    EXPECT_EQ(Count("layaway_header"), 1u);
    EXPECT_EQ(Value("layaway", "identitylayawayno", "1", "deliveredquantity"), "2");
    EXPECT_EQ(Count("layaway_payments"), 2u);
}

}  // namespace
}  // namespace varnly::sales
