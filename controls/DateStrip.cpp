/*
 * Paints a year, month and day strip and turns clicks and typed year keys into changes of one
 * stored date. No geometry is cached: the rectangle methods work it out from the widget's width
 * and font on every call, and painting and hit-testing share them, so a cell reacts where it is
 * drawn. A press on a month or day stores the new date, schedules a repaint and then emits
 * dateChosen, while year keys change the date without the signal.
 */
#include "controls/DateStrip.h"

#include "controls/CalendarKeys.h"
#include "controls/CalendarMath.h"
#include "controls/CalendarPainting.h"
#include "controls/Placeholder.h"
#include "ui/UiFonts.h"

#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace varnly::controls {
namespace {

using namespace calendar_painting;

constexpr int kFontPoints = 8;
constexpr int kTopMargin = 5;
constexpr int kLineGap = 2;
// Three weeks to a row: a multiple of seven keeps each column on one weekday, and two rows make up
// kDayCells.
constexpr int kColumns = 21;
const QString kYearLabel = QStringLiteral(" Year:");
const QString kSelect = QStringLiteral("Select");

}  // namespace

DateStrip::DateStrip(QWidget* parent)
    : QWidget(parent),
      date_(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()) {
    setFocusPolicy(Qt::StrongFocus);
    // With this attribute Qt does not clear the background first, so paintEvent has to fill the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui::StandardFont(kFontPoints));
}

bool DateStrip::Attach(QWidget* placeholder) { return TakeOverPlaceholder(this, placeholder); }

QString DateStrip::GetDateText() const { return QString::fromStdString(date_.DateText()); }

void DateStrip::SetDate(int year, int month, int day) {
    date_ = CalendarDate(year, month, day);
    update();
}

int DateStrip::TextWidth(const QString& text) const { return QFontMetrics(font()).horizontalAdvance(text); }

int DateStrip::LineHeight() const { return QFontMetrics(font()).height() + 6; }

int DateStrip::LineTop(int line) const { return kTopMargin + line * (LineHeight() + kLineGap); }

QSize DateStrip::sizeHint() const { return {760, LineTop(4) + kTopMargin}; }

QRect DateStrip::YearLabelRect() const {
    return QRect(0, LineTop(0), TextWidth(QStringLiteral(" Year: ")) + 6, LineHeight());
}

QRect DateStrip::YearRect() const {
    const QRect label = YearLabelRect();
    // QRect::right() is left + width - 1, hence the + 1 to start beside the label without
    // overlapping it.
    return QRect(label.right() + 1, label.top(), TextWidth(QStringLiteral(" 9999 ")) + 6, LineHeight());
}

QRect DateStrip::SelectButtonRect() const {
    const int buttonWidth = TextWidth(QStringLiteral("     Select     ")) + 6;
    return QRect(width() - buttonWidth, LineTop(0), buttonWidth, LineHeight());
}

QRect DateStrip::MonthCellRect(int month) const {
    if (month < 1 || month > 12) return {};
    const QRect button = SelectButtonRect();
    // At width 760, with 50 each for label and year and 90 for the button, a cell gets (760 - 50 -
    // 50 - 90 - 18) / 12 = 46. Month 1 then starts at 670 - 12 * 46 = 118, so the 18 spare pixels
    // and the remainder of the division fall between the year and the first month.
    const int cellWidth =
        (width() - YearLabelRect().width() - YearRect().width() - button.width() - 18) / 12;
    if (cellWidth <= 0) return {};
    // The twelfth cell ends where the button starts.
    return QRect(button.left() - (13 - month) * cellWidth, LineTop(0), cellWidth, LineHeight());
}

int DateStrip::ColumnWidth() const { return width() / kColumns; }

// Centres the columns: at width 760 they are 36 wide, take 756 and leave 2 pixels on the left.
int DateStrip::ColumnsLeft() const { return (width() - kColumns * ColumnWidth()) / 2; }

QRect DateStrip::DayCellRect(int cell) const {
    if (cell < 0 || cell >= kDayCells || ColumnWidth() <= 0) return {};
    return QRect(ColumnsLeft() + (cell % kColumns) * ColumnWidth(), LineTop(2 + cell / kColumns),
                 ColumnWidth(), LineHeight());
}

int DateStrip::DayInCell(int cell) const {
    const int first = FirstWeekdayOfMonth(date_.Year(), date_.Month());
    // The first weekday is also the cell of day 1: when it is 3, cell 3 gives day 1 and cell 2
    // gives 0, which counts as no day.
    const int day = cell - first + 1;
    return cell >= 0 && cell < kDayCells && day >= 1 && day <= DaysInMonth(date_.Year(), date_.Month()) ? day
                                                                                                      : 0;
}

void DateStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());

    DrawCell(painter, YearLabelRect(), Qt::white, kMaroon, kYearLabel);
    DrawFramedCell(painter, YearRect(), kMaroon, Qt::white, QString::number(date_.Year()));
    for (int month = 1; month <= 12; ++month) {
        DrawFramedCell(painter, MonthCellRect(month), month == date_.Month() ? kLightYellow : Qt::white,
                       Qt::black, kMonthNames[month - 1]);
    }
    DrawButtonFace(painter, SelectButtonRect(), palette(), kNavy, kSelect);

    for (int column = 0; column < kColumns; ++column) {
        // Cells 0 to 20 lend the letters their left edge and width, which keeps letters and days
        // aligned; only the line differs.
        const QRect cell = DayCellRect(column);
        DrawCell(painter, QRect(cell.left(), LineTop(1), cell.width(), LineHeight()), kDarkBlue, Qt::white,
                 kWeekdayLetters[column % 7]);
    }
    for (int cell = 0; cell < kDayCells; ++cell) {
        const int day = DayInCell(cell);
        if (day == 0) {
            DrawCell(painter, DayCellRect(cell), kGrey, Qt::black, QString());
        } else {
            DrawFramedCell(painter, DayCellRect(cell), day == date_.Day() ? kTeal : Qt::white, Qt::black,
                           QString::number(day));
        }
    }
}

void DateStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (SelectButtonRect().contains(pos)) {
        emit dateChosen();
        return;
    }
    for (int month = 1; month <= 12; ++month) {
        if (MonthCellRect(month).contains(pos)) {
            date_.SetMonth(month);
            update();
            emit dateChosen();
            return;
        }
    }
    for (int cell = 0; cell < kDayCells; ++cell) {
        if (DayCellRect(cell).contains(pos) && DayInCell(cell) != 0) {
            // The date is stored before the signal goes out, because the owner reads GetDateText
            // in response to it.
            date_.SetDay(DayInCell(cell));
            update();
            emit dateChosen();
            return;
        }
    }
}

// QWidget's own handler passes a double-click on to mousePressEvent, which would emit dateChosen a
// second time.
void DateStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair already acted; the second does nothing.
    event->accept();
}

void DateStrip::keyPressEvent(QKeyEvent* event) {
    // There are three outcomes: no value means the key is not a year key and goes to QWidget, so a
    // parent can still receive it; false means it was handled without a change; true needs a
    // repaint.
    const std::optional<bool> changed = PressYearKey(date_, *event);
    if (!changed) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (*changed) update();
}

}  // namespace varnly::controls
