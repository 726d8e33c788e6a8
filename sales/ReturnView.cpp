/*
 * Draws a return as one self-painted widget and turns mouse and keyboard input into selection
 * changes and commands. Layout computes the rectangles that both painting and hit testing use, so
 * what is drawn and what reacts to a click stay in step. The setters change invoice_ and call
 * Refresh, and paintEvent then redraws everything from that state. Deleting a line is handled
 * here; the other button commands leave through commandRequested with the command as an int. The
 * selection is an index into invoice_.lines, and first_visible_ is the line shown in the top row.
 */
#include "sales/ReturnView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "model/TextNumbers.h"
#include "sales/PaintedParts.h"
#include "sales/ReturnPrinter.h"
#include "sales/ReturnTotals.h"
#include "sales/Sale.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

// Time between two steps while an arrow is held; the first repeat comes after the same delay.
constexpr int kRepeatMilliseconds = 150;
constexpr int kMargin = 6;
constexpr int kArrowWidth = 22;


// Texts of the return come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }
// Takes the amount through model::DisplayMoney, so figures here have the same form as elsewhere.
QString Money(double amount) { return Q(model::DisplayMoney(amount)); }

// Column titles of the list, and their share of its width in tenths.
struct ListColumn {
    const char* title;
    int tenths;
    Qt::Alignment alignment;
};
// The shares add up to 10, the full width of the list. The order must match the cell texts built
// in PaintList, and the loops there count on seven columns.
constexpr ListColumn kColumns[] = {
    {"Invoice#", 1, Qt::AlignLeft},  {"SKU", 2, Qt::AlignLeft},
    {"Description", 3, Qt::AlignLeft}, {"Quantity", 1, Qt::AlignRight},
    {"Price", 1, Qt::AlignRight},    {"Discount", 1, Qt::AlignRight},
    {"Tax", 1, Qt::AlignRight},
};

}  // namespace

ReturnView::ReturnView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background first, which obliges paintEvent to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui::StandardFont(9));
    // The order matters: Layout places entry 0 beside the customer box, entries 1 to 4 in the
    // upper button row and 5 to 8 in the lower one. The rectangles stay empty until it runs.
    buttons_ = {
        {ReturnCommand::kSelectCustomer, QStringLiteral("Select Customer"), {}},
        {ReturnCommand::kReturnWithReceipt, QStringLiteral("Return Item With Receipt"), {}},
        {ReturnCommand::kReturnWithoutReceipt, QStringLiteral("Return Item Without a Receipt"), {}},
        {ReturnCommand::kEditItem, QStringLiteral("Edit Item"), {}},
        {ReturnCommand::kDeleteItem, QStringLiteral("Delete"), {}},
        {ReturnCommand::kNewOrder, QStringLiteral("New Order"), {}},
        {ReturnCommand::kViewOrder, QStringLiteral("View Order"), {}},
        {ReturnCommand::kSaveOrder, QStringLiteral("Save Order"), {}},
        {ReturnCommand::kPrintOrder, QStringLiteral("Print Order"), {}},
    };
    // Has to follow the filling of buttons_, because it writes to those entries by index.
    Layout();
}

void ReturnView::SetLogoPath(const QString& path) {
    logo_path_ = path;
    Refresh();
}

void ReturnView::SetCompanyBlock(CompanyBlock block) {
    company_ = std::move(block);
    Refresh();
}

void ReturnView::SetInvoice(ReturnInvoice invoice) {
    invoice_ = std::move(invoice);
    // Selection and scroll position refer to the lines of the previous return and could lie past
    // the end of the new ones.
    selected_.reset();
    first_visible_ = 0;
    Refresh();
}

// Leaves the modified flag alone, unlike SetCustomer and AddLine, so filling in these fields does
// not by itself make the return count as changed.
void ReturnView::SetHeader(std::string return_number, std::string date,
                           std::string employee_number, std::string note) {
    invoice_.return_number = std::move(return_number);
    invoice_.return_date = std::move(date);
    invoice_.employee_number = std::move(employee_number);
    invoice_.note = std::move(note);
    Refresh();
}

void ReturnView::SetCustomer(std::string number, std::string name) {
    invoice_.customer_number = std::move(number);
    invoice_.customer_name = std::move(name);
    invoice_.modified = true;
    Refresh();
}

void ReturnView::AddLine(ReturnLine line) {
    invoice_.lines.push_back(std::move(line));
    invoice_.modified = true;
    Refresh();
}

void ReturnView::SetReadOnly(bool read_only) {
    invoice_.read_only = read_only;
    Refresh();
}

// While painting is off, changes gather in the members without a repaint; switching it on shows
// them all with a single update.
void ReturnView::EnablePainting(bool enabled) {
    painting_enabled_ = enabled;
    if (enabled) update();
}

void ReturnView::Refresh() {
    if (painting_enabled_) update();
}

void ReturnView::PrintReturn() {
    QPrinter printer(QPrinter::HighResolution);
    if (ui::Messages().ChoosePrinter(printer, ui::PrintDialogOptions{}, this)) {
        // Set after the dialog, so landscape holds whatever orientation was chosen there.
        // ReturnPrinter relies on the printer being set up before Print is called.
        printer.setPageOrientation(QPageLayout::Landscape);
        ReturnPrinter(invoice_, company_).Print(printer);
    }
    update();
}

// ---------------------------------------------------------------- selection

void ReturnView::Select(int index) {
    const int count = static_cast<int>(invoice_.lines.size());
    if (count == 0) return;
    // Indexes out of range are pulled to the nearest line, which lets callers step past either end
    // without checking.
    selected_ = std::clamp(index, 0, count - 1);
    const int rows = VisibleRows();
    if (*selected_ < first_visible_) first_visible_ = *selected_;
    if (*selected_ >= first_visible_ + rows) first_visible_ = *selected_ - rows + 1;
    Refresh();
}

// With nothing selected yet, a step in either direction selects the first line.
void ReturnView::MoveSelection(int delta) { Select(selected_ ? *selected_ + delta : 0); }

// ---------------------------------------------------------------- geometry

void ReturnView::resizeEvent(QResizeEvent*) { Layout(); }

// Places the parts from the top down to the totals, then the two button rows from the bottom up,
// and gives the list what is left between them. It depends on the widget size and the font only,
// so it runs on construction and on resize.
void ReturnView::Layout() {
    const QFontMetrics metrics(ui::StandardFont(9, true));
    row_height_ = metrics.height() + 6;
    const int h = row_height_;
    const int left = kMargin;
    // Holds a minimum width; in a narrower window the contents are cut off at the right instead of
    // collapsing.
    const int right = std::max(width() - kMargin, left + 200);
    const int full = right - left;
    int y = kMargin;

    header_ = QRect(left, y, full, 4 * h);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the first one
    // below it.
    y = header_.bottom() + 1 + 2 * h;  // the title below the block

    const int select_width = metrics.horizontalAdvance(QStringLiteral("Select Customer")) + 24;
    customer_box_ = QRect(left + 90, y, full / 2 - 90 - select_width - 8, h);
    buttons_[0].rect = QRect(customer_box_.right() + 5, y, select_width, h);
    note_box_ = QRect(left + full / 2 + 50, y, full / 2 - 50, h);
    y += h + 6;

    totals_ = QRect(left, y, full, 2 * h);
    y = totals_.bottom() + 1 + 6;

    // Keeps at least six row heights below the totals, so in a low window the button rows run off
    // the bottom edge and do not climb over the totals.
    const int bottom = std::max(height() - kMargin, y + 6 * h);
    const int commands_top = bottom - h - 2;
    const int items_top = commands_top - h - 8;
    list_ = QRect(left, y, full - kArrowWidth - 2, std::max(items_top - 6 - y, 2 * h));
    // The list gave up the arrow width plus 2 pixels, and right() is its last column, so + 3
    // leaves that gap and the arrows end flush with the other parts.
    up_arrow_ = QRect(list_.right() + 3, list_.top(), kArrowWidth, h);
    down_arrow_ = QRect(list_.right() + 3, list_.bottom() - h + 1, kArrowWidth, h);

    const int quarter = full / 4;
    for (int i = 0; i < 4; ++i) {
        buttons_[1 + i].rect = QRect(left + i * quarter, items_top, quarter - 6, h + 2);
        buttons_[5 + i].rect = QRect(left + i * quarter, commands_top, quarter - 6, h + 2);
    }
}

QRect ReturnView::ButtonRect(ReturnCommand command) const {
    for (const Button& button : buttons_) {
        if (button.command == command) return button.rect;
    }
    return {};
}

QRect ReturnView::ArrowRect(bool up) const { return up ? up_arrow_ : down_arrow_; }

// One row is taken off for the column titles: a list 130 high with rows of 20 shows 130 / 20 - 1 =
// 5 lines. At least 1 is returned, so scrolling has a row to work with.
int ReturnView::VisibleRows() const { return std::max(1, list_.height() / row_height_ - 1); }

QRect ReturnView::RowRect(int visible_row) const {
    // The + 1 skips the title row; LineAt undoes the same offset, so the two must change together.
    return QRect(list_.left(), list_.top() + (visible_row + 1) * row_height_, list_.width(),
                 row_height_);
}

std::optional<int> ReturnView::LineAt(QPoint point) const {
    if (!list_.contains(point)) return std::nullopt;
    // With rows of 20, a point 45 below the top gives 45 / 20 - 1 = 1, the second line row. A
    // point in the title row gives -1 and is rejected below.
    const int row = (point.y() - list_.top()) / row_height_ - 1;
    if (row < 0 || row >= VisibleRows()) return std::nullopt;
    const int line = first_visible_ + row;
    // Rows below the last line are blank, and a click there leaves the selection as it was.
    if (line >= static_cast<int>(invoice_.lines.size())) return std::nullopt;
    return line;
}

const ReturnView::Button* ReturnView::ButtonAt(QPoint point) const {
    for (const Button& button : buttons_) {
        if (button.rect.contains(point)) return &button;
    }
    return nullptr;
}

// ---------------------------------------------------------------- input

void ReturnView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Arrow keys are consumed here and not handed to the base class.
        MoveSelection(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReturnView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint point = event->position().toPoint();
    // Remembered for timerEvent, which carries no pointer position of its own.
    pointer_ = point;
    if (event->button() != Qt::LeftButton) return;
    if (const Button* button = ButtonAt(point)) {
        // A button is only marked as pressed now; its command runs on release, so moving off it
        // before letting go cancels it.
        pressed_ = button->command;
        Refresh();
        return;
    }
    if (up_arrow_.contains(point) || down_arrow_.contains(point)) {
        held_arrow_ = up_arrow_.contains(point) ? -1 : 1;
        // The first step happens at once, and the timer adds further ones for as long as the
        // button stays down.
        MoveSelection(held_arrow_);
        repeat_.start(kRepeatMilliseconds, this);
        return;
    }
    if (const auto line = LineAt(point)) Select(*line);
}

void ReturnView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (held_arrow_ != 0) {
        held_arrow_ = 0;
        repeat_.stop();
        Refresh();
    }
    if (!pressed_) return;
    const ReturnCommand command = *pressed_;
    // Cleared before the command runs, since a command may open a dialog and the button should not
    // stay drawn as pressed behind it.
    pressed_.reset();
    Refresh();
    const Button* button = ButtonAt(point);
    // The release must fall on the same button as the press; letting go over another one runs
    // neither.
    if (button && button->command == command) Press(command);
}

void ReturnView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Qt delivers the second press of a quick pair as a double click, so without this, fast
    // clicking on a button or arrow would lose every other click.
    if (ButtonAt(point) || up_arrow_.contains(point) || down_arrow_.contains(point)) {
        mousePressEvent(event);  // a quick second click is one more click
        return;
    }
    // The edit command below is emitted directly and does not pass through Press, so the read-only
    // rule has to be applied here as well.
    if (invoice_.read_only) return;
    if (const auto line = LineAt(point)) {
        Select(*line);
        emit commandRequested(static_cast<int>(ReturnCommand::kEditItem));
    }
}

void ReturnView::timerEvent(QTimerEvent* event) {
    // Timers other than the arrow repeat are left to the base class.
    if (event->timerId() != repeat_.timerId()) return QWidget::timerEvent(event);
    const QRect& arrow = held_arrow_ < 0 ? up_arrow_ : down_arrow_;
    if (held_arrow_ != 0 && arrow.contains(pointer_)) MoveSelection(held_arrow_);
}

void ReturnView::Press(ReturnCommand command) {
    // Guards the commands even though the buttons are drawn as disabled: they are only painted, so
    // a click on one still arrives here.
    if (invoice_.read_only && !AllowedWhenReadOnly(command)) return;
    if (command == ReturnCommand::kDeleteItem) {
        DeleteItem();
        return;
    }
    emit commandRequested(static_cast<int>(command));
}

void ReturnView::DeleteItem() {
    // Nothing selected means no question is asked, and focus still returns to the view so that the
    // arrow keys keep working.
    if (selected_ && ui::Messages().AskYesNo(QStringLiteral("Delete selected item?"),
                                             QStringLiteral("Confirm Deletion"), this)) {
        invoice_.lines.erase(invoice_.lines.begin() + *selected_);
        invoice_.modified = true;
        if (invoice_.lines.empty()) {
            selected_.reset();
            first_visible_ = 0;
            Refresh();
        } else {
            // The selected index is kept, so it now names the line that followed the deleted one.
            // If the last of 3 lines went, Select pulls index 2 back to 1. The top line is limited
            // first, so that it too names an existing line.
            first_visible_ = std::min(first_visible_, static_cast<int>(invoice_.lines.size()) - 1);
            Select(*selected_);
        }
    }
    setFocus();
}

// ---------------------------------------------------------------- painting

void ReturnView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Comes before the painting check because the widget is declared opaque; returning without it
    // would leave stale pixels.
    painter.fillRect(rect(), palette().window());
    if (!painting_enabled_) return;
    PaintHeader(painter);
    PaintTotals(painter);
    PaintList(painter);
    for (const Button& button : buttons_) {
        // An empty pressed_ equals no command, so no button is drawn sunken then. The enabled look
        // follows the same condition as Press.
        PaintRaisedButton(painter, button.rect, button.caption, pressed_ == button.command,
                          !invoice_.read_only || AllowedWhenReadOnly(button.command));
    }
}

void ReturnView::PaintHeader(QPainter& painter) {
    const int h = row_height_;
    const QString labels[] = {QStringLiteral("Return No:"), QStringLiteral("Return Date:"),
                              QStringLiteral("Employee No:")};
    // Paired with the labels by position, so both arrays must keep the same order and length.
    const QString values[] = {Q(invoice_.return_number), Q(ShownDate(invoice_.return_date)),
                              Q(invoice_.employee_number)};
    PaintCompanyHeader(painter, header_, h, logo_path_, company_, labels, values);

    painter.setFont(ui::StandardFont(14, true));
    painter.drawText(QRect(header_.left(), header_.bottom() + 1 + h / 4, header_.width(), h + h / 2),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Return Invoice"));

    painter.setFont(ui::StandardFont(9, true));
    painter.setPen(kPaintedLabel);
    painter.drawText(QRect(header_.left(), customer_box_.top(), 85, h),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Customer:"));
    painter.drawText(QRect(note_box_.left() - 48, note_box_.top(), 45, h),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Note:"));
    PaintBox(painter, customer_box_, Q(invoice_.ShownCustomerName()), Qt::AlignLeft);
    PaintBox(painter, note_box_, Q(invoice_.note), Qt::AlignLeft);
}

void ReturnView::PaintTotals(QPainter& painter) {
    // Computed from the lines at each repaint, so the figures cannot lag behind an added or
    // deleted line.
    const ReturnTotals totals = ComputeReturnTotals(invoice_.lines);
    const int h = row_height_;
    const std::pair<const char*, double> amounts[] = {
        {"Subtotal:", totals.subtotal},
        {"Tax:", totals.tax},
        {"Discount Amount:", totals.discount},
        {"Total:", totals.total},
    };
    const int column = totals_.width() / 2;
    painter.setFont(ui::StandardFont(9, true));
    for (int i = 0; i < 4; ++i) {
        // Fills two columns downwards: i / 2 is the column and i % 2 the row, so Subtotal and Tax
        // stand on the left, Discount Amount and Total on the right.
        const QRect label(totals_.left() + (i / 2) * column, totals_.top() + (i % 2) * h,
                          column / 2 - 6, h);
        const QRect value(label.right() + 6, label.top(), column / 3, h - 2);
        painter.setPen(kPaintedLabel);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromLatin1(amounts[i].first));
        painter.fillRect(value, Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(value.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(value.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         Money(amounts[i].second));
    }
}

void ReturnView::PaintList(QPainter& painter) {
    const int h = row_height_;
    painter.fillRect(list_, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(list_.adjusted(0, 0, -1, -1));
    const int width = list_.width();
    // Gives a column's cell at a given height, inset by 4 pixels on each side. In a list 600 wide,
    // Description starts after 60 + 120 = 180 and is 180 - 8 = 172 wide. Titles and lines both use
    // it, which keeps them aligned.
    auto cell = [&](int column, int top) {
        int left = list_.left();
        for (int i = 0; i < column; ++i) left += width * kColumns[i].tenths / 10;
        return QRect(left + 4, top, width * kColumns[column].tenths / 10 - 8, h);
    };
    painter.fillRect(QRect(list_.left(), list_.top(), width, h), kPaintedFace);
    painter.setFont(ui::StandardFont(9, true));
    painter.setPen(Qt::black);
    for (int c = 0; c < 7; ++c) {
        painter.drawText(cell(c, list_.top()), kColumns[c].alignment | Qt::AlignVCenter,
                         QString::fromLatin1(kColumns[c].title));
    }
    painter.setFont(ui::StandardFont(9));
    for (int row = 0; row < VisibleRows(); ++row) {
        const int index = first_visible_ + row;
        // Stops at the last line, leaving the remaining rows white.
        if (index >= static_cast<int>(invoice_.lines.size())) break;
        const ReturnLine& line = invoice_.lines[static_cast<size_t>(index)];
        const QRect band = RowRect(row);
        // With no selection the optional is empty and equals no index, so no row is highlighted.
        const bool selected = selected_ == index;
        if (selected) painter.fillRect(band.adjusted(1, 0, -1, 0), kPaintedSelection);
        painter.setPen(selected ? Qt::white : Qt::black);
        // One text per entry of kColumns, in the same order. The tax is not stored on the line but
        // worked out from its rate and gross amount.
        const QString texts[] = {
            Q(line.identityinvoiceno),
            Q(line.scancode),
            Q(line.itemdescription),
            Money(model::TextToNumber(line.quantity)),
            Money(model::TextToNumber(line.unitprice)),
            Money(model::TextToNumber(line.discountamount)),
            Money(ReturnLineTax(line)),
        };
        for (int c = 0; c < 7; ++c) {
            painter.drawText(cell(c, band.top()), kColumns[c].alignment | Qt::AlignVCenter,
                             texts[c]);
        }
    }
    // held_arrow_ is -1 for up, 1 for down and 0 when neither is held, so at most one arrow is
    // drawn pressed.
    PaintArrowButton(painter, up_arrow_, true, held_arrow_ < 0);
    PaintArrowButton(painter, down_arrow_, false, held_arrow_ > 0);
}

}  // namespace varnly::sales
