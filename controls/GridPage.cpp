/*
 * Keeps a grid's rows, its visible range and its current row consistent while the grid is
 * scrolled, resized or edited. A step or page move first tries to stay among the visible rows;
 * past the edge it either shifts a window over the rows in memory or, when bound, reads
 * neighbouring rows from the recordset and trims the opposite end. Those reads move the
 * recordset's own position, so a scroll starts by going back to a cached row's bookmark. Most
 * changes end in Normalise, which brings first_, last_ and current_ back into a valid state.
 */
#include "controls/GridPage.h"

#include <algorithm>

namespace varnly::controls {

void GridPage::BindTo(RecordsetAccess* access, int recordsetId) {
    access_ = access;
    // An unbound page has id 0. The rows go too, because their bookmarks belong to the previous
    // recordset.
    recordset_id_ = access != nullptr ? recordsetId : 0;
    Clear();
}

void GridPage::SetRowsPerPage(int rows) {
    rows = std::max(rows, 1);
    if (rows == rows_per_page_) return;
    const bool grew = rows > rows_per_page_;
    rows_per_page_ = rows;
    // An unbound page skips this block: its rows all stay in memory and Normalise alone adjusts
    // the window.
    if (Bound() && !rows_.empty()) {
        if (grew) {
            FillForwards();
        } else if (static_cast<int>(rows_.size()) > rows) {
            // Keep the current row on the shorter page: drop rows below it
            // first, then rows above it.
            const int below = static_cast<int>(rows_.size()) - 1 - current_;
            // With 10 rows, current_ at 7 and a new height of 5, two rows lie below the current
            // one, so 2 go from the bottom and then 3 from the top. current_ becomes 4, which is
            // still the same row.
            const int dropBottom = std::min(below, static_cast<int>(rows_.size()) - rows);
            rows_.erase(rows_.end() - dropBottom, rows_.end());
            const int dropTop = static_cast<int>(rows_.size()) - rows;
            if (dropTop > 0) {
                rows_.erase(rows_.begin(), rows_.begin() + dropTop);
                current_ -= dropTop;
            }
        }
    }
    Normalise();
}

bool GridPage::HasCurrent() const {
    return !rows_.empty() && current_ >= first_ && current_ <= last_ &&
           current_ < static_cast<int>(rows_.size());
}

void GridPage::SetCurrent(int index) {
    current_ = index;
    Normalise();
}

void GridPage::Clear() {
    rows_.clear();
    // 0 and -1 form the empty range: last_ - first_ + 1 gives 0 and no index lies inside it.
    first_ = 0;
    last_ = -1;
    current_ = 0;
}

int GridPage::RowCount() const {
    if (!Bound()) return static_cast<int>(rows_.size());
    int count = 0;
    if (access_->RecordsetGetRowCount(recordset_id_, count) != 1) return 0;
    return count;
}

void GridPage::Normalise() {
    const int size = static_cast<int>(rows_.size());
    if (size == 0) {
        first_ = 0;
        last_ = -1;
        current_ = 0;
        return;
    }
    if (Bound()) {
        first_ = 0;
        last_ = size - 1;
    } else {
        // With 20 rows, a height of 10 and first_ at 15, last_ becomes 19 and first_ is then
        // pulled back to 10. With only 4 rows that last step would give a negative start, hence
        // the bound of 0.
        first_ = std::clamp(first_, 0, std::max(0, size - 1));
        last_ = std::min(first_ + rows_per_page_ - 1, size - 1);
        // A short last page is filled from above.
        first_ = std::max(0, std::min(first_, last_ - rows_per_page_ + 1));
    }
    // This has to come last, since it clamps against the range settled above. The early return for
    // an empty page guarantees first_ <= last_, which std::clamp requires.
    current_ = std::clamp(current_, first_, last_);
}

bool GridPage::ReadRow(GridRow& row) const {
    if (access_->RecordsetGetBookmark(recordset_id_, row.bookmark) != 1) return false;
    // One cell per column is made up front, so cell c matches columns_[c] even when some field
    // reads fail.
    row.cells.assign(columns_.size(), std::string());
    for (size_t c = 0; c < columns_.size(); ++c) {
        std::string value;
        if (access_->RecordsetGetFieldValue(recordset_id_, columns_[c].name, value) == 1) {
            row.cells[c] = std::move(value);
        }
    }
    return true;
}

bool GridPage::FetchAfter(int bookmark, GridRow& row) const {
    // The order matters: if positioning fails, the chain stops before a move that would start from
    // an unrelated row.
    return access_->RecordsetSetBookmark(recordset_id_, bookmark) == 1 &&
           access_->RecordsetMoveNext(recordset_id_) == 1 && ReadRow(row);
}

bool GridPage::FetchBefore(int bookmark, GridRow& row) const {
    return access_->RecordsetSetBookmark(recordset_id_, bookmark) == 1 &&
           access_->RecordsetMovePrev(recordset_id_) == 1 && ReadRow(row);
}

void GridPage::LoadFirstPage() {
    Clear();
    if (!Bound()) return;
    if (access_->RecordsetMoveFirst(recordset_id_) == 1) {
        GridRow row;
        while (ReadRow(row)) {
            rows_.push_back(std::move(row));
            // The height is tested first, so a full page makes no further move.
            if (static_cast<int>(rows_.size()) >= rows_per_page_ ||
                access_->RecordsetMoveNext(recordset_id_) != 1) {
                break;
            }
            row = GridRow();
        }
    }
    current_ = 0;
    Normalise();
}

void GridPage::FillForwards() {
    GridRow row;
    // rows_.back() changes with each append, so every pass continues from the row just added. An
    // empty page has no bookmark to start from and stays empty.
    while (!rows_.empty() && static_cast<int>(rows_.size()) < rows_per_page_ &&
           FetchAfter(rows_.back().bookmark, row)) {
        rows_.push_back(std::move(row));
        row = GridRow();
    }
}

// Expects rows_ to be empty and the recordset to stand on the wanted row. Each insert at the front
// pushes that row down, so it ends at index read - 1. Returns 0, with rows_ untouched, when that
// row cannot be read.
int GridPage::ReadBackwardsFromCurrent() {
    int read = 0;
    GridRow row;
    if (!ReadRow(row)) return 0;
    rows_.insert(rows_.begin(), std::move(row));
    ++read;
    while (static_cast<int>(rows_.size()) < rows_per_page_ &&
           access_->RecordsetMovePrev(recordset_id_) == 1) {
        GridRow before;
        if (!ReadRow(before)) break;
        rows_.insert(rows_.begin(), std::move(before));
        ++read;
    }
    return read;
}

bool GridPage::MoveDown() {
    if (rows_.empty()) return false;
    if (current_ < last_) {
        ++current_;
        return true;
    }
    if (!Bound()) {
        if (last_ >= static_cast<int>(rows_.size()) - 1) return false;
        // All three indexes shift together, so the window keeps its height and the current row
        // stays on its bottom line.
        ++first_;
        ++last_;
        ++current_;
        return true;
    }
    GridRow row;
    if (!FetchAfter(rows_.back().bookmark, row)) return false;
    rows_.push_back(std::move(row));
    // On a full page, dropping the top row shifts the others up by one, so current_ already points
    // at the new bottom row. On a short page nothing shifts and the index has to advance.
    if (static_cast<int>(rows_.size()) > rows_per_page_) {
        rows_.erase(rows_.begin());
    } else {
        ++current_;
    }
    Normalise();
    return true;
}

bool GridPage::MoveUp() {
    if (rows_.empty()) return false;
    if (current_ > first_) {
        --current_;
        return true;
    }
    if (!Bound()) {
        if (first_ == 0) return false;
        --first_;
        --last_;
        --current_;
        return true;
    }
    GridRow row;
    if (!FetchBefore(rows_.front().bookmark, row)) return false;
    rows_.insert(rows_.begin(), std::move(row));
    // Trimming from the bottom keeps the row just inserted, even at a height of 1.
    if (static_cast<int>(rows_.size()) > rows_per_page_) rows_.pop_back();
    current_ = 0;
    Normalise();
    return true;
}

bool GridPage::PageDown() {
    if (rows_.empty()) return false;
    if (current_ < last_) {
        current_ = last_;
        return true;
    }
    if (!Bound()) {
        const int size = static_cast<int>(rows_.size());
        if (current_ >= size - 1) return false;
        // With 25 rows, a height of 10 and current_ at 9, the window goes from 0-9 to 10-19. The
        // next call gives 15-24, a full last page that overlaps the one before.
        last_ = std::min(current_ + rows_per_page_, size - 1);
        first_ = std::max(0, last_ - rows_per_page_ + 1);
        current_ = last_;
        return true;
    }
    bool moved = false;
    GridRow row;
    // Positioning once is enough, because each later step continues from the row just read.
    if (access_->RecordsetSetBookmark(recordset_id_, rows_.back().bookmark) == 1) {
        for (int i = 0; i < rows_per_page_; ++i) {
            if (access_->RecordsetMoveNext(recordset_id_) != 1 || !ReadRow(row)) break;
            rows_.push_back(std::move(row));
            row = GridRow();
            // Trimming one row per row read keeps the page full when the recordset ends midway:
            // with 3 rows left and a height of 10, the top 3 go and 7 old rows remain.
            if (static_cast<int>(rows_.size()) > rows_per_page_) rows_.erase(rows_.begin());
            moved = true;
        }
    }
    current_ = static_cast<int>(rows_.size()) - 1;
    Normalise();
    return moved;
}

bool GridPage::PageUp() {
    if (rows_.empty()) return false;
    if (current_ > first_) {
        current_ = first_;
        return true;
    }
    if (!Bound()) {
        if (first_ == 0) return false;
        // At a height of 10, a window of 5-14 stops at the top and becomes 0-9.
        first_ = std::max(0, first_ - rows_per_page_);
        last_ = std::min(first_ + rows_per_page_ - 1, static_cast<int>(rows_.size()) - 1);
        current_ = first_;
        return true;
    }
    bool moved = false;
    GridRow row;
    if (access_->RecordsetSetBookmark(recordset_id_, rows_.front().bookmark) == 1) {
        for (int i = 0; i < rows_per_page_; ++i) {
            if (access_->RecordsetMovePrev(recordset_id_) != 1 || !ReadRow(row)) break;
            // Rows arrive nearest first, so inserting each at the front keeps them in recordset
            // order.
            rows_.insert(rows_.begin(), std::move(row));
            row = GridRow();
            if (static_cast<int>(rows_.size()) > rows_per_page_) rows_.pop_back();
            moved = true;
        }
    }
    current_ = 0;
    Normalise();
    return moved;
}

bool GridPage::End() {
    if (rows_.empty()) return false;
    if (!Bound()) {
        const int before = current_;
        last_ = static_cast<int>(rows_.size()) - 1;
        first_ = std::max(0, last_ - rows_per_page_ + 1);
        current_ = last_;
        return current_ != before;
    }
    // Probes for a row after the page. If there is none, the last page is already cached and only
    // current_ has to move.
    if (access_->RecordsetSetBookmark(recordset_id_, rows_.back().bookmark) != 1 ||
        access_->RecordsetMoveNext(recordset_id_) != 1) {
        const bool moved = current_ != last_;
        current_ = last_;
        return moved;
    }
    ShowLastPage();
    return true;
}

bool GridPage::Home() {
    if (rows_.empty()) return false;
    if (!Bound()) {
        const int before = current_;
        first_ = 0;
        current_ = 0;
        Normalise();
        return current_ != before || before != 0;
    }
    // The same probe upwards: the first page is read again only when some row precedes the cached
    // ones.
    if (access_->RecordsetSetBookmark(recordset_id_, rows_.front().bookmark) != 1 ||
        access_->RecordsetMovePrev(recordset_id_) != 1) {
        const bool moved = current_ != 0;
        current_ = 0;
        return moved;
    }
    LoadFirstPage();
    return true;
}

bool GridPage::ShowRecordsetRow() {
    if (!Bound()) return false;
    // The old rows are set aside so that an unreadable row leaves the page as it was. current_ is
    // not changed until that test has passed.
    std::vector<GridRow> kept = std::move(rows_);
    rows_.clear();
    const int read = ReadBackwardsFromCurrent();
    if (read == 0) {
        rows_ = std::move(kept);
        Normalise();
        return false;
    }
    current_ = read - 1;
    FillForwards();
    Normalise();
    return true;
}

void GridPage::ShowFirstPage() {
    if (Bound()) {
        LoadFirstPage();
        return;
    }
    first_ = 0;
    current_ = 0;
    Normalise();
}

void GridPage::ShowLastPage() {
    if (!Bound()) {
        last_ = static_cast<int>(rows_.size()) - 1;
        first_ = std::max(0, last_ - rows_per_page_ + 1);
        current_ = std::max(0, last_);
        Normalise();
        return;
    }
    // The cached rows are dropped only after the move succeeds, so a failed move leaves the page
    // unchanged.
    if (access_->RecordsetMoveLast(recordset_id_) != 1) return;
    rows_.clear();
    ReadBackwardsFromCurrent();
    current_ = static_cast<int>(rows_.size()) - 1;
    Normalise();
}

bool GridPage::ShowRowNumber(int rowNumber, bool down) {
    if (!Bound()) {
        const int size = static_cast<int>(rows_.size());
        if (size == 0) return false;
        const int index = std::clamp(rowNumber, 0, size - 1);
        // With 50 rows and a height of 10, index 47 starts the window at 40, and 47 is still the
        // current row. `down` has no effect here.
        first_ = std::min(index, std::max(0, size - rows_per_page_));
        current_ = index;
        Normalise();
        return true;
    }
    const int count = RowCount();
    if (count <= 0) return false;
    // The row number is used directly as a bookmark. With 100 rows and a height of 10, row 95 is
    // lowered to 91 so that 91-100 fill the page; with fewer rows than the height, the start is 1.
    int start = std::max(1, std::min(rowNumber, count - rows_per_page_ + 1));
    // A deleted row cannot be positioned on: try the rows after it.
    int tries = rows_per_page_;
    while (access_->RecordsetSetBookmark(recordset_id_, start) != 1) {
        if (--tries <= 0 || ++start > count) return false;
    }
    GridRow row;
    if (!ReadRow(row)) return false;
    // The old page is given up only once a first row has been read, so the early returns above
    // leave it intact.
    rows_.clear();
    rows_.push_back(std::move(row));
    while (static_cast<int>(rows_.size()) < rows_per_page_ &&
           access_->RecordsetMoveNext(recordset_id_) == 1) {
        GridRow next;
        if (!ReadRow(next)) break;
        rows_.push_back(std::move(next));
    }
    // Near the end the page is completed from the rows before it.
    GridRow before;
    while (static_cast<int>(rows_.size()) < rows_per_page_ &&
           FetchBefore(rows_.front().bookmark, before)) {
        rows_.insert(rows_.begin(), std::move(before));
        before = GridRow();
    }
    current_ = down ? static_cast<int>(rows_.size()) - 1 : 0;
    Normalise();
    return true;
}

// first_ and last_ are not updated here. RemoveRow or DropExtraRow must follow, and their
// Normalise call settles the range.
int GridPage::FetchExtraRow() {
    if (!Bound() || rows_.empty()) return 0;
    GridRow row;
    if (FetchAfter(rows_.back().bookmark, row)) {
        rows_.push_back(std::move(row));
        return 1;
    }
    row = GridRow();
    if (FetchBefore(rows_.front().bookmark, row)) {
        rows_.insert(rows_.begin(), std::move(row));
        ++current_;
        return -1;
    }
    return 0;
}

void GridPage::DropExtraRow(int fetched) {
    if (fetched > 0 && !rows_.empty()) {
        rows_.pop_back();
    } else if (fetched < 0 && !rows_.empty()) {
        rows_.erase(rows_.begin());
        --current_;
    }
    Normalise();
}

void GridPage::RemoveRow(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    // current_ keeps its index, so when the current row is removed the next one takes its place.
    // If it was the last row, Normalise steps back to the new last one.
    rows_.erase(rows_.begin() + index);
    if (Bound() && static_cast<int>(rows_.size()) > rows_per_page_) {
        rows_.resize(rows_per_page_);
    }
    Normalise();
}

void GridPage::AppendEmptyRow() {
    GridRow row;
    row.cells.assign(columns_.size(), std::string());
    rows_.push_back(std::move(row));
    ShowLastPage();
}

void GridPage::ShowUnboundRow(int index) {
    const int size = static_cast<int>(rows_.size());
    if (index < 0 || index >= size) return;
    if (index < rows_per_page_) {
        first_ = 0;
    } else {
        // Index 12 at a height of 10 gives first_ = 3, from which Normalise derives last_ = 12.
        first_ = index - rows_per_page_ + 1;
    }
    current_ = index;
    Normalise();
}

void GridPage::AddCell() {
    // Cells are matched to columns by index, so rows already held must grow along with the column
    // list.
    for (GridRow& row : rows_) row.cells.emplace_back();
}

}  // namespace varnly::controls
