/*
 * Tests the queries behind the history screens without any dialog: the titles and table names for
 * each kind, then the rows a date range selects. Dates travel as YYYYMMDD text and are turned into
 * display form for titles only. The fixture gives the three tables the same five dates, so one
 * expectation can be run against each kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "sales/HistoryQuery.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::sales {
namespace {

TEST(HistoryTitleTest, TitlesShowTheRangeAsDisplayDates) {
    const HistoryRange range{"19700101", "20241231", ""};
    // An empty customer number means all customers. Setting it changes the wording of the credits
    // title.
    HistoryRange one_customer = range;
    one_customer.customer_number = "12";
    EXPECT_EQ(HistoryTitle(HistoryKind::kPayments, range),
              "Payments made from 01/01/1970 to 12/31/2024");
    EXPECT_EQ(HistoryTitle(HistoryKind::kRefunds, range),
              "Refunds made during 01/01/1970-12/31/2024");
    EXPECT_EQ(HistoryTitle(HistoryKind::kCredits, range),
              "Credits issued to all customers during 01/01/1970-12/31/2024");
    EXPECT_EQ(HistoryTitle(HistoryKind::kCredits, one_customer),
              "Credits made to customer# 12 during 01/01/1970-12/31/2024");
    EXPECT_EQ(HistoryTable(HistoryKind::kPayments), "invoice_header");
    EXPECT_EQ(HistoryTable(HistoryKind::kRefunds), "refunds");
    EXPECT_EQ(HistoryTable(HistoryKind::kCredits), "credits");
}

class HistoryQueryTest : public model::testing::RetailDatabaseTest {
protected:
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        const char* dates[] = {"19991231", "20240101", "20240215", "20240229", "20240301"};
        int number = 0;
        for (const char* date : dates) {
            const std::string n = std::to_string(++number);
            // Customer 4 gets the even rows, 2 and 4, dated 20240101 and 20240229.
            const std::string customer = number % 2 ? "3" : "4";
            AddRow("invoice_header", {{"identityinvoiceno", n}, {"sdate", date}});
            AddRow("refunds", {{"identityrefundno", n}, {"sdate", date}});
            AddRow("credits", {{"identitycreditno", n}, {"identitycustomerno", customer}, {"sdate", date}});
        }
    }
    // The dates of the rows a history opens, in result-set order.
    std::vector<std::string> Dates(HistoryKind kind, const HistoryRange& range) {
        model::ScopedRecordset rows(connection_);
        // EXPECT is used because the fatal ASSERT macros cannot appear in a function that returns
        // a value.
        EXPECT_TRUE(OpenHistory(rows, kind, range));
        std::vector<std::string> dates;
        // MoveFirst is false for an empty result, so the loop is skipped and an empty list comes
        // back.
        for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
            dates.push_back(rows.Get("sdate"));
        }
        return dates;
    }
};

TEST_F(HistoryQueryTest, HistoriesHoldTheRowsOfTheRangeWithBothEndsIncluded) {
    using List = std::vector<std::string>;
    const HistoryRange all{"19700101", model::TodayDateText(), ""};
    const List every{"19991231", "20240101", "20240215", "20240229", "20240301"};
    for (HistoryKind kind : {HistoryKind::kPayments, HistoryKind::kRefunds, HistoryKind::kCredits}) {
        const int k = static_cast<int>(kind);
        EXPECT_EQ(Dates(kind, all), every) << k;
        EXPECT_EQ(Dates(kind, {"20240101", "20240229", ""}),
                  (List{"20240101", "20240215", "20240229"}))
            << k;
        // These limits sit just inside the stored dates 20240101 and 20240215, so neither
        // neighbour may slip in.
        EXPECT_EQ(Dates(kind, {"20240102", "20240214", ""}), List{}) << k;
        // A reversed range still opens successfully and holds no rows; the ends are not swapped.
        EXPECT_EQ(Dates(kind, {"20250101", "20240101", ""}), List{}) << "start after end, " << k;
    }
    EXPECT_EQ(Dates(HistoryKind::kCredits, {"20240101", "20241231", "4"}),
              (List{"20240101", "20240229"}));
    // No credit belongs to customer 5, so even a range covering all the dates gives an empty list.
    EXPECT_EQ(Dates(HistoryKind::kCredits, {"19700101", "20241231", "5"}), List{});
}

}  // namespace
}  // namespace varnly::sales
