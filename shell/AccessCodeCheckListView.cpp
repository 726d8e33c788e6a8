/*
 * Paints the check list and turns keys, clicks, wheel turns and held arrows into calls on list_,
 * which owns the check marks, the selection and the scroll position. A handler that changes list_
 * then asks for a repaint, and painting reads the state back from there. The same geometry helpers
 * serve drawing and hit testing, so a click lands on what is seen. New rows or a new height change
 * how many rows fit, and that count decides whether the arrows take their strip from the rows.
 */
#include "shell/AccessCodeCheckListView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include "ui/UiFonts.h"

namespace varnly::shell {

namespace {

// A triangle pointing up or down in the middle of `button`.
void DrawArrow(QPainter& painter, const QRect& button, bool up, const QPalette& palette) {
    painter.fillRect(button, palette.button());
    painter.setPen(palette.color(QPalette::Dark));
    // The outline only: the brush left by an earlier arrow would fill the
    // whole button (a solid square).
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so it is shrunk
    // by one to stay inside the button.
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    const QPoint c = button.center();
    QPolygon triangle;
    if (up) {
        triangle << QPoint(c.x() - 4, c.y() + 2) << QPoint(c.x() + 4, c.y() + 2)
                 << QPoint(c.x(), c.y() - 2);
    } else {
        triangle << QPoint(c.x() - 4, c.y() - 2) << QPoint(c.x() + 4, c.y() - 2)
                 << QPoint(c.x(), c.y() + 2);
    }
    painter.setBrush(palette.buttonText());
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(triangle);
}

void DrawCheckBox(QPainter& painter, const QRect& row, bool checked) {
    const int side = 11;
    // Centred in the check box column and in the row: with a column of 15 the box starts (15 - 11)
    // / 2 = 2 pixels from the left.
    const QRect box(row.left() + (AccessCodeCheckListView::kCheckBoxWidth - side) / 2,
                    row.top() + (row.height() - side) / 2, side, side);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        QPen tick(Qt::black, 2);
        painter.setPen(tick);
        // The two strokes share their lower point. For a box at (0, 0) they run from (2, 5) to (4,
        // 8) and on to (8, 2).
        painter.drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 2);
        painter.drawLine(box.center().x() - 1, box.bottom() - 2, box.right() - 2, box.top() + 2);
    }
}

}  // namespace

AccessCodeCheckListView::AccessCodeCheckListView(QWidget* parent) : QWidget(parent) {
    setFont(ui::StandardFont(9));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    repeat_.setInterval(kRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, &AccessCodeCheckListView::StepHeldArrow);
}

void AccessCodeCheckListView::SetRows(std::vector<std::string> names) {
    list_ = AccessCodeCheckList(std::move(names));
    // The new list knows nothing of the widget's height, so the window has to be measured again.
    UpdateVisibleRows();
    update();
}

int AccessCodeCheckListView::RowHeight() const { return fontMetrics().height() + 2; }

QSize AccessCodeCheckListView::sizeHint() const { return {220, RowHeight() * 12}; }

int AccessCodeCheckListView::RowsWidth() const {
    return list_.NeedsScrolling() ? width() - kArrowWidth : width();
}

QRect AccessCodeCheckListView::RowRect(int row) const {
    // A row outside the window has no place on screen. Inside it the distance from the top row
    // counts: with top row 5 and rows 17 high, row 7 starts at y = 34.
    if (row < list_.TopRow() || row > list_.LastVisibleRow()) {
        return {};
    }
    return {0, (row - list_.TopRow()) * RowHeight(), RowsWidth(), RowHeight()};
}

QRect AccessCodeCheckListView::UpArrowRect() const {
    // An empty rectangle contains no point, so the hit test in mousePressEvent needs no check of
    // its own for hidden arrows.
    if (!list_.NeedsScrolling()) return {};
    return {width() - kArrowWidth, 0, kArrowWidth, kArrowWidth};
}

QRect AccessCodeCheckListView::DownArrowRect() const {
    if (!list_.NeedsScrolling()) return {};
    return {width() - kArrowWidth, height() - kArrowWidth, kArrowWidth, kArrowWidth};
}

void AccessCodeCheckListView::UpdateVisibleRows() {
    // A row that fits only in part is not counted: a height of 200 with rows of 17 gives 11.
    list_.SetVisibleRows(height() / RowHeight());
}

void AccessCodeCheckListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateVisibleRows();
}

void AccessCodeCheckListView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    for (int row = list_.TopRow(); row <= list_.LastVisibleRow(); ++row) {
        const QRect area = RowRect(row);
        const bool selected = row == list_.Selected();
        if (selected) {
            painter.fillRect(area, colours.highlight());
        }
        DrawCheckBox(painter, area, list_.IsChecked(row));
        // DrawCheckBox leaves its own pen on the painter, so the text colour must be set after it.
        painter.setPen(selected ? colours.color(QPalette::HighlightedText)
                                : colours.color(QPalette::Text));
        painter.drawText(area.adjusted(kCheckBoxWidth + 2, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(list_.Name(row).c_str()));
    }
    if (list_.NeedsScrolling()) {
        const QRect strip(width() - kArrowWidth, 0, kArrowWidth, height());
        painter.fillRect(strip, colours.window());
        DrawArrow(painter, UpArrowRect(), true, colours);
        DrawArrow(painter, DownArrowRect(), false, colours);
    }
    // The frame comes last so that neither the rows nor the arrow strip paint over it.
    painter.setPen(colours.color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AccessCodeCheckListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
            list_.ToggleSelected();
            break;
        case Qt::Key_Up:
            list_.MoveUp();
            break;
        case Qt::Key_Down:
            list_.MoveDown();
            break;
        case Qt::Key_PageUp:
            list_.PageUp();
            break;
        case Qt::Key_PageDown:
            list_.PageDown();
            break;
        default:
            // The base class ignores the key, which lets it travel on to the parent, such as
            // Escape to a dialog.
            QWidget::keyPressEvent(event);
            return;
    }
    update();
}

void AccessCodeCheckListView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    if (UpArrowRect().contains(at) || DownArrowRect().contains(at)) {
        held_arrow_ = UpArrowRect().contains(at) ? -1 : 1;
        // The first step comes at once; the timer adds the next ones until the button is released.
        StepHeldArrow();
        repeat_.start();
        return;
    }
    if (at.x() < RowsWidth()) {
        // With top row 5 and rows 17 high, y = 40 gives 5 + 2 = row 7. Blank space below the last
        // row gives a larger number and is ignored.
        const int row = list_.TopRow() + at.y() / RowHeight();
        if (row <= list_.LastVisibleRow()) {
            list_.Click(row, at.x() < kCheckBoxWidth);
            update();
        }
    }
}

void AccessCodeCheckListView::mouseReleaseEvent(QMouseEvent*) {
    repeat_.stop();
    held_arrow_ = 0;
}

void AccessCodeCheckListView::StepHeldArrow() {
    if (held_arrow_ < 0) {
        list_.MoveUp();
    } else if (held_arrow_ > 0) {
        list_.MoveDown();
    }
    update();
}

void AccessCodeCheckListView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for a usual notch, positive away from the user, which matches kWheelNotch.
    // Three fine turns of 40 add up to one row.
    list_.Wheel(event->angleDelta().y());
    update();
    event->accept();
}

}  // namespace varnly::shell
