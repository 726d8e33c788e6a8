#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace varnly::controls {

class MonthCalendar;

// The modal date picker behind the screens' date-selection buttons: a month
// calendar with OK and Cancel. It always opens at today's date.
class CalendarDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 142;
    static const QString kCaption;

    explicit CalendarDialog(QWidget* parent = nullptr);

    // Runs the dialog. On OK returns true with `dateText` set to the chosen
    // date as YYYYMMDD and `day`, `month` and `year` to its numbers. On Cancel
    // (or Escape, or closing the window) returns false and leaves all four
    // untouched. The values passed in do not move the calendar.
    static bool PickDate(QString& dateText, int& day, int& month, int& year, QWidget* parent = nullptr);

    MonthCalendar* Calendar() const { return calendar_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    MonthCalendar* calendar_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::controls
