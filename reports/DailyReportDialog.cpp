/*
 * Shows a day's closing figures in a grid and prints what the grid holds. A picked date goes from
 * SelectDate to ShowDay, which computes the figures and rebuilds the table. Print takes its report
 * from the grid, so the paper matches the day on screen without the figures being computed again.
 * The connection is held by reference and must outlive the dialog.
 */
#include "reports/DailyReportDialog.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/CalendarDialog.h"
#include "controls/ReportGrid.h"
#include "model/CompanyProfile.h"
#include "reports/DailyClosing.h"
#include "reports/DailyReportPrinter.h"
#include "ui/MessageService.h"

namespace varnly::reports {

DailyReportDialog::DailyReportDialog(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      grid_(new controls::ReportGrid(this)),
      select_(new QPushButton(QStringLiteral("Select Date"), this)),
      print_(new QPushButton(QStringLiteral("Print"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QStringLiteral("Daily Report"));
    grid_->SetTitle("No Date Selected");
    // The table has to exist before ShowDay, which clears and fills it by this name.
    grid_->AddTable(kTable, kTable);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor gives the grid the extra height when the dialog grows; the button row
    // keeps its own.
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(460, 400);

    connect(select_, &QPushButton::clicked, this, &DailyReportDialog::SelectDate);
    connect(print_, &QPushButton::clicked, this, &DailyReportDialog::Print);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void DailyReportDialog::SelectDate() {
    QString date;
    int day = 0;
    int month = 0;
    int year = 0;
    // PickDate also fills the day, month and year, but only the text is used, and ShowDay expects
    // it as YYYYMMDD.
    if (controls::CalendarDialog::PickDate(date, day, month, year, this)) {
        ShowDay(date.toStdString());
    }
}

void DailyReportDialog::ShowDay(const std::string& date) {
    grid_->SetTitle(DailyClosingTitle(date));
    grid_->ClearTable(kTable);
    // The columns are added here and not in the constructor, so the table has none until a day is
    // chosen. The cells below are addressed by these names, so both must change together.
    grid_->AddColumn(kTable, {.name = "Item", .width_share = 70});
    grid_->AddColumn(kTable, {.name = "Amount", .width_share = 30});
    for (const DailyClosingLine& line : DailyClosingLines(ComputeDailyClosing(connection_, date))) {
        const int row = grid_->AddRow(kTable);
        grid_->SetCell(kTable, row, "Item", line.item);
        grid_->SetCell(kTable, row, "Amount", line.amount);
    }
    grid_->ScrollTo(0);
}

void DailyReportDialog::Print() {
    // Without a stored profile the company block is printed from empty fields.
    const model::CompanyProfile company =
        model::GetCompanyProfile(connection_).value_or(model::CompanyProfile{});
    QPrinter printer(QPrinter::HighResolution);
    if (!ui::Messages().ChoosePrinter(printer, {}, this)) return;
    PrintReport(grid_->Report(), company, printer);
}

}  // namespace varnly::reports
