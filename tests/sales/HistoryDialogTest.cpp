// The Payment, Refund and Credits History dialogs.

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "controls/CalendarDialog.h"
#include "controls/DataGrid.h"
#include "controls/SelectionDialog.h"
#include "model/TextNumbers.h"
#include "sales/DateChoice.h"
#include "sales/HistoryDialog.h"
#include "tests/sales/CustomerScreensTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::sales {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;

// The fixture gives the three histories identical dates, so one set of expected row counts serves
// them all. Its helpers read what the dialog's grid shows, while Rows and Value from the base
// classes read the tables.
class HistoryDialogTest : public testing::CustomerScreensTest {
protected:
    void SetUp() override {
        CustomerScreensTest::SetUp();
        // Customer 3 starts with a balance of 10, which the credit deletion tests build on. Both
        // customers are marked active, so the selection dialog can offer them.
        AddRow("customers", {{"identitycustomerno", "3"}, {"customername", "ANN LEE"},
                             {"customerbalance", "10"}, {"Active", "Y"}});
        AddRow("customers", {{"identitycustomerno", "4"}, {"customername", "BO DAY"},
                             {"Active", "Y"}});
        const char* dates[] = {"19991231", "20240101", "20240215", "20240229"};
        int number = 0;
        for (const char* date : dates) {
            const std::string n = std::to_string(++number);
            AddRow("invoice_header", {{"identityinvoiceno", n}, {"sdate", date},
                                      {"paymentamount", "19.99"}, {"paymentby", "CASH"}});
            AddRow("refunds", {{"identityrefundno", n}, {"sdate", date}, {"refundamount", "5.00"},
                               {"refundreason", "Reason " + n}});
            // Odd credits go to customer 3 and even ones to customer 4. Customer 4 therefore owns
            // credits 2 and 4, dated 20240101 and 20240229.
            AddRow("credits", {{"identitycreditno", n}, {"identitycustomerno", number % 2 ? "3" : "4"},
                               {"sdate", date}, {"creditamount", "25.00"}});
        }
    }
    static int GridRows(HistoryDialog& dialog) {
        // Starting at -1 keeps a count that could not be read apart from a grid that is really
        // empty.
        int rows = -1;
        dialog.Grid()->GetRowCount(rows);
        return rows;
    }
    static std::string Cell(HistoryDialog& dialog, const std::string& column) {
        std::string value;
        dialog.Grid()->GetValue(column, value);
        return value;
    }
    static std::string Title(HistoryDialog& dialog) {
        return dialog.Grid()->Model().Title().toStdString();
    }
};

// The three kinds go through the same steps and differ in their texts. Each starts with the full
// default range, then has its dates narrowed in the same dialog, so every Show has to replace the
// rows of the one before.
TEST_F(HistoryDialogTest, EachHistoryShowsItsRangeFromTheFirstDayToToday) {
    const struct {
        HistoryKind kind;
        const char* caption;
        const char* show;
        const char* title;
        const char* screenshot;
    } cases[] = {
        {HistoryKind::kPayments, "Payment History", "Show Payments", "Payments made from 01/01/1970 to ",
         "payment_history"},
        {HistoryKind::kRefunds, "Refund History", "Show Refunds", "Refunds made during 01/01/1970-",
         "refund_history"},
        {HistoryKind::kCredits, "Credits History", "Show All Credits",
         "Credits issued to all customers during 01/01/1970-", "credits_history"},
    };
    const std::string today = model::TodayDateText();
    for (const auto& c : cases) {
        HistoryDialog dialog(connection_, c.kind);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.ShowButton()->text(), c.show);
        EXPECT_EQ(dialog.StartDate()->Date(), "19700101");
        EXPECT_EQ(dialog.StartDate()->Field()->text(), "01/01/1970");
        EXPECT_EQ(dialog.EndDate()->Date(), today);
        Click(dialog.ShowButton());
        EXPECT_EQ(GridRows(dialog), 4) << c.caption;
        // Rearranges YYYYMMDD for display: 20240215 becomes 02/15/2024.
        const std::string shown_today = today.substr(4, 2) + "/" + today.substr(6, 2) + "/" + today.substr(0, 4);
        EXPECT_EQ(Title(dialog), c.title + shown_today);
        SaveScreenshot(&dialog, c.screenshot);

        // Both ends fall exactly on stored dates, and 2 rows are expected, so the limits are
        // inclusive. The next range, 0216 to 0228, lies between the rows of 0215 and 0229 and must
        // come out empty.
        dialog.StartDate()->SetDate("20240101");
        dialog.EndDate()->SetDate("20240215");
        Click(dialog.ShowButton());
        EXPECT_EQ(GridRows(dialog), 2) << c.caption;
        dialog.StartDate()->SetDate("20240216");
        dialog.EndDate()->SetDate("20240228");
        Click(dialog.ShowButton());
        EXPECT_EQ(GridRows(dialog), 0) << c.caption;
    }
    // The date buttons pick in the calendar, which opens at today; Cancel keeps the date.
    HistoryDialog dialog(connection_, HistoryKind::kRefunds);
    Answer<controls::CalendarDialog>([](controls::CalendarDialog*) {}, true);
    Click(dialog.StartDate()->Button());
    EXPECT_EQ(dialog.StartDate()->Date(), "19700101");
    // OK is pressed without choosing a day. The result is today and not the 1970 date in the
    // field, so the field's own date is not what the calendar starts from.
    Answer<controls::CalendarDialog>([](controls::CalendarDialog*) {});
    Click(dialog.StartDate()->Button());
    EXPECT_EQ(dialog.StartDate()->Date(), today);
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(HistoryDialogTest, CreditsOfOneCustomerAreChosenFromTheActiveCustomers) {
    HistoryDialog dialog(connection_, HistoryKind::kCredits);
    // A fixed end date keeps the expected title independent of the day the test runs; the start
    // stays at its default of 01/01/1970.
    dialog.EndDate()->SetDate("20241231");
    Answer<controls::SelectionDialog>([](controls::SelectionDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Please select a customer");
        ASSERT_TRUE(d->Grid()->FindRow("identitycustomerno", "4", true));
    });
    // Choosing the customer is enough to fill the grid: Show is not clicked in this test.
    Click(dialog.ByCustomerButton());
    EXPECT_EQ(GridRows(dialog), 2);
    EXPECT_EQ(Title(dialog), "Credits made to customer# 4 during 01/01/1970-12/31/2024");
    // Rows are loaded on demand, so the model is told to load before a cell's text is read
    // directly. Row 0, column 1 then holds the customer name, although the credits rows were added
    // with just the number.
    dialog.Grid()->Model().EnsureLoaded();
    EXPECT_EQ(dialog.Grid()->Model().ShownText(0, 1), "BO DAY") << "the customer's name is shown";
}

// The same refund is deleted twice, answered No and then Yes. Scripted answers are used up in
// order, so the row count must stay at 4 after the first click and drop to 3 after the second.
TEST_F(HistoryDialogTest, DeletedRefundIsAskedForThenGone) {
    HistoryDialog dialog(connection_, HistoryKind::kRefunds);
    dialog.DeleteRefund();
    EXPECT_TRUE(messages_.Requests().empty()) << "nothing is asked while no rows are shown";
    Click(dialog.ShowButton());
    ASSERT_TRUE(dialog.Grid()->FindRow("identityrefundno", "2", true));
    messages_.Press(ui::MessageAnswer::No).Press(ui::MessageAnswer::Yes);
    Click(dialog.DeleteButton());
    EXPECT_EQ(Rows("refunds"), 4);
    Click(dialog.DeleteButton());
    EXPECT_EQ(Rows("refunds"), 3);
    // Value reports a row it cannot find as <missing>, so this shows that refund 2 itself is gone
    // and not some other row.
    EXPECT_EQ(Value("refunds", "identityrefundno", "2", "sdate"), "<missing>");
    ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
    EXPECT_EQ(messages_.MessageBoxes()[1].text, "Delete selected refund?");
    EXPECT_EQ(messages_.MessageBoxes()[1].caption, "Confirm...");
    EXPECT_EQ(messages_.MessageBoxes()[1].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(messages_.MessageBoxes()[1].icon, ui::MessageIcon::Question);
}

// Credit 1 belongs to customer 3 and is worth 25.00. Deleting it adds that amount to the balance
// of 10, giving 35.00, and removes the row.
TEST_F(HistoryDialogTest, DeletedCreditGoesBackToTheBalance) {
    HistoryDialog dialog(connection_, HistoryKind::kCredits);
    Click(dialog.ShowButton());
    ASSERT_TRUE(dialog.Grid()->FindRow("identitycreditno", "1", true));
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog.DeleteButton());
    EXPECT_EQ(messages_.MessageBoxes().at(0).text, "Delete selected credit?");
    EXPECT_EQ(messages_.MessageBoxes().at(0).caption, "Confirm...");
    EXPECT_EQ(Value("customers", "identitycustomerno", "3", "customerbalance"), "35.00");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "sdate"), "<missing>");
    EXPECT_EQ(Rows("credits"), 3);
}

// Two registers on one server: the other one holds the credit row, so its
// deletion fails after the balance was raised.
TEST_F(HistoryDialogTest, CreditThatCannotBeDeletedLeavesTheBalanceAsItWas) {
    connection_.Disconnect();
    server::testing::ServerProcess server;
    ASSERT_TRUE(server.Start({"--database", path_, "--port", "0"})) << server.Log();
    ASSERT_EQ(connection_.CreateSocketWindow(path_, "W", "127.0.0.1", server.Port()), 1);
    dbaccess::DatabaseConnection other;
    ASSERT_EQ(other.CreateSocketWindow(path_, "X", "127.0.0.1", server.Port()), 1);

    HistoryDialog dialog(connection_, HistoryKind::kCredits);
    Click(dialog.ShowButton());
    ASSERT_TRUE(dialog.Grid()->FindRow("identitycreditno", "1", true));
    {
        // The lock lasts for this scope only. It is held while the first deletion is tried and
        // released before the second one, which needs the row free.
        model::ScopedRecordset held(other);
        ASSERT_TRUE(held.Filter("identitycreditno", "=", "1"));
        ASSERT_TRUE(held.Open("credits"));
        ASSERT_TRUE(held.MoveFirst());
        ASSERT_TRUE(held.Lock());
        // Two answers are needed: Yes for the confirmation and Ok for the error box that follows
        // the failed deletion.
        messages_.Press(ui::MessageAnswer::Yes).Press(ui::MessageAnswer::Ok);
        Click(dialog.DeleteButton());
        // The balance must read 10 again, not 35.00 from the raise and not a reformatted 10.00.
        EXPECT_EQ(Value("customers", "identitycustomerno", "3", "customerbalance"), "10");
        ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
        EXPECT_EQ(messages_.MessageBoxes()[1].caption, "Error deleting current row");
        ASSERT_TRUE(held.Unlock());
    }
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditamount"), "25.00");
    EXPECT_EQ(GridRows(dialog), 4);

    // The second try counts the credit once.
    ASSERT_TRUE(dialog.Grid()->FindRow("identitycreditno", "1", true));
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog.DeleteButton());
    // 10 plus 25.00 is 35.00. Had the failed try left its raise behind, the result would be 60.00.
    EXPECT_EQ(Value("customers", "identitycustomerno", "3", "customerbalance"), "35.00");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditamount"), "<missing>");
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty()) << messages_.ScriptProblems().join("; ").toStdString();
}

}  // namespace
}  // namespace varnly::sales
