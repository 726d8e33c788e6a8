#pragma once

#include <vector>

#include "controls/GridColumn.h"
#include "controls/GridRow.h"
#include "controls/RecordsetAccess.h"

namespace varnly::controls {

// The rows a grid holds and which of them are visible and current.
//
// Bound to a recordset it holds exactly the visible page: the first visible
// row is always 0, and every move that leaves the page fetches rows one at a
// time by bookmark (position on a cached row's bookmark, then move next or
// previous and read the row reached), dropping rows that scroll out. It never
// reads more than a page, whatever the size of the table. A failing move or
// read ends a scroll; rows read so far stay.
//
// Unbound it holds every row in memory and keeps a window of visible rows.
//
// Moves return true when the current row or the page changed. They write no
// pending edit; the caller does that first.
class GridPage {
public:
    // `columns` is the grid's column list, read for every row fetched; it must
    // outlive the page.
    explicit GridPage(const std::vector<GridColumn>& columns) : columns_(columns) {}

    // Binds to a recordset (not owned), or makes the page unbound when
    // `access` is null. Drops every row.
    void BindTo(RecordsetAccess* access, int recordsetId);
    bool Bound() const { return access_ != nullptr; }
    RecordsetAccess* Access() const { return access_; }
    int RecordsetId() const { return recordset_id_; }

    // Rows per page, at least 1 (a grid too small to show a row still keeps
    // a current row for its owner). Bound: a page now too long loses rows at
    // the bottom (the current row stays on it), one now too short is filled
    // from the rows that follow.
    void SetRowsPerPage(int rows);
    int RowsPerPage() const { return rows_per_page_; }

    const std::vector<GridRow>& Rows() const { return rows_; }
    std::vector<GridRow>& Rows() { return rows_; }
    int FirstVisible() const { return first_; }
    int LastVisible() const { return last_; }
    int Current() const { return current_; }
    // Visible rows (0 when there are none).
    int ShownCount() const { return rows_.empty() ? 0 : last_ - first_ + 1; }
    // Whether a current row exists on the page.
    bool HasCurrent() const;
    // Makes the row `index` current (clamped into the visible rows).
    void SetCurrent(int index);
    // Drops every row.
    void Clear();

    // Row count: bound, the recordset's (RecordsetGetRowCount, 0 when it
    // fails; deleted rows still count); unbound, the rows held.
    int RowCount() const;

    // Bound: drops the page and reads it from RecordsetMoveFirst on; the
    // first row becomes current.
    void LoadFirstPage();

    // One row down or up (arrow keys, wheel, scroll buttons).
    bool MoveDown();
    bool MoveUp();
    // To the last (first) visible row, or a page further when already there.
    bool PageDown();
    bool PageUp();
    // To the last (first) row of all, showing the last (first) page.
    bool End();
    bool Home();

    // Bound: the recordset's current row (just found or added) becomes the
    // last row of a page read backwards from it (if fewer rows precede it, the
    // rows after it fill the page) and current. False when it cannot be read.
    bool ShowRecordsetRow();

    // Thumb drag. First page, current row first; last page, current row last.
    void ShowFirstPage();
    void ShowLastPage();
    // Bound: a page read forwards from the row number `rowNumber` (1-based,
    // lowered so that a full page fits); unbound: the row index `rowNumber`
    // becomes the first visible row. The current row is the last row of the
    // page when `down`, else the first (unbound: the row itself).
    bool ShowRowNumber(int rowNumber, bool down);

    // Bound, before deleting the current row: fetch the row after the page
    // (appended) or, when there is none, the row before it (inserted at the
    // top, the current index moving down one), so that the page stays full.
    // Returns +1 when a row was appended, -1 when inserted, 0 when none.
    int FetchExtraRow();
    // Undoes FetchExtraRow's fetch (a failed delete).
    void DropExtraRow(int fetched);
    // Removes the row `index` and keeps the visible range and the current row
    // within the remaining rows.
    void RemoveRow(int index);

    // Unbound: appends a row of empty cells, makes it current and shows the
    // last page.
    void AppendEmptyRow();
    // Unbound: makes row `index` current, moving the visible range so that it
    // is the last visible row (or the range starts at 0 on the first page).
    void ShowUnboundRow(int index);
    // Adds an empty cell to every row (a new column).
    void AddCell();

private:
    // Reads the recordset's current row: bookmark, then each column (a failing
    // read leaves the cell empty). False when the bookmark cannot be read.
    bool ReadRow(GridRow& row) const;
    // Positions the recordset on `bookmark`, then moves next (prev) and reads.
    bool FetchAfter(int bookmark, GridRow& row) const;
    bool FetchBefore(int bookmark, GridRow& row) const;
    // Reads the current row and then rows before it until the page is full,
    // inserting each at the top; returns how many were read.
    int ReadBackwardsFromCurrent();
    // Appends rows after the last cached one until the page is full.
    void FillForwards();
    // Bound: last = size - 1, first = 0, current clamped. Unbound: the visible
    // window clamped into the rows and the page height.
    void Normalise();

    const std::vector<GridColumn>& columns_;
    RecordsetAccess* access_ = nullptr;
    int recordset_id_ = 0;
    int rows_per_page_ = 1;
    std::vector<GridRow> rows_;
    int first_ = 0;
    int last_ = -1;
    int current_ = 0;
};

}  // namespace varnly::controls
