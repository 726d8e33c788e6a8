#pragma once

#include <QDialog>

#include <string>

#include "dbaccess/DatabaseConnection.h"

class QPushButton;

namespace varnly::controls {
class ReportGrid;
}

namespace varnly::reports {

// The "Daily Report" dialog: the closing figures of the day chosen with
// Select Date in a report grid, Print and Close. It shows "No Date Selected"
// and an empty table until a day is chosen; every choice reads the tables
// again and replaces what was shown.
class DailyReportDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 169;
    // The report's table: its name is also its title.
    static constexpr const char* kTable = "Daily Closing Report";

    explicit DailyReportDialog(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    // Select Date: picks a day in the calendar; Cancel changes nothing.
    void SelectDate();
    // Shows the figures of `date` (YYYYMMDD).
    void ShowDay(const std::string& date);
    // Print: the report on the printer chosen in the print dialog, under the
    // company block. Nothing when the dialog is cancelled.
    void Print();

    controls::ReportGrid* Grid() const { return grid_; }
    QPushButton* SelectDateButton() const { return select_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* CloseButton() const { return close_; }

private:
    dbaccess::DatabaseConnection& connection_;
    controls::ReportGrid* grid_;
    QPushButton* select_;
    QPushButton* print_;
    QPushButton* close_;
};

}  // namespace varnly::reports
