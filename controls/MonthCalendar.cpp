/*
 * Paints a month calendar and turns mouse and key input into changes of one date. Painting and hit
 * testing share the same rectangle methods: paintEvent draws into them and Apply tests clicks
 * against them, so both follow the widget's size together. A click runs from mousePressEvent or
 * mouseDoubleClickEvent through Apply, which changes date_, then to a repaint and, where due,
 * dateChosen. Keys go to PressYearKey and send no signal from here. While active_ is false, input
 * ends in ShowPrompt.
 */
#include "controls/MonthCalendar.h"

#include "controls/CalendarKeys.h"
#include "controls/CalendarMath.h"
#include "controls/CalendarPainting.h"
#include "controls/Placeholder.h"
#include "ui/MessageService.h"
#include "ui/UiFonts.h"

#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace varnly::controls {
namespace {

using namespace calendar_painting;

constexpr int kFontPoints = 9;
constexpr int kMonthBandTop = 30;
// Exclusive: the two month rows cover y 30 to 49 and 50 to 69.
constexpr int kMonthBandBottom = 70;
constexpr int kGridGap = 4;       // between the month band and the day grid, and below it
constexpr int kColumnGap = 3;
constexpr int kRowGap = 2;

void DrawArrowButton(QPainter& painter, const QRect& rect, const QPalette& palette, bool left) {
    DrawButtonFace(painter, rect, palette, Qt::black, QString());
    const QPoint c = rect.center();
    // For a 25 pixel high button half is 5, so the left arrow's tip lies 3 pixels left of the
    // centre and its base 2 pixels right of it, 5 up and 5 down. The minimum of 2 keeps a triangle
    // on very low buttons.
    const int half = std::max(rect.height() / 5, 2);
    QPolygon arrow;
    if (left) {
        arrow << QPoint(c.x() - half / 2 - 1, c.y()) << QPoint(c.x() + half / 2, c.y() - half)
              << QPoint(c.x() + half / 2, c.y() + half);
    } else {
        arrow << QPoint(c.x() + half / 2 + 1, c.y()) << QPoint(c.x() - half / 2, c.y() - half)
              << QPoint(c.x() - half / 2, c.y() + half);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    // The caller goes on drawing with this painter; a black brush left set would fill later
    // outlines, such as the one around the months.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

MonthCalendar::MonthCalendar(QWidget* parent)
    : QWidget(parent),
      date_(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui::StandardFont(kFontPoints));
}

bool MonthCalendar::Attach(QWidget* placeholder) { return TakeOverPlaceholder(this, placeholder); }

void MonthCalendar::SetPrompt(bool active, const QString& prompt) {
    active_ = active;
    // A prompt of blanks only becomes empty, which makes ShowPrompt stay silent.
    prompt_ = prompt.trimmed();
    update();
}

QString MonthCalendar::GetDateText() const { return QString::fromStdString(date_.DateText()); }

void MonthCalendar::GetDate(int& year, int& month, int& day) const {
    year = date_.Year();
    month = date_.Month();
    day = date_.Day();
}

// Repaints but sends no dateChosen; that signal is kept for the user's mouse choices.
void MonthCalendar::SetDate(int year, int month, int day) {
    date_ = CalendarDate(year, month, day);
    update();
}

QSize MonthCalendar::sizeHint() const { return {294, 237}; }

// A QRect made from two points includes both corners: this is 25 by 25 pixels, and YearRect starts
// right beside it at x 28.
QRect MonthCalendar::LeftArrowRect() const { return QRect(QPoint(3, 3), QPoint(27, 27)); }

QRect MonthCalendar::RightArrowRect() const {
    return QRect(QPoint(width() - 28, 3), QPoint(width() - 4, 27));
}

QRect MonthCalendar::YearRect() const {
    return QRect(QPoint(28, 3), QPoint(width() - 29, 27));
}

QRect MonthCalendar::MonthCellRect(int month) const {
    if (month < 1 || month > 12) return {};
    const int left = 3;
    const int right = width() - 3;  // exclusive
    const int cellWidth = (right - left) / 6;
    const int rowHeight = (kMonthBandBottom - kMonthBandTop) / 2;
    const int column = (month - 1) % 6;
    const int row = (month - 1) / 6;
    const int x = left + column * cellWidth;
    // The last column takes the pixels lost in the division by 6, so the band ends flush at the
    // right. At width 294 each cell is 48 wide and month 8 (column 1, row 1) starts at x 51, y 50.
    const int cellRight = column == 5 ? right : x + cellWidth;
    return QRect(x, kMonthBandTop + row * rowHeight, cellRight - x, rowHeight);
}

// Row 0 holds the weekday letters and rows 1 to 6 the weeks. At 294 by 237 a cell is (294 - 20) /
// 7 = 39 wide and (159 - 14) / 7 = 20 high, so columns step by 42 and rows by 22 from y 74.
// Without room for a cell the result is empty and no click can hit it.
QRect MonthCalendar::GridCell(int row, int column) const {
    const int top = kMonthBandBottom + kGridGap;
    const int gridHeight = height() - kGridGap - top;
    const int cellHeight = (gridHeight - 14) / 7;
    const int cellWidth = (width() - 6 - 14) / 7;
    if (cellHeight <= 0 || cellWidth <= 0) return {};
    return QRect(column * (cellWidth + kColumnGap), top + row * (cellHeight + kRowGap), cellWidth, cellHeight);
}

QRect MonthCalendar::DayCellRect(int day) const {
    const int first = FirstWeekdayOfMonth(date_.Year(), date_.Month());
    if (day < 1 || day > DaysInMonth(date_.Year(), date_.Month()) || first < 0) return {};
    // Counts cells from the start of the first week. With first 3, day 15 has index 17, which is
    // week row 1 + 2 = 3 and column 3. paintEvent does the reverse, so the two must change
    // together.
    const int index = first + day - 1;
    return GridCell(1 + index / 7, index % 7);
}

void MonthCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());

    DrawArrowButton(painter, LeftArrowRect(), palette(), true);
    DrawArrowButton(painter, RightArrowRect(), palette(), false);
    DrawCell(painter, YearRect(), kDarkBlue, Qt::white, QString::number(date_.Year()));

    for (int month = 1; month <= 12; ++month) {
        const bool current = month == date_.Month();
        DrawFramedCell(painter, MonthCellRect(month), current ? kTeal : Qt::white,
                       current ? Qt::white : Qt::black, kMonthNames[month - 1]);
    }
    painter.setPen(Qt::black);
    painter.drawRect(QRect(QPoint(3, kMonthBandTop), QPoint(width() - 4, kMonthBandBottom - 1)));

    for (int column = 0; column < 7; ++column) {
        DrawCell(painter, GridCell(0, column), kDarkBlue, Qt::white, kWeekdayLetters[column]);
    }
    const int first = FirstWeekdayOfMonth(date_.Year(), date_.Month());
    const int days = DaysInMonth(date_.Year(), date_.Month());
    // Six weeks always suffice: at most 6 leading cells and 31 days make 37. Cells outside the
    // month are greyed and left without a number.
    for (int index = 0; index < 42; ++index) {
        const QRect cell = GridCell(1 + index / 7, index % 7);
        const int day = index - first + 1;
        if (day < 1 || day > days) {
            DrawCell(painter, cell, kGrey, Qt::black, QString());
        } else if (day == date_.Day()) {
            DrawFramedCell(painter, cell, kDarkTeal, Qt::white, QString::number(day));
        } else {
            DrawFramedCell(painter, cell, Qt::white, Qt::black, QString::number(day));
        }
    }
}

// Changes date_ but neither repaints nor signals; the mouse handlers do that according to the
// returned Hit. Each branch returns at once, because the rectangles of the days depend on the
// month and year just changed.
MonthCalendar::Hit MonthCalendar::Apply(QPoint pos) {
    for (int day = 1; day <= DaysInMonth(date_.Year(), date_.Month()); ++day) {
        if (DayCellRect(day).contains(pos)) {
            date_.SetDay(day);
            return Hit::Day;
        }
    }
    for (int month = 1; month <= 12; ++month) {
        if (MonthCellRect(month).contains(pos)) {
            date_.SetMonth(month);
            return Hit::Month;
        }
    }
    // At the first or the last year an arrow does nothing at all.
    if (LeftArrowRect().contains(pos)) return date_.PreviousYear() ? Hit::LeftArrow : Hit::None;
    if (RightArrowRect().contains(pos)) return date_.NextYear() ? Hit::RightArrow : Hit::None;
    return Hit::None;
}

void MonthCalendar::ShowPrompt() {
    if (!prompt_.isEmpty()) ui::Messages().ShowMessage(prompt_, QString(), ui::MessageButtons::Ok,
                                                       ui::MessageIcon::None, this);
}

void MonthCalendar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!active_) {
        ShowPrompt();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A miss, or an arrow at its limit, has changed nothing, so there is nothing to repaint or
    // report.
    if (Apply(event->position().toPoint()) == Hit::None) return;
    update();
    emit dateChosen(date_.DateNumber());
}

// Qt delivers this in place of the second press of a double-click, so the hit is applied here as
// well; otherwise quick clicks on an arrow would lose steps.
void MonthCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!active_) {
        ShowPrompt();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Hit hit = Apply(event->position().toPoint());
    if (hit == Hit::None) return;
    update();
    if (hit == Hit::Day) emit dateChosen(date_.DateNumber());
}

void MonthCalendar::keyPressEvent(QKeyEvent* event) {
    if (!active_) {
        ShowPrompt();
        return;
    }
    // No value means the key is not one for the year, and the base class gets it so that it can
    // travel on to the parent. False means the key was used but left the date as it was.
    const std::optional<bool> changed = PressYearKey(date_, *event);
    if (!changed) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (*changed) update();
}

}  // namespace varnly::controls
