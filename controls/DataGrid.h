#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

#include "controls/GridLayout.h"
#include "controls/GridModel.h"

namespace varnly::dbaccess {
class DatabaseConnection;
}
namespace varnly::engine {
struct LocationInformation;
}
namespace varnly::model {
class ScopedRecordset;
}

namespace varnly::controls {

class RecordsetAccess;

// The list control of the screens: a painted grid of columns over a bound
// recordset (holding only the visible page) or over rows of its own, with a
// title band, column titles, a search row, a status band with the row count,
// its own scroll bar and column-scroll buttons, in-place editing, sorting by a
// double-click on a title, and printing.
//
// The grid tells its owner what the user does by three signals, standing for
// the private notifications WM_GRID_ROWCHANGED, WM_GRID_ACTIVATE and
// WM_GRID_NEWROW (ui/PrivateMessages.h). The logic lives in GridModel and
// GridLayout; this widget lays out, paints and passes input on.
class DataGrid : public QWidget {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Takes the place of `placeholder` (TakeOverPlaceholder): its parent,
    // geometry, place in its parent's layout and in the tab order; the
    // placeholder goes. False when it is null or has no parent.
    bool Attach(QWidget* placeholder);
    // The same for the child of `owner` whose object name is `placeholderName`.
    bool Attach(QWidget* owner, const QString& placeholderName);

    void SetTitle(const QString& title);
    // Appends a column and returns its index; every row held gets an empty
    // cell for it. Date columns are never editable.
    int AddColumn(const GridColumnOptions& options);
    bool SetCheckValues(std::string_view column, const std::string& checked,
                        const std::string& unchecked);
    bool SetLookup(std::string_view column, std::string_view table, std::string_view keyColumn,
                   std::string_view displayColumn, int keyFlag);

    // Binds to an open recordset and keeps it: the grid closes it when the
    // grid goes or binds to another, so the recordset it reads always
    // outlives it. This is how screens bind. False (and the recordset closed)
    // when it is null, the connection not connected or the recordset not open.
    bool Bind(std::unique_ptr<model::ScopedRecordset> recordset);
    // The recordset the grid keeps (null when it was bound otherwise). Owners
    // read and update it; the grid closes it.
    model::ScopedRecordset* Recordset() const { return recordset_.get(); }
    // Binds to the open recordset `recordsetId` of `connection` (both
    // borrowed: the caller closes the recordset only once the grid is gone or
    // bound elsewhere; only for a control that sequences that itself, such as
    // SelectionDialog). False when the connection is not connected or the
    // recordset not open.
    bool Bind(dbaccess::DatabaseConnection& connection, int recordsetId);
    // The same through any RecordsetAccess (borrowed).
    bool Bind(RecordsetAccess& access, int recordsetId);
    void Requery();
    void Reset();
    void ClearRows();
    bool AddRow();
    bool DeleteCurrentRow();
    bool SetValue(std::string_view column, const std::string& value);
    bool GetValue(std::string_view column, std::string& value);
    bool GetValueAt(int bookmarkOrRow, std::string_view column, std::string& value);
    bool GetRowCount(int& count);
    bool Save();
    bool IsModified() const;
    bool FindRow(std::string_view column, const std::string& value, bool show);
    void SetRedraw(bool on);
    void SetPrintHeader(const std::string& companyName, const std::string& address,
                        const std::string& city, const std::string& state,
                        const std::string& zipCode, const std::string& telephone);
    // The six texts of a company profile (model::GetCompanyProfile).
    void SetPrintHeader(const engine::LocationInformation& profile);
    // Writes a pending edit and prints every row: on the default printer, or
    // on the printer chosen in the print dialog (page ranges, selection and
    // printing to a file off); landscape when asked. False when nothing was
    // printed (no columns, cancelled, no rows in an unbound grid).
    bool Print(bool useDefaultPrinter, bool landscape);

    // State for owners and tests.
    // Whether a held scroll button is repeating its move.
    bool IsRepeating() const { return repeat_.isActive(); }
    GridModel& Model() { return model_; }
    const GridModel& Model() const { return model_; }
    // The current row's index on the page (-1 when there is none).
    int CurrentRow() const;
    int CurrentColumn() const { return model_.CurrentColumn(); }
    bool InSearchMode() const { return model_.InSearchMode(); }
    // The geometry of the grid as it is now.
    GridLayout Layout() const;
    // The thumb of the scroll bar as drawn now.
    QRect ThumbRect();
    // Column extents as drawn now.
    ColumnFit Columns() { return model_.FitColumns(); }

    // The band heights for the standard fonts.
    static GridMetrics StandardMetrics();

signals:
    // WM_GRID_ROWCHANGED: the current row moved.
    void rowChanged();
    // WM_GRID_ACTIVATE: Enter or a double-click on the row `row` (page index).
    void activated(int row);
    // WM_GRID_NEWROW: a double-click below the last row of a page not full.
    void newRowRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    enum PressedButton { kNoButton = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

    void UpdateViewport();
    void RepeatPressedButton();
    QRect PressedButtonRect() const;
    int RowCountForThumb();
    // The caret index in a cell's or search box's text nearest to `x`.
    int CaretAt(const QString& text, QRect cell, int alignment, int x) const;

    // Declared first so that it closes last, after everything that reads it.
    std::unique_ptr<model::ScopedRecordset> recordset_;
    GridModel model_;
    GridMetrics metrics_;
    std::unique_ptr<RecordsetAccess> owned_access_;
    QTimer repeat_;
    int pressed_ = kNoButton;
    bool pressed_inside_ = false;
    bool dragging_ = false;
    int drag_y_ = 0;
    int drag_top_ = 0;
    bool has_focus_ = false;
};

}  // namespace varnly::controls
