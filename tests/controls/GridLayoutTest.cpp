// The grid's geometry: bands, rows per page, column fitting, the thumb and
// hit tests.

#include <gtest/gtest.h>

#include "controls/GridColumn.h"
#include "controls/GridLayout.h"

namespace varnly::controls {
namespace {

// Checks the grid's pixel arithmetic without creating a widget. A GridLayout is built from a size
// and the four heights below (title, header, search row, data row), and its rectangles are
// compared with hand-worked ones for a grid of 400 by 300. The thumb and hit tests reuse that
// geometry, so changing one metric shifts expected numbers in several tests. Columns and rows
// count from 0, while the row numbers of the thumb functions count from 1.
const GridMetrics kMetrics{24, 32, 20, 16};

TEST(GridLayout, BandsAndRowsPerPage) {
    const GridLayout layout(QSize(400, 300), kMetrics);
    ASSERT_TRUE(layout.Fits());
    EXPECT_EQ(layout.TitleBand(), QRect(0, 0, 400, 24));
    // The scroll bar takes the right 18 pixels, so the header, search row and data area end at
    // 382. The title and status bands keep the full 400.
    EXPECT_EQ(layout.HeaderBand(), QRect(0, 24, 382, 32));
    EXPECT_EQ(layout.SearchRow(), QRect(0, 56, 382, 20));
    EXPECT_EQ(layout.StatusBand(), QRect(0, 282, 400, 18));
    // The data area gets what the bands leave: 300 - 24 - 32 - 20 - 18 = 206. That holds 12 rows
    // of 16 with 14 pixels over, and a partial row does not count.
    EXPECT_EQ(layout.DataArea(), QRect(0, 76, 382, 206));
    EXPECT_EQ(layout.RowsPerPage(), 206 / 16);
    EXPECT_EQ(layout.LeftButton(), QRect(0, 282, 16, 18));
    EXPECT_EQ(layout.RightButton(), QRect(382, 282, 18, 18));
    EXPECT_EQ(layout.UpButton(), QRect(382, 24, 18, 18));
    EXPECT_EQ(layout.DownButton(), QRect(382, 264, 18, 18));
    EXPECT_EQ(layout.Track(), QRect(382, 42, 18, 222));
    // The bands alone need 24 + 32 + 20 + 18 = 94 pixels, more than the 90 given.
    EXPECT_FALSE(GridLayout(QSize(400, 90), kMetrics).Fits());
    EXPECT_FALSE(GridLayout(QSize(40, 300), kMetrics).Fits());
}

TEST(GridLayout, ColumnFitting) {
    struct Case {
        std::vector<int> widths;
        int first;
        std::vector<std::pair<int, int>> extents;  // left, right of each shown column
        int last;
        const char* what;
    };
    // A data area from 0 to 300.
    const Case cases[] = {
        {{100, 100}, 0, {{0, 100}, {100, 300}}, 1, "all fit: the last reaches the edge"},
        {{100, 150, 60}, 0, {{0, 100}, {100, 250}, {250, 300}}, 2, "83% fits: shown, cut"},
        {{100, 150, 70}, 0, {{0, 100}, {100, 250}, {250, 300}}, 2, "71% fits: shown, cut"},
        {{100, 150, 80}, 0, {{0, 100}, {100, 300}}, 1, "62% fits: left out, previous widened"},
        {{100, 150, 80}, 1, {{0, 150}, {150, 300}}, 2, "from the second column"},
        {{500, 100}, 0, {{0, 300}}, 0, "wider than the area: narrowed"},
        {{}, 0, {}, -1, "no columns"},
    };
    for (const Case& c : cases) {
        // FitColumns may change the widths it is given, so each case works on a copy.
        std::vector<int> widths = c.widths;
        // In the cut cases 100 + 150 leaves 50 pixels for the third column. That is enough for a
        // width of 60 or 70, but for 80 the column is dropped and the one before it runs on to
        // 300.
        const ColumnFit fit = GridLayout::FitColumns(widths, c.first, 0, 300);
        std::vector<std::pair<int, int>> extents;
        for (const ColumnExtent& e : fit.extents) extents.emplace_back(e.left, e.right);
        EXPECT_EQ(extents, c.extents) << c.what;
        EXPECT_EQ(fit.lastVisible, c.last) << c.what;
    }
    // The narrowing lasts.
    std::vector<int> widths = {500, 100};
    GridLayout::FitColumns(widths, 0, 0, 300);
    EXPECT_EQ(widths[0], 300);

    // Counts back from column 3: two columns take 200 of the 250 pixels and a third would need
    // 300, so column 2 comes first.
    EXPECT_EQ(GridLayout::FirstColumnEndingAt({100, 100, 100, 100}, 3, 250), 2);
    EXPECT_EQ(GridLayout::FirstColumnEndingAt({100, 100, 100, 100}, 3, 1000), 0);
    // Column 1 is wider than the area by itself, yet it is still the answer.
    EXPECT_EQ(GridLayout::FirstColumnEndingAt({100, 400}, 1, 300), 1);
}

TEST(GridLayout, ThumbSizeAndPlace) {
    const GridLayout layout(QSize(400, 300), kMetrics);  // track 222 pixels from 42
    EXPECT_EQ(layout.ThumbHeight(0, 12), 222);           // no rows: the whole track
    EXPECT_EQ(layout.ThumbHeight(6, 12), 222);           // at most the track
    // The height is the track times the share of rows on a page: 222 * 12 / 24 = 111.
    EXPECT_EQ(layout.ThumbHeight(24, 12), 111);
    EXPECT_EQ(layout.ThumbHeight(100000, 12), 5);        // at least 5 pixels
    EXPECT_EQ(layout.RowNumberAtThumb(42, 100000), 1);
    // Halfway down the track, 111 / 222 of 100000 rows lie above, so the thumb stands for row
    // 50001. The next check goes the opposite way and must return to the same pixel.
    EXPECT_EQ(layout.RowNumberAtThumb(42 + 111, 100000), 50001);
    EXPECT_EQ(layout.ThumbTopForRow(50001, 100000, 12), 42 + 111);
    EXPECT_EQ(layout.ThumbAt(1000, 100000, 12).top(), 42 + 222 - 5);  // kept in the track
}

TEST(GridLayout, HitTests) {
    const GridLayout layout(QSize(400, 300), kMetrics);
    ColumnFit fit;
    fit.extents = {{0, 0, 100}, {1, 100, 382}};
    fit.lastVisible = 1;
    const QRect thumb(382, 100, 18, 20);
    struct Case {
        QPoint at;
        GridArea area;
        int column;
        int row;
    };
    const Case cases[] = {
        {{10, 5}, GridArea::Title, -1, -1},
        {{150, 30}, GridArea::Header, 1, -1},
        {{50, 60}, GridArea::Search, 0, -1},
        {{50, 76 + 16 * 2 + 3}, GridArea::Row, 0, 2},
        {{50, 76 + 16 * 5 + 3}, GridArea::BelowRows, -1, -1},  // 5 rows shown
        {{390, 30}, GridArea::UpButton, -1, -1},
        {{390, 270}, GridArea::DownButton, -1, -1},
        {{390, 110}, GridArea::Thumb, -1, -1},
        {{390, 60}, GridArea::TrackAbove, -1, -1},
        {{390, 200}, GridArea::TrackBelow, -1, -1},
        {{5, 290}, GridArea::LeftButton, -1, -1},
        {{395, 290}, GridArea::RightButton, -1, -1},
        {{200, 290}, GridArea::Status, -1, -1},
    };
    for (const Case& c : cases) {
        // The row comes from the height below the data area's top: (111 - 76) / 16 = 2. At 159 it
        // would be 5, but with 5 rows shown the last is 4, so the hit is BelowRows and reports no
        // column either.
        const GridHit hit = layout.HitTest(c.at, fit, 5, thumb);
        EXPECT_EQ(hit.area, c.area) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.column, c.column) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.row, c.row) << c.at.x() << "," << c.at.y();
    }
}

TEST(GridColumn, DatesCheckValuesAndNames) {
    EXPECT_EQ(DisplayText(kGridDate, "20031225"), "12/25/2003");
    // Only a full eight-digit date is rearranged; a shorter value is shown unchanged.
    EXPECT_EQ(DisplayText(kGridDate, "2003"), "2003");
    EXPECT_EQ(DisplayText(kGridText, "20031225"), "20031225");
    GridColumn column;
    column.kind = kGridCheckBox;
    EXPECT_TRUE(column.IsChecked("y"));
    EXPECT_FALSE(column.IsChecked("N"));
    EXPECT_TRUE(SameColumnName("ItemNo", "itemno"));
    EXPECT_FALSE(SameColumnName("itemno", "itemnos"));
}

}  // namespace
}  // namespace varnly::controls
