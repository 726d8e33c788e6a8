// A grid bound to a table of 100000 rows: it must page, jump, sort, search,
// edit, add and delete while holding only the visible page.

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

constexpr int kRows = 100000;

// The values double as indexes into a row's cells and into Columns(), so their order must match
// the order of the AddColumn calls in AddItemColumns. A column inserted in one place and not the
// other shifts the later expectations to the wrong cell.
enum Column { kItemNo, kItemName, kPrice, kActive, kGroup, kAdded };

// Adds the columns in the order of Column. The tests click, read cells and count field reads by
// that order, so a new column also changes the expected number of calls in the scrolling test.
void AddItemColumns(DataGrid& grid) {
    grid.SetTitle(QStringLiteral("Items"));
    grid.AddColumn({.name = "itemno",
                    .title = QStringLiteral("Item#"),
                    .width = 70,
                    .alignment = kAlignRight,
                    .kind = kGridNumber});
    grid.AddColumn({.name = "itemname",
                    .title = QStringLiteral("Item\nName"),
                    .width = 170,
                    .editable = true});
    grid.AddColumn({.name = "price",
                    .title = QStringLiteral("Price"),
                    .width = 80,
                    .alignment = kAlignRight,
                    .editable = true,
                    .kind = kGridNumber,
                    .decimals = 2});
    grid.AddColumn({.name = "active",
                    .title = QStringLiteral("Active"),
                    .width = 60,
                    .alignment = kAlignCentre,
                    .editable = true,
                    .kind = kGridCheckBox});
    grid.AddColumn({.name = "groupcode", .title = QStringLiteral("Group"), .width = 130});
    // The column asks to be editable although its kind is a date; the last test checks that the
    // grid turns the flag off.
    grid.AddColumn({.name = "added",
                    .title = QStringLiteral("Added"),
                    .alignment = kAlignCentre,
                    .editable = true,
                    .kind = kGridDate});
    // "Y" and "N" are the stored texts for a ticked and an empty box, the same two that
    // GridDatabase writes into the column.
    grid.SetCheckValues("active", "Y", "N");
    // The cell keeps the code and shows a name: "G1" is looked up in gridgroups by groupcode and
    // appears as its groupname, "GROUP ONE".
    grid.SetLookup("groupcode", "gridgroups", "groupcode", "groupname", 0);
}

// The grid reads through a chain: it is bound to counting, which wraps access, which works on the
// connection of db. Tests can therefore count the recordset calls or make one fail without
// touching the grid. Members are built in the order of their declaration, so db must stay above
// access and access above counting.
class BoundGrid : public ::testing::Test {
protected:
    BoundGrid() : db(kRows), owner({800, 420}), access(db.Connection()), counting(access) {}

    void SetUp() override {
        id = db.OpenAll("griditems");
        ASSERT_GT(id, 0);
        AddItemColumns(*owner.grid);
        ASSERT_TRUE(owner.grid->Bind(counting, id));
        QApplication::processEvents();  // the first paint loads the first page
        // Page sizes are read from the grid and not written into the tests, because the number of
        // rows that fit depends on the row height. The expectations below are formulas in perPage;
        // the examples in the comments take 12 rows.
        perPage = owner.grid->Model().Page().RowsPerPage();
        // The tests click rows with index 2 and 3 and step around within a page, which needs a
        // handful of visible rows.
        ASSERT_GT(perPage, 5);
    }

    const GridPage& Page() { return owner.grid->Model().Page(); }
    // Needs a page with at least one row, since front() on an empty container is undefined.
    std::string FirstItemNo() { return Page().Rows().front().cells[kItemNo]; }

    GridDatabase db;
    GridOwner owner;
    ConnectionRecordsetAccess access;
    CountingAccess counting;
    ui::ScriptedMessageService messages;
    // Declared after messages so that it is destroyed first, while the service it refers to still
    // exists.
    ui::ScopedMessageService scoped{messages};
    int id = 0;
    int perPage = 0;
};

// With 12 rows a page the current item goes 1, 2, 12, 24, 13, 12 and back to 1. PageDown and
// PageUp first go to the edge of the visible page and move the page only when the current row is
// already at that edge.
TEST_F(BoundGrid, OpensOnTheFirstPageAndPagesThroughTheTable) {
    DataGrid& grid = *owner.grid;
    EXPECT_EQ(static_cast<int>(Page().Rows().size()), perPage);
    EXPECT_EQ(owner.Current("itemno"), "1");
    int count = 0;
    ASSERT_TRUE(grid.GetRowCount(count));
    EXPECT_EQ(count, kRows);

    PressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(owner.Current("itemno"), "2");
    EXPECT_EQ(owner.rowChanges, 1);

    PressKey(&grid, Qt::Key_PageDown);  // to the last visible row
    EXPECT_EQ(owner.Current("itemno"), std::to_string(perPage));
    PressKey(&grid, Qt::Key_PageDown);  // a page further
    EXPECT_EQ(owner.Current("itemno"), std::to_string(2 * perPage));
    EXPECT_EQ(FirstItemNo(), std::to_string(perPage + 1));
    PressKey(&grid, Qt::Key_PageUp);  // to the first visible row
    EXPECT_EQ(owner.Current("itemno"), std::to_string(perPage + 1));
    PressKey(&grid, Qt::Key_Up);  // one row fetched above
    EXPECT_EQ(owner.Current("itemno"), std::to_string(perPage));
    EXPECT_EQ(FirstItemNo(), std::to_string(perPage));
    PressKey(&grid, Qt::Key_PageUp);
    // The second PageUp makes sure that the key at the top of the table stays on item 1.
    PressKey(&grid, Qt::Key_PageUp);
    EXPECT_EQ(owner.Current("itemno"), "1");

    PressKey(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows));
    EXPECT_EQ(grid.CurrentRow(), perPage - 1);
    // The last page is a full one: with 12 rows it starts at item 100000 - 12 + 1 = 99989.
    EXPECT_EQ(FirstItemNo(), std::to_string(kRows - perPage + 1));

    // Down on the last row of the last page changes nothing and says nothing.
    const int changes = owner.rowChanges;
    PressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows));
    EXPECT_EQ(owner.rowChanges, changes);

    PressKey(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(owner.Current("itemno"), "1");
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(static_cast<int>(Page().Rows().size()), perPage);
}

// Counts recordset calls to prove that the cost of scrolling depends on the rows that come into
// view and not on the size of the table.
TEST_F(BoundGrid, ScrollingFetchesOneRowPerStepWhateverTheTableSize) {
    DataGrid& grid = *owner.grid;
    // Leaves out the calls made by binding and by the first paint.
    counting.ResetCounts();
    const int steps = 3 * perPage;
    for (int i = 0; i < steps; ++i) PressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(owner.Current("itemno"), std::to_string(steps + 1));

    // Rows beyond the first page: one bookmark, one move, one bookmark read
    // and one field read per column for each.
    const int fetched = steps - (perPage - 1);
    const int columns = static_cast<int>(grid.Model().Columns().size());
    EXPECT_EQ(counting.Calls("RecordsetMoveNext"), fetched);
    EXPECT_EQ(counting.Calls("RecordsetSetBookmark"), fetched);
    EXPECT_EQ(counting.Calls("RecordsetGetBookmark"), fetched);
    EXPECT_EQ(counting.Calls("RecordsetGetFieldValue"), fetched * columns);
    // A MoveFirst here would mean that the grid walks from the start of the table to reach a row.
    EXPECT_EQ(counting.Calls("RecordsetMoveFirst"), 0);

    // The last page is read backwards from the end: one page of rows.
    counting.ResetCounts();
    PressKey(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(counting.Calls("RecordsetMoveLast"), 1);
    // An upper bound and not an exact count: MoveLast already stands on the last row, so a page
    // can be filled with one MovePrev fewer than it has rows.
    EXPECT_LE(counting.Calls("RecordsetMovePrev"), perPage);
    EXPECT_LE(counting.Calls("RecordsetGetFieldValue"), perPage * columns);

    // A paint costs the row count and the lookups of the shown cells only.
    counting.ResetCounts();
    // repaint() draws before it returns, so the counts are complete on the next line; update()
    // would only queue the paint.
    grid.repaint();
    EXPECT_LE(counting.Calls(), 2 + perPage * 6);
    EXPECT_EQ(counting.Calls("RecordsetMoveNext"), 0);
}

// The drag is made of separate press, move and release events because the test has to look at the
// thumb while the button is down.
TEST_F(BoundGrid, ThumbDragShowsTheRowsAtTheThumbsPlace) {
    DataGrid& grid = *owner.grid;
    const GridLayout layout = grid.Layout();
    const QRect thumb = grid.ThumbRect();
    const QPoint start = thumb.center();
    const int middle = layout.Track().top() + layout.Track().height() / 2;
    // The press takes the thumb at its centre, so the pointer must stop half a thumb below the
    // middle of the track to bring the thumb's top to the middle.
    const QPoint end(start.x(), middle + thumb.height() / 2);

    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(&grid, end);
    // Read before the release, so that the expected row comes from the place where the drag itself
    // put the thumb.
    const int thumbTop = grid.ThumbRect().top();
    // The first row is capped so that the page stays full: with 12 rows it can be 99989 at most,
    // even if the thumb's place maps to a later row.
    const int expectedFirst = std::min(layout.RowNumberAtThumb(thumbTop, kRows),
                                       kRows - perPage + 1);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, end);

    EXPECT_EQ(FirstItemNo(), std::to_string(expectedFirst));
    // A broad check that does not use the layout's own formula: half way down the track must give
    // a row between 40000 and 60000.
    EXPECT_GT(expectedFirst, kRows * 2 / 5);
    EXPECT_LT(expectedFirst, kRows * 3 / 5);
    EXPECT_EQ(grid.CurrentRow(), perPage - 1);  // the drag went down
    EXPECT_EQ(owner.rowChanges, 1);             // sent on release
    EXPECT_EQ(static_cast<int>(Page().Rows().size()), perPage);

    // To the bottom of the track: the last page, its last row current.
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, grid.ThumbRect().center());
    // The pointer goes 40 pixels beyond the track, so the thumb has to stop at the end by itself.
    QTest::mouseMove(&grid, QPoint(start.x(), layout.Track().bottom() + 40));
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier,
                        QPoint(start.x(), layout.Track().bottom() + 40));
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows));
}

// Names run against the item numbers: item 100000 is called ITEM-000001. An ascending sort by name
// therefore puts the last item first, which cannot be mistaken for the unsorted order.
TEST_F(BoundGrid, DoubleClickOnATitleSortsAscendingThenDescending) {
    DataGrid& grid = *owner.grid;
    DoubleClick(&grid, owner.HeaderCentre(kItemName));
    EXPECT_EQ(owner.Current("itemname"), "ITEM-000001");
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows));
    EXPECT_EQ(grid.Model().LastSortDirection(), 'A');

    DoubleClick(&grid, owner.HeaderCentre(kItemName));
    EXPECT_EQ(owner.Current("itemname"), "ITEM-100000");
    EXPECT_EQ(grid.Model().LastSortDirection(), 'D');

    // A third double click turns the direction round again and starts from the first row.
    DoubleClick(&grid, owner.HeaderCentre(kItemName));
    EXPECT_EQ(owner.Current("itemname"), "ITEM-000001");
    EXPECT_EQ(grid.CurrentRow(), 0);

    // Paging goes on in the sorted order.
    PressKey(&grid, Qt::Key_PageDown);
    PressKey(&grid, Qt::Key_Down);
    // PageDown goes to the last visible row and Down one further, to sorted place perPage + 1.
    // With 12 rows that is ItemName(99988, 100000), which is ITEM-000013.
    EXPECT_EQ(owner.Current("itemname"), GridDatabase::ItemName(kRows - perPage, kRows));
}

// Follows a search from the click on the search box to Return, once with a hit and once with a
// miss. The search also sorts the recordset by the searched column, and the later expectations
// rest on that.
TEST_F(BoundGrid, TypedSearchFindsTheRowAndAMissShowsTheMessage) {
    DataGrid& grid = *owner.grid;
    Click(&grid, owner.SearchCentre(kItemName));
    ASSERT_TRUE(grid.InSearchMode());
    TypeText(&grid, QStringLiteral("item-012345"));
    // Typed letters are turned into capitals, which is why the lower-case text finds a name stored
    // in capitals.
    EXPECT_EQ(grid.Model().SearchText(), "ITEM-012345");
    PressKey(&grid, Qt::Key_Down);  // no row moves in search mode
    EXPECT_EQ(owner.rowChanges, 0);
    PressKey(&grid, Qt::Key_Return);
    EXPECT_FALSE(grid.InSearchMode());
    EXPECT_EQ(owner.Current("itemname"), "ITEM-012345");
    EXPECT_EQ(grid.CurrentRow(), perPage - 1);  // the found row ends the page
    EXPECT_TRUE(grid.Model().SearchText().empty());
    EXPECT_TRUE(messages.MessageBoxes().empty());
    // Return ends the search here and must not also count as activating the current row.
    EXPECT_EQ(owner.activations, 0);

    // Pages go on from the found row.
    PressKey(&grid, Qt::Key_Down);
    // Shows that the find sorted by name. In item order the row after ITEM-012345 would be
    // ITEM-012344, because the names fall as the item numbers rise.
    EXPECT_EQ(owner.Current("itemname"), "ITEM-012346");

    Click(&grid, owner.SearchCentre(kItemName));
    TypeText(&grid, QStringLiteral("widget"));
    // Taken after the click and the typing, so that the last check counts the row change of the
    // missed search alone.
    const int changes = owner.rowChanges;
    PressKey(&grid, Qt::Key_Return);
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    // The column title is "Item\nName"; the message shows its line break as a space.
    EXPECT_EQ(messages.Last()->text, QStringLiteral("Item Name: WIDGET Not Found!"));
    EXPECT_EQ(messages.Last()->caption, QStringLiteral("Warning"));
    EXPECT_TRUE(grid.InSearchMode());
    EXPECT_EQ(grid.Model().SearchText(), "WIDGET");
    EXPECT_EQ(grid.CurrentColumn(), kItemName);
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(owner.Current("itemname"), "ITEM-000001");  // first page, sorted by the find
    EXPECT_EQ(owner.rowChanges, changes + 1);
}

// An edit passes two stages. It is pending while it sits in the cell, and leaving the cell writes
// it to the recordset; IsModified then stays true until Save.
TEST_F(BoundGrid, EditedCellIsWrittenByBookmarkAndReachesTheFileOnSave) {
    DataGrid& grid = *owner.grid;
    // Row indexes start at 0, so index 2 is item 3, whose name is built from 100000 - 3 + 1 =
    // 99998.
    Click(&grid, owner.CellCentre(2, kItemName));  // itemno 3
    EXPECT_EQ(owner.Current("itemno"), "3");
    // Puts the caret behind the text, so that the typed letter is appended; it arrives as a
    // capital X.
    PressKey(&grid, Qt::Key_End);
    TypeText(&grid, QStringLiteral("x"));
    EXPECT_EQ(owner.Current("itemname"), "ITEM-099998X");
    EXPECT_TRUE(grid.Model().HasPendingEdit());
    EXPECT_TRUE(grid.IsModified());

    // A price: the number rules of the cell, written when the row changes.
    PressKey(&grid, Qt::Key_Tab);
    EXPECT_FALSE(grid.Model().HasPendingEdit());
    EXPECT_EQ(grid.CurrentColumn(), kPrice);
    // Item 3 costs 3.99. Deleting the 3 leaves the caret in front of the point, so the digits
    // typed next become the new integer part.
    PressKey(&grid, Qt::Key_Delete);  // the integer digit "3" at the caret goes
    EXPECT_EQ(owner.Current("price"), ".99");
    TypeText(&grid, QStringLiteral("45"));
    EXPECT_EQ(owner.Current("price"), "45.99");
    PressKey(&grid, Qt::Key_Down);
    EXPECT_FALSE(grid.Model().HasPendingEdit());

    // The check box of item 4 toggles on a click.
    Click(&grid, owner.CellCentre(3, kActive));
    EXPECT_EQ(owner.Current("itemno"), "4");
    // Item 4 starts as "Y", since 4 is not a multiple of 3, and the click that selects the row
    // toggles the box as well.
    EXPECT_EQ(owner.Current("active"), "N");
    PressKey(&grid, Qt::Key_Space);
    EXPECT_EQ(owner.Current("active"), "Y");
    PressKey(&grid, Qt::Key_Space);
    EXPECT_EQ(owner.Current("active"), "N");

    EXPECT_TRUE(grid.Save());
    EXPECT_FALSE(grid.IsModified());
    // Reading through a new opening of the database proves that the values are in the file and not
    // just in the open recordset.
    ASSERT_TRUE(db.Reopen());
    EXPECT_EQ(db.Value("griditems", "itemno", "3", "itemname"), "ITEM-099998X");
    EXPECT_EQ(db.Value("griditems", "itemno", "3", "price"), "45.99");
    EXPECT_EQ(db.Value("griditems", "itemno", "4", "active"), "N");
    // The neighbouring item 5 must be unchanged, which shows that the edits went to the rows they
    // were made in.
    EXPECT_EQ(db.Value("griditems", "itemno", "5", "itemname"), "ITEM-099996");
}

// One row is added and another deleted, with a save after each, so the table ends with the count
// it began with.
TEST_F(BoundGrid, AddedAndDeletedRowsReachTheFile) {
    DataGrid& grid = *owner.grid;
    ASSERT_TRUE(grid.AddRow());
    EXPECT_EQ(grid.CurrentRow(), perPage - 1);  // the new row ends the page
    EXPECT_EQ(owner.rowChanges, 1);
    EXPECT_TRUE(grid.IsModified());
    // AddRow leaves the new row current, so these calls fill the new record.
    ASSERT_TRUE(grid.SetValue("itemno", "100001"));
    ASSERT_TRUE(grid.SetValue("itemname", "NEW ITEM"));
    ASSERT_TRUE(grid.SetValue("groupcode", "G2"));
    EXPECT_EQ(owner.Current("itemname"), "NEW ITEM");
    // The row above it is the table's last.
    PressKey(&grid, Qt::Key_Up);
    EXPECT_EQ(owner.Current("itemno"), std::to_string(kRows));
    ASSERT_TRUE(grid.Save());

    // Goes back to the start of the table, because the delete is to be tested in the middle of a
    // full page.
    PressKey(&grid, Qt::Key_Home, Qt::ControlModifier);
    PressKey(&grid, Qt::Key_Down);
    ASSERT_EQ(owner.Current("itemno"), "2");
    ASSERT_TRUE(grid.DeleteCurrentRow());
    EXPECT_EQ(owner.Current("itemno"), "3");
    EXPECT_EQ(static_cast<int>(Page().Rows().size()), perPage);  // kept full
    // With 12 rows the page held items 1 to 12. Without item 2 the rows below move up and item 13
    // is fetched to fill the gap.
    EXPECT_EQ(Page().Rows().back().cells[kItemNo], std::to_string(perPage + 1));
    ASSERT_TRUE(grid.Save());

    ASSERT_TRUE(db.Reopen());
    EXPECT_EQ(db.Value("griditems", "itemno", "100001", "itemname"), "NEW ITEM");
    // Value returns this text when no row has the key, so it stands for a deleted row here.
    EXPECT_EQ(db.Value("griditems", "itemno", "2", "itemname"), "<missing>");
    EXPECT_EQ(db.Count("griditems"), kRows);
}

TEST_F(BoundGrid, FailedAddShowsTheRecordsetsErrorAndKeepsThePage) {
    DataGrid& grid = *owner.grid;
    // Moves off the first row, so that a reload of the page, which would select item 1, can be
    // told from a page that was kept.
    PressKey(&grid, Qt::Key_Down);
    // The wrapper reports the named call as failed with this text, and the grid has to pass the
    // text on unchanged.
    counting.Fail("RecordsetAddRow", "RecordsetAddRow: Disk-Write error");
    EXPECT_FALSE(grid.AddRow());
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages.Last()->text, QStringLiteral("RecordsetAddRow: Disk-Write error"));
    EXPECT_EQ(messages.Last()->caption, QStringLiteral("Error adding a new record to the database"));
    EXPECT_EQ(owner.Current("itemno"), "2");
    EXPECT_EQ(FirstItemNo(), "1");
    EXPECT_FALSE(grid.IsModified());
}

TEST_F(BoundGrid, SetValueOfAColumnNotShownWritesTheFieldOnly) {
    DataGrid& grid = *owner.grid;
    auto& model = grid.Model();
    // A grid without the price column.
    model.Reset();
    // From here the Column values no longer fit the grid, as it has two columns; the test uses
    // field names instead.
    model.AddColumn({.name = "itemno",
                     .title = QStringLiteral("Item#"),
                     .width = 80,
                     .alignment = kAlignRight,
                     .kind = kGridNumber});
    model.AddColumn({.name = "itemname", .title = QStringLiteral("Name"), .width = 200});
    // Loads the page again so that its rows hold one cell for each of the two new columns.
    grid.Requery();
    // The field exists in the recordset but has no cell, so the value goes to the record and the
    // row still has two cells afterwards.
    ASSERT_TRUE(grid.SetValue("price", "7.25"));
    std::string price;
    ASSERT_TRUE(grid.GetValue("price", price));
    EXPECT_EQ(price, "7.25");
    EXPECT_EQ(Page().Rows().front().cells.size(), 2u);
    EXPECT_FALSE(grid.SetValue("nosuchcolumn", "1"));
    ASSERT_TRUE(grid.Save());
    ASSERT_TRUE(db.Reopen());
    EXPECT_EQ(db.Value("griditems", "itemno", "1", "price"), "7.25");
}

// Compares the stored text of a cell with the text shown. Item 1 has group 1 mod 5 = 1, month 1
// mod 12 + 1 = 2 and day 1 mod 28 + 1 = 2.
TEST_F(BoundGrid, LookupDateAndCheckBoxCellsAsShown) {
    DataGrid& grid = *owner.grid;
    GridModel& model = grid.Model();
    varnly::testing::SaveScreenshot(owner.grid, QStringLiteral("data_grid_bound"));
    EXPECT_EQ(model.ShownText(0, kGroup), "GROUP ONE");     // item 1: G1
    EXPECT_EQ(model.ShownText(0, kAdded), "02/02/2003");    // 20030202
    // A check box is drawn as a box, so there is no text to show for it.
    EXPECT_EQ(model.ShownText(0, kActive), "");
    EXPECT_EQ(owner.Cell(0, kGroup), "G1");                 // the stored value stays
    ASSERT_TRUE(grid.SetValue("groupcode", "G9"));          // no such group
    // A code that the lookup does not find is shown as it is stored.
    EXPECT_EQ(model.ShownText(0, kGroup), "G9");
    ASSERT_TRUE(grid.SetValue("added", "2003"));
    // Text that is not a full eight-digit date is shown unchanged.
    EXPECT_EQ(model.ShownText(0, kAdded), "2003");
    EXPECT_FALSE(model.Columns()[kAdded].editable);  // dates are never edited
}

}  // namespace
}  // namespace varnly::controls::testing
