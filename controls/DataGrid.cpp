/*
 * Turns Qt input into calls on a grid model and paints that model's state. Mouse positions are
 * resolved through a GridLayout built from the widget's present size; the model then does the work
 * and answers through the GridEvents callbacks, which emit signals, move the focus or ask for a
 * repaint. Painting tells the model its viewport before having it load rows. Each Bind overload
 * points the model at the new source first and releases the earlier one afterwards, so the model
 * is not left reading freed data.
 */
#include "controls/DataGrid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "controls/ConnectionRecordsetAccess.h"
#include "controls/GridPrinter.h"
#include "controls/Placeholder.h"
#include "engine/Catalog.h"
#include "model/ScopedRecordset.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::controls {
namespace {

// A held button steps ten times a second at this interval.
constexpr int kRepeatMs = 100;
// Shared by the painting and by CaretAt. Both must use the same padding, or a click would put the
// caret beside the character it hit.
constexpr int kCellPadding = 3;
constexpr int kCheckBoxSize = 12;
const QColor kSearchText(192, 192, 192);
const QColor kSearchBack(255, 255, 210);
const QColor kStatusText(128, 128, 128);

// Maps a Qt key to the grid's own key set. Home and End change meaning with Ctrl, going to the
// first or last row instead. An empty result means the key has no grid meaning and may still count
// as typed text.
std::optional<GridKey> GridKeyFor(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Up: return GridKey::Up;
        case Qt::Key_Down: return GridKey::Down;
        case Qt::Key_PageUp: return GridKey::PageUp;
        case Qt::Key_PageDown: return GridKey::PageDown;
        case Qt::Key_Home: return control ? GridKey::First : GridKey::Home;
        case Qt::Key_End: return control ? GridKey::Last : GridKey::End;
        case Qt::Key_Tab:
            // Shift+Tab can arrive as Key_Tab with the Shift modifier or as Key_Backtab, so both
            // forms lead to BackTab.
            return (modifiers & Qt::ShiftModifier) ? GridKey::BackTab : GridKey::Tab;
        case Qt::Key_Backtab: return GridKey::BackTab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return GridKey::Enter;
        case Qt::Key_Backspace: return GridKey::Backspace;
        case Qt::Key_Delete: return GridKey::Delete;
        case Qt::Key_Left: return GridKey::Left;
        case Qt::Key_Right: return GridKey::Right;
        default: return std::nullopt;
    }
}

Qt::Alignment HorizontalAlignment(int alignment) {
    switch (alignment) {
        case kAlignRight: return Qt::AlignRight;
        case kAlignCentre: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
    }
}

// Cells hold stored text (single-byte Windows-1252).
QString Text(const std::string& text) { return ui::FromStored(text); }

// Light edges at the top and left with dark ones at the bottom and right make the face look
// raised. Swapping the two colours when `pressed` makes it look sunken.
void DrawButton(QPainter& painter, QRect rect, bool pressed, const QPalette& palette) {
    painter.fillRect(rect, palette.button());
    painter.setPen(pressed ? palette.dark().color() : palette.light().color());
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(pressed ? palette.light().color() : palette.dark().color());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

// A small filled triangle pointing in `direction` (0 up, 1 down, 2 left, 3 right).
void DrawArrow(QPainter& painter, QRect rect, int direction, bool pressed) {
    // The arrow moves one pixel down and right with a pressed button, so it seems to sink with the
    // face.
    const QPoint c = rect.center() + (pressed ? QPoint(1, 1) : QPoint());
    QPolygon arrow;
    switch (direction) {
        case 0: arrow << c + QPoint(-4, 2) << c + QPoint(4, 2) << c + QPoint(0, -2); break;
        case 1: arrow << c + QPoint(-4, -2) << c + QPoint(4, -2) << c + QPoint(0, 2); break;
        case 2: arrow << c + QPoint(2, -4) << c + QPoint(2, 4) << c + QPoint(-2, 0); break;
        default: arrow << c + QPoint(-2, -4) << c + QPoint(-2, 4) << c + QPoint(2, 0); break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    // The painter is shared with the rest of the paint pass. A brush left black would make later
    // drawRect calls fill their boxes instead of outlining them.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), metrics_(StandardMetrics()) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, which is why paintEvent begins by filling
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    repeat_.setInterval(kRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, &DataGrid::RepeatPressedButton);

    GridEvents events;
    events.rowChanged = [this] { emit rowChanged(); };
    events.activated = [this](int row) { emit activated(row); };
    events.newRowRequested = [this] { emit newRowRequested(); };
    // A repaint asked for while drawing is off is dropped here, not queued for later.
    events.repaint = [this] {
        if (model_.DrawEnabled()) update();
    };
    events.takeFocus = [this] { setFocus(Qt::OtherFocusReason); };
    events.passFocus = [this](bool next) { focusNextPrevChild(next); };
    // The callbacks capture `this`. They stay valid because the model is a member and does not
    // outlive the grid.
    model_.SetEvents(std::move(events));
    UpdateViewport();
}

DataGrid::~DataGrid() = default;

// Derives the band heights from the fonts, so the grid follows the font size in use. With a text
// height of 15, the header gets 32 pixels for two lines, the search row 20 and each data row 16.
// The title band takes one and a half times the larger of two measures of its bold font; a height
// of 17 gives 25 after integer division.
GridMetrics DataGrid::StandardMetrics() {
    const QFontMetrics title(ui::StandardFont(10, true));
    const QFontMetrics text(ui::StandardFont(9));
    GridMetrics metrics;
    metrics.titleHeight = title.boundingRect(QStringLiteral("AA")).height() * 3 / 2;
    metrics.titleHeight = std::max(metrics.titleHeight, title.height() * 3 / 2);
    metrics.headerHeight = 2 * text.height() + 2;
    metrics.searchHeight = text.height() + 5;
    metrics.rowHeight = text.height() + 1;
    return metrics;
}

bool DataGrid::Attach(QWidget* placeholder) { return TakeOverPlaceholder(this, placeholder); }

bool DataGrid::Attach(QWidget* owner, const QString& placeholderName) {
    if (owner == nullptr) return false;
    // findChild searches the whole tree below `owner`, not just its direct children.
    return Attach(owner->findChild<QWidget*>(placeholderName));
}

void DataGrid::SetTitle(const QString& title) { model_.SetTitle(title); }

int DataGrid::AddColumn(const GridColumnOptions& options) { return model_.AddColumn(options); }

bool DataGrid::SetCheckValues(std::string_view column, const std::string& checked,
                              const std::string& unchecked) {
    return model_.SetCheckValues(std::string(column), checked, unchecked);
}

bool DataGrid::SetLookup(std::string_view column, std::string_view table,
                         std::string_view keyColumn, std::string_view displayColumn,
                         int keyFlag) {
    return model_.SetLookup(std::string(column), std::string(table), std::string(keyColumn),
                            std::string(displayColumn), keyFlag);
}

// Takes ownership of the recordset. If the model refuses it, the earlier adapter and recordset
// stay in place, and the new recordset is destroyed along with the parameter.
bool DataGrid::Bind(std::unique_ptr<model::ScopedRecordset> recordset) {
    if (!recordset) return false;
    auto access = std::make_unique<ConnectionRecordsetAccess>(recordset->Connection());
    if (!model_.Bind(*access, recordset->Id())) return false;
    // Frees the earlier adapter. This must come after model_.Bind has succeeded, since until then
    // the model may still be using it.
    owned_access_ = std::move(access);
    // The recordset bound before closes only now that nothing reads it.
    std::swap(recordset_, recordset);
    return true;
}

// The grid owns just the adapter here. The connection and the recordset behind `recordsetId`
// remain the caller's, while a recordset owned from an earlier Bind is released.
bool DataGrid::Bind(dbaccess::DatabaseConnection& connection, int recordsetId) {
    auto access = std::make_unique<ConnectionRecordsetAccess>(connection);
    if (!model_.Bind(*access, recordsetId)) return false;
    owned_access_ = std::move(access);
    recordset_.reset();
    return true;
}

// Nothing is owned in this form: `access` must stay alive for as long as the model is bound to it.
bool DataGrid::Bind(RecordsetAccess& access, int recordsetId) {
    if (!model_.Bind(access, recordsetId)) return false;
    owned_access_.reset();
    recordset_.reset();
    return true;
}

void DataGrid::Requery() { model_.Requery(); }
void DataGrid::Reset() { model_.Reset(); }
void DataGrid::ClearRows() { model_.ClearRows(); }
bool DataGrid::AddRow() { return model_.AddRow(); }
bool DataGrid::DeleteCurrentRow() { return model_.DeleteCurrentRow(); }

bool DataGrid::SetValue(std::string_view column, const std::string& value) {
    return model_.SetValue(std::string(column), value);
}

bool DataGrid::GetValue(std::string_view column, std::string& value) {
    return model_.GetValue(std::string(column), value);
}

bool DataGrid::GetValueAt(int bookmarkOrRow, std::string_view column, std::string& value) {
    return model_.GetValueAt(bookmarkOrRow, std::string(column), value);
}

bool DataGrid::GetRowCount(int& count) { return model_.GetRowCount(count); }
bool DataGrid::Save() { return model_.Save(); }
bool DataGrid::IsModified() const { return model_.IsModified(); }

bool DataGrid::FindRow(std::string_view column, const std::string& value, bool show) {
    return model_.FindRow(std::string(column), value, show);
}

void DataGrid::SetRedraw(bool on) { model_.SetRedraw(on); }

void DataGrid::SetPrintHeader(const std::string& companyName, const std::string& address,
                              const std::string& city, const std::string& state,
                              const std::string& zipCode, const std::string& telephone) {
    // The six strings fill the header by position. They share one type, so a swapped pair would
    // compile without complaint.
    model_.SetPrintHeader({companyName, address, city, state, zipCode, telephone});
}

void DataGrid::SetPrintHeader(const engine::LocationInformation& profile) {
    SetPrintHeader(profile.company_name, profile.address, profile.city, profile.state,
                   profile.zip_code, profile.telephone);
}

// Prints through the same model that feeds the screen. False covers a grid without columns, an
// unbound grid without rows and a printer choice that was not confirmed, as well as a failure
// reported by GridPrinter.
bool DataGrid::Print(bool useDefaultPrinter, bool landscape) {
    // Comes first so that an edit still in progress is written before the rows are printed.
    model_.WritePendingEdit();
    if (model_.Columns().empty()) return false;
    // Only an unbound grid is turned away for having no rows on its page; a bound one goes on to
    // the printer regardless.
    if (!model_.IsBound() && model_.Page().Rows().empty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if (!useDefaultPrinter && !ui::Messages().ChoosePrinter(printer, ui::PrintDialogOptions{}, this)) {
        return false;
    }
    // Set again because the printer choice may have changed the page setup. The first call makes
    // the dialog start in landscape, and this one makes the `landscape` argument win.
    if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
    // A grid that has not been given a size yet has no width to scale from, so the printer's
    // default stands in.
    const int clientWidth = width() > 0 ? width() : GridPrinter::kDefaultClientWidth;
    return GridPrinter::Print(model_, printer, clientWidth);
}

int DataGrid::CurrentRow() const {
    return model_.Page().HasCurrent() ? model_.Page().Current() : -1;
}

// Built afresh at each call from the current size, so there is no cached geometry to invalidate
// after a resize.
GridLayout DataGrid::Layout() const { return GridLayout(size(), metrics_); }

// Tells the model how many rows and how much width it has. When the widget is too small for the
// layout, the full widget width is used in place of the data width.
void DataGrid::UpdateViewport() {
    const GridLayout layout = Layout();
    model_.SetViewport(layout.RowsPerPage(), layout.Fits() ? layout.DataWidth() : width());
}

int DataGrid::RowCountForThumb() {
    // The result of GetRowCount is not checked, so this starting value is what a failed call falls
    // back on.
    int count = 0;
    model_.GetRowCount(count);
    return count;
}

// Finds where the thumb belongs. During a drag it follows the mouse through drag_top_; otherwise
// it is placed by the number of the first row, counted from 1. A bound page takes that number from
// its first row's bookmark, while an unbound one adds 1 to the index, so a FirstVisible of 4 gives
// row 5. An empty page counts as row 1.
QRect DataGrid::ThumbRect() {
    const GridLayout layout = Layout();
    const GridPage& page = model_.Page();
    const int count = RowCountForThumb();
    const int perPage = page.RowsPerPage();
    if (dragging_) return layout.ThumbAt(drag_top_, count, perPage);
    int firstRow = 1;
    if (!page.Rows().empty()) {
        firstRow = page.Bound() ? page.Rows().front().bookmark : page.FirstVisible() + 1;
    }
    return layout.ThumbAt(layout.ThumbTopForRow(firstRow, count, perPage), count, perPage);
}

QRect DataGrid::PressedButtonRect() const {
    const GridLayout layout = Layout();
    switch (pressed_) {
        case kUp: return layout.UpButton();
        case kDown: return layout.DownButton();
        case kLeft: return layout.LeftButton();
        case kRight: return layout.RightButton();
        // An empty rectangle contains no point, so with no button held the pointer never counts as
        // inside one.
        default: return {};
    }
}

// Does one step for the held button. The timer calls it repeatedly, and mousePressEvent calls it
// once directly so that the first step comes without a delay.
void DataGrid::RepeatPressedButton() {
    switch (pressed_) {
        case kUp: model_.StepUp(); break;
        case kDown: model_.StepDown(); break;
        case kLeft: model_.ScrollColumnLeft(); break;
        case kRight: model_.ScrollColumnRight(); break;
        default: repeat_.stop(); break;
    }
}

// Turns a click at `x` into a caret index from 0 to the text's length. The click goes before a
// character if it falls left of that character's middle. With the text starting at 13 and two
// characters 8 pixels wide, x below 17 gives 0, x below 25 gives 1, and anything further right
// gives 2.
int DataGrid::CaretAt(const QString& text, QRect cell, int alignment, int x) const {
    const QFontMetrics metrics(ui::StandardFont(9));
    const int textWidth = metrics.horizontalAdvance(text);
    const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    int start = inner.left();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge: a
    // right of 96 and a text width of 30 start the text at 67.
    if (alignment == kAlignRight) start = inner.right() + 1 - textWidth;
    if (alignment == kAlignCentre) start = inner.left() + (inner.width() - textWidth) / 2;
    for (int i = 0; i < text.size(); ++i) {
        // Whole prefixes are measured instead of adding up single characters, so kerning is
        // counted as it is when the text is drawn.
        const int before = metrics.horizontalAdvance(text.left(i));
        const int after = metrics.horizontalAdvance(text.left(i + 1));
        if (x < start + (before + after) / 2) return i;
    }
    return static_cast<int>(text.size());
}

// -- Events -------------------------------------------------------------------

bool DataGrid::event(QEvent* event) {
    // Tab and Shift+Tab belong to the grid, not to the dialog's focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Returning without QWidget::event matters, because that function would move the focus
            // itself on Tab. Focus now leaves the grid by this key only when the model calls
            // passFocus.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateViewport();
}

// Offers the key to the model first as a grid key and then as a typed character. A grid key that
// the model declines can still be tried as text. What neither step takes is ignored, which lets Qt
// offer it to the parent widget.
void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (const auto key = GridKeyFor(event->key(), event->modifiers())) {
        if (model_.Press(*key)) {
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    // Ctrl and Alt combinations are kept out so that shortcuts do not end up as text in a cell.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        model_.Type(text.at(0).unicode())) {
        event->accept();
        return;
    }
    event->ignore();
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const GridLayout layout = Layout();
    const QPoint at = event->position().toPoint();
    const ColumnFit fit = model_.FitColumns();
    // Taken before any drag begins, so it is the thumb's resting place. It serves the hit test and
    // also becomes the starting point of a drag.
    const QRect thumb = ThumbRect();
    const GridHit hit = layout.HitTest(at, fit, model_.Page().ShownCount(), thumb);
    switch (hit.area) {
        case GridArea::UpButton:
        case GridArea::DownButton:
        case GridArea::LeftButton:
        case GridArea::RightButton:
            pressed_ = hit.area == GridArea::UpButton     ? kUp
                       : hit.area == GridArea::DownButton ? kDown
                       : hit.area == GridArea::LeftButton ? kLeft
                                                          : kRight;
            pressed_inside_ = true;
            RepeatPressedButton();  // a click moves once; holding the button repeats
            repeat_.start();
            update();
            break;
        case GridArea::Thumb:
            // Dragging can scroll the edited row out of view, so the edit is written before the
            // drag starts.
            model_.WritePendingEdit();
            dragging_ = true;
            drag_y_ = at.y();
            drag_top_ = thumb.top();
            update();
            break;
        // Clicks on the track beside the thumb take the same path as the Page Up and Page Down
        // keys.
        case GridArea::TrackAbove:
            model_.Press(GridKey::PageUp);
            break;
        case GridArea::TrackBelow:
            model_.Press(GridKey::PageDown);
            break;
        case GridArea::Search: {
            QRect cell;
            for (const ColumnExtent& extent : fit.extents) {
                if (extent.column == hit.column) {
                    cell = QRect(extent.left, layout.SearchRow().top(), extent.right - extent.left,
                                 layout.SearchRow().height());
                }
            }
            // The search text is measured left-aligned whatever the column's own alignment,
            // because paintEvent draws it that way.
            model_.ClickSearch(hit.column, CaretAt(Text(model_.SearchText()), cell, kAlignLeft,
                                                   at.x()));
            break;
        }
        case GridArea::Row: {
            // The hit row counts from the top of the data area. With FirstVisible at 10, a click
            // on the third line has hit.row 2 and means row 12.
            const int row = model_.Page().FirstVisible() + hit.row;
            int caret = 0;
            for (const ColumnExtent& extent : fit.extents) {
                if (extent.column != hit.column) continue;
                const QRect cell(extent.left, layout.RowRect(hit.row).top(),
                                 extent.right - extent.left, layout.RowHeight());
                caret = CaretAt(Text(model_.Page().Rows()[row].cells[hit.column]), cell,
                                model_.Columns()[hit.column].alignment, at.x());
            }
            model_.ClickRow(row, hit.column, caret);
            break;
        }
        default:
            break;
    }
}

// Serves two gestures that exclude each other: a held button, which pauses its repeat while the
// pointer is outside it, and a thumb drag.
void DataGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (pressed_ != kNoButton) {
        const bool inside = PressedButtonRect().contains(at);
        // The timer is touched only when the pointer crosses the button's edge. Restarting it at
        // every move would keep putting off the next step.
        if (inside != pressed_inside_) {
            pressed_inside_ = inside;
            if (inside) {
                repeat_.start();
            } else {
                repeat_.stop();
            }
            update();
        }
        return;
    }
    if (!dragging_) return;
    const GridLayout layout = Layout();
    const int count = RowCountForThumb();
    const int perPage = model_.Page().RowsPerPage();
    const bool down = at.y() > drag_y_;
    // Moves the thumb by the distance since the last event and keeps it on the track. A thumb at
    // 50 with the mouse going from 60 to 75 lands at 65.
    const int top = std::clamp(drag_top_ + at.y() - drag_y_, layout.Track().top(),
                               layout.LowestThumbTop(count, perPage));
    drag_y_ = at.y();
    // A move that leaves the thumb in place asks the model for nothing, which spares needless row
    // fetches.
    if (top == drag_top_) return;
    drag_top_ = top;
    // Both ends are handled apart from the rest, so that pushing the thumb to a stop shows the
    // first or last page exactly, whatever rounding the pixel-to-row conversion brings.
    if (top <= layout.Track().top()) {
        model_.ThumbFirstPage();
    } else if (top >= layout.LowestThumbTop(count, perPage)) {
        model_.ThumbLastPage();
    } else {
        const int rowNumber = layout.RowNumberAtThumb(top, count);
        // A bound model takes the row number counted from 1, an unbound one an index counted from
        // 0, so row number 5 is passed as 4.
        model_.ThumbRow(model_.IsBound() ? rowNumber : rowNumber - 1, down);
    }
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (pressed_ != kNoButton) {
        repeat_.stop();
        pressed_ = kNoButton;
        update();
    }
    if (dragging_) {
        // Cleared before the model is told, so ThumbRect goes back to placing the thumb by the
        // first row instead of by drag_top_.
        dragging_ = false;
        model_.EndThumbDrag();
    }
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press of the second click has already done what a click does.
    if (event->button() != Qt::LeftButton) return;
    const GridLayout layout = Layout();
    const QPoint at = event->position().toPoint();
    const GridHit hit = layout.HitTest(at, model_.FitColumns(), model_.Page().ShownCount(),
                                       ThumbRect());
    // Sorting and asking for a new row hang on the double click alone; mousePressEvent does
    // nothing for a press on the header or below the rows.
    switch (hit.area) {
        case GridArea::Row:
            model_.ActivateRow(model_.Page().FirstVisible() + hit.row);
            break;
        case GridArea::Header:
            model_.Sort(hit.column);
            break;
        case GridArea::BelowRows:
            model_.RequestNewRow();
            break;
        default:
            break;
    }
}

void DataGrid::wheelEvent(QWheelEvent* event) {
    // The angle is passed on in Qt's units of an eighth of a degree, where one notch of a common
    // mouse wheel is 120 and turning away from the user is positive.
    model_.Wheel(event->angleDelta().y());
    // Accepted in every case, so that a scrolling parent does not move along with the grid.
    event->accept();
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    // The flag decides whether the caret is drawn, hence the repaint below.
    has_focus_ = true;
    QWidget::focusInEvent(event);
    update();
}

void DataGrid::focusOutEvent(QFocusEvent* event) {
    // Lowered before the model hears of the loss, so a repaint that follows draws no caret.
    has_focus_ = false;
    QWidget::focusOutEvent(event);
    model_.FocusLost();
}

// -- Painting -----------------------------------------------------------------

void DataGrid::paintEvent(QPaintEvent*) {
    if (!model_.DrawEnabled()) return;
    // Must come before EnsureLoaded, so that the model loads with the present page size and not
    // with one from before a resize.
    UpdateViewport();
    model_.EnsureLoaded();
    QPainter painter(this);
    const QPalette& palette = this->palette();
    painter.fillRect(rect(), palette.button());
    const GridLayout layout = Layout();
    // A widget too small for the bands shows just the plain background filled above.
    if (!layout.Fits()) return;

    const QFont titleFont = ui::StandardFont(10, true);
    const QFont textFont = ui::StandardFont(9);
    const QFont statusFont = ui::StandardFont(9, true);
    const QFontMetrics textMetrics(textFont);

    // Title band.
    painter.setFont(titleFont);
    painter.setPen(palette.buttonText().color());
    painter.drawText(layout.TitleBand(), Qt::AlignCenter, model_.Title());

    // Header band and search row.
    const ColumnFit fit = model_.FitColumns();
    const auto& columns = model_.Columns();
    painter.setFont(textFont);
    for (const ColumnExtent& extent : fit.extents) {
        // An extent carries the index of its column. Its place in the list must not be used for
        // that, since the columns can be scrolled sideways.
        const GridColumn& column = columns[extent.column];
        const QRect header(extent.left, layout.HeaderBand().top(), extent.right - extent.left,
                           layout.HeaderBand().height());
        DrawButton(painter, header, false, palette);
        painter.setPen(palette.buttonText().color());
        painter.drawText(header.adjusted(1, 1, -1, -1), Qt::AlignCenter, column.title);

        const QRect search(extent.left, layout.SearchRow().top(), extent.right - extent.left,
                           layout.SearchRow().height());
        if (!column.HasSearchBox()) {
            painter.fillRect(search, Qt::white);
        } else {
            painter.fillRect(search, kSearchBack);
            const QRect inner = search.adjusted(kCellPadding, 0, -kCellPadding, 0);
            // The typed search text and its caret belong to the current column; the other
            // searchable columns show the placeholder text.
            if (model_.InSearchMode() && extent.column == model_.CurrentColumn()) {
                const QString text = Text(model_.SearchText());
                painter.setPen(Qt::black);
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
                if (has_focus_) {
                    // The caret stands after the text to its left: with the inner edge at 13 and
                    // 18 pixels of text before the caret, the line is drawn at 31.
                    const int x = inner.left() +
                                  textMetrics.horizontalAdvance(text.left(model_.Caret()));
                    painter.drawLine(x, search.top() + 3, x, search.bottom() - 3);
                }
            } else {
                painter.setPen(kSearchText);
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                                 QStringLiteral("[Search^]"));
            }
        }
        painter.setPen(palette.mid().color());
        painter.drawRect(search.adjusted(0, 0, -1, -1));
    }

    // Data rows.
    const QRect data = layout.DataArea();
    painter.fillRect(data, Qt::white);
    const GridPage& page = model_.Page();
    // Limited to the rows the layout can hold, so that no row is painted over the bands below the
    // data area.
    const int shown = std::min(page.ShownCount(), layout.RowsPerPage());
    for (int i = 0; i < shown; ++i) {
        const int row = page.FirstVisible() + i;
        const QRect rowRect = layout.RowRect(i);
        // The highlight is left out in search mode, where typing goes to the search box and not to
        // a row.
        const bool current = row == page.Current() && !model_.InSearchMode();
        if (current) painter.fillRect(rowRect, palette.highlight());
        for (const ColumnExtent& extent : fit.extents) {
            const GridColumn& column = columns[extent.column];
            const QRect cell(extent.left, rowRect.top(), extent.right - extent.left,
                             rowRect.height());
            // An edited cell is painted white over the row's highlight, so its text must turn
            // black again; the ink below is chosen to match.
            const bool edited = model_.IsEditedCell(row, extent.column);
            if (edited) {
                painter.fillRect(cell, Qt::white);
                painter.setPen(Qt::black);
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            const QColor ink = current && !edited ? palette.highlightedText().color()
                                                  : QColor(Qt::black);
            if (column.IsCheckBox()) {
                // Centred on the cell: a centre at x 50 puts the 12-pixel box on columns 44 to 55.
                const QRect box(cell.center().x() - kCheckBoxSize / 2,
                                cell.center().y() - kCheckBoxSize / 2, kCheckBoxSize,
                                kCheckBoxSize);
                painter.fillRect(box, Qt::white);
                painter.setPen(Qt::black);
                painter.drawRect(box.adjusted(0, 0, -1, -1));
                // The tick is two strokes. In a box whose corner is at 0,0 they run from 2,5 to
                // 4,8 and then up to 9,2.
                if (column.IsChecked(page.Rows()[row].cells[extent.column])) {
                    painter.drawLine(box.left() + 2, box.center().y(), box.center().x() - 1,
                                     box.bottom() - 3);
                    painter.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 2,
                                     box.top() + 2);
                }
                // A check box has neither text nor caret, so the rest of the cell's drawing is
                // skipped.
                continue;
            }
            const QString text = Text(model_.ShownText(row, extent.column));
            const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
            painter.setPen(ink);
            painter.drawText(inner, HorizontalAlignment(column.alignment) | Qt::AlignVCenter,
                             text);
            if (edited && has_focus_) {
                // Repeats the start position worked out in CaretAt. The two must stay in step, or
                // the caret would appear away from where the user clicked.
                const int textWidth = textMetrics.horizontalAdvance(text);
                int start = inner.left();
                if (column.alignment == kAlignRight) start = inner.right() + 1 - textWidth;
                if (column.alignment == kAlignCentre) {
                    start = inner.left() + (inner.width() - textWidth) / 2;
                }
                // Keeps the index within the text being shown, whatever caret position the model
                // reports.
                const int caret = std::min<int>(model_.Caret(), text.size());
                const int x = start + textMetrics.horizontalAdvance(text.left(caret));
                painter.setPen(Qt::black);
                painter.drawLine(x, cell.top() + 2, x, cell.bottom() - 2);
            }
        }
        painter.setPen(QColor(224, 224, 224));
        // Drawn after the cells and on the row's last pixel line, so that cell backgrounds do not
        // cover it.
        painter.drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
    }
    for (const ColumnExtent& extent : fit.extents) {
        painter.setPen(QColor(224, 224, 224));
        const int top = data.top();
        // Column lines end with the last row shown. Three rows of 16 pixels starting at 60 give
        // lines from 60 to 107. With no rows the bottom would lie above the top, so nothing is
        // drawn.
        const int bottom = data.top() + shown * layout.RowHeight() - 1;
        if (shown > 0) painter.drawLine(extent.right - 1, top, extent.right - 1, bottom);
    }

    // Scroll bar.
    painter.fillRect(layout.Track(), palette.midlight());
    DrawButton(painter, ThumbRect(), false, palette);
    // A held button looks pressed only while the pointer is over it, which matches the moments
    // when it repeats.
    DrawButton(painter, layout.UpButton(), pressed_ == kUp && pressed_inside_, palette);
    DrawArrow(painter, layout.UpButton(), 0, pressed_ == kUp && pressed_inside_);
    DrawButton(painter, layout.DownButton(), pressed_ == kDown && pressed_inside_, palette);
    DrawArrow(painter, layout.DownButton(), 1, pressed_ == kDown && pressed_inside_);

    // Status band.
    painter.fillRect(layout.StatusBand(), palette.button());
    DrawButton(painter, layout.LeftButton(), pressed_ == kLeft && pressed_inside_, palette);
    DrawArrow(painter, layout.LeftButton(), 2, pressed_ == kLeft && pressed_inside_);
    DrawButton(painter, layout.RightButton(), pressed_ == kRight && pressed_inside_, palette);
    DrawArrow(painter, layout.RightButton(), 3, pressed_ == kRight && pressed_inside_);
    painter.setFont(statusFont);
    painter.setPen(kStatusText);
    // The status text gets the space from its left edge up to the right-hand scroll button, so it
    // is laid out clear of that button.
    const QRect statusText(layout.StatusTextLeft(), layout.StatusBand().top(),
                           layout.RightButton().left() - layout.StatusTextLeft(),
                           layout.StatusBand().height());
    painter.drawText(statusText, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(GridModel::StatusText(model_.ShownRowCount())));
}

}  // namespace varnly::controls
