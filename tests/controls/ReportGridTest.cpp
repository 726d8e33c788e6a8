// The report grid: what it paints and how it scrolls.

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "controls/ReportGrid.h"
#include "controls/ReportPainter.h"

namespace varnly::controls {
namespace {

using testing::Click;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::Wheel;

// A grid of `rows` rows in one table with a totalled, coloured column.
void Fill(ReportGrid& grid, int rows) {
    // A failed ASSERT leaves just this helper, not the test that called it, and it needs the
    // helper to return void.
    grid.SetTitle("Stock Counts");
    ASSERT_TRUE(grid.AddTable("Counts", "Counted Items"));
    ASSERT_TRUE(grid.AddColumn("Counts", {.name = "Item", .width_share = 60}));
    // The two shares add up to 100. The dark blue background is the colour the painting test
    // searches for.
    ASSERT_TRUE(grid.AddColumn("Counts", {.name = "Value",
                                          .width_share = 40,
                                          .background = {0, 0, 128},
                                          .text = {255, 255, 255},
                                          .totalled = true}));
    for (int r = 0; r < rows; ++r) {
        const int row = grid.AddRow("Counts");
        ASSERT_EQ(row, r);
        grid.SetCell("Counts", row, "Item", "Item " + std::to_string(r + 1));
        grid.SetCell("Counts", row, "Value", "1.25");
    }
}

// Compares red, green and blue exactly and masks out alpha. One matching pixel is enough, so it
// shows that a colour was painted, not where.
bool HasColour(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) == (colour.rgb() & 0xFFFFFFu)) return true;
        }
    }
    return false;
}

TEST(ReportGrid, PaintsColumnColoursAndTheTotalsRowAndScrollsOnlyWhenNeeded) {
    ReportGrid grid;
    // Tall enough for all eight lines, so nothing needs scrolling and the buttons stay hidden.
    grid.resize(400, 600);
    Fill(grid, 4);
    grid.show();
    const auto lines = ReportPainter::Lines(grid.Report());
    using Kind = ReportPainter::LineKind;
    ASSERT_EQ(lines.size(), 8u);  // title, table title, column titles, 4 rows, TOTALS
    EXPECT_EQ(lines.back(), (ReportPainter::Line{Kind::kTotals, 0, -1}));
    EXPECT_FALSE(grid.UpButton()->isVisible());
    EXPECT_EQ(grid.LastFirstLine(), 0);

    const QImage image = grid.grab().toImage();
    EXPECT_TRUE(HasColour(image, QColor(0, 0, 128))) << "the column's background";
    EXPECT_TRUE(HasColour(image, QColor(255, 255, 210))) << "the TOTALS row";
    SaveScreenshot(&grid, "report_grid_totals");
}

TEST(ReportGrid, ScrollsByButtonsWheelAndKeysWithinItsLines) {
    ReportGrid grid;
    grid.resize(300, 160);
    Fill(grid, 40);
    grid.show();
    ASSERT_TRUE(grid.DownButton()->isVisible());
    // The first visible line when the grid is scrolled to its end. 40 rows, three title lines and
    // TOTALS make 44 lines, and since several fit in the box this must be below 44.
    const int last = grid.LastFirstLine();
    ASSERT_GT(last, 20);
    EXPECT_LT(last, 44);
    EXPECT_FALSE(grid.UpButton()->isEnabled());

    Click(grid.DownButton());
    Click(grid.DownButton());
    EXPECT_EQ(grid.FirstLine(), 2);
    Click(grid.UpButton());
    EXPECT_EQ(grid.FirstLine(), 1);
    Wheel(&grid, -2);
    EXPECT_EQ(grid.FirstLine(), 1 + 2 * ReportGrid::kWheelLines);
    // Five steps up outweigh the two steps down, so the position would turn negative if it were
    // not held at 0.
    Wheel(&grid, 5);
    EXPECT_EQ(grid.FirstLine(), 0) << "never above the first line";

    PressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.FirstLine(), 1);
    PressKey(&grid, Qt::Key_PageDown);
    // A page depends on how many lines fit, so only a lower bound is checked.
    EXPECT_GT(grid.FirstLine(), 3);
    PressKey(&grid, Qt::Key_End);
    EXPECT_EQ(grid.FirstLine(), last);
    EXPECT_FALSE(grid.DownButton()->isEnabled());
    PressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.FirstLine(), last) << "never below the last line";
    SaveScreenshot(&grid, "report_grid_scrolled");
    PressKey(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.FirstLine(), 0);

    // Rows that go away pull the scroll position back.
    PressKey(&grid, Qt::Key_End);
    grid.ClearTable("Counts");
    EXPECT_EQ(grid.FirstLine(), 0);
    EXPECT_FALSE(grid.DownButton()->isVisible());
}

}  // namespace
}  // namespace varnly::controls
