/*
 * Draws the sale held in the model and turns keys, clicks, wheel turns and timer ticks into
 * changes to it. Layout computes the rectangles that both painting and hit testing read, so what
 * is drawn stays in step with what reacts to the pointer. A handler changes the model first and
 * then calls Refresh, which queues a repaint unless painting is switched off. Deleting a line is
 * done here after a question; the other commands leave as signals. Within a paint the totals must
 * come before the list, because computing them updates the discounts the list shows.
 */
#include "sales/RegisterView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>

#include <algorithm>

#include "model/TextNumbers.h"
#include "sales/ItemLookup.h"
#include "sales/PaintedParts.h"
#include "sales/SalePrinter.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

// Time between two steps of the selection while an arrow button is held down.
constexpr int kRepeatMilliseconds = 150;
// Qt reports wheel turns in eighths of a degree; a usual notch of 15 degrees is therefore 120.
constexpr int kWheelNotch = 120;
constexpr int kMargin = 6;
constexpr int kArrowWidth = 22;

// Marks the balance or the change when IsOwedAmount picks it out; the other amounts stay on white.
const QColor kOwedBackground(220, 220, 220);

// Texts of the sale come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }
QString Money(double amount) { return Q(model::DisplayMoney(amount)); }

// Column titles of the list, and their share of its width in tenths.
struct ListColumn {
    const char* title;
    int tenths;
    Qt::Alignment alignment;
};
// The shares add up to ten tenths. Layout repeats the first four (2, 3, 1, 1) for the entry boxes,
// and PaintList fills its row texts in this order, so a change here must be made in both.
constexpr ListColumn kColumns[] = {
    {"Stock Code", 2, Qt::AlignLeft},   {"Description", 3, Qt::AlignLeft},
    {"Quantity", 1, Qt::AlignRight},    {"Price", 1, Qt::AlignRight},
    {"Discount", 1, Qt::AlignRight},    {"Tax", 1, Qt::AlignRight},
    {"Total", 1, Qt::AlignRight},
};

}  // namespace

RegisterView::RegisterView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the background, which obliges paintEvent to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui::StandardFont(9));
    // The order matters: Layout places the buttons by index, 0 beside the customer, 1 to 3 in the
    // entry row and 4 to 8 along the bottom.
    buttons_ = {
        {RegisterCommand::kSelectCustomer, QStringLiteral("Select Customer"), {}},
        {RegisterCommand::kAddItem, QStringLiteral("Add Item"), {}},
        {RegisterCommand::kEditItem, QStringLiteral("Edit Item"), {}},
        {RegisterCommand::kDeleteItem, QStringLiteral("Delete"), {}},
        {RegisterCommand::kNewOrder, QStringLiteral("New Order"), {}},
        {RegisterCommand::kViewOrder, QStringLiteral("View Order"), {}},
        {RegisterCommand::kSaveOrder, QStringLiteral("Save Order"), {}},
        {RegisterCommand::kPrintOrder, QStringLiteral("Print Order"), {}},
        {RegisterCommand::kVoidOrder, QStringLiteral("Void Order"), {}},
    };
    model_.Clear();
    // Has to follow the model's Clear, which replaces the whole payment.
    model_.CurrentSale().payment.amount = "0";
    model_.Entry().Clear();
    // Gives the rectangles values before the first resize event, so the geometry getters can be
    // used on a widget not yet shown.
    Layout();
}

// Needs no repaint: the rates are not drawn, they are read when a scanned item is put into the
// entry row.
void RegisterView::CacheTaxGroup(std::string group, std::string percent) {
    tax_groups_.Add(std::move(group), std::move(percent));
}

void RegisterView::SetLogoPath(const QString& path) {
    logo_path_ = path;
    Refresh();
}

void RegisterView::SetCompanyBlock(CompanyBlock block) {
    company_ = std::move(block);
    Refresh();
}

void RegisterView::Clear() {
    model_.Clear();
    Refresh();
}

void RegisterView::SetHeader(std::string order_number, std::string date,
                             std::string employee_number, std::string note) {
    model_.SetHeader(std::move(order_number), std::move(date), std::move(employee_number),
                     std::move(note));
    Refresh();
}

void RegisterView::SetCustomer(std::string number, std::string name, bool taxable) {
    model_.SetCustomer(std::move(number), std::move(name), taxable);
    Refresh();
}

void RegisterView::SetPayment(Payment payment) {
    model_.SetPayment(std::move(payment));
    Refresh();
}

void RegisterView::AddLine(const LineValues& values) {
    model_.AddLine(values);
    Refresh();
}

bool RegisterView::SetLine(int index, const LineValues& values) {
    if (!model_.SetLine(index, values)) return false;
    Refresh();
    return true;
}

void RegisterView::SetReadOnly(bool read_only) {
    // An unchanged flag costs no repaint.
    if (model_.IsReadOnly() == read_only) return;
    model_.SetReadOnly(read_only);
    Refresh();
}

void RegisterView::EnablePainting(bool enabled) {
    painting_enabled_ = enabled;
    // Changes made while painting was off queued nothing through Refresh, so this one update shows
    // them all together.
    if (enabled) update();
}

// update() only queues a paint, and Qt merges several requests into one, so handlers may call this
// freely after each change.
void RegisterView::Refresh() {
    if (painting_enabled_) update();
}

// Without a connection or with empty text the look-up is skipped, but ApplyScan still runs with no
// item and so empties description, quantity and price.
bool RegisterView::LookUpScanCode(const std::string& text) {
    std::optional<ScannedItem> item;
    // The namespace must be spelled out: inside the class the plain name means this member
    // function.
    if (connection_ && !text.empty()) item = sales::LookUpScanCode(*connection_, text);
    const bool found = model_.Entry().ApplyScan(text, item, tax_groups_);
    Refresh();
    return found;
}

void RegisterView::PrintSale() {
    QPrinter printer(QPrinter::HighResolution);
    if (ui::Messages().ChoosePrinter(printer, ui::PrintDialogOptions{}, this)) {
        // Set after the dialog has closed, so landscape wins over an orientation picked there.
        printer.setPageOrientation(QPageLayout::Landscape);
        SalePrinter(model_.CurrentSale(), company_).Print(printer);
    }
    update();
}

// ---------------------------------------------------------------- geometry

void RegisterView::resizeEvent(QResizeEvent*) { Layout(); }

// Works down from the top for header, customer row and totals, and up from the bottom for commands
// and entry row; the list gets what remains between them. Called again on each resize.
void RegisterView::Layout() {
    const QFontMetrics metrics(ui::StandardFont(9, true));
    row_height_ = metrics.height() + 6;
    const int h = row_height_;
    const int left = kMargin;
    const int right = std::max(width() - kMargin, left + 200);
    const int full = right - left;
    int y = kMargin;

    header_ = QRect(left, y, full, 4 * h);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. PaintHeader uses
    // three of these three and a half rows for a gap, the title and the hint; the last half row
    // separates them from the customer box.
    y = header_.bottom() + 1 + 3 * h + h / 2;  // the title and the hint below the block

    const int select_width = metrics.horizontalAdvance(QStringLiteral("Select Customer")) + 24;
    // The first 90 pixels are left for the "Customer:" label, and the end of the left half for the
    // button.
    customer_box_ = QRect(left + 90, y, full / 2 - 90 - select_width - 8, h);
    buttons_[0].rect = QRect(customer_box_.right() + 5, y, select_width, h);
    note_box_ = QRect(left + full / 2 + 50, y, full / 2 - 50, h);
    y += h + 6;

    totals_ = QRect(left, y, full, 3 * h);
    y = totals_.bottom() + 1 + 6;

    // A widget that is too short is laid out past its lower edge instead of letting the parts
    // overlap. With 20-pixel rows the minimum puts the entry row 66 pixels below y, which leaves a
    // 60-pixel list: the titles and two lines.
    const int bottom = std::max(height() - kMargin, y + 6 * h);
    const int commands_top = bottom - h - 4;
    const int entry_top = commands_top - h - 10;
    list_ = QRect(left, y, full - kArrowWidth - 2, std::max(entry_top - 6 - y, 2 * h));
    up_arrow_ = QRect(list_.right() + 3, list_.top(), kArrowWidth, h);
    down_arrow_ = QRect(list_.right() + 3, list_.bottom() - h + 1, kArrowWidth, h);

    // The boxes take their shares from the list's width, not the full width, so that they stand
    // under the list's first four columns. For a 600-pixel list they start at 0, 120, 300 and 360
    // from the left edge.
    const int width = list_.width();
    int x = left;
    scan_box_ = QRect(x, entry_top, width * 2 / 10 - 2, h);
    x += width * 2 / 10;
    description_box_ = QRect(x, entry_top, width * 3 / 10 - 2, h);
    x += width * 3 / 10;
    quantity_box_ = QRect(x, entry_top, width / 10 - 2, h);
    x += width / 10;
    price_box_ = QRect(x, entry_top, width / 10 - 2, h);
    x += width / 10;
    // The three item buttons share the space up to the right margin, including the strip below the
    // arrows. With a 600-pixel list that is 624 - 420 = 204, so a button starts every 68 pixels.
    const int item_button = (right - x) / 3;
    for (int i = 0; i < 3; ++i) {
        buttons_[1 + i].rect = QRect(x + i * item_button, entry_top, item_button - 4, h);
    }
    const int command_width = full / 5;
    for (int i = 0; i < 5; ++i) {
        buttons_[4 + i].rect = QRect(left + i * command_width, commands_top, command_width - 6, h + 2);
    }
}

// A command that has no button gives a null rectangle.
QRect RegisterView::ButtonRect(RegisterCommand command) const {
    for (const Button& button : buttons_) {
        if (button.command == command) return button.rect;
    }
    return {};
}

QRect RegisterView::ScanBoxRect() const { return scan_box_; }
QRect RegisterView::ListRect() const { return list_; }
QRect RegisterView::ArrowRect(bool up) const { return up ? up_arrow_ : down_arrow_; }

// One row goes to the column titles and a partly fitting row is not counted: 205 pixels at 20 per
// row give 10 - 1 = 9. The minimum of 1 keeps scrolling meaningful in a tiny list.
int RegisterView::VisibleRows() const { return std::max(1, list_.height() / row_height_ - 1); }

QRect RegisterView::RowRect(int visible_row) const {
    // The + 1 steps over the column titles; LineAt subtracts the same row again.
    return QRect(list_.left(), list_.top() + (visible_row + 1) * row_height_, list_.width(),
                 row_height_);
}

std::optional<int> RegisterView::LineAt(QPoint point) const {
    if (!list_.contains(point)) return std::nullopt;
    const int row = (point.y() - list_.top()) / row_height_ - 1;
    if (row < 0 || row >= VisibleRows()) return std::nullopt;
    const int line = model_.FirstVisible() + row;
    if (line >= model_.LineCount()) return std::nullopt;
    return line;
}

// The pointer goes into buttons_, whose elements are created once in the constructor; Layout
// changes just their rectangles.
const RegisterView::Button* RegisterView::ButtonAt(QPoint point) const {
    for (const Button& button : buttons_) {
        if (button.rect.contains(point)) return &button;
    }
    return nullptr;
}

// ---------------------------------------------------------------- input

void RegisterView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Handled before the read-only check, so the lines of a read-only sale can still be browsed.
    // The text in the entry row is kept.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        model_.MoveSelection(key == Qt::Key_Up ? -1 : 1, VisibleRows());
        Refresh();
        return;
    }
    if (model_.IsReadOnly()) return;
    RegisterEntry& entry = model_.Entry();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The entry decides what Enter means for its active field and calls back for an item
            // when it needs one; a missing connection counts as nothing found.
            const auto result = entry.Enter(
                [this](const std::string& text) -> std::optional<ScannedItem> {
                    if (!connection_) return std::nullopt;
                    return sales::LookUpScanCode(*connection_, text);
                },
                tax_groups_);
            if (result == RegisterEntry::EnterResult::kLineReady) {
                // Line() reads the entry's fields, so it has to be taken before Clear empties
                // them.
                model_.AddLine(entry.Line());
                entry.Clear();
            }
            Refresh();
            // Emitted last, since a directly connected slot runs inside the emit and should find
            // the row up to date.
            if (result == RegisterEntry::EnterResult::kLookUp) emit lookupRequested();
            return;
        }
        case Qt::Key_Escape: entry.Clear(); break;
        case Qt::Key_Backspace: entry.Press(controls::EditKey::Backspace); break;
        case Qt::Key_Left: entry.Press(controls::EditKey::Left); break;
        case Qt::Key_Right: entry.Press(controls::EditKey::Right); break;
        default: {
            const QString text = event->text();
            // Shift, function keys and the like carry no text, and a character outside the basic
            // plane arrives as two units; both are dropped. Type then filters what a field
            // accepts.
            if (text.size() != 1) return;
            if (!entry.Type(text.at(0).unicode())) return;
            break;
        }
    }
    Refresh();
}

void RegisterView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint point = event->position().toPoint();
    // Stored for the repeat timer, which checks whether the pointer is still on the held arrow.
    pointer_ = point;
    if (event->button() != Qt::LeftButton) return;
    if (const Button* button = ButtonAt(point)) {
        // A press merely marks the button; the command runs on release, so sliding off before
        // letting go cancels it.
        pressed_ = button->command;
        Refresh();
        return;
    }
    if (up_arrow_.contains(point) || down_arrow_.contains(point)) {
        held_arrow_ = up_arrow_.contains(point) ? -1 : 1;
        // The first step comes at once, the following ones from the timer.
        model_.MoveSelection(held_arrow_, VisibleRows());
        repeat_.start(kRepeatMilliseconds, this);
        Refresh();
        return;
    }
    if (const auto line = LineAt(point)) {
        model_.Select(*line, VisibleRows());
        // Choosing a line discards a half-typed entry, as turning the wheel over the list does.
        model_.Entry().Clear();
        Refresh();
        return;
    }
    // Quantity and price cannot be clicked into; the keys reach them by way of Enter.
    if (scan_box_.contains(point) && !model_.IsReadOnly()) {
        model_.Entry().FocusScanBox();
        Refresh();
    }
}

// Mouse tracking is left off, so moves arrive while a button is held, which is when the repeat
// timer needs the position.
void RegisterView::mouseMoveEvent(QMouseEvent* event) { pointer_ = event->position().toPoint(); }

void RegisterView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Ends the repeat wherever the pointer is, even if it has left the arrow.
    if (held_arrow_ != 0) {
        held_arrow_ = 0;
        repeat_.stop();
    }
    if (!pressed_) return;
    // Copied and reset before Press runs, because a command may open a dialog and the button must
    // not stay marked as pressed meanwhile.
    const RegisterCommand command = *pressed_;
    pressed_.reset();
    Refresh();
    const Button* button = ButtonAt(point);
    if (button && button->command == command) Press(command);
}

// Qt delivers the second press of a quick pair here instead of to mousePressEvent. On a line it
// asks for editing, on the scan box for the item list, both only when the sale may be changed.
void RegisterView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (ButtonAt(point) || up_arrow_.contains(point) || down_arrow_.contains(point)) {
        mousePressEvent(event);  // a quick second click is one more click
        return;
    }
    if (model_.IsReadOnly()) return;
    if (const auto line = LineAt(point)) {
        // The signal goes out directly and not through Press; the first click of the pair has
        // already selected the line and cleared the entry.
        model_.Select(*line, VisibleRows());
        Refresh();
        emit commandRequested(static_cast<int>(RegisterCommand::kEditItem));
    } else if (scan_box_.contains(point)) {
        emit lookupRequested();
    }
}

void RegisterView::wheelEvent(QWheelEvent* event) {
    if (!list_.contains(event->position().toPoint())) return;
    // Fine-grained wheels and touchpads send less than a notch at a time, so the remainder is
    // carried over. Three turns of 50 make 150: one row, with 30 kept. Division truncates toward
    // zero, so both directions behave alike.
    wheel_rest_ += event->angleDelta().y();
    const int rows = wheel_rest_ / kWheelNotch;
    wheel_rest_ -= rows * kWheelNotch;
    if (rows == 0) return;
    // A positive turn is away from the user and means up, toward lower indices. The selection
    // itself moves and the view follows it.
    model_.MoveSelection(-rows, VisibleRows());
    model_.Entry().Clear();
    Refresh();
}

void RegisterView::timerEvent(QTimerEvent* event) {
    // Other timers of the widget belong to the base class.
    if (event->timerId() != repeat_.timerId()) return QWidget::timerEvent(event);
    const QRect& arrow = held_arrow_ < 0 ? up_arrow_ : down_arrow_;
    // Sliding off the arrow pauses the steps while the timer runs on; returning to it resumes
    // them.
    if (held_arrow_ != 0 && arrow.contains(pointer_)) {
        model_.MoveSelection(held_arrow_, VisibleRows());
        Refresh();
    }
}

// Read-only sales let through just the commands AllowedWhenReadOnly accepts, the same test
// paintEvent uses for the button's look. The entry row is emptied before the command acts.
void RegisterView::Press(RegisterCommand command) {
    if (model_.IsReadOnly() && !AllowedWhenReadOnly(command)) return;
    model_.Entry().Clear();
    Refresh();
    if (command == RegisterCommand::kDeleteItem) {
        DeleteItem();
        return;
    }
    emit commandRequested(static_cast<int>(command));
}

void RegisterView::DeleteItem() {
    // The selection is tested first, so no question appears when there is nothing to delete.
    if (model_.SelectedLine() &&
        ui::Messages().AskYesNo(QStringLiteral("Delete selected item?"),
                                QStringLiteral("Confirm Deletion"), this)) {
        model_.DeleteSelectedLine();
        Refresh();
    }
    // The dialog takes the focus; this brings the keys back to the entry row whatever the answer
    // was.
    setFocus();
}

// ---------------------------------------------------------------- painting

void RegisterView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Done even while painting is off, because Qt has not erased the background; the widget then
    // shows as a plain surface.
    painter.fillRect(rect(), palette().window());
    if (!painting_enabled_) return;
    PaintHeader(painter);
    PaintTotals(painter);
    PaintList(painter);
    PaintEntryRow(painter);
    for (const Button& button : buttons_) {
        PaintRaisedButton(painter, button.rect, button.caption, pressed_ == button.command,
                          !model_.IsReadOnly() || AllowedWhenReadOnly(button.command));
    }
}

void RegisterView::PaintHeader(QPainter& painter) {
    const int h = row_height_;
    const Sale& sale = model_.CurrentSale();
    const QString labels[] = {QStringLiteral("Order No:"), QStringLiteral("Order Date:"),
                              QStringLiteral("Employee No:")};
    const QString values[] = {Q(sale.order_number), Q(sale.ShownDate()),
                              Q(sale.employee_number)};
    PaintCompanyHeader(painter, header_, h, logo_path_, company_, labels, values);

    // Follows the space Layout reserved: half a row of gap, one and a half for the title, one for
    // the hint.
    int y = header_.bottom() + 1 + h / 2;
    painter.setFont(ui::StandardFont(14, true));
    painter.drawText(QRect(header_.left(), y, header_.width(), h + h / 2),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Point of Sale"));
    y += h + h / 2;
    painter.setFont(ui::StandardFont(9));
    painter.setPen(kPaintedGreyText);
    painter.drawText(QRect(header_.left(), y, header_.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("  ^ Hint: To add an item, type the Scan Code and hit Enter, "
                                    "or double-click to select an item from inventory."));

    painter.setFont(ui::StandardFont(9, true));
    painter.setPen(kPaintedLabel);
    painter.drawText(QRect(header_.left(), customer_box_.top(), 85, h),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Customer:"));
    painter.drawText(QRect(note_box_.left() - 48, note_box_.top(), 45, h),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Note:"));
    PaintBox(painter, customer_box_, Q(sale.ShownCustomerName()), Qt::AlignLeft);
    PaintBox(painter, note_box_, Q(sale.note), Qt::AlignLeft);
}

void RegisterView::PaintTotals(QPainter& painter) {
    // Also refreshes the discount amount of the lines, which PaintList draws later in the same
    // paint. Swapping the two would show stale discounts.
    const SaleTotals totals = model_.Totals();
    const int h = row_height_;
    struct Amount {
        const char* label;
        double value;
        bool highlighted;
    };
    const Amount amounts[] = {
        {"Subtotal:", totals.subtotal, false},
        {"Tax:", totals.tax, false},
        {"Total:", totals.total, false},
        {"Payment Amount:", totals.payment, false},
        {"Balance:", totals.Balance(), IsOwedAmount(totals.Balance())},
        {"Change Amount:", totals.Change(), IsOwedAmount(totals.Change())},
    };
    const int column = totals_.width() / 2;
    painter.setFont(ui::StandardFont(9, true));
    for (int i = 0; i < 6; ++i) {
        // Fills two columns of three, top to bottom: index 4, the balance, lands in column 1, row
        // 1.
        const QRect label(totals_.left() + (i / 3) * column, totals_.top() + (i % 3) * h,
                          column / 2 - 6, h);
        const QRect value(label.right() + 6, label.top(), column / 3, h - 2);
        painter.setPen(kPaintedLabel);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(amounts[i].label));
        painter.fillRect(value, amounts[i].highlighted ? kOwedBackground : QColor(Qt::white));
        painter.setPen(Qt::gray);
        // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so it is
        // shrunk to stay inside.
        painter.drawRect(value.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(value.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         Money(amounts[i].value));
    }
}

void RegisterView::PaintList(QPainter& painter) {
    const int h = row_height_;
    painter.fillRect(list_, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(list_.adjusted(0, 0, -1, -1));
    const int width = list_.width();
    // Adds up the columns to the left, rounding each share down as Layout does, so cells and entry
    // boxes line up. At 600 pixels column 2 starts at 300 and its text at 304, 52 pixels wide
    // after the padding on both sides.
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
    const Sale& sale = model_.CurrentSale();
    const int rows = VisibleRows();
    for (int row = 0; row < rows; ++row) {
        const int index = model_.FirstVisible() + row;
        if (index >= model_.LineCount()) break;
        const SaleLine& line = sale.lines[static_cast<size_t>(index)];
        const QRect band = RowRect(row);
        // An empty selection compares unequal to any index, so no row is highlighted then.
        const bool selected = model_.SelectedLine() == index;
        if (selected) painter.fillRect(band.adjusted(1, 0, -1, 0), kPaintedSelection);
        painter.setPen(selected ? Qt::white : Qt::black);
        // Quantity and price are kept as text and go through a number to get the money format; the
        // discount is drawn as stored, and tax and total are worked out anew from the line.
        const QString texts[] = {
            Q(line.scancode),
            Q(line.itemdescription),
            Money(model::TextToNumber(line.orderquantity)),
            Money(model::TextToNumber(line.unitprice)),
            Q(line.discountamount),
            Money(LineTax(line, sale.taxable)),
            Money(LineTotal(line, sale.taxable)),
        };
        for (int c = 0; c < 7; ++c) {
            painter.drawText(cell(c, band.top()), kColumns[c].alignment | Qt::AlignVCenter,
                             texts[c]);
        }
    }
    PaintArrowButton(painter, up_arrow_, true, held_arrow_ < 0);
    PaintArrowButton(painter, down_arrow_, false, held_arrow_ > 0);
}

void RegisterView::PaintEntryRow(QPainter& painter) {
    const RegisterEntry& entry = model_.Entry();
    // A read-only sale shows no caret even with the focus, since its entry row takes no keys.
    const bool focused = hasFocus() && !model_.IsReadOnly();
    painter.setFont(ui::StandardFont(9));
    const EntryState state = entry.State();
    // The prompt gives way as soon as the empty box takes the keys, leaving room for the caret.
    if (entry.ScanText().empty() && !(focused && state == EntryState::kScanCode)) {
        PaintBox(painter, scan_box_, QString(), Qt::AlignLeft);
        painter.setPen(kPaintedGreyText);
        painter.drawText(scan_box_.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("<Type or Scan Barcode here>"));
    } else {
        PaintBox(painter, scan_box_, Q(entry.ScanText()), Qt::AlignLeft,
                 focused && state == EntryState::kScanCode, entry.Caret());
    }
    // Amounts are shown once an item is on the row (an empty amount's normal
    // form is ".00").
    const bool amounts = state != EntryState::kScanCode || !entry.Description().empty();
    PaintBox(painter, description_box_, Q(entry.Description()), Qt::AlignLeft);
    // Caret() belongs to the active field, so the state test beside it keeps the other boxes from
    // drawing it.
    PaintBox(painter, quantity_box_, amounts ? Q(entry.Quantity()) : QString(), Qt::AlignRight,
             focused && state == EntryState::kQuantity, entry.Caret());
    PaintBox(painter, price_box_, amounts ? Q(entry.Price()) : QString(), Qt::AlignRight,
             focused && state == EntryState::kPrice, entry.Caret());
}

}  // namespace varnly::sales
