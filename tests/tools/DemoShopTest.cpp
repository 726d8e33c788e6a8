// qdmtool demo: a shop whose files verify, whose stock agrees with its history
// and whose daily report adds up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "backoffice/InventoryRebuild.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/PasswordHash.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "reports/DailyClosing.h"
#include "tests/support/TempRoot.h"
#include "tools/CommandLine.h"
#include "tools/DemoShop.h"
#include "tools/ToolCommands.h"

namespace varnly::tools {
namespace {

using model::TextToNumber;

// Every row of a table, as the values of the columns asked for.
std::vector<std::map<std::string, std::string>> AllRows(dbaccess::DatabaseConnection& connection,
                                                        const std::string& table,
                                                        const std::vector<std::string>& columns) {
    std::vector<std::map<std::string, std::string>> rows;
    model::ScopedRecordset set(connection);
    // A table that cannot be opened gives the same empty result as a table without rows, so
    // callers that need rows must check for them.
    if (!set.Open(table)) return rows;
    for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
        // The row is added before its columns are read, so an empty column list still gives one
        // entry per record. The count of documents further down relies on this.
        auto& row = rows.emplace_back();
        for (const std::string& column : columns) row[column] = set.Get(column);
    }
    return rows;
}

// Maps item number to stock as stored text. Comparing two such maps ignores the order of the rows
// but is exact on the text: "5" and "5.00" would differ.
std::map<std::string, std::string> Stock(dbaccess::DatabaseConnection& connection) {
    std::map<std::string, std::string> stock;
    for (auto& row : AllRows(connection, "inventory", {"identityitemno", "currentinventory"})) {
        stock[row["identityitemno"]] = row["currentinventory"];
    }
    return stock;
}

class DemoShopTest : public ::testing::Test {
protected:
    // Records a test failure itself for arguments that do not parse and for any status but 0, so
    // callers need ASSERT only where going on makes no sense. The output is handed over even when
    // the command failed.
    int Run(std::vector<std::string> args, std::string* out = nullptr) {
        CommandLine line;
        const auto command = line.Parse(args);
        if (!command) {
            ADD_FAILURE() << line.Error();
            return -1;
        }
        std::ostringstream output;
        std::ostringstream errors;
        const int status = ToolCommands(output, errors).Run(*command);
        if (out != nullptr) *out = output.str();
        if (status != 0) ADD_FAILURE() << errors.str() << output.str();
        return status;
    }

    // Must stay declared before path_, which is initialised from it.
    varnly::testing::TempRoot root_;
    std::string path_ = root_.File("demo.qdb");
};

TEST(Ean13, CheckDigitMakesTheWeightedSumAMultipleOfTen) {
    // Weights 1 and 3 alternate from the left: 4 + 18 + 3 + 24 + 1 + 9 + 3 + 9 + 9 + 9 = 89, and 1
    // more makes 90. The second code sums to 2 + 1 = 3 and needs 7. A sum that is already a
    // multiple of ten must give 0, not ten.
    EXPECT_EQ(Ean13CheckDigit("400638133393"), '1');
    EXPECT_EQ(Ean13CheckDigit("200000000010"), '7');
    EXPECT_EQ(Ean13CheckDigit("000000000000"), '0');
}

TEST_F(DemoShopTest, DemoVerifiesKeepsItsStockOnRebuildAndItsDailyReportAddsUp) {
    std::string printed;
    ASSERT_EQ(Run({"--durability", "normal", "demo", path_, "--items", "40", "--days", "4",
                   "--seed", "7"},
                  &printed),
              0);
    const std::string login = "Log in as ADMIN with the password ";
    const size_t at = printed.find(login);
    ASSERT_NE(at, std::string::npos) << printed;
    // Takes exactly 12 characters behind the sentence, so this depends on both the wording of the
    // message and the length of the password.
    const std::string password = printed.substr(at + login.size(), 12);
    EXPECT_NE(printed.find("40 items and 5 group items"), std::string::npos) << printed;

    std::string findings;
    EXPECT_EQ(Run({"verify", path_}, &findings), 0);
    EXPECT_EQ(findings, "");

    // Opened only after demo and verify have finished, since verify refuses a database that
    // something else holds open.
    dbaccess::DatabaseConnection connection;
    ASSERT_EQ(connection.OpenDatabase(path_, "demo-test"), 1);

    // The administrator logs in with the printed password; nothing stores it.
    const auto admins = AllRows(connection, "employee", {"username", "password", "passwordhash"});
    // Counted because the loop skips other users: without an ADMIN row its checks would not run at
    // all and the test would pass unnoticed.
    int admin_rows = 0;
    for (auto row : admins) {
        if (row["username"] != "ADMIN") continue;
        ++admin_rows;
        EXPECT_TRUE(model::VerifyPassword(password, row["passwordhash"]));
        EXPECT_EQ(row["password"], "");
    }
    EXPECT_EQ(admin_rows, 1);

    for (auto row : AllRows(connection, "inventory", {"scancode"})) {
        const std::string& scan = row["scancode"];
        // An ASSERT, as scan[12] below needs 13 characters. The whole code is passed on, so the
        // check digit must be worked out from the first twelve alone.
        ASSERT_EQ(scan.size(), 13u) << scan;
        EXPECT_EQ(Ean13CheckDigit(scan), scan[12]) << scan;
    }

    // The stock is read before the rebuild works it out again from the history, so a difference
    // means the demo stored quantities its own documents do not support.
    const auto before = Stock(connection);
    ASSERT_EQ(backoffice::RebuildInventory(connection), 0);
    EXPECT_EQ(Stock(connection), before) << "the stock agrees with the history";

    // Each day's report against sums taken here from every row of the tables.
    std::map<std::string, reports::DailyClosingFigures> days;
    for (auto row : AllRows(connection, "invoice_detail",
                            {"sdate", "orderquantity", "unitprice", "discountamount", "taxamount"})) {
        // The first use of a date creates its entry with zero figures. A line adds its net value
        // to sales, so 2 at 5.00 less a discount of 1.00 adds 9.00, and its tax is summed apart.
        auto& day = days[row["sdate"]];
        day.sales += TextToNumber(row["orderquantity"]) * TextToNumber(row["unitprice"]) -
                     TextToNumber(row["discountamount"]);
        day.taxes += TextToNumber(row["taxamount"]);
    }
    for (auto row : AllRows(connection, "invoice_header", {"sdate", "paymentamount"})) {
        days[row["sdate"]].payments += TextToNumber(row["paymentamount"]);
    }
    for (auto row : AllRows(connection, "refunds", {"sdate", "refundamount"})) {
        days[row["sdate"]].refunds += TextToNumber(row["refundamount"]);
    }
    for (auto row : AllRows(connection, "purchases", {"sdate", "quantity", "unitcost"})) {
        days[row["sdate"]].purchases +=
            TextToNumber(row["quantity"]) * TextToNumber(row["unitcost"]);
    }
    for (auto row : AllRows(connection, "returns", {"sdate", "returnedquantity", "unitprice",
                                                    "discountamount", "taxrate"})) {
        // Tax given back is worked out from the net amount and the rate in percent: 2 at 10.00
        // less 1.00 is 19.00, which at a rate of 8 gives 1.52.
        const double amount = TextToNumber(row["returnedquantity"]) *
                                  TextToNumber(row["unitprice"]) -
                              TextToNumber(row["discountamount"]);
        days[row["sdate"]].returns += amount;
        days[row["sdate"]].refunded_taxes += amount * TextToNumber(row["taxrate"]) / 100;
    }
    // Active layaway payments in cents by type, in the order the types occur.
    std::map<std::string, std::vector<std::pair<std::string, long long>>> layaway_cents;
    for (auto row : AllRows(connection, "layaway_payments",
                            {"sdate", "paymenttype", "paymentamount", "active"})) {
        if (row["active"] != "Y") continue;
        auto& types = layaway_cents[row["sdate"]];
        // A list of pairs keeps the types in the order they first occur, which a map would replace
        // by alphabetical order.
        auto type = std::ranges::find(types, row["paymenttype"],
                                      &std::pair<std::string, long long>::first);
        if (type == types.end()) type = types.insert(types.end(), {row["paymenttype"], 0});
        // Whole cents add up without binary fractions. Rounding matters: 19.99 * 100 comes out
        // just below 1999 in a double, and cutting it off would lose a cent.
        type->second += std::llround(TextToNumber(row["paymentamount"]) * 100);
    }
    for (const auto& [date, types] : layaway_cents) {
        for (const auto& [type, cents] : types) {
            days[date].layaway_payments.emplace_back(type, cents / 100.0);
        }
    }
    // The run asked for 4 days. A row with a stray date in one of the tables summed above would
    // have added a fifth entry.
    ASSERT_EQ(days.size(), 4u);
    // The history holds every kind of document the report reads.
    const auto count = [&](const char* table) { return AllRows(connection, table, {}).size(); };
    for (const char* table : {"purchase_order_header", "purchase_order", "purchases",
                              "returns_header", "returns", "layaway_header", "layaway",
                              "layaway_payments", "refunds"}) {
        EXPECT_GT(count(table), 0u) << table;
    }
    size_t delivered = 0;
    for (auto row : AllRows(connection, "layaway", {"deliveredquantity"})) {
        delivered += row["deliveredquantity"].empty() ? 0 : 1;
    }
    EXPECT_GT(delivered, 0u) << "no layaway goods were handed over";
    for (const auto& [date, sums] : days) {
        EXPECT_GT(sums.sales, 0) << date;
        // The formatted lines are compared, not the doubles, so a tiny difference from adding in
        // another order does not count unless it changes a printed digit.
        EXPECT_EQ(reports::DailyClosingLines(reports::ComputeDailyClosing(connection, date)),
                  reports::DailyClosingLines(sums))
            << date;
    }
    connection.Disconnect();
}

}  // namespace
}  // namespace varnly::tools
