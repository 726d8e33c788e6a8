#include "backoffice/PurchaseOrderView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>
#include <QWheelEvent>

#include "backoffice/PurchaseOrderPainter.h"
#include "ui/UiFonts.h"

namespace varnly::backoffice {

namespace {

// The scroll buttons repeat every 150 milliseconds while pressed.
constexpr int kRepeatMs = 150;
// Used as the height of the buttons as well, and taken off the page width in PageArea so that the
// form is not laid out under them.
constexpr int kButtonWidth = 22;

// VisibleRows, LineRect and resizeEvent all measure rows with these metrics. If one of them used
// another font, clicks and buttons would no longer match the rows.
QFontMetrics DocumentMetrics(const QPaintDevice* device) {
    return QFontMetrics(ui::FontForFace(QStringLiteral("Ms Sans Serif"), 9),
                        const_cast<QPaintDevice*>(device));
}

}  // namespace

PurchaseOrderView::PurchaseOrderView(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(560, 520);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatMs);
        button->setAutoRepeatInterval(kRepeatMs);
        // Keeps the keyboard focus on the view when a button is pressed, so that the arrow keys go
        // on moving the selection.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Scroll(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { Scroll(1); });
}

// Leaves the modified flag alone, as the logo is not part of the order. A path that cannot be
// loaded gives a null pixmap.
void PurchaseOrderView::SetLogo(const QString& path) {
    logo_ = QPixmap(path);
    update();
}

void PurchaseOrderView::SetCompanyBlock(AddressBlock block) {
    document_.company = std::move(block);
    Changed();
}

void PurchaseOrderView::SetVendorBlock(AddressBlock block) {
    document_.vendor = std::move(block);
    Changed();
}

void PurchaseOrderView::SetShipToBlock(AddressBlock block) {
    document_.ship_to = std::move(block);
    Changed();
}

// Calls update directly instead of Changed, so setting the header does not count as a
// modification.
void PurchaseOrderView::SetHeader(PurchaseOrderHeader header) {
    document_.header = std::move(header);
    update();
}

int PurchaseOrderView::AddLine() {
    document_.lines.emplace_back();
    Changed();
    return LineCount() - 1;
}

bool PurchaseOrderView::SetLine(int index, PurchaseOrderLine line) {
    if (index < 0 || index >= LineCount()) return false;
    document_.lines[static_cast<size_t>(index)] = std::move(line);
    Changed();
    return true;
}

// The pointer leads into the vector of lines, so it must not be kept across AddLine,
// DeleteSelectedLine or ClearLines.
const PurchaseOrderLine* PurchaseOrderView::Line(int index) const {
    if (index < 0 || index >= LineCount()) return nullptr;
    return &document_.lines[static_cast<size_t>(index)];
}

// An index out of range clears the selection and leaves the scroll position as it is.
void PurchaseOrderView::SelectLine(int index) {
    selected_ = (index >= 0 && index < LineCount()) ? index : -1;
    if (selected_ >= 0) {
        if (selected_ < first_) first_ = selected_;
        const int rows = std::max(1, VisibleRows());
        if (selected_ >= first_ + rows) first_ = selected_ - rows + 1;
    }
    update();
}

bool PurchaseOrderView::DeleteSelectedLine() {
    if (selected_ < 0 || selected_ >= LineCount()) return false;
    document_.lines.erase(document_.lines.begin() + selected_);
    // The selection stays on the same index, now the following line. After deleting the last of 3
    // lines it moves from 2 to 1, and after deleting the only line it becomes -1.
    if (selected_ >= LineCount()) selected_ = LineCount() - 1;
    first_ = std::max(0, std::min(first_, LineCount() - 1));
    Changed();
    emit lineDeleted();
    return true;
}

void PurchaseOrderView::ClearLines() {
    document_.lines.clear();
    selected_ = -1;
    first_ = 0;
    Changed();
}

void PurchaseOrderView::Changed() {
    modified_ = true;
    update();
}

QRect PurchaseOrderView::PageArea() const {
    return rect().adjusted(0, 0, -kButtonWidth - 2, 0);
}

int PurchaseOrderView::VisibleRows() const {
    return PurchaseOrderPainter::RowsOf(DocumentMetrics(this), PageArea()).count;
}

// Returns an empty rectangle for a line scrolled out of view as well as for one that does not
// exist.
QRect PurchaseOrderView::LineRect(int index) const {
    const auto rows = PurchaseOrderPainter::RowsOf(DocumentMetrics(this), PageArea());
    const int row = index - first_;
    if (index < 0 || index >= LineCount() || row < 0 || row >= rows.count) return {};
    return QRect(PageArea().left(), rows.top + row * rows.height, PageArea().width(),
                 rows.height);
}

int PurchaseOrderView::LineAt(const QPoint& point) const {
    for (int index = first_; index < LineCount(); ++index) {
        const QRect line = LineRect(index);
        // Rows are laid out downwards from the first line, so once one is not visible no later one
        // can be.
        if (line.isEmpty()) break;
        if (line.contains(point)) return index;
    }
    return -1;
}

void PurchaseOrderView::Scroll(int rows) {
    // The highest first line that still fills the rows: 25 lines in 10 rows give 15. The outer max
    // keeps the clamp range valid when all lines fit.
    const int last_first = std::max(0, LineCount() - std::max(1, VisibleRows()));
    const int first = std::clamp(first_ + rows, 0, last_first);
    if (first != first_) {
        first_ = first;
        update();
    }
}

void PurchaseOrderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PurchaseOrderPainter(document_, logo_).Paint(painter, PageArea(), static_cast<size_t>(first_),
                                                 selected_);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PurchaseOrderView::resizeEvent(QResizeEvent*) {
    const auto rows = PurchaseOrderPainter::RowsOf(DocumentMetrics(this), PageArea());
    const int x = width() - kButtonWidth - 1;
    up_->setGeometry(x, rows.top, kButtonWidth, kButtonWidth);
    // Lines up the bottom of the button with the bottom of the last row. The max keeps it from
    // rising above the up button when the rows are lower than one button.
    down_->setGeometry(x, rows.top + std::max(kButtonWidth, rows.count * rows.height) -
                              kButtonWidth,
                       kButtonWidth, kButtonWidth);
}

void PurchaseOrderView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const int index = LineAt(event->position().toPoint());
    if (index >= 0) SelectLine(index);
}

void PurchaseOrderView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = LineAt(event->position().toPoint());
    if (index < 0) return;
    // Selected before the signal goes out, so that a receiver asking for SelectedLine gets the
    // activated line.
    SelectLine(index);
    emit lineActivated(index);
}

void PurchaseOrderView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            SelectLine(selected_ <= 0 ? 0 : selected_ - 1);
            break;
        case Qt::Key_Down:
            SelectLine(std::min(selected_ + 1, LineCount() - 1));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (selected_ >= 0) emit lineActivated(selected_);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PurchaseOrderView::wheelEvent(QWheelEvent* event) {
    // 120 units a notch, one line a notch.
    Scroll(-event->angleDelta().y() / 120);
}

bool PurchaseOrderView::Print(QPrinter& printer) const {
    printer.setDocName(QStringLiteral("Purchase Order"));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page(0, 0, painter.device()->width() - 1, painter.device()->height() - 1);
    const PurchaseOrderPainter document(document_, logo_);
    size_t next = 0;
    // The body runs once even without lines, so an empty order still prints its form. Paint
    // returns the index of the line to go on with, which becomes the start of the next page.
    do {
        if (next > 0 && !printer.newPage()) break;
        const size_t after = document.Paint(painter, page, next);
        if (after == next) break;  // no room for a single line
        next = after;
    } while (next < document_.lines.size());
    painter.end();
    return true;
}

}  // namespace varnly::backoffice
