// The selection dialog over a real table: picking a row's key, "New", and the
// failures it reports.

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "GridDatabase.h"
#include "WidgetDriver.h"
#include "controls/DataGrid.h"
#include "controls/SelectionDialog.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::controls::testing {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::WhenModalShown;

// Gives each test its own database and a message service that records boxes, so what a dialog
// reported can be read after exec() has returned.
class SelectionDialogTest : public ::testing::Test {
protected:
    // Active items of griditems, the group shown by name through a lookup.
    void SetUpItems(SelectionDialog& dialog) {
        dialog.SetTitle(QStringLiteral("Please select the item you wish to add"));
        dialog.SetTable("griditems");
        dialog.AddColumn(QStringLiteral("Item#"), "itemno", 80);
        dialog.AddColumn(QStringLiteral("Item Name"), "itemname", 200);
        // The column holds groupcode; the text shown is the groupname of the gridgroups row with
        // the same groupcode.
        dialog.AddLookupColumn(QStringLiteral("Group"), "groupcode", 150, "gridgroups",
                               "groupcode", "groupname");
        dialog.AddFilter("active", "=", "Y");
        dialog.SetKeyColumn("itemno");
    }

    // Shows `dialog` modally with `act` working it; returns exec()'s result.
    int Run(SelectionDialog& dialog, std::function<void(SelectionDialog*)> act) {
        // Has to be set up before exec(), which does not return until the dialog ends. For the
        // same reason `act` must close the dialog, or the test hangs.
        WhenModalShown([&](QWidget*) { act(&dialog); });
        return dialog.exec();
    }

    // How many recordsets of the connection are open now.
    int OpenRecordsets() {
        int open = 0;
        // Asks for ids 0 to 15 and adds 1 for each that answers 1. A recordset with a higher id
        // would not be counted.
        for (int id = 0; id < 16; ++id) open += db_.Connection().RecordsetIsConnected(id) == 1;
        return open;
    }

    GridDatabase db_{40};
    ui::ScriptedMessageService messages_;
    // Declared after messages_, so it is destroyed first and the service outlives its
    // installation.
    ui::ScopedMessageService scoped_{messages_};
};

TEST_F(SelectionDialogTest, EnterOrDoubleClickOrOkReturnsTheKeyOfTheChosenRow) {
    // Every third item is inactive, so the rows shown are items 1, 2, 4, 5, 7 ...
    struct Case {
        const char* how;
        std::function<void(SelectionDialog*)> choose;
        std::string key;
    };
    // The grid starts on its first row. Two steps down reach the third row, item 4, because item 3
    // is inactive; row index 3 is the fourth row, item 5.
    const std::vector<Case> cases = {
        {"Enter on the third row",
         [](SelectionDialog* d) {
             PressKey(d->Grid(), Qt::Key_Down);
             PressKey(d->Grid(), Qt::Key_Down);
             SaveScreenshot(d, "selection_dialog");
             PressKey(d->Grid(), Qt::Key_Return);
         },
         "4"},
        {"OK on the first row", [](SelectionDialog* d) { Click(d->OkButton()); }, "1"},
        {"double-click on the fourth row",
         [](SelectionDialog* d) {
             // The position comes from the grid's own layout, so the test does not rely on row
             // heights.
             const QRect row = d->Grid()->Layout().RowRect(3);
             DoubleClick(d->Grid(), QPoint(row.left() + 40, row.center().y()));
         },
         "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new dialog for each case, so no selection or key carries over from the one before.
        SelectionDialog dialog(db_.Connection());
        SetUpItems(dialog);
        std::string shownGroup;
        const int result = Run(dialog, [&](SelectionDialog* d) {
            // Read before the choice is made, since choosing ends the dialog and closes its
            // recordset.
            d->Grid()->GetValue("groupcode", shownGroup);
            c.choose(d);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.SelectedKey(), c.key);
        EXPECT_FALSE(dialog.NewPressed());
        EXPECT_EQ(shownGroup, "G1");  // the stored value, whatever the lookup shows
        // The dialog object still exists here, so the recordset was closed when the dialog ended
        // and not by its destructor.
        EXPECT_EQ(OpenRecordsets(), 0);
    }
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(SelectionDialogTest, TheLookupColumnShowsTheLookedUpName) {
    SelectionDialog dialog(db_.Connection());
    SetUpItems(dialog);
    QString cell;
    Run(dialog, [&](SelectionDialog* d) {
        // Loads the rows first, so that the model has a row 0 to show. Column 2 is Group, the
        // third one added.
        d->Grid()->Model().EnsureLoaded();
        cell = QString::fromStdString(d->Grid()->Model().ShownText(0, 2));
        Click(d->CancelButton());
    });
    EXPECT_EQ(cell, "GROUP ONE");
}

TEST_F(SelectionDialogTest, NewIsOfferedOnlyWhenAskedAndEndsWithOk) {
    {
        SelectionDialog dialog(db_.Connection());
        SetUpItems(dialog);
        // Starts as true, so the check below fails if the callback did not run or the button was
        // visible.
        bool visible = true;
        Run(dialog, [&](SelectionDialog* d) {
            visible = d->NewButton()->isVisible();
            Click(d->CancelButton());
        });
        EXPECT_FALSE(visible);
        EXPECT_FALSE(dialog.NewPressed());
    }
    SelectionDialog dialog(db_.Connection());
    SetUpItems(dialog);
    dialog.OfferNew(true);
    const int result = Run(dialog, [](SelectionDialog* d) {
        EXPECT_EQ(d->NewButton()->text(), "New");
        Click(d->NewButton());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dialog.NewPressed());
    // "New" is accepted just like a choice but leaves the key empty, so a caller has to ask
    // NewPressed before using the key.
    EXPECT_EQ(dialog.SelectedKey(), "");
    EXPECT_EQ(OpenRecordsets(), 0);
}

TEST_F(SelectionDialogTest, CancelEndsWithNothingChosenAndTheRecordsetClosed) {
    SelectionDialog dialog(db_.Connection());
    SetUpItems(dialog);
    const int result = Run(dialog, [this](SelectionDialog* d) {
        // One open recordset here gives the 0 at the end its meaning: ending the dialog closed it.
        EXPECT_EQ(OpenRecordsets(), 1);
        // Moves to another row first, to show that moving alone does not set the key.
        PressKey(d->Grid(), Qt::Key_Down);
        PressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.SelectedKey(), "");
    EXPECT_EQ(OpenRecordsets(), 0);
}

TEST_F(SelectionDialogTest, AFailedOpenShowsTheEngineTextAndOkThenSaysNotConnected) {
    SelectionDialog dialog(db_.Connection());
    dialog.SetTitle(QStringLiteral("Please select a customer"));
    // There is no such table, so opening fails and gives the first box; the click on OK gives the
    // second.
    dialog.SetTable("nosuchtable");
    dialog.AddColumn(QStringLiteral("Customer#"), "identitycustomerno");
    dialog.SetKeyColumn("identitycustomerno");
    const int result = Run(dialog, [](SelectionDialog* d) {
        // Without an open recordset OK reports and leaves the dialog up, so Cancel has to end it.
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible());
        Click(d->CancelButton());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Database Error");
    // The wording is the engine's own, so the test asks only that there is some.
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(boxes[1].text, "Not connected to the database");
    EXPECT_EQ(boxes[1].caption, "Error");
    // The recordset that could not be opened was ended too: its id is free.
    int next = 0;
    // Getting id 1 shows that the dialog gave it back; had it been kept, the new recordset would
    // have another id.
    ASSERT_EQ(db_.Connection().CreateRecordset(next), 1);
    EXPECT_EQ(next, 1);
    db_.Connection().RecordsetClose(next);
}

TEST_F(SelectionDialogTest, OkOnAnEmptyListCannotDetermineTheSelectionAndStaysOpen) {
    SelectionDialog dialog(db_.Connection());
    SetUpItems(dialog);
    // Comes on top of the filter for active items. No row passes both, so the grid is empty
    // although the open succeeded.
    dialog.AddFilter("itemname", "=", "NO SUCH NAME");
    // Starts as false, so a callback that did not run fails the test.
    bool stayedOpen = false;
    const int result = Run(dialog, [&](SelectionDialog* d) {
        Click(d->OkButton());
        stayedOpen = d->isVisible();
        Click(d->CancelButton());
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, QDialog::Rejected);
    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot determine selection");
    EXPECT_EQ(boxes[0].caption, "Error");
}

}  // namespace
}  // namespace varnly::controls::testing
