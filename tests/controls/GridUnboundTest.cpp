// A grid that holds its own rows: adding, deleting, finding, paging, the
// keys that move between cells, typing and the mouse wheel.

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "WidgetDriver.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::controls::testing {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::PressKey;
using varnly::testing::TypeText;

// Drives a grid that keeps its own rows through real key, mouse and wheel events, then checks the
// current row, the visible window and the signals counted by GridOwner. The fixture shows the
// owner and adds three columns; each test then calls Fill for the rows it needs. Fill leaves the
// last row current, so tests that start from the top press Ctrl+Home first. Rows and columns count
// from 0, so row 7 holds code S07 when Fill began with an empty grid.
class UnboundGrid : public ::testing::Test {
protected:
    UnboundGrid() : owner({500, 300}) {
        grid().SetTitle(QStringLiteral("States"));
        grid().AddColumn({.name = "code",
                          .title = QStringLiteral("State Code"),
                          .width = 140,
                          .editable = true});
        grid().AddColumn({.name = "name",
                          .title = QStringLiteral("State Name"),
                          .width = 200,
                          .editable = true});
        grid().AddColumn({.name = "tax",
                          .title = QStringLiteral("Tax"),
                          .alignment = kAlignRight,
                          .editable = true,
                          .kind = kGridNumber,
                          .integerDigits = 3,
                          .decimals = 2});
        // Handles events still pending after the columns were added, before a test reads the
        // layout or sends input.
        QApplication::processEvents();
    }

    DataGrid& grid() { return *owner.grid; }
    // Read from the grid because it depends on the fonts and style in use; tests should not assume
    // a fixed number.
    int PerPage() { return grid().Model().Page().RowsPerPage(); }

    // Adds `rows` rows: code Snn, name "State nn".
    void Fill(int rows) {
        // A failed ASSERT here only leaves Fill, not the calling test, so later failures in a test
        // may stem from a row that was not added.
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE(grid().AddRow());
            char code[8];
            // Two digits keep the code at three characters up to row 99, well within the buffer.
            std::snprintf(code, sizeof code, "S%02d", i);
            ASSERT_TRUE(grid().SetValue("code", code));
            // Skipping the leading S reuses the digits: S07 gives "State 07".
            ASSERT_TRUE(grid().SetValue("name", std::string("State ") + (code + 1)));
        }
    }

    GridOwner owner;
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped{messages};
};

TEST_F(UnboundGrid, AddFindAndDeleteRows) {
    Fill(30);
    int count = 0;
    ASSERT_TRUE(grid().GetRowCount(count));
    EXPECT_EQ(count, 30);
    EXPECT_EQ(grid().CurrentRow(), 29);  // the new row is current, on the last page
    EXPECT_EQ(grid().Model().Page().LastVisible(), 29);
    EXPECT_TRUE(grid().IsModified());

    // Whole text, ignoring case.
    EXPECT_FALSE(grid().FindRow("name", "STATE", true));
    // The last page was showing. Row 5 lies within the first page, so the window goes back to row
    // 0 instead of ending at the found row.
    ASSERT_TRUE(grid().FindRow("name", "state 05", true));
    EXPECT_EQ(owner.Current("code"), "S05");
    EXPECT_EQ(grid().Model().Page().FirstVisible(), 0);  // on the first page
    ASSERT_TRUE(grid().FindRow("code", "s25", true));
    EXPECT_EQ(grid().Model().Page().LastVisible(), 25);  // the found row ends the page
    // With false as the last argument FindRow only reports whether the row exists, so S25 stays
    // current.
    EXPECT_TRUE(grid().FindRow("code", "S02", false));
    EXPECT_EQ(owner.Current("code"), "S25");  // not shown: nothing moves

    std::string value;
    // Reads by row index without moving: the current row is still S25 when it is deleted below.
    ASSERT_TRUE(grid().GetValueAt(7, "name", value));
    EXPECT_EQ(value, "State 07");
    // With 30 rows the last index is 29, so 30 is just past the end.
    EXPECT_FALSE(grid().GetValueAt(30, "name", value));
    EXPECT_FALSE(grid().SetValue("notshown", "x"));  // unbound: shown columns only

    // The row after the deleted one moves up into its place and becomes current. At the end there
    // is none, so the row before it is taken, as the second delete shows.
    ASSERT_TRUE(grid().DeleteCurrentRow());
    EXPECT_EQ(owner.Current("code"), "S26");
    PressKey(&grid(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(grid().DeleteCurrentRow());
    EXPECT_EQ(owner.Current("code"), "S28");  // the last row stays current
    ASSERT_TRUE(grid().GetRowCount(count));
    EXPECT_EQ(count, 28);

    grid().ClearRows();
    ASSERT_TRUE(grid().GetRowCount(count));
    EXPECT_EQ(count, 0);
    // With no rows there is no current row to delete, and the call reports that by returning
    // false.
    EXPECT_FALSE(grid().DeleteCurrentRow());
    EXPECT_FALSE(grid().Save());  // unbound grids have nothing to save
}

TEST_F(UnboundGrid, PagingMovesTheVisibleWindow) {
    Fill(50);
    // With 10 rows a page, for example, the presses below go to rows 0, 9, 19, 20, 11, 1 and 49.
    // Page Down first goes to the bottom of the visible window and only then turns a page; Page Up
    // does the same with the top.
    const int perPage = PerPage();
    ASSERT_GT(perPage, 3);
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid().CurrentRow(), 0);
    PressKey(&grid(), Qt::Key_PageDown);
    EXPECT_EQ(grid().CurrentRow(), perPage - 1);
    PressKey(&grid(), Qt::Key_PageDown);
    EXPECT_EQ(grid().CurrentRow(), 2 * perPage - 1);
    EXPECT_EQ(grid().Model().Page().FirstVisible(), perPage);
    PressKey(&grid(), Qt::Key_Down);
    // Moving one row below the window scrolls it by one row, not by a page.
    EXPECT_EQ(grid().Model().Page().FirstVisible(), perPage + 1);
    PressKey(&grid(), Qt::Key_PageUp);
    // The window still starts at perPage + 1, so this press only reaches its top row. The next one
    // goes a full page back, to row 1.
    EXPECT_EQ(grid().CurrentRow(), perPage + 1);
    PressKey(&grid(), Qt::Key_PageUp);
    EXPECT_EQ(grid().CurrentRow(), 1);
    PressKey(&grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid().CurrentRow(), 49);
    EXPECT_EQ(grid().Model().Page().FirstVisible(), 50 - perPage);
    // Down on the last row has nowhere to go and must not send rowChanged.
    const int changes = owner.rowChanges;
    PressKey(&grid(), Qt::Key_Down);
    EXPECT_EQ(owner.rowChanges, changes);
}

TEST_F(UnboundGrid, ThumbDragMovesTheVisibleWindow) {
    Fill(60);
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    const int changes = owner.rowChanges;
    // The layout is taken once, since the track stays put while the thumb moves. The thumb's
    // rectangle is asked for afresh each time.
    const GridLayout layout = grid().Layout();
    const QPoint start = grid().ThumbRect().center();
    const QPoint middle(start.x(), layout.Track().center().y());
    QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(&grid(), middle);
    // Read while the button is still down, when the thumb is where the mouse dragged it.
    // RowNumberAtThumb counts from 1 and CurrentRow from 0, hence the - 1.
    const int expected = layout.RowNumberAtThumb(grid().ThumbRect().top(), 60) - 1;
    QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(grid().CurrentRow(), expected);
    EXPECT_EQ(grid().Model().Page().FirstVisible(), expected);
    // Guards against a drag that did nothing. With 12 rows a page the thumb covers a fifth of the
    // track, so centring it puts its top at 40%, about row 24 of 60.
    EXPECT_GT(expected, 10);
    // The whole drag sends a single rowChanged, not one for each row passed.
    EXPECT_EQ(owner.rowChanges, changes + 1);
    // Back to the top of the track: the first page.
    QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, grid().ThumbRect().center());
    // Height 0 lies above the track, so the thumb stops at the track's top, which stands for the
    // first row.
    QTest::mouseMove(&grid(), QPoint(start.x(), 0));
    QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), 0));
    EXPECT_EQ(grid().CurrentRow(), 0);
}

TEST_F(UnboundGrid, TabWalksTheCellsAndLeavesTheGridAtEitherEnd) {
    Fill(2);
    // Fill left row 1 current, and the walk has to start in the first row.
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    grid().setFocus();
    PressKey(&grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().CurrentColumn(), 1);
    PressKey(&grid(), Qt::Key_Tab);
    PressKey(&grid(), Qt::Key_Tab);  // past the last column: the next row
    EXPECT_EQ(grid().CurrentColumn(), 0);
    EXPECT_EQ(grid().CurrentRow(), 1);
    PressKey(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);  // back to the previous row's end
    EXPECT_EQ(grid().CurrentRow(), 0);
    EXPECT_EQ(grid().CurrentColumn(), 2);
    // This returns to the first cell of row 1; the two presses after it reach column 2, the last
    // cell of the grid.
    PressKey(&grid(), Qt::Key_Tab);
    for (int i = 0; i < 2; ++i) PressKey(&grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().CurrentColumn(), 2);
    EXPECT_EQ(grid().CurrentRow(), 1);
    // Reaching the last cell does not leave the grid yet. Only the next Tab passes the focus to
    // the field after it.
    EXPECT_EQ(owner.focusWidget(), owner.grid);
    PressKey(&grid(), Qt::Key_Tab);  // last cell of the last row
    EXPECT_EQ(owner.focusWidget(), owner.after);

    grid().setFocus();
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    // Three presses are enough from any of the three columns: from column 2 they pass columns 1
    // and 0, and the third leaves for the field before the grid.
    PressKey(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    PressKey(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    PressKey(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(owner.focusWidget(), owner.before);
}

TEST_F(UnboundGrid, TypingFollowsTheColumnsRules) {
    Fill(1);
    // Columns may be added while rows exist: the row from Fill takes values for both new columns.
    // They get indexes 3 and 4, after code, name and tax.
    grid().AddColumn({.name = "flag",
                      .title = QStringLiteral("Flag"),
                      .width = 50,
                      .alignment = kAlignCentre,
                      .editable = true,
                      .kind = kGridCheckBox});
    grid().SetCheckValues("flag", "Y", "N");
    grid().AddColumn({.name = "day",
                      .title = QStringLiteral("Day"),
                      .width = 90,
                      .alignment = kAlignCentre,
                      .editable = true,
                      .kind = kGridDate});
    ASSERT_TRUE(grid().SetValue("flag", "y"));
    ASSERT_TRUE(grid().SetValue("day", "20031225"));
    // ShownText gives the text as displayed, while the cell keeps the stored digits, as the last
    // check of this test confirms.
    EXPECT_EQ(grid().Model().ShownText(0, 4), "12/25/2003");

    Click(&grid(), owner.CellCentre(0, 1));
    PressKey(&grid(), Qt::Key_End);
    TypeText(&grid(), QStringLiteral("ab`"));  // the back-quote is refused
    // Type returns false for a refused character. Control characters and letters outside ASCII are
    // refused like the back-quote, and the text stays as it was.
    EXPECT_FALSE(grid().Model().Type(U'\x01'));
    EXPECT_FALSE(grid().Model().Type(U'\u00e9'));
    // Typed letters are stored as capitals, while text set through SetValue keeps its case.
    EXPECT_EQ(owner.Current("name"), "State 00AB");
    PressKey(&grid(), Qt::Key_Backspace);
    EXPECT_EQ(owner.Current("name"), "State 00A");

    PressKey(&grid(), Qt::Key_Tab);  // tax: 3 integer digits, 2 decimals
    // Each character is judged as it arrives: 123 fills the integer digits, 4 and 5 are refused,
    // the point and 67 are taken, and 8 would be a third decimal.
    TypeText(&grid(), QStringLiteral("12345.678"));
    EXPECT_EQ(owner.Current("tax"), "123.67");

    PressKey(&grid(), Qt::Key_Tab);  // check box: Space toggles, "y" counts as ticked
    EXPECT_TRUE(grid().Model().Columns()[3].IsChecked("y"));
    PressKey(&grid(), Qt::Key_Space);
    EXPECT_EQ(owner.Current("flag"), "N");
    // Ticking again stores the value given to SetCheckValues, so the cell ends with "Y" and not
    // the "y" it began with.
    PressKey(&grid(), Qt::Key_Space);
    EXPECT_EQ(owner.Current("flag"), "Y");

    // The column was added as editable, but its date kind overrides that.
    PressKey(&grid(), Qt::Key_Tab);  // dates are never edited
    TypeText(&grid(), QStringLiteral("1"));
    EXPECT_EQ(owner.Current("day"), "20031225");
}

TEST_F(UnboundGrid, WheelKeepsTheRemainderOfPartialNotches) {
    Fill(10);
    PressKey(&grid(), Qt::Key_End, Qt::ControlModifier);
    auto wheel = [&](int delta) {
        const QPointF at = grid().rect().center();
        // The movement goes into the angle delta, where 120 units make one notch, and the pixel
        // delta stays empty.
        QWheelEvent event(at, grid().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the row can be checked straight after the call.
        QApplication::sendEvent(&grid(), &event);
    };
    // Half a notch moves nothing but is kept, and the second half completes 120 units and moves up
    // one row.
    wheel(60);
    EXPECT_EQ(grid().CurrentRow(), 9);
    wheel(60);
    EXPECT_EQ(grid().CurrentRow(), 8);
    EXPECT_EQ(grid().Model().WheelRemainder(), 0);
    wheel(-250);  // two notches down, 10 units kept
    EXPECT_EQ(grid().CurrentRow(), 9);  // the second notch finds no row below
    // Of the 250 units, 240 are used up by two notches, even though only one could move. The
    // remainder keeps its sign, so it counts towards the next downward notch.
    EXPECT_EQ(grid().Model().WheelRemainder(), -10);
}

TEST_F(UnboundGrid, EnterAndDoubleClicksTellTheOwner) {
    // Empty: Enter sends nothing, a double-click in the data area asks for a row.
    PressKey(&grid(), Qt::Key_Return);
    EXPECT_EQ(owner.activations, 0);
    // The cell position comes from the layout alone, so it can be worked out for a page row that
    // holds no data.
    DoubleClick(&grid(), owner.CellCentre(2, 0));
    EXPECT_EQ(owner.newRowRequests, 1);

    Fill(3);
    // Fill left the last of the three rows current, so Enter reports row 2.
    PressKey(&grid(), Qt::Key_Return);
    EXPECT_EQ(owner.activations, 1);
    EXPECT_EQ(owner.activatedRow, 2);
    // The signal carries the row under the mouse, not the one that was current, and the two clicks
    // send it just once.
    DoubleClick(&grid(), owner.CellCentre(1, 0));
    EXPECT_EQ(owner.activations, 2);
    EXPECT_EQ(owner.activatedRow, 1);
    DoubleClick(&grid(), owner.CellCentre(5, 0));  // below the rows
    EXPECT_EQ(owner.newRowRequests, 2);
    // Sorting is for bound grids only.
    DoubleClick(&grid(), owner.HeaderCentre(0));
    // S01 was made current by the double-click on row 1. Neither the double-click below the rows
    // nor the one on the header changed that.
    EXPECT_EQ(owner.Current("code"), "S01");
}

TEST_F(UnboundGrid, HeldScrollButtonRepeatsUntilReleased) {
    // Enough rows that the repeat is still far from the last one when the button is released; at
    // the end the row would stand still anyway.
    Fill(40);
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    const QPoint down = grid().Layout().DownButton().center();
    QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(grid().CurrentRow(), 1);  // a click moves at once
    // The repeat needs a running event loop, which qWaitFor provides. It returns as soon as row 4
    // is reached, so the 5 seconds are only a limit for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid().CurrentRow() >= 4; }, 5000));
    QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, down);
    const int stopped = grid().CurrentRow();
    // Events keep running during this wait, so a repeat that was still active would move the row
    // and fail the check.
    QTest::qWait(300);
    EXPECT_EQ(grid().CurrentRow(), stopped);
}

}  // namespace
}  // namespace varnly::controls::testing
