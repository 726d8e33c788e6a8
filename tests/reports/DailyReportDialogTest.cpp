// The Daily Report dialog: choosing days, what the grid shows, and printing.

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "controls/CalendarDialog.h"
#include "controls/MonthCalendar.h"
#include "controls/ReportGrid.h"
#include "model/CompanyProfile.h"
#include "reports/DailyReportDialog.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::reports {
namespace {

using varnly::testing::Click;
using varnly::testing::PdfText;
using varnly::testing::SaveScreenshot;
using varnly::testing::WhenModalShown;

constexpr const char* kTable = DailyReportDialog::kTable;

class DailyReportDialogTest : public model::testing::RetailDatabaseTest {
protected:
    // Two days with different figures. The 15th has a sale of 3 x 2.50 - 1.00 = 6.50 with 0.39
    // tax, paid with 6.89, and a layaway payment; the 16th has only a refund. A grid that kept the
    // previous day's rows would therefore show it.
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        AddRow("invoice_detail", {{"identityinvoiceno", "1"}, {"identityitemno", "7"},
                                  {"sdate", "20240315"}, {"orderquantity", "3"},
                                  {"unitprice", "2.50"}, {"discountamount", "1.00"},
                                  {"taxamount", "0.39"}});
        AddRow("invoice_header", {{"identityinvoiceno", "1"}, {"sdate", "20240315"},
                                  {"paymentamount", "6.89"}});
        AddRow("layaway_payments", {{"identitylayawayno", "1"}, {"sdate", "20240315"},
                                    {"paymenttype", "Check"}, {"paymentamount", "25.50"},
                                    {"active", "Y"}});
        AddRow("refunds", {{"identityrefundno", "1"}, {"sdate", "20240316"},
                           {"refundamount", "4.00"}});
    }

    // Presses Select Date and picks `year`-`month`-`day` in the calendar, or
    // cancels it when `cancel`.
    void Choose(DailyReportDialog& dialog, int year, int month, int day, bool cancel = false) {
        // The handler must be in place before the click, since the modal calendar holds up the
        // click until one of its buttons closes it. It captures by value, so it does not depend on
        // this call's arguments staying alive.
        WhenModalShown([=](QWidget* modal) {
            auto* calendar = qobject_cast<controls::CalendarDialog*>(modal);
            ASSERT_NE(calendar, nullptr);
            calendar->Calendar()->SetDate(year, month, day);
            Click(cancel ? calendar->CancelButton() : calendar->OkButton());
        });
        Click(dialog.SelectDateButton());
    }

    // Reads downwards until the grid has no cell for the row, so an empty table gives an empty
    // list.
    static std::vector<std::string> Column(DailyReportDialog& dialog, const char* column) {
        std::vector<std::string> cells;
        for (int row = 0;; ++row) {
            const auto cell = dialog.Grid()->Cell(kTable, row, column);
            if (!cell) return cells;
            cells.push_back(*cell);
        }
    }

    ui::ScriptedMessageService messages_;
    // Declared after messages_ so that it is destroyed first: the service is uninstalled while it
    // still exists.
    ui::ScopedMessageService installed_{messages_};
};

TEST_F(DailyReportDialogTest, ChosenDaysReplaceTitleAndFiguresAndCancelKeepsThem) {
    DailyReportDialog dialog(connection_);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Daily Report");
    EXPECT_EQ(dialog.Grid()->Report().Title(), "No Date Selected");
    // The table is there before a day is chosen, only without rows. The check has to stop the
    // test, because the next line dereferences the pointer.
    ASSERT_NE(dialog.Grid()->Report().FindTable(kTable), nullptr);
    EXPECT_TRUE(dialog.Grid()->Report().FindTable(kTable)->rows.empty());
    EXPECT_EQ(dialog.PrintButton()->text(), "Print");
    EXPECT_EQ(dialog.CloseButton()->text(), "Close");

    Choose(dialog, 2024, 3, 15);
    EXPECT_EQ(dialog.Grid()->Report().Title(), "Closing Report for 03/15/2024");
    // The seven totals are always listed, even at zero, and the layaway line comes after them.
    const std::vector<std::string> items = {
        "Total Sales(Excluding Taxes)", "Total Taxes Charged On Sales", "Total Purchases",
        "Total Returns", "Total Refunded Taxes", "Total Refunds", "Total Payments",
        "Check(Layaway Payment)"};
    EXPECT_EQ(Column(dialog, "Item"), items);
    EXPECT_EQ(Column(dialog, "Amount"),
              (std::vector<std::string>{"6.50", "0.39", "0.00", "0.00", "0.00", "0.00", "6.89",
                                        "25.50"}));
    const auto* table = dialog.Grid()->Report().FindTable(kTable);
    ASSERT_EQ(table->columns.size(), 2u);
    EXPECT_EQ(table->columns[0].width_share, 70);
    EXPECT_EQ(table->columns[1].width_share, 30);
    EXPECT_FALSE(table->HasTotals());
    SaveScreenshot(&dialog, "daily_report");

    // The Check line of the 15th has to disappear: seven amounts are left, with the refund of 4.00
    // in the sixth place, that of Total Refunds.
    Choose(dialog, 2024, 3, 16);
    EXPECT_EQ(dialog.Grid()->Report().Title(), "Closing Report for 03/16/2024");
    EXPECT_EQ(Column(dialog, "Amount"),
              (std::vector<std::string>{"0.00", "0.00", "0.00", "0.00", "0.00", "4.00", "0.00"}));

    // The calendar is moved to the 15th before it is cancelled, so this proves that a date picked
    // but not confirmed is dropped. The row count tells the days apart too: the 15th would give
    // eight rows, the 16th gives seven.
    Choose(dialog, 2024, 3, 15, true);
    EXPECT_EQ(dialog.Grid()->Report().Title(), "Closing Report for 03/16/2024");
    EXPECT_EQ(Column(dialog, "Amount").size(), 7u);
    EXPECT_TRUE(messages_.Requests().empty()) << "the report shows no messages";
}

TEST_F(DailyReportDialogTest, PrintPutsCompanyTitleAndFiguresOnPaper) {
    model::CompanyProfile profile = model::DefaultCompanyProfile();
    profile.company_name = "Corner Hardware";
    profile.address = "12 Mill Road";
    profile.city = "Oak Ridge";
    profile.state = "TN";
    profile.zip_code = "37830";
    profile.telephone = "217-555-0100";
    // Saved before the dialog is created, so the company data is in the database by the time
    // anything is printed.
    ASSERT_EQ(model::SetCompanyProfile(connection_, profile), model::SaveProfileResult::kSaved);

    DailyReportDialog dialog(connection_);
    // Fills the grid directly, without going through the calendar.
    dialog.ShowDay("20240315");
    // The cancelled print has to come before the real one, which creates the file whose absence is
    // checked here.
    messages_.CancelPrint();
    Click(dialog.PrintButton());
    const QString pdf = QString::fromStdString(root_.File("daily.pdf"));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    messages_.PrintToPdf(pdf);
    Click(dialog.PrintButton());
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // City, state and zip code are expected joined on one line, with a comma after the city and a
    // colon after the state.
    for (const char* expected :
         {"Corner Hardware", "12 Mill Road", "Oak Ridge,TN: 37830", "217-555-0100",
          "Closing Report for 03/15/2024", "Daily Closing Report", "Item", "Amount"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    // The label and its amount are separate columns on paper, so any run of white space between
    // them is accepted in the extracted text.
    EXPECT_TRUE(text.contains(QRegularExpression("Total Sales\\(Excluding Taxes\\)\\s+6\\.50")));
    EXPECT_TRUE(text.contains(QRegularExpression("Check\\(Layaway Payment\\)\\s+25\\.50")));
    // The extracted text carries one form feed for each page.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one page";

    // A picture of the printed page beside the screenshots, for reviewers.
    const QString shot = SaveScreenshot(&dialog, "daily_report_dialog");
    // An empty path means that no screenshot was saved, so there is no folder to put the picture
    // in.
    if (!shot.isEmpty()) {
        // The call waits for the tool to end, so the PDF is still there while it is read. Its exit
        // code is ignored: a machine without pdftoppm loses only the picture, not the test.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-singlefile"), pdf,
                           QFileInfo(shot).absolutePath() + QStringLiteral("/daily_report_printed")});
    }
}

}  // namespace
}  // namespace varnly::reports
