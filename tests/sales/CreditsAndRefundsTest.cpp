/*
 * Checks the entry rules for credits and refunds, and what issuing them writes to the database.
 * The two Check functions look only at the entry and return a notice, or nothing when it is
 * acceptable. The two Issue functions take a new number, store one row under it and likewise
 * return nothing on success. Neither kind of document changes the customer's balance, which the
 * tests read back after issuing.
 */
#include <gtest/gtest.h>

#include "model/ScopedRecordset.h"
#include "sales/CreditsAndRefunds.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::sales {
namespace {

// The date is checked before the amount: the first case has both wrong and gets only the notice
// about the date. A date of blanks counts as none.
TEST(CreditsAndRefundsCheckTest, DateThenAmountAreChecked) {
    const Notice no_credit_date{"Please select the credit date", "Missing Info"};
    const Notice bad_credit{"Please enter a credit amount greater than zero.", "Invalid amount"};
    const Notice no_refund_date{"Please enter the refund date.", ""};
    const Notice bad_refund{"Please enter a refund amount greater than zero.", "Invalid amount"};
    // One entry is put to both checks; an empty optional means that it is accepted.
    struct Case {
        const char* date;
        const char* amount;
        std::optional<Notice> credit;
        std::optional<Notice> refund;
    } cases[] = {
        {"", "0", no_credit_date, no_refund_date},
        {"  ", "25.00", no_credit_date, no_refund_date},
        {"20240105", ".00", bad_credit, bad_refund},
        {"20240105", "0", bad_credit, bad_refund},
        {"20240105", "-5", bad_credit, bad_refund},
        {"20240105", "", bad_credit, bad_refund},
        {"20240105", ".01", std::nullopt, std::nullopt},
        {"20240105", "$1,234.50", std::nullopt, std::nullopt},
    };
    // The limit lies between .00, which is refused, and .01, which is accepted. An empty amount is
    // treated like zero, and "$1,234.50" is accepted with its dollar sign and comma.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckCreditEntry({"7", c.date, c.amount, ""}), c.credit) << c.date << c.amount;
        // Only the date and amount are set; the other fields keep their defaults and must not
        // affect the result.
        RefundEntry refund;
        refund.date = c.date;
        refund.amount = c.amount;
        EXPECT_EQ(CheckRefundEntry(refund), c.refund) << c.date << c.amount;
    }
}

class IssueMoneyTest : public model::testing::RetailDatabaseTest {
protected:
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        AddRow("customers", {{"identitycustomerno", "7"},
                             {"customerfname", "Ann"},
                             {"customerbalance", "10"},
                             {"Active", "Y"}});
    }
    // Removes the row from which new numbers of this kind are drawn, so that the next request for
    // one fails. Update is needed to commit the deletion.
    void DropKey(const std::string& key) {
        model::ScopedRecordset keys(connection_);
        ASSERT_TRUE(keys.Filter("keyname", "=", key));
        ASSERT_TRUE(keys.Open("identitykeys"));
        int direction = 0;
        ASSERT_TRUE(keys.MoveFirst());
        ASSERT_TRUE(connection_.RecordsetDeleteCurrentRow(keys.Id(), direction));
        ASSERT_TRUE(keys.Update());
    }
    // Stays at -1 if the table cannot be opened, so a failed open is not taken for an empty table.
    int Rows(const std::string& table) {
        model::ScopedRecordset rows(connection_);
        int count = -1;
        if (rows.Open(table)) connection_.RecordsetGetRowCount(rows.Id(), count);
        return count;
    }
};

// Numbers start at 1 and go up by one, so the two credits are found under 1 and 2.
TEST_F(IssueMoneyTest, CreditIsStoredUnderItsNumberAndLeavesTheBalance) {
    EXPECT_EQ(IssueCredit(connection_, {"7", "20240105", "25", "Damaged box"}), std::nullopt);
    EXPECT_EQ(IssueCredit(connection_, {"7", "20240106", "2.999", ""}), std::nullopt);
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "identitycustomerno"), "7");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "sdate"), "20240105");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditamount"), "25.00");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditreason"), "Damaged box");
    // The entry carries no employee, and the column is left empty.
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "identityemployeeno"), "");
    EXPECT_EQ(Value("credits", "identitycreditno", "2", "creditamount"), "3.00")
        << "money is stored rounded to two decimals";
    EXPECT_EQ(Value("customers", "identitycustomerno", "7", "customerbalance"), "10");
}

TEST_F(IssueMoneyTest, RefundIsStoredWithOneOfItsTwoWays) {
    // The flag decides the pair of columns: true stores "Y" for check and "N" for credit, false
    // the reverse. The last field goes to transactionno in both cases.
    RefundEntry by_check{"7", "20240105", "12.5", "Returned late", true, "1044"};
    RefundEntry by_card{"7", "20240107", "3", "", false, "4111-1111"};
    EXPECT_EQ(IssueRefund(connection_, by_check), std::nullopt);
    EXPECT_EQ(IssueRefund(connection_, by_card), std::nullopt);
    struct Expected {
        const char* number;
        const char* date;
        const char* amount;
        const char* check;
        const char* credit;
        const char* transaction;
    } expected[] = {{"1", "20240105", "12.50", "Y", "N", "1044"},
                    {"2", "20240107", "3.00", "N", "Y", "4111-1111"}};
    for (const Expected& e : expected) {
        // Looks up one column of the refund that has this case's number.
        const auto value = [&](const char* column) {
            return Value("refunds", "identityrefundno", e.number, column);
        };
        EXPECT_EQ(value("identitycustomerno"), "7");
        EXPECT_EQ(value("sdate"), e.date);
        EXPECT_EQ(value("refundamount"), e.amount);
        EXPECT_EQ(value("refundbycheck"), e.check);
        EXPECT_EQ(value("refundbycredit"), e.credit);
        EXPECT_EQ(value("transactionno"), e.transaction);
    }
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "refundreason"), "Returned late");
    // Still as it was set up, after refunds of 12.50 and 3.00.
    EXPECT_EQ(Value("customers", "identitycustomerno", "7", "customerbalance"), "10");
}

// Each document has its own key row, so both are removed. A count of 0 rather than -1 also shows
// that the tables could be opened and really hold no rows.
TEST_F(IssueMoneyTest, NoNumberMeansNothingIsWritten) {
    DropKey("IDENTITYCREDITNO");
    DropKey("IDENTITYREFUNDNO");
    EXPECT_EQ(IssueCredit(connection_, {"7", "20240105", "25", ""}),
              (Notice{"Error generating a new Credit#", "Database error"}));
    RefundEntry refund{"7", "20240105", "25", "", true, ""};
    EXPECT_EQ(IssueRefund(connection_, refund),
              (Notice{"Error generating a new Refund#", "Database error"}));
    EXPECT_EQ(Rows("credits"), 0);
    EXPECT_EQ(Rows("refunds"), 0);
}

TEST_F(IssueMoneyTest, TableThatCannotBeOpenedShowsTheRecordsetsError) {
    // A database without the credits table, as an old one might be.
    dbaccess::DatabaseConnection bare;
    const std::string path = root_.File("bare.qdb");
    // Create and OpenDatabase report success as 1. Nothing is added afterwards, so this database
    // has none of the shop's tables.
    ASSERT_EQ(bare.Create(path), 1);
    ASSERT_EQ(bare.OpenDatabase(path, "BARE"), 1);
    const std::optional<Notice> shown = IssueCredit(bare, {"7", "20240105", "25", ""});
    ASSERT_TRUE(shown.has_value());
    // Compared exactly: this caption has a capital E, while the one for a number that could not be
    // generated is "Database error".
    EXPECT_EQ(shown->caption, "Database Error");
    // The text must name the call that failed; the rest of its wording is left open.
    EXPECT_NE(shown->text.find("RecordsetOpen"), std::string::npos) << shown->text;
}

}  // namespace
}  // namespace varnly::sales
