#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/GridColumn.h"
#include "controls/GridLayout.h"
#include "controls/GridPage.h"
#include "controls/RecordsetAccess.h"

namespace varnly::controls {

// Keys the grid handles, besides typed characters.
enum class GridKey {
    Up,
    Down,
    PageUp,
    PageDown,
    First,    // Ctrl+Home
    Last,     // Ctrl+End
    Tab,
    BackTab,  // Shift+Tab
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
};

// What the grid tells its widget. Every member may be left empty.
struct GridEvents {
    std::function<void()> rowChanged;        // the current row moved
    std::function<void(int)> activated;      // Enter or double-click on the current row
    std::function<void()> newRowRequested;   // double-click below the last row
    std::function<void()> repaint;
    std::function<void()> takeFocus;         // the grid takes the input focus
    std::function<void(bool)> passFocus;     // to the next (true) or previous dialog control
};

// The print header: the company's name, address, city, state, zip code and
// telephone.
struct GridPrintHeader {
    std::string companyName;
    std::string address;
    std::string city;
    std::string state;
    std::string zipCode;
    std::string telephone;
};

// Everything a data grid does that needs no window: its columns, its rows
// (GridPage), the current cell, search mode, typing into cells, the pending
// edit, sorting, finding, adding and deleting rows, and the owner's
// operations. The DataGrid widget lays it out, paints it and feeds it input.
//
// A pending edit is a cell changed by typing and not yet written to the
// recordset. Whenever the current cell changes (a move, click, sort, search,
// add, delete, print, Save, loss of focus) it is written to a bound grid's
// recordset by the row's bookmark; the value reaches the file only when the
// recordset is updated (Save, or the owner's own RecordsetUpdate).
class GridModel {
public:
    GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    void SetEvents(GridEvents events) { events_ = std::move(events); }

    // -- Configuration --------------------------------------------------------
    void SetTitle(const QString& title);
    const QString& Title() const { return title_; }
    // Appends a column (never editable for the date kind); every row held gets
    // an empty cell for it. Returns its index.
    int AddColumn(const GridColumnOptions& options);
    // False when there is no such column.
    bool SetCheckValues(const std::string& column, const std::string& checked,
                        const std::string& unchecked);
    // Makes the column a lookup: it shows `displayColumn` of the `table` row
    // whose `keyColumn` equals the stored value. False when there is no such
    // column.
    bool SetLookup(const std::string& column, const std::string& table,
                   const std::string& keyColumn, const std::string& displayColumn, int keyFlag);
    const std::vector<GridColumn>& Columns() const { return columns_; }
    // The index of the column named `name` (ignoring case), or -1.
    int ColumnIndex(const std::string& name) const;

    // -- Binding and the owner's operations -----------------------------------
    // Binds to an open recordset (borrowed: the owner keeps and closes it).
    // False, changing nothing, when the connection is not connected or the
    // recordset not open. On success drops the rows held, leaves search mode,
    // forgets a pending edit and the last sort, and loads the first page at
    // the next paint or operation.
    bool Bind(RecordsetAccess& access, int recordsetId);
    bool IsBound() const { return page_.Bound(); }
    RecordsetAccess* Access() const { return page_.Access(); }
    int RecordsetId() const { return page_.RecordsetId(); }
    // Bound: writes a pending edit and reloads the first page. Unbound: repaints.
    void Requery();
    // Removes every row and column, leaves search mode, clears the pending
    // edit and the modified flag. A binding stays.
    void Reset();
    // Unbound only: removes every row and sets modified.
    void ClearRows();
    // Bound: RecordsetAddRow; the new row becomes the last row of the page and
    // current. A failure shows the recordset's last error text with the caption
    // "Error adding a new record to the database" and changes nothing.
    // Unbound: appends an empty row and makes it current. Sets modified.
    bool AddRow();
    // Deletes the current row (bound: through the recordset, keeping the page
    // full; a failure shows the last error text with the caption "Error
    // deleting current row"). False when there is no current row.
    bool DeleteCurrentRow();
    // Writes `value` into `column` of the current row. Bound: by bookmark
    // through the recordset (the column need not be shown; a failed write
    // returns false without a message); a shown column's cell takes the value.
    // Unbound: shown columns only. Sets modified on success.
    bool SetValue(const std::string& column, const std::string& value);
    // The value of `column` in the current row: from the page for a shown
    // column, else (bound) from the recordset. False when neither works.
    bool GetValue(const std::string& column, std::string& out);
    // Bound: the value of `column` in the row with `bookmark` (a pending edit
    // is written first); unbound: the cell of row `bookmark` (an index).
    bool GetValueAt(int bookmark, const std::string& column, std::string& out);
    // Bound: RecordsetGetRowCount (deleted rows still count); unbound: rows.
    bool GetRowCount(int& count);
    // The rows the user sees: GetRowCount less the rows deleted through this
    // grid since it was bound (the recordset keeps counting them).
    int ShownRowCount();
    // The status band's text: " (Total Rows: 50 rows)", " (Total Rows: 1 row)".
    static std::string StatusText(int rows);
    // Bound: writes a pending edit and updates the recordset; clears modified
    // on success. Always leaves search mode and clears the search text.
    // False when unbound or the update fails.
    bool Save();
    bool IsModified() const { return modified_; }
    // Finds the first row whose `column` value begins with `value` (bound:
    // RecordsetFindRow, which sorts by the column; unbound: equals it, ignoring
    // case). When found and `show`, the row becomes current and the last row
    // of the page; when not found a bound grid shows its first page.
    bool FindRow(const std::string& column, const std::string& value, bool show);
    void SetRedraw(bool on);
    bool DrawEnabled() const { return draw_enabled_; }
    void SetPrintHeader(GridPrintHeader header) { print_header_ = std::move(header); }
    const GridPrintHeader& PrintHeader() const { return print_header_; }

    // -- View -----------------------------------------------------------------
    // Rows per page and the data area's width, from the widget's layout.
    void SetViewport(int rowsPerPage, int dataWidth);
    int DataWidth() const { return data_width_; }
    // Loads the first page when a Bind or Requery asked for it.
    void EnsureLoaded();
    const GridPage& Page() const { return page_; }
    GridPage& Page() { return page_; }
    int CurrentColumn() const { return current_column_; }
    int FirstVisibleColumn() const { return first_column_; }
    // Lays out the columns from the first visible one across the data area.
    ColumnFit FitColumns();
    // The text a cell shows: lookups resolved, dates as MM/DD/YYYY, and a
    // number cell's stored "0" empty while it is the edited cell. Check-box
    // cells show no text.
    std::string ShownText(int row, int column);
    // A stored value of `column` as text: lookups resolved (a failed lookup
    // shows the stored value), dates as MM/DD/YYYY, everything else as stored.
    std::string DisplayValue(int column, const std::string& stored);
    // Whether the cell is the current, editable cell (drawn as an edit box).
    bool IsEditedCell(int row, int column) const;
    bool InSearchMode() const { return search_mode_; }
    const std::string& SearchText() const { return search_text_; }
    // Caret position in the search text (search mode) or the edited cell.
    int Caret() const { return caret_; }
    bool HasPendingEdit() const { return pending_.has_value(); }
    const std::string& LastSortColumn() const { return last_sort_column_; }
    char LastSortDirection() const { return last_sort_direction_; }

    // -- Input ----------------------------------------------------------------
    // Returns true when the key was the grid's (the widget then accepts it).
    bool Press(GridKey key);
    // A typed character: to the search box in search mode, else to the
    // current editable cell. True when the grid took it.
    bool Type(char32_t ch);
    // Adds a wheel delta (120 a notch); each whole notch moves one row, up for
    // positive deltas. The rest is kept for the next delta.
    void Wheel(int delta);
    int WheelRemainder() const { return wheel_remainder_; }
    // Clicks: search row of `column` (caret at `caret` when it is the box in
    // use); a data row `row` (page index) and `column` (-1 for none) with the
    // caret at `caret`.
    void ClickSearch(int column, int caret);
    void ClickRow(int row, int column, int caret);
    // The extra of a double-click: on a row, activation; on a title, sorting;
    // below the rows of a page that is not full, a request for a new row.
    void ActivateRow(int row);
    void RequestNewRow();
    // Sorts by `column`: ascending, unless it is the column sorted last and
    // that sort was ascending. Bound grids with a row and a column only.
    bool Sort(int column);
    // One column left or right (the status band's buttons).
    void ScrollColumnLeft();
    void ScrollColumnRight();
    // One row up or down (held scroll buttons), as the arrow keys.
    bool StepUp();
    bool StepDown();
    // Thumb drag: the first page, the last page, or the page from row number
    // `rowNumber` (1-based bound, index unbound); EndThumbDrag on release.
    void ThumbFirstPage();
    void ThumbLastPage();
    void ThumbRow(int rowNumber, bool down);
    void EndThumbDrag();
    void FocusLost();

    // Writes a pending edit (bound) or forgets it (unbound).
    void WritePendingEdit();

private:
    struct PendingEdit {
        int bookmark = 0;
        int column = 0;
    };

    void Notify(const std::function<void()>& event) const {
        if (event) event();
    }
    void Repaint() const { Notify(events_.repaint); }
    void RowChanged() const { Notify(events_.rowChanged); }
    void ShowError(const char* caption);

    // Moves, each writing a pending edit first and sending rowChanged when
    // they moved.
    bool MoveRow(bool (GridPage::*move)());
    void Tab(bool forward);
    void SearchEnter();
    bool EditSearch(GridKey key);
    bool EditCell(GridKey key);
    bool TypeIntoCell(char32_t ch);
    void ToggleCheckBox(int row, int column);
    // Stores a changed cell of the current row and marks it pending.
    void ChangeCell(int row, int column, std::string text);
    void EnsureColumnVisible(int column);
    int LastVisibleColumn();
    std::vector<int> Widths() const;
    void LeaveSearchMode();
    // Re-reads every cached row by its bookmark (after the recordset was
    // reordered under the page).
    void RefreshRows();
    std::optional<std::string> LookupDisplay(const GridColumn& column, const std::string& stored);

    std::vector<GridColumn> columns_;
    GridPage page_;
    GridEvents events_;
    QString title_;
    int current_column_ = 0;
    int first_column_ = 0;
    int data_width_ = 782;
    bool search_mode_ = false;
    std::string search_text_;
    int caret_ = 0;
    std::optional<PendingEdit> pending_;
    bool modified_ = false;
    std::string last_sort_column_;
    char last_sort_direction_ = 'D';
    bool reload_needed_ = false;
    int deleted_rows_ = 0;  // bound: rows deleted since Bind, still counted by the recordset
    bool draw_enabled_ = true;
    GridPrintHeader print_header_;
    int wheel_remainder_ = 0;
};

}  // namespace varnly::controls
