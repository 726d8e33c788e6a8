#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace varnly::controls {

// Heights of the grid's bands, measured from its fonts by the widget.
struct GridMetrics {
    int titleHeight = 24;   // 1.5 times the height of "AA" in 10-point bold
    int headerHeight = 32;  // two lines of 9-point text plus 2
    int searchHeight = 20;  // one 9-point line plus 5
    int rowHeight = 16;     // one 9-point line plus 1
};

// Where one shown column lies across the data area.
struct ColumnExtent {
    int column = 0;
    int left = 0;
    int right = 0;  // exclusive
};

// The columns shown from a first visible column.
struct ColumnFit {
    std::vector<ColumnExtent> extents;  // shown columns, left to right
    int lastVisible = -1;               // -1 when nothing is shown
};

// What lies under a point of the grid.
enum class GridArea {
    None,
    Title,
    Header,      // column title; column set
    Search,      // search box; column set
    Row,         // data row; row (index on the page from the first visible row) and column set
    BelowRows,   // data area below the last row
    UpButton,
    DownButton,
    TrackAbove,  // scroll track above the thumb
    TrackBelow,
    Thumb,
    LeftButton,
    RightButton,
    Status,
};

struct GridHit {
    GridArea area = GridArea::None;
    int column = -1;
    int row = -1;
};

// The geometry of a grid of a given size: its bands, scroll bar and buttons,
// rows per page, column fitting and hit tests. Plain arithmetic; the widget
// paints what it computes.
//
// From the top: title band, header band, search row, data rows; a status band
// along the bottom with a scroll-left button at its left end and a square
// scroll-right button at its right end; a vertical scroll bar down the right
// side between the title and status bands (up button, track, down button).
class GridLayout {
public:
    static constexpr int kScrollBarWidth = 18;
    static constexpr int kStatusHeight = 18;
    static constexpr int kLeftButtonWidth = 16;
    static constexpr int kScrollButtonHeight = 18;
    static constexpr int kMinimumThumb = 5;
    // A column that would cross the right edge is still shown, cut, when at
    // least this share of its width fits.
    static constexpr double kShownShare = 0.7;

    GridLayout(QSize size, GridMetrics metrics);

    // False when the control is too small for its bands: then nothing but the
    // background is drawn and no rectangle below is meaningful.
    bool Fits() const { return fits_; }

    QRect TitleBand() const { return title_; }
    QRect HeaderBand() const { return header_; }
    QRect SearchRow() const { return search_; }
    QRect DataArea() const { return data_; }  // below the search row, above the status band
    QRect StatusBand() const { return status_; }
    QRect LeftButton() const { return left_button_; }
    QRect RightButton() const { return right_button_; }
    QRect UpButton() const { return up_button_; }
    QRect DownButton() const { return down_button_; }
    QRect Track() const { return track_; }
    // Where the status text starts (after the left button).
    int StatusTextLeft() const { return left_button_.right() + 1; }

    // Whole rows that fit in the data area (0 when none).
    int RowsPerPage() const { return rows_per_page_; }
    int RowHeight() const { return metrics_.rowHeight; }
    // The rectangle of the row `index` places below the first visible row.
    QRect RowRect(int index) const;
    int DataWidth() const { return data_.width(); }

    // Thumb size: the track height times rows per page divided by the row
    // count (the whole track when there are no rows), at most the track, and
    // at least kMinimumThumb when the track is taller than 9 pixels.
    int ThumbHeight(int rowCount, int rowsPerPage) const;
    // The thumb with its top at `top`, kept within the track.
    QRect ThumbAt(int top, int rowCount, int rowsPerPage) const;
    // The thumb's top for a page whose first row is row number `firstRow`
    // (1-based) of `rowCount`: the inverse of RowNumberAtThumb.
    int ThumbTopForRow(int firstRow, int rowCount, int rowsPerPage) const;
    // The row number (1-based) a thumb whose top is at `top` stands for:
    // (top - track top) x row count / track height + 1.
    int RowNumberAtThumb(int top, int rowCount) const;
    // Highest thumb top within the track.
    int LowestThumbTop(int rowCount, int rowsPerPage) const;

    // Lays out the columns of `widths` from `first` across the data area.
    // Each column is as wide as asked, but a column wider than the data area
    // is narrowed to it first, and that narrowing is written back to `widths`
    // (it lasts). A column crossing the right edge is shown cut at the edge
    // when at least 70% of it fits; otherwise it is left out and the column
    // before it widened to the edge (the first visible column is cut instead).
    // When every remaining column fits, the last one is widened to the edge.
    ColumnFit FitColumns(std::vector<int>& widths, int first) const;
    // The same over a data area from `left` to `right` (exclusive).
    static ColumnFit FitColumns(std::vector<int>& widths, int first, int left, int right);
    // The first visible column that lets the columns up to `last` fit into a
    // data area `areaWidth` wide, as far left as possible (at most `last`).
    static int FirstColumnEndingAt(const std::vector<int>& widths, int last, int areaWidth);

    // What lies under `point`, given the shown columns, the number of rows
    // shown on the page and the thumb.
    GridHit HitTest(QPoint point, const ColumnFit& columns, int rowsShown, QRect thumb) const;

private:
    GridMetrics metrics_;
    QSize size_;
    bool fits_ = false;
    QRect title_, header_, search_, data_, status_;
    QRect left_button_, right_button_, up_button_, down_button_, track_;
    int rows_per_page_ = 0;
};

}  // namespace varnly::controls
