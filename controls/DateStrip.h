#pragma once

#include "controls/CalendarDate.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace varnly::controls {

// A two-line year, month and day selector: the year, the twelve months and a
// "Select" button on the first line, the weekday letters and the month's days
// in 42 cells (two rows of 21) below. It starts at today's local date; the
// year is typed as in MonthCalendar.
//
// Clicking a month or a day changes the date and sends dateChosen; clicking
// "Select" sends it without changing anything. The owner then reads
// GetDateText. A double-click does nothing more than its first click.
class DateStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDayCells = 42;

    explicit DateStrip(QWidget* parent = nullptr);

    // Takes the place of `placeholder` on its dialog; see EntryField::Attach.
    bool Attach(QWidget* placeholder);

    // The date as YYYYMMDD ("%04d%02d%02d"), the day clamped to the month.
    QString GetDateText() const;
    // Shows another date (the strip starts at today's).
    void SetDate(int year, int month, int day);

    int Year() const { return date_.Year(); }
    int Month() const { return date_.Month(); }
    int Day() const { return date_.Day(); }

    // Where things are drawn for the present size and month, in widget pixels.
    QRect YearLabelRect() const;
    QRect YearRect() const;
    QRect SelectButtonRect() const;
    // Month 1 to 12; empty otherwise.
    QRect MonthCellRect(int month) const;
    // Cell 0 to 41 of the two day rows; empty otherwise.
    QRect DayCellRect(int cell) const;
    // The day cell `cell` shows, or 0 when it shows none.
    int DayInCell(int cell) const;

    QSize sizeHint() const override;

signals:
    // The user chose a date or pressed "Select" (WM_DATE_CHOSEN in
    // ui/PrivateMessages.h); read GetDateText.
    void dateChosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int LineHeight() const;
    int LineTop(int line) const;
    int TextWidth(const QString& text) const;
    // Width and left edge of the 21 day columns.
    int ColumnWidth() const;
    int ColumnsLeft() const;

    CalendarDate date_;
};

}  // namespace varnly::controls
