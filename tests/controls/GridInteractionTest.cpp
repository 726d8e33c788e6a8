// Grid behaviour around the edges: short and empty recordsets, failures,
// focus, the search row, column scrolling and drawing control.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "CountingAccess.h"
#include "GridDatabase.h"
#include "GridTestSupport.h"
#include "WidgetDriver.h"
#include "controls/ConnectionRecordsetAccess.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::controls::testing {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::PressKey;
using varnly::testing::TypeText;

// More rows than a page shows, which the tests rely on for paging, yet few enough to put the start
// of a recordset near the end of the table.
constexpr int kRows = 40;

// The constructor adds two columns but binds nothing; a test chooses its rows with BindFrom, so it
// can have a full page, a short one or none. The columns can be added in the constructor's body
// because owner is already built by then.
class SmallTable : public ::testing::Test {
protected:
    SmallTable() : db(kRows), access(db.Connection()), counting(access) {
        grid().AddColumn({.name = "itemno",
                          .title = QStringLiteral("Item#"),
                          .width = 80,
                          .alignment = kAlignRight,
                          .kind = kGridNumber});
        grid().AddColumn({.name = "itemname",
                          .title = QStringLiteral("Item Name"),
                          .width = 200,
                          .editable = true});
    }

    DataGrid& grid() { return *owner.grid; }

    // Binds to the rows whose itemno is at least `first`, in key order.
    void BindFrom(int first) {
        // For the 40 rows, first = 38 gives three rows and first = 41 gives none. A failed ASSERT
        // leaves this helper but not the calling test.
        int id = 0;
        ASSERT_EQ(db.Connection().CreateRecordset(id), 1);
        ASSERT_EQ(db.Connection().RecordsetAddFilterColumn(id, "itemno", ">=",
                                                           std::to_string(first), 0, 0),
                  1);
        ASSERT_EQ(db.Connection().RecordsetOpen(id, "griditems"), 1);
        ASSERT_TRUE(grid().Bind(counting, id));
        // Lets the first paint run, which loads the first page.
        QApplication::processEvents();
    }

    GridDatabase db;
    GridOwner owner;
    ConnectionRecordsetAccess access;
    CountingAccess counting;
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped{messages};
};

TEST_F(SmallTable, BindRefusesAClosedRecordsetOrConnection) {
    // No recordset has been created yet, so this id belongs to none.
    EXPECT_FALSE(grid().Bind(db.Connection(), 99));
    EXPECT_FALSE(grid().Model().IsBound());
    // This id is good until the Disconnect below, so the second refusal comes from the closed
    // connection and not from an unknown id.
    const int id = db.OpenAll("griditems");
    db.Connection().Disconnect();
    EXPECT_FALSE(grid().Bind(db.Connection(), id));
}

TEST_F(SmallTable, ATitleSortAfterASearchByAnotherColumnStartsAscending) {
    // The search sorts the recordset by its own column, so the earlier sort
    // by the title's column is no longer in force.
    BindFrom(1);
    DoubleClick(&grid(), owner.HeaderCentre(1));
    ASSERT_EQ(grid().Model().LastSortDirection(), 'A');
    // Sorts by itemno to find the row. If the grid still remembered the ascending sort by name,
    // the next double click would turn it to descending.
    ASSERT_TRUE(grid().FindRow("itemno", "7", true));
    DoubleClick(&grid(), owner.HeaderCentre(1));
    EXPECT_EQ(grid().Model().LastSortDirection(), 'A');
    // Row 40 of 40 has the lowest name, ITEM-000001, and comes first in ascending order.
    EXPECT_EQ(owner.Cell(0, 1), GridDatabase::ItemName(kRows, kRows));
}

TEST_F(SmallTable, EmptyRecordsetShowsNoRowsAndAsksForANewOne) {
    BindFrom(kRows + 1);
    int count = -1;
    ASSERT_TRUE(grid().GetRowCount(count));
    EXPECT_EQ(count, 0);
    // An empty page has no current row, which is shown as -1.
    EXPECT_EQ(grid().CurrentRow(), -1);
    // With no current row, Return has nothing to activate and Down nowhere to go, so neither may
    // send a notice to the owner.
    PressKey(&grid(), Qt::Key_Return);
    PressKey(&grid(), Qt::Key_Down);
    EXPECT_EQ(owner.activations, 0);
    EXPECT_EQ(owner.rowChanges, 0);
    // The place of a row that does not exist: a double click on the free area asks for a new row.
    DoubleClick(&grid(), owner.CellCentre(3, 0));
    EXPECT_EQ(owner.newRowRequests, 1);
    std::string value;
    // Reading, writing and deleting need a current row and fail without one.
    EXPECT_FALSE(grid().GetValue("itemname", value));
    EXPECT_FALSE(grid().SetValue("itemname", "x"));
    EXPECT_FALSE(grid().DeleteCurrentRow());
    varnly::testing::SaveScreenshot(&grid(), QStringLiteral("data_grid_empty"));
}

TEST_F(SmallTable, ShortPageAsksForANewRowBelowItsLastRow) {
    // Items 38, 39 and 40 fill the rows with index 0 to 2, so index 1 is a real row and index 5
    // lies in the free space below.
    BindFrom(kRows - 2);
    EXPECT_EQ(grid().Model().Page().Rows().size(), 3u);
    DoubleClick(&grid(), owner.CellCentre(1, 1));
    EXPECT_EQ(owner.activations, 1);
    EXPECT_EQ(owner.activatedRow, 1);
    EXPECT_EQ(owner.newRowRequests, 0);
    DoubleClick(&grid(), owner.CellCentre(5, 1));
    EXPECT_EQ(owner.newRowRequests, 1);
    // A full page has no room below.
    BindFrom(1);
    const int perPage = grid().Model().Page().RowsPerPage();
    ASSERT_LT(perPage, kRows);
    // Half a row height and one pixel below the centre of the last row is just past its lower
    // edge. The count stays at the 1 reached above.
    DoubleClick(&grid(), owner.CellCentre(perPage - 1, 1) + QPoint(0, grid().Layout().RowHeight() / 2 + 1));
    EXPECT_EQ(owner.newRowRequests, 1);
}

TEST_F(SmallTable, FailedDeleteShowsTheErrorAndKeepsThePage) {
    BindFrom(1);
    // Item 2 is made current so that a kept page can be told from one reloaded at item 1.
    PressKey(&grid(), Qt::Key_Down);
    const auto before = grid().Model().Page().Rows().size();
    counting.Fail("RecordsetDeleteCurrentRow", "RecordsetDeleteCurrentRow: Error updating record.");
    EXPECT_FALSE(grid().DeleteCurrentRow());
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages.Last()->text, QStringLiteral("RecordsetDeleteCurrentRow: Error updating record."));
    EXPECT_EQ(messages.Last()->caption, QStringLiteral("Error deleting current row"));
    EXPECT_EQ(owner.Current("itemno"), "2");
    EXPECT_EQ(grid().Model().Page().Rows().size(), before);
    // A delete that failed has changed nothing, so there is nothing to save.
    EXPECT_FALSE(grid().IsModified());
}

// With 12 rows a page the last page shows items 29 to 40. After deleting 40 nothing is left below,
// so item 28 comes in at the top and item 39 becomes current.
TEST_F(SmallTable, DeletingTheLastRowsPullsRowsInFromAbove) {
    BindFrom(1);
    PressKey(&grid(), Qt::Key_End, Qt::ControlModifier);
    const int perPage = grid().Model().Page().RowsPerPage();
    ASSERT_TRUE(grid().DeleteCurrentRow());
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows - 1));
    EXPECT_EQ(static_cast<int>(grid().Model().Page().Rows().size()), perPage);
    EXPECT_EQ(owner.Cell(0, 0), std::to_string(kRows - perPage));
}

// Tests the two things that leaving the grid must finish: a pending edit is kept by writing it,
// while a half-typed search is dropped.
TEST_F(SmallTable, LosingTheFocusWritesThePendingEditAndLeavesSearchMode) {
    BindFrom(1);
    Click(&grid(), owner.CellCentre(0, 1));
    // Puts the caret in front of the text, so the typed letter becomes the first character.
    PressKey(&grid(), Qt::Key_Home);
    TypeText(&grid(), QStringLiteral("z"));
    EXPECT_TRUE(grid().Model().HasPendingEdit());
    // The checks follow without running the event loop, so the write has to happen while the focus
    // changes.
    owner.after->setFocus();
    EXPECT_FALSE(grid().Model().HasPendingEdit());
    std::string written;
    ASSERT_TRUE(grid().GetValueAt(1, "itemname", written));  // read from the recordset
    EXPECT_EQ(written, "ZITEM-000040");

    grid().setFocus();
    Click(&grid(), owner.SearchCentre(1));
    TypeText(&grid(), QStringLiteral("abc"));
    // A click on the box in use moves the caret only.
    Click(&grid(), QPoint(grid().Columns().extents[1].left + 4, owner.SearchCentre(1).y()));
    EXPECT_EQ(grid().Model().SearchText(), "ABC");
    EXPECT_EQ(grid().Model().Caret(), 0);
    owner.after->setFocus();
    EXPECT_FALSE(grid().InSearchMode());
    EXPECT_TRUE(grid().Model().SearchText().empty());
}

TEST_F(SmallTable, RequeryAndRedrawReloadTheFirstPage) {
    BindFrom(1);
    // Leaves the first page, so that the return to row 0 after the requery can be seen.
    PressKey(&grid(), Qt::Key_PageDown);
    PressKey(&grid(), Qt::Key_PageDown);
    grid().SetRedraw(false);
    // Rows changed behind the grid's back show after a requery.
    ASSERT_EQ(db.Connection().RecordsetSetBookmark(grid().Model().RecordsetId(), 1), 1);
    ASSERT_EQ(db.Connection().RecordsetSetFieldValue(grid().Model().RecordsetId(), "itemname",
                                                     "CHANGED"),
              1);
    grid().Requery();
    // Reset after the requery, so that the zero below speaks of the repaint alone.
    counting.ResetCounts();
    grid().repaint();
    EXPECT_EQ(counting.Calls(), 0);  // drawing off: no paint, no reads
    grid().SetRedraw(true);
    grid().repaint();
    EXPECT_EQ(owner.Current("itemname"), "CHANGED");
    EXPECT_EQ(grid().CurrentRow(), 0);

    grid().Reset();
    EXPECT_TRUE(grid().Model().Columns().empty());
    EXPECT_FALSE(grid().IsModified());
}

TEST_F(SmallTable, ColumnsScrollByButtonsAndTab) {
    // Four columns of 150 join the fixture's 80 and 200, which makes 880 in total and column
    // indexes 0 to 5. They share one field; the test looks at their places and not at their
    // values.
    for (int i = 0; i < 4; ++i) {
        grid().AddColumn({.name = "price",
                          .title = QStringLiteral("Price %1").arg(i),
                          .width = 150,
                          .alignment = kAlignRight,
                          .kind = kGridNumber,
                          .decimals = 2});
    }
    BindFrom(1);
    const ColumnFit fit = grid().Columns();
    // The test makes sense only while the last column does not fit, so this is checked first.
    ASSERT_LT(fit.lastVisible, 5);
    EXPECT_EQ(grid().Model().FirstVisibleColumn(), 0);
    const QPoint right = grid().Layout().RightButton().center();
    Click(&grid(), right);
    const int first = grid().Model().FirstVisibleColumn();
    // The exact number is left open: bringing a wide column into view at the right can push out
    // more than one at the left. The left button goes back by exactly one.
    EXPECT_GT(first, 0);
    EXPECT_GT(grid().Columns().lastVisible, fit.lastVisible);
    Click(&grid(), grid().Layout().LeftButton().center());
    EXPECT_EQ(grid().Model().FirstVisibleColumn(), first - 1);
    // Scrolls back to the start, so that the Tab steps below begin with column 0 in view.
    while (grid().Model().FirstVisibleColumn() > 0) {
        Click(&grid(), grid().Layout().LeftButton().center());
    }

    // Tab past the last visible column scrolls it into view; past the last
    // column it goes to the next row's first column.
    for (int i = 0; i < 5; ++i) PressKey(&grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().CurrentColumn(), 5);
    EXPECT_EQ(grid().Columns().lastVisible, 5);
    PressKey(&grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().CurrentColumn(), 0);
    EXPECT_EQ(grid().Model().FirstVisibleColumn(), 0);
    EXPECT_EQ(owner.Current("itemno"), "2");
    // Shift+Tab from the first column: the previous row's last column, shown
    // ending at the right edge.
    PressKey(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(owner.Current("itemno"), "1");
    EXPECT_EQ(grid().CurrentColumn(), 5);
    EXPECT_EQ(grid().Columns().lastVisible, 5);
}

TEST_F(SmallTable, PressedScrollButtonStopsWhenTheMouseLeavesIt) {
    BindFrom(1);
    const QRect down = grid().Layout().DownButton();
    QTest::mousePress(&grid(), Qt::LeftButton, Qt::NoModifier, down.center());
    // The press itself moves one row at once, before any repeat.
    EXPECT_EQ(owner.Current("itemno"), "2");
    QTest::mouseMove(&grid(), down.center() - QPoint(0, 60));  // off the button
    // Read after the pointer has left the button, so any step made until then is included.
    const std::string stopped = owner.Current("itemno");
    // Runs the event loop for a while, in which a repeat that had not stopped would move the row.
    QTest::qWait(350);
    EXPECT_EQ(owner.Current("itemno"), stopped);
    QTest::mouseMove(&grid(), down.center());  // back on: repeating again
    // Returns as soon as a repeat has moved the row; five seconds is just the limit for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.Current("itemno") != stopped; }, 5000));
    QTest::mouseRelease(&grid(), Qt::LeftButton, Qt::NoModifier, down.center());

    // A click on the track below the thumb pages down.
    PressKey(&grid(), Qt::Key_Home, Qt::ControlModifier);
    const QRect thumb = grid().ThumbRect();
    Click(&grid(), QPoint(thumb.center().x(), grid().Layout().Track().bottom() - 2));
    // From the first row, paging down goes to the last visible row, as the PageDown key does.
    EXPECT_EQ(grid().CurrentRow(), grid().Model().Page().RowsPerPage() - 1);
}

}  // namespace
}  // namespace varnly::controls::testing
