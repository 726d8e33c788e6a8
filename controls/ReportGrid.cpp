/*
 * Shows a report that scrolls by whole lines. Edits go to report_; those that can alter the set of
 * lines then pass through Changed, which pulls first_line_ back into range, places the buttons and
 * repaints. Buttons, wheel and keys all move through ScrollTo, which does the clamping for them.
 * The lines are built afresh from report_ at each use, so no cached copy has to be kept in step.
 */
#include "controls/ReportGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

#include "controls/ReportPainter.h"

namespace varnly::controls {
namespace {

constexpr int kButtonSize = 18;

// Starts hidden until PlaceButtons finds something to scroll. A held button sends clicked again
// after 300 ms and then every 100 ms. It takes no focus, so the keys keep reaching the grid.
QToolButton* ScrollButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(ReportGrid::kRepeatMs * 3);
    button->setAutoRepeatInterval(ReportGrid::kRepeatMs);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

}  // namespace

ReportGrid::ReportGrid(QWidget* parent)
    : QWidget(parent),
      up_(ScrollButton(Qt::UpArrow, this)),
      down_(ScrollButton(Qt::DownArrow, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(up_, &QToolButton::clicked, this, [this] { ScrollTo(first_line_ - 1); });
    connect(down_, &QToolButton::clicked, this, [this] { ScrollTo(first_line_ + 1); });
}

void ReportGrid::SetTitle(std::string title) {
    report_.SetTitle(std::move(title));
    Changed();
}

bool ReportGrid::AddTable(std::string_view name, std::string title) {
    const bool added = report_.AddTable(name, std::move(title));
    Changed();
    return added;
}

bool ReportGrid::AddColumn(std::string_view table, ReportColumn column) {
    const bool added = report_.AddColumn(table, std::move(column));
    Changed();
    return added;
}

bool ReportGrid::ClearTable(std::string_view table) {
    const bool cleared = report_.ClearTable(table);
    Changed();
    return cleared;
}

int ReportGrid::AddRow(std::string_view table) {
    const int row = report_.AddRow(table);
    Changed();
    return row;
}

// Repaints without going through Changed: the scroll position and the buttons stay as they are.
bool ReportGrid::SetCell(std::string_view table, int row, std::string_view column,
                         std::string text) {
    const bool set = report_.SetCell(table, row, column, std::move(text));
    update();
    return set;
}

int ReportGrid::LastFirstLine() const {
    const auto lines = ReportPainter::Lines(report_);
    // The cast is needed because ReportPainter takes a non-const pointer while this method is
    // const.
    return static_cast<int>(ReportPainter::LastFirstLine(
        lines, const_cast<ReportGrid*>(this), LinesArea().height()));
}

void ReportGrid::ScrollTo(int first_line) {
    const int clamped = std::clamp(first_line, 0, LastFirstLine());
    if (clamped == first_line_) return;
    first_line_ = clamped;
    PlaceButtons();
    update();
}

void ReportGrid::Changed() {
    // After rows are cleared or the widget grows, the old position may lie too far down: 40 with a
    // new limit of 25 becomes 25. A position still in range is kept.
    first_line_ = std::min(first_line_, LastFirstLine());
    PlaceButtons();
    update();
}

QRect ReportGrid::LinesArea() const {
    // The buttons take a strip at the right only while there is something to
    // scroll; the lines are measured without it, so that showing the buttons
    // does not change what fits.
    QRect area = rect();
    const auto lines = ReportPainter::Lines(report_);
    int height = 0;
    for (const auto& line : lines) {
        height += ReportPainter::LineHeight(line, const_cast<ReportGrid*>(this));
    }
    // Lines that fit exactly keep the full width: at height 300, lines of 300 in total leave the
    // area whole and 301 cut 18 pixels from it. The strip must match where PlaceButtons puts the
    // buttons.
    if (height > area.height()) area.setRight(area.right() - kButtonSize);
    return area;
}

// The page step: how many lines fit whole from first_line_ on. With lines of 20 in a height of 110
// that is 5, as the sixth would reach 120.
int ReportGrid::VisibleLines() const {
    const auto lines = ReportPainter::Lines(report_);
    const int height = LinesArea().height();
    int used = 0;
    int count = 0;
    for (size_t i = first_line_; i < lines.size(); ++i) {
        used += ReportPainter::LineHeight(lines[i], const_cast<ReportGrid*>(this));
        if (used > height) break;
        ++count;
    }
    // At least 1, so that the page keys still move when a single line is taller than the area.
    return std::max(count, 1);
}

// The buttons are in no layout, so this must run whenever the size, the lines or first_line_
// change. At either end the button that could go no further is disabled.
void ReportGrid::PlaceButtons() {
    const bool scrolls = LastFirstLine() > 0;
    up_->setVisible(scrolls);
    down_->setVisible(scrolls);
    if (!scrolls) return;
    up_->setGeometry(width() - kButtonSize, 0, kButtonSize, kButtonSize);
    down_->setGeometry(width() - kButtonSize, height() - kButtonSize, kButtonSize, kButtonSize);
    up_->setEnabled(first_line_ > 0);
    down_->setEnabled(first_line_ < LastFirstLine());
}

void ReportGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const auto lines = ReportPainter::Lines(report_);
    ReportPainter::Paint(painter, report_, lines, static_cast<size_t>(first_line_), LinesArea());
}

// A new height changes how far the grid may scroll, and a new width moves the buttons.
void ReportGrid::resizeEvent(QResizeEvent*) { Changed(); }

void ReportGrid::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per notch of a common wheel, positive when turned away from the user; 240
    // therefore scrolls 6 lines up.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) ScrollTo(first_line_ - notches * kWheelLines);
    // Accepted even at either end, so that the wheel does not start scrolling a parent instead.
    event->accept();
}

void ReportGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            ScrollTo(first_line_ - 1);
            break;
        case Qt::Key_Down:
            ScrollTo(first_line_ + 1);
            break;
        case Qt::Key_PageUp:
            ScrollTo(first_line_ - VisibleLines());
            break;
        case Qt::Key_PageDown:
            ScrollTo(first_line_ + VisibleLines());
            break;
        case Qt::Key_Home:
            ScrollTo(0);
            break;
        case Qt::Key_End:
            ScrollTo(LastFirstLine());
            break;
        default:
            // Other keys go on through the base class to the parent; returning here skips the
            // accept below, which would hold them back.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace varnly::controls
