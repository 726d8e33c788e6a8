/*
 * Turns keys, characters, clicks and the owner's calls into changes to a cached page of rows and,
 * for a bound grid, to the recordset behind it. Bind and Requery only raise reload_needed_;
 * EnsureLoaded fetches the first page when a later operation calls it. Typing changes the cached
 * cell and notes its bookmark and column in pending_, and WritePendingEdit later copies the cell
 * to the recordset. Because that copy needs the row still cached under its old bookmark,
 * operations that replace or renumber rows call it first. The events then tell the widget to
 * repaint or that the current row moved.
 */
#include "controls/GridModel.h"

#include <algorithm>
#include <cctype>

#include "controls/EditBuffer.h"
#include "ui/MessageService.h"

namespace varnly::controls {
namespace {

constexpr int kWheelNotch = 120;

// Only ASCII is converted: toupper is undefined for values outside the unsigned char range, so a
// character of 128 or above is returned as it came.
char32_t Upper(char32_t ch) {
    return ch < 128 ? static_cast<char32_t>(std::toupper(static_cast<int>(ch))) : ch;
}

// An empty result means the key does no text editing, and EditSearch and EditCell then report it
// as not taken.
std::optional<EditKey> EditKeyFor(GridKey key) {
    switch (key) {
        case GridKey::Backspace: return EditKey::Backspace;
        case GridKey::Delete: return EditKey::Delete;
        case GridKey::Left: return EditKey::Left;
        case GridKey::Right: return EditKey::Right;
        case GridKey::Home: return EditKey::Home;
        case GridKey::End: return EditKey::End;
        default: return std::nullopt;
    }
}

bool SameText(const std::string& a, const std::string& b) { return SameColumnName(a, b); }

}  // namespace

// page_ is built from columns_, so columns_ has to stay declared before page_ in the class;
// members are constructed in declaration order.
GridModel::GridModel() : page_(columns_) {}

// -- Configuration ------------------------------------------------------------

void GridModel::SetTitle(const QString& title) {
    title_ = title;
    Repaint();
}

int GridModel::AddColumn(const GridColumnOptions& options) {
    GridColumn column;
    column.name = options.name;
    column.title = options.title;
    column.width = std::max(options.width, 0);
    column.alignment = options.alignment;
    column.kind = options.kind;
    column.editable = options.editable && options.kind != kGridDate;
    column.mask = options.mask;
    column.integerDigits = options.integerDigits;
    column.decimals = options.decimals;
    columns_.push_back(std::move(column));
    // Cells are indexed by column number throughout, so each row must hold as many cells as there
    // are columns. Adding the cell together with the column keeps that true for rows already held.
    page_.AddCell();
    Repaint();
    return static_cast<int>(columns_.size()) - 1;
}

bool GridModel::SetCheckValues(const std::string& column, const std::string& checked,
                               const std::string& unchecked) {
    const int index = ColumnIndex(column);
    if (index < 0) return false;
    columns_[index].checkedValue = checked;
    columns_[index].uncheckedValue = unchecked;
    Repaint();
    return true;
}

bool GridModel::SetLookup(const std::string& column, const std::string& table,
                          const std::string& keyColumn, const std::string& displayColumn,
                          int keyFlag) {
    const int index = ColumnIndex(column);
    if (index < 0) return false;
    GridColumn& target = columns_[index];
    // Only the kind changes here; the editable flag stays as AddColumn set it. TypeIntoCell takes
    // characters on a lookup column without changing the cell.
    target.kind = kGridLookup;
    target.lookupTable = table;
    target.lookupKeyColumn = keyColumn;
    target.lookupDisplayColumn = displayColumn;
    target.lookupKeyFlag = keyFlag;
    Repaint();
    return true;
}

// Searches in column order, so of two columns whose names differ only in case the one added first
// is found.
int GridModel::ColumnIndex(const std::string& name) const {
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (SameColumnName(columns_[c].name, name)) return static_cast<int>(c);
    }
    return -1;
}

// -- Binding and the owner's operations ---------------------------------------

bool GridModel::Bind(RecordsetAccess& access, int recordsetId) {
    // Both checks come before any change, so a refused bind leaves the present binding, rows and
    // pending edit as they were.
    if (access.IsConnected() != 1 || access.RecordsetIsConnected(recordsetId) != 1) return false;
    page_.BindTo(&access, recordsetId);
    LeaveSearchMode();
    search_text_.clear();
    caret_ = 0;
    // The edit is dropped, not written: its bookmark belongs to the rows of the former binding and
    // could name an unrelated row in the new recordset.
    pending_.reset();
    // With no column remembered, the first Sort on any named column goes ascending.
    last_sort_column_.clear();
    last_sort_direction_ = 'D';
    reload_needed_ = true;
    deleted_rows_ = 0;
    Repaint();
    return true;
}

void GridModel::Requery() {
    if (IsBound()) {
        // Has to run before Clear, since the typed text exists only in the cached row that Clear
        // removes.
        WritePendingEdit();
        page_.Clear();
        reload_needed_ = true;
    }
    Repaint();
}

void GridModel::Reset() {
    page_.Clear();
    columns_.clear();
    LeaveSearchMode();
    search_text_.clear();
    caret_ = 0;
    pending_.reset();
    modified_ = false;
    current_column_ = 0;
    first_column_ = 0;
    // The binding outlives the reset, so the rows are fetched again for whatever columns are added
    // next.
    if (IsBound()) reload_needed_ = true;
    if (draw_enabled_) Repaint();
}

void GridModel::ClearRows() {
    if (IsBound()) return;
    page_.Clear();
    pending_.reset();
    modified_ = true;
    Repaint();
}

bool GridModel::AddRow() {
    // Loading comes first because a reload still outstanding would otherwise run at the next
    // operation and replace the page that shows the new row.
    EnsureLoaded();
    WritePendingEdit();
    if (!IsBound()) {
        page_.AppendEmptyRow();
        current_column_ = 0;
        first_column_ = 0;
        caret_ = 0;
        modified_ = true;
        Repaint();
        RowChanged();
        return true;
    }
    RecordsetAccess& access = *page_.Access();
    if (access.RecordsetAddRow(page_.RecordsetId()) != 1) {
        ShowError("Error adding a new record to the database");
        return false;
    }
    // The add left the new row as the recordset's current one, and the page is rebuilt around that
    // position.
    page_.ShowRecordsetRow();
    current_column_ = 0;
    first_column_ = 0;
    caret_ = 0;
    modified_ = true;
    Notify(events_.takeFocus);
    Repaint();
    RowChanged();
    return true;
}

bool GridModel::DeleteCurrentRow() {
    EnsureLoaded();
    if (!page_.HasCurrent()) return false;
    if (!IsBound()) {
        pending_.reset();
        page_.RemoveRow(page_.Current());
        modified_ = true;
        caret_ = 0;
        Repaint();
        RowChanged();
        return true;
    }
    WritePendingEdit();
    const int bookmark = page_.Rows()[page_.Current()].bookmark;
    // The page takes in a further row before the delete so that it stays full once the current row
    // is removed. The returned value goes to DropExtraRow, which undoes this step if the delete
    // fails.
    const int fetched = page_.FetchExtraRow();
    RecordsetAccess& access = *page_.Access();
    int direction = 0;
    // The bookmark is set after the fetch because reading another row can move the recordset's
    // position. If setting it fails, the || skips the delete, so no other row is removed by
    // mistake.
    if (access.RecordsetSetBookmark(page_.RecordsetId(), bookmark) != 1 ||
        access.RecordsetDeleteCurrentRow(page_.RecordsetId(), direction) != 1) {
        page_.DropExtraRow(fetched);
        ShowError("Error deleting current row");
        Repaint();
        return false;
    }
    page_.RemoveRow(page_.Current());
    // The recordset's own count still includes the deleted row; ShownRowCount subtracts this
    // tally.
    ++deleted_rows_;
    current_column_ = 0;
    first_column_ = 0;
    caret_ = 0;
    modified_ = true;
    Repaint();
    RowChanged();
    return true;
}

bool GridModel::SetValue(const std::string& column, const std::string& value) {
    EnsureLoaded();
    if (!page_.HasCurrent()) return false;
    const int index = ColumnIndex(column);
    const int row = page_.Current();
    if (IsBound()) {
        RecordsetAccess& access = *page_.Access();
        const int id = page_.RecordsetId();
        // The recordset is written before the cell, so a failed write leaves the page showing the
        // old value. An unshown column, with index -1, is accepted here because the recordset
        // finds it by name.
        if (access.RecordsetSetBookmark(id, page_.Rows()[row].bookmark) != 1 ||
            access.RecordsetSetFieldValue(id, column, value) != 1) {
            std::string ignored;
            access.RecordsetGetLastError(id, ignored);
            return false;
        }
    } else if (index < 0) {
        return false;
    }
    if (index >= 0) {
        page_.Rows()[row].cells[index] = value;
        // A pending edit of another column stays, as it still has to be written. One for this same
        // cell is no longer needed, because WritePendingEdit would read the cell and write the new
        // value a second time.
        if (pending_ && pending_->column == index &&
            pending_->bookmark == page_.Rows()[row].bookmark) {
            pending_.reset();  // the value just written replaces the typed one
        }
        // The old caret position may lie beyond the end of the new text.
        if (index == current_column_) caret_ = 0;
        Repaint();
    }
    modified_ = true;
    return true;
}

bool GridModel::GetValue(const std::string& column, std::string& out) {
    EnsureLoaded();
    if (!page_.HasCurrent()) return false;
    const GridRow& row = page_.Rows()[page_.Current()];
    const int index = ColumnIndex(column);
    // The cached cell is preferred, so the caller also sees text that was typed but not yet
    // written to the recordset.
    if (index >= 0) {
        out = row.cells[index];
        return true;
    }
    if (!IsBound()) return false;
    RecordsetAccess& access = *page_.Access();
    const int id = page_.RecordsetId();
    // Reading into a local leaves the caller's string untouched when the read fails.
    std::string value;
    if (access.RecordsetSetBookmark(id, row.bookmark) != 1 ||
        access.RecordsetGetFieldValue(id, column, value) != 1) {
        return false;
    }
    out = std::move(value);
    return true;
}

bool GridModel::GetValueAt(int bookmark, const std::string& column, std::string& out) {
    if (!IsBound()) {
        const int index = ColumnIndex(column);
        const auto& rows = page_.Rows();
        if (index < 0 || bookmark < 0 || bookmark >= static_cast<int>(rows.size())) return false;
        out = rows[bookmark].cells[index];
        return true;
    }
    // The value is read from the recordset, not the page, so an unwritten edit of that row would
    // otherwise be missed. The row need not be on the current page.
    WritePendingEdit();
    RecordsetAccess& access = *page_.Access();
    const int id = page_.RecordsetId();
    std::string value;
    if (access.RecordsetSetBookmark(id, bookmark) != 1 ||
        access.RecordsetGetFieldValue(id, column, value) != 1) {
        return false;
    }
    out = std::move(value);
    return true;
}

bool GridModel::GetRowCount(int& count) {
    if (!IsBound()) {
        count = static_cast<int>(page_.Rows().size());
        return true;
    }
    // The count goes through a local, so the caller's variable keeps its value when the call
    // fails.
    int rows = 0;
    if (page_.Access()->RecordsetGetRowCount(page_.RecordsetId(), rows) != 1) return false;
    count = rows;
    return true;
}

int GridModel::ShownRowCount() {
    int count = 0;
    if (!GetRowCount(count)) return 0;
    // With 50 rows counted by the recordset and 2 deleted here, 48 are shown. The lower bound of 0
    // keeps the result from going negative.
    return IsBound() ? std::max(0, count - deleted_rows_) : count;
}

std::string GridModel::StatusText(int rows) {
    return " (Total Rows: " + std::to_string(rows) + (rows == 1 ? " row)" : " rows)");
}

bool GridModel::Save() {
    bool saved = false;
    if (IsBound()) {
        // The last typed cell has to reach the recordset before the update, or it would not be
        // part of what is saved. If the update fails, modified_ stays set.
        WritePendingEdit();
        saved = page_.Access()->RecordsetUpdate(page_.RecordsetId()) == 1;
        if (saved) modified_ = false;
    }
    LeaveSearchMode();
    search_text_.clear();
    caret_ = 0;
    Repaint();
    return saved;
}

bool GridModel::FindRow(const std::string& column, const std::string& value, bool show) {
    EnsureLoaded();
    if (!IsBound()) {
        const int index = ColumnIndex(column);
        if (index < 0) return false;
        const auto& rows = page_.Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            // The whole cell must match apart from case: "smith" finds "SMITH" but not "SMITHSON".
            // With several matches the lowest row wins.
            if (SameText(rows[r].cells[index], value)) {
                if (show) {
                    page_.ShowUnboundRow(static_cast<int>(r));
                    current_column_ = 0;
                    first_column_ = 0;
                    caret_ = 0;
                    Repaint();
                }
                return true;
            }
        }
        return false;
    }
    // The find may reorder the recordset, after which the pending bookmark would name a different
    // row and the typed text would land there.
    WritePendingEdit();
    RecordsetAccess& access = *page_.Access();
    if (access.RecordsetFindRow(page_.RecordsetId(), column, value) != 1) {
        page_.LoadFirstPage();
        current_column_ = 0;
        first_column_ = 0;
        caret_ = 0;
        Repaint();
        return false;
    }
    // The find sorted the recordset ascending by its column unless it was
    // sorted by that column already; a title's sort goes on from that order.
    if (!SameColumnName(column, last_sort_column_)) {
        // After a find by a column not sorted last, that column counts as sorted ascending, so the
        // next Sort on it goes descending.
        last_sort_column_ = column;
        last_sort_direction_ = 'A';
    }
    if (!show) {
        // The find sorts the recordset by the column, which renumbers its
        // rows: the cached bookmarks now name other rows, so the page is read
        // again at the same places.
        RefreshRows();
        Repaint();
        return true;
    }
    page_.ShowRecordsetRow();
    current_column_ = 0;
    first_column_ = 0;
    caret_ = 0;
    Repaint();
    return true;
}

// The flag does not hold back Repaint itself; only Reset checks it here. Others read it through
// DrawEnabled, and switching it on asks for a repaint to catch up.
void GridModel::SetRedraw(bool on) {
    draw_enabled_ = on;
    if (on) Repaint();
}

// -- View ---------------------------------------------------------------------

void GridModel::SetViewport(int rowsPerPage, int dataWidth) {
    data_width_ = std::max(dataWidth, 1);
    // The rows are about to be read again, so only the size is recorded and EnsureLoaded will load
    // a page of that size.
    if (reload_needed_) {
        page_.SetRowsPerPage(rowsPerPage);
        return;
    }
    const bool hadRows = !page_.Rows().empty();
    const int before = page_.RowsPerPage();
    if (hadRows && rowsPerPage > before) WritePendingEdit();  // rows may be fetched
    page_.SetRowsPerPage(rowsPerPage);
}

// The flag is cleared before loading, so the load runs once per request. A load that brings no
// rows is not repeated until Bind, Requery or Reset raises the flag again. Unbound grids have
// nothing to fetch and just lose the flag.
void GridModel::EnsureLoaded() {
    if (!reload_needed_) return;
    reload_needed_ = false;
    if (!IsBound()) return;
    page_.LoadFirstPage();
    caret_ = 0;
}

std::vector<int> GridModel::Widths() const {
    std::vector<int> widths;
    widths.reserve(columns_.size());
    for (const GridColumn& column : columns_) widths.push_back(column.width);
    return widths;
}

// Not a pure query: it pulls first_column_ back into range, and the layout may alter the widths,
// which are then stored in the columns. LastVisibleColumn goes through here and has the same
// effects.
ColumnFit GridModel::FitColumns() {
    if (columns_.empty()) return {};
    first_column_ = std::clamp(first_column_, 0, static_cast<int>(columns_.size()) - 1);
    std::vector<int> widths = Widths();
    ColumnFit fit = GridLayout::FitColumns(widths, first_column_, 0, data_width_);
    for (size_t c = 0; c < columns_.size(); ++c) columns_[c].width = widths[c];
    return fit;
}

int GridModel::LastVisibleColumn() { return FitColumns().lastVisible; }

// Scrolls no more than needed. With columns 2 to 5 visible, column 1 becomes the first one, column
// 4 changes nothing, and for column 6 the layout picks a first column that lets the view end at 6.
void GridModel::EnsureColumnVisible(int column) {
    if (column < first_column_) {
        first_column_ = column;
    } else if (column > LastVisibleColumn()) {
        first_column_ = GridLayout::FirstColumnEndingAt(Widths(), column, data_width_);
    }
}

std::optional<std::string> GridModel::LookupDisplay(const GridColumn& column,
                                                    const std::string& stored) {
    RecordsetAccess* access = page_.Access();
    if (access == nullptr) return std::nullopt;
    int id = 0;
    // The lookup opens a recordset of its own instead of using the bound one. Nothing is cached,
    // so each lookup cell shown costs one query.
    if (access->CreateRecordset(id) != 1) return std::nullopt;
    std::optional<std::string> shown;
    std::string value;
    // The filter must be in place before the open. The first step that fails ends the chain, and
    // shown stays empty.
    if (access->RecordsetAddFilterColumn(id, column.lookupKeyColumn, "=", stored,
                                         column.lookupKeyFlag, 0) == 1 &&
        access->RecordsetOpen(id, column.lookupTable) == 1 &&
        access->RecordsetMoveFirst(id) == 1 &&
        access->RecordsetGetFieldValue(id, column.lookupDisplayColumn, value) == 1) {
        shown = std::move(value);
    }
    // Reached on success and failure alike, so each recordset created here is closed again.
    access->RecordsetClose(id);
    return shown;
}

std::string GridModel::ShownText(int row, int column) {
    const auto& rows = page_.Rows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns_.size())) {
        return {};
    }
    const GridColumn& col = columns_[column];
    const std::string& stored = rows[row].cells[column];
    if (col.IsCheckBox()) return {};
    // Only the shown text is blank, so that typing starts in an empty-looking box; the stored cell
    // keeps its "0".
    if (col.kind == kGridNumber && stored == "0" && IsEditedCell(row, column)) return {};
    return DisplayValue(column, stored);
}

std::string GridModel::DisplayValue(int column, const std::string& stored) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return stored;
    const GridColumn& col = columns_[column];
    if (col.IsLookup()) return LookupDisplay(col, stored).value_or(stored);
    return DisplayText(col.kind, stored);
}

bool GridModel::IsEditedCell(int row, int column) const {
    // In search mode typing goes to the search box, so no data cell counts as edited even though
    // current_column_ still points at one.
    return !search_mode_ && page_.HasCurrent() && row == page_.Current() &&
           column == current_column_ && column >= 0 &&
           column < static_cast<int>(columns_.size()) && columns_[column].editable;
}

// -- Pending edit -------------------------------------------------------------

void GridModel::WritePendingEdit() {
    if (!pending_) return;
    // Copied and cleared first, so the edit is used up whatever happens below and a repeated call
    // finds nothing to do.
    const PendingEdit pending = *pending_;
    pending_.reset();
    if (!IsBound()) return;
    // pending_ holds no text, only the place; the text is taken from the cached row. If the row
    // has left the page or the column is gone, the edit is dropped.
    const auto& rows = page_.Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const GridRow& r) {
        return r.bookmark == pending.bookmark;
    });
    if (row == rows.end() || pending.column >= static_cast<int>(columns_.size())) return;
    RecordsetAccess& access = *page_.Access();
    const int id = page_.RecordsetId();
    if (access.RecordsetSetBookmark(id, pending.bookmark) == 1) {
        access.RecordsetSetFieldValue(id, columns_[pending.column].name,
                                      row->cells[pending.column]);
    }
}

// There is room for one pending edit only. Repeated typing in a cell just renews it, but a change
// to another cell would replace it, so callers write the earlier edit before the current cell
// moves.
void GridModel::ChangeCell(int row, int column, std::string text) {
    GridRow& target = page_.Rows()[row];
    target.cells[column] = std::move(text);
    pending_ = PendingEdit{target.bookmark, column};
    modified_ = true;
    Repaint();
}

void GridModel::RefreshRows() {
    RecordsetAccess& access = *page_.Access();
    const int id = page_.RecordsetId();
    for (GridRow& row : page_.Rows()) {
        // A row whose bookmark can't be reached keeps its former cells. The bookmarks themselves
        // stay, so the page shows the same positions with whatever rows now stand there.
        if (access.RecordsetSetBookmark(id, row.bookmark) != 1) continue;
        for (size_t c = 0; c < columns_.size(); ++c) {
            std::string value;
            access.RecordsetGetFieldValue(id, columns_[c].name, value);
            row.cells[c] = std::move(value);
        }
    }
}

// For bound grids only, as the access pointer is used without a check. The focus is requested
// after the message box, which takes it while open.
void GridModel::ShowError(const char* caption) {
    std::string text;
    page_.Access()->RecordsetGetLastError(page_.RecordsetId(), text);
    ui::Messages().ShowMessage(QString::fromStdString(text), QString::fromUtf8(caption),
                               ui::MessageButtons::Ok, ui::MessageIcon::Error);
    Notify(events_.takeFocus);
}

// Leaves the search text and caret alone: SearchEnter still reads both after calling this. Callers
// that want them gone clear them separately.
void GridModel::LeaveSearchMode() { search_mode_ = false; }

// -- Input --------------------------------------------------------------------

bool GridModel::MoveRow(bool (GridPage::*move)()) {
    // The edit is written even if the move then fails, for example at the first or last row. In
    // that case the caret stays and no event is sent.
    EnsureLoaded();
    WritePendingEdit();
    if (!(page_.*move)()) return false;
    caret_ = 0;
    Repaint();
    RowChanged();
    return true;
}

bool GridModel::StepUp() { return MoveRow(&GridPage::MoveUp); }
bool GridModel::StepDown() { return MoveRow(&GridPage::MoveDown); }

bool GridModel::Press(GridKey key) {
    EnsureLoaded();
    switch (key) {
        case GridKey::Up:
        case GridKey::Down:
        case GridKey::PageUp:
        case GridKey::PageDown:
        case GridKey::First:
        case GridKey::Last:
            // Row keys are taken but ignored, so the current row stays put while the user types a
            // search.
            if (search_mode_) return true;
            switch (key) {
                case GridKey::Up: MoveRow(&GridPage::MoveUp); break;
                case GridKey::Down: MoveRow(&GridPage::MoveDown); break;
                case GridKey::PageUp: MoveRow(&GridPage::PageUp); break;
                case GridKey::PageDown: MoveRow(&GridPage::PageDown); break;
                case GridKey::First: MoveRow(&GridPage::Home); break;
                default: MoveRow(&GridPage::End); break;
            }
            return true;
        case GridKey::Tab:
        case GridKey::BackTab:
            // Search mode is not left here: Tab empties the search text, and the box moves on with
            // the current column.
            Tab(key == GridKey::Tab);
            return true;
        case GridKey::Enter:
            if (search_mode_) {
                SearchEnter();
            } else if (page_.HasCurrent() && events_.activated) {
                events_.activated(page_.Current());
            }
            return true;
        default:
            return search_mode_ ? EditSearch(key) : EditCell(key);
    }
}

// The result tells whether the grid took the character, not whether the text changed: one the
// buffer refuses still returns true.
bool GridModel::Type(char32_t ch) {
    EnsureLoaded();
    if (!EditBuffer::IsAcceptedCharacter(ch)) return false;
    if (search_mode_) {
        // An EditBuffer lives for one keystroke only. It is built from the stored text and caret,
        // and both are copied back if it accepts the change.
        EditBuffer buffer(EditFormat{kGridText, {}, 9, 0}, search_text_, caret_);
        if (buffer.Insert(Upper(ch))) {
            search_text_ = buffer.Text();
            caret_ = buffer.Caret();
            Repaint();
        }
        return true;
    }
    return TypeIntoCell(ch);
}

bool GridModel::TypeIntoCell(char32_t ch) {
    if (!page_.HasCurrent() || current_column_ >= static_cast<int>(columns_.size())) return false;
    const GridColumn& column = columns_[current_column_];
    // Read-only cells decline the character, whereas editable check boxes and lookups take it even
    // when nothing changes.
    if (!column.editable) return false;
    const int row = page_.Current();
    if (column.IsCheckBox()) {
        if (ch == U' ') ToggleCheckBox(row, current_column_);
        return true;
    }
    if (column.IsLookup()) return true;
    EditBuffer buffer(column.Format(), page_.Rows()[row].cells[current_column_], caret_);
    if (buffer.Insert(Upper(ch))) {
        caret_ = buffer.Caret();
        ChangeCell(row, current_column_, buffer.Text());
    }
    return true;
}

// Any value IsChecked does not accept counts as unchecked, so the first toggle turns it into
// checkedValue.
void GridModel::ToggleCheckBox(int row, int column) {
    const GridColumn& col = columns_[column];
    const std::string& value = page_.Rows()[row].cells[column];
    ChangeCell(row, column, col.IsChecked(value) ? col.uncheckedValue : col.checkedValue);
}

bool GridModel::EditSearch(GridKey key) {
    const auto editKey = EditKeyFor(key);
    if (!editKey) return false;
    EditBuffer buffer(EditFormat{kGridText, {}, 9, 0}, search_text_, caret_);
    if (buffer.Press(*editKey)) {
        search_text_ = buffer.Text();
        caret_ = buffer.Caret();
        Repaint();
    }
    return true;
}

bool GridModel::EditCell(GridKey key) {
    const auto editKey = EditKeyFor(key);
    if (!editKey) return false;
    // From here on the key is taken even when there is no cell to edit, unlike a typed character,
    // which TypeIntoCell declines in that case.
    if (!page_.HasCurrent() || current_column_ >= static_cast<int>(columns_.size())) return true;
    const GridColumn& column = columns_[current_column_];
    if (!column.TakesTyping()) return true;
    const int row = page_.Current();
    const std::string& before = page_.Rows()[row].cells[current_column_];
    EditBuffer buffer(column.Format(), before, caret_);
    if (buffer.Press(*editKey)) {
        caret_ = buffer.Caret();
        // Left, Home and the like move only the caret. Comparing the text keeps them from marking
        // the grid modified or creating a pending edit.
        if (buffer.Text() != before) {
            ChangeCell(row, current_column_, buffer.Text());
        } else {
            Repaint();
        }
    }
    return true;
}

// Walks the cells in reading order. With three columns, Tab on column 2 goes to column 0 of the
// next row, and BackTab on column 0 goes to column 2 of the row above. Past either end the focus
// is handed on. RowChanged is sent only when the row changed, not for a step within it.
void GridModel::Tab(bool forward) {
    search_text_.clear();
    caret_ = 0;
    WritePendingEdit();
    const int count = static_cast<int>(columns_.size());
    if (count == 0 || !page_.HasCurrent()) {
        if (events_.passFocus) events_.passFocus(forward);
        return;
    }
    if (forward) {
        if (current_column_ < count - 1) {
            // The next column lies beyond the right edge, so the view is scrolled to end at it
            // before it becomes current.
            if (current_column_ >= LastVisibleColumn()) {
                first_column_ =
                    GridLayout::FirstColumnEndingAt(Widths(), current_column_ + 1, data_width_);
            }
            ++current_column_;
            EnsureColumnVisible(current_column_);
            Repaint();
            return;
        }
        if (!page_.MoveDown()) {
            if (events_.passFocus) events_.passFocus(true);
            return;
        }
        current_column_ = 0;
        first_column_ = 0;
    } else {
        if (current_column_ > 0) {
            --current_column_;
            EnsureColumnVisible(current_column_);
            Repaint();
            return;
        }
        if (!page_.MoveUp()) {
            if (events_.passFocus) events_.passFocus(false);
            return;
        }
        current_column_ = count - 1;
        first_column_ = GridLayout::FirstColumnEndingAt(Widths(), current_column_, data_width_);
    }
    Repaint();
    RowChanged();
}

void GridModel::SearchEnter() {
    if (current_column_ >= static_cast<int>(columns_.size())) return;
    const GridColumn& column = columns_[current_column_];
    if (!column.HasSearchBox()) return;
    WritePendingEdit();
    LeaveSearchMode();
    // FindRow sets the current column and caret to 0 when it shows a match, and also when a bound
    // find fails. The copies allow the search box to be restored afterwards.
    const int searched = current_column_;
    const std::string text = search_text_;
    const int caret = caret_;
    if (FindRow(column.name, text, true)) {
        search_text_.clear();
        caret_ = 0;
        Repaint();
        RowChanged();  // the found row is current now
        return;
    }
    // Titles may span several lines; the message needs one. The title "Last\nName" with the text
    // "SMITH" gives "Last Name: SMITH Not Found!".
    QString title = columns_[searched].title;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ui::Messages().ShowMessage(title + QStringLiteral(": ") + QString::fromStdString(text) +
                                   QStringLiteral(" Not Found!"),
                               QStringLiteral("Warning"), ui::MessageButtons::Ok,
                               ui::MessageIcon::Warning);
    Notify(events_.takeFocus);
    // The search box the user typed into takes the input again.
    search_mode_ = true;
    search_text_ = text;
    caret_ = caret;
    current_column_ = searched;
    EnsureColumnVisible(searched);
    Repaint();
    // A failed find on a bound grid has loaded the first page, so the current row may be a
    // different one.
    RowChanged();
}

void GridModel::Wheel(int delta) {
    // Division truncates toward zero and the remainder keeps the sign of the total. A delta of
    // -200 moves one row down and keeps -80; a further -40 makes -120, one more row down with 0
    // left.
    const int total = wheel_remainder_ + delta;
    const int steps = total / kWheelNotch;
    wheel_remainder_ = total % kWheelNotch;
    // Checked after the remainder is updated, so whole notches turned in search mode are used up
    // and don't move rows later.
    if (search_mode_) return;
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps < 0) {
            StepDown();
        } else {
            StepUp();
        }
    }
}

void GridModel::ClickSearch(int column, int caret) {
    EnsureLoaded();
    WritePendingEdit();
    if (column >= 0 && column < static_cast<int>(columns_.size()) &&
        columns_[column].HasSearchBox()) {
        // A click in the box already in use only places the caret, limited to the text: 12 in
        // "ABC" becomes 3. Any other box starts empty.
        if (search_mode_ && column == current_column_) {
            caret_ = std::clamp(caret, 0, static_cast<int>(search_text_.size()));
        } else {
            current_column_ = column;
            search_text_.clear();
            caret_ = 0;
        }
    }
    // Set even if the click hit no search box; the current column then stays as it was.
    search_mode_ = true;
    Repaint();
}

void GridModel::ClickRow(int row, int column, int caret) {
    EnsureLoaded();
    // Comes before the current cell changes, and before a check box toggles, since the toggle
    // stores its own pending edit.
    WritePendingEdit();
    LeaveSearchMode();
    // A click outside the visible rows still ends search mode and writes the edit, but leaves the
    // current cell alone.
    if (row < page_.FirstVisible() || row > page_.LastVisible()) {
        Repaint();
        return;
    }
    const int before = page_.Current();
    page_.SetCurrent(row);
    if (column >= 0 && column < static_cast<int>(columns_.size())) {
        current_column_ = column;
        caret_ = std::max(caret, 0);
        if (columns_[column].editable && columns_[column].IsCheckBox()) {
            ToggleCheckBox(page_.Current(), column);
        }
    }
    Repaint();
    if (page_.Current() != before) RowChanged();
}

void GridModel::ActivateRow(int row) {
    // Fires only for the row that is already current, the one an earlier ClickRow selected.
    if (page_.HasCurrent() && row == page_.Current() && events_.activated) {
        events_.activated(row);
    }
}

void GridModel::RequestNewRow() {
    EnsureLoaded();
    // The grid adds nothing itself; it only passes on the wish, and only while the page has room
    // below its last row.
    if (page_.ShownCount() < page_.RowsPerPage()) Notify(events_.newRowRequested);
}

bool GridModel::Sort(int column) {
    EnsureLoaded();
    if (!IsBound() || page_.Rows().empty() || column < 0 ||
        column >= static_cast<int>(columns_.size())) {
        return false;
    }
    WritePendingEdit();
    const std::string& name = columns_[column].name;
    // Repeated sorts of one column alternate: first ascending ('A'), then descending ('D'), then
    // ascending again. Another column starts ascending.
    const bool ascending = !SameColumnName(name, last_sort_column_) || last_sort_direction_ == 'D';
    if (page_.Access()->RecordsetSort(page_.RecordsetId(), name, ascending ? 1 : 0) != 1) {
        return false;
    }
    // Recorded only after success, so a failed sort is tried in the same direction next time.
    last_sort_column_ = name;
    last_sort_direction_ = ascending ? 'A' : 'D';
    // Sorting changes which rows the cached bookmarks name, so the page is read anew from the top.
    page_.LoadFirstPage();
    LeaveSearchMode();
    caret_ = 0;
    Repaint();
    RowChanged();
    return true;
}

// Only the view scrolls; the current column stays and may end up out of sight.
void GridModel::ScrollColumnLeft() {
    if (first_column_ > 0) {
        --first_column_;
        Repaint();
    }
}

void GridModel::ScrollColumnRight() {
    const int last = LastVisibleColumn();
    if (last < 0 || last >= static_cast<int>(columns_.size()) - 1) return;
    // Several narrow columns may have to go to make room for a wide one. The lower bound of
    // first_column_ + 1 guarantees progress: with first column 2 and a layout answer of 2, the
    // view still moves to 3.
    first_column_ = std::max(first_column_ + 1,
                             GridLayout::FirstColumnEndingAt(Widths(), last + 1, data_width_));
    Repaint();
}

// Like the other thumb moves, this sends no RowChanged while dragging; EndThumbDrag sends it once
// on release.
void GridModel::ThumbFirstPage() {
    EnsureLoaded();
    WritePendingEdit();
    page_.ShowFirstPage();
    Repaint();
}

void GridModel::ThumbLastPage() {
    EnsureLoaded();
    WritePendingEdit();
    page_.ShowLastPage();
    Repaint();
}

void GridModel::ThumbRow(int rowNumber, bool down) {
    EnsureLoaded();
    WritePendingEdit();
    page_.ShowRowNumber(rowNumber, down);
    Repaint();
}

// Closes the drag: the caret still refers to the cell that was current before it, so it returns to
// 0 before the owner hears of the row.
void GridModel::EndThumbDrag() {
    WritePendingEdit();
    caret_ = 0;
    Repaint();
    RowChanged();
}

void GridModel::FocusLost() {
    LeaveSearchMode();
    search_text_.clear();
    caret_ = 0;
    // Without this, text typed just before leaving the grid would stay in the cached page and be
    // missing from an update the owner makes on the recordset directly.
    WritePendingEdit();
    Repaint();
}

}  // namespace varnly::controls
