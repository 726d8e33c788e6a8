#pragma once

#include "controls/CalendarDate.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace varnly::controls {

// A month calendar: the year between two arrow buttons, the twelve months and
// the days of the chosen month, from which the user picks a day by mouse. The
// year can also be typed: digits append to it (up to four), Backspace drops
// the last digit, Delete clears it. It starts at today's local date.
//
// Clicking a day, a month or an arrow changes the date and sends dateChosen; a
// double-click sends it only for a day. The left arrow stops at 1583, the
// right one at 9999. The day is kept when the month or the
// year changes but shown and reported clamped to the month's last day, so the
// calendar never reports a date that does not exist.
//
// While inactive (SetPrompt with active false) every click and key only shows
// the prompt in a message box, when there is one.
class MonthCalendar : public QWidget {
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // Takes the place of `placeholder` on its dialog; see EntryField::Attach.
    bool Attach(QWidget* placeholder);

    // Sets the active flag and the prompt, trimmed of surrounding blanks.
    void SetPrompt(bool active, const QString& prompt);
    bool IsActive() const { return active_; }
    const QString& Prompt() const { return prompt_; }

    // The date as YYYYMMDD ("%04d%02d%02d").
    QString GetDateText() const;
    // The date as numbers.
    void GetDate(int& year, int& month, int& day) const;
    // Shows another date (the calendar starts at today's).
    void SetDate(int year, int month, int day);

    int Year() const { return date_.Year(); }
    int Month() const { return date_.Month(); }
    int Day() const { return date_.Day(); }

    // Where things are drawn for the present size and month, in widget pixels.
    QRect LeftArrowRect() const;
    QRect RightArrowRect() const;
    QRect YearRect() const;
    // Month 1 to 12; empty otherwise.
    QRect MonthCellRect(int month) const;
    // The cell of `day` in the shown month; empty for a day the month lacks.
    QRect DayCellRect(int day) const;

    QSize sizeHint() const override;

signals:
    // A date was chosen (WM_DATE_CHOSEN in ui/PrivateMessages.h): year * 10000
    // + month * 100 + day.
    void dateChosen(int date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Hit { None, Day, Month, LeftArrow, RightArrow };

    // Tests `pos` against the days, the months and the arrows, in that order,
    // and applies what it hits. An arrow that cannot move the year further
    // (1583 going down, 9999 going up) counts as no hit.
    Hit Apply(QPoint pos);
    void ShowPrompt();
    QRect GridCell(int row, int column) const;

    CalendarDate date_;
    bool active_ = true;
    QString prompt_;
};

}  // namespace varnly::controls
