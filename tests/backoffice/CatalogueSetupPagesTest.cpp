// The Sales Taxes and Inventory pages of System Setup with their dialogs, and
// the Rebuild Inventory command, driven as a user would and checked in the
// database.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "BackOfficeWidgetTest.h"
#include "backoffice/GroupItemsDialog.h"
#include "backoffice/InventoryItemDialog.h"
#include "backoffice/ItemSetupPage.h"
#include "backoffice/ItemVendorsDialog.h"
#include "backoffice/PriceAdjustmentsDialog.h"
#include "backoffice/TaxGroupDialog.h"
#include "backoffice/TaxGroupsPage.h"
#include "backoffice/TaxItemDialog.h"
#include "controls/DataGrid.h"
#include "controls/EntryField.h"
#include "controls/SelectionDialog.h"

namespace varnly::backoffice {
namespace {

using shell::SetupPageId;
using varnly::testing::Click;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;

// Drives the setup pages and their dialogs through simulated clicks and typing, then reads the
// database tables to check what was stored. A dialog is handled by registering its answer first,
// with Answer, WhenModalShown or Select, and then making the click that opens it; the lambda runs
// while that dialog is open, so checks written after the click see its finished result. Replies to
// message boxes are set the same way, ahead of the question, through messages_.Press. The
// reference rows added in SetUp supply the category, department and tax group that the dialogs
// choose from.
class CatalogueSetupPagesTest : public testing::BackOfficeWidgetTest {
protected:
    void SetUp() override {
        BackOfficeWidgetTest::SetUp();
        AddReferenceRows();
    }
    // Looks an inventory row up by its item number and returns one column as text, so the tests
    // compare stored strings: a price is "9.99", not a number.
    std::string Item(const std::string& number, const std::string& column) {
        return Value("inventory", "identityitemno", number, column);
    }
    // Initial stock is fixed at 10 and current stock at 7. Keeping them apart lets the rebuild
    // test tell a recomputed figure from an untouched one.
    void AddItem(const char* number, const char* name, const char* price, const char* group = "N",
                 const char* department = "1") {
        AddRow("inventory", {{"identityitemno", number}, {"itemdescription", name},
                             {"unitprice", price}, {"groupitem", group},
                             {"identitydeptno", department}, {"identitycategoryno", "1"},
                             {"identitysalestaxno", "1"}, {"initialinventory", "10"},
                             {"currentinventory", "7"}, {"active", "Y"}});
    }
    // Answers the next selection dialog by choosing the row whose `column`
    // holds `value`; checks first that it lists `rows` rows.
    static void Select(const std::string& column, const std::string& value, int rows) {
        // The values are captured by copy because the lambda runs later, when the dialog appears,
        // after Select has already returned.
        WhenModalShown([column, value, rows](QWidget* modal) {
            auto* selection = qobject_cast<controls::SelectionDialog*>(modal);
            ASSERT_NE(selection, nullptr);
            // Starting at -1 keeps a count that was never filled in from passing as an empty list.
            int count = -1;
            selection->Grid()->GetRowCount(count);
            EXPECT_EQ(count, rows);
            // The row has to be found and made current before OK, since OK takes the current row
            // as the choice.
            ASSERT_TRUE(selection->Grid()->FindRow(column, value, true));
            Click(selection->OkButton());
        });
    }
};

TEST_F(CatalogueSetupPagesTest, TaxGroupsAreAddedEditedAndDeletedWithTheirItems) {
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<TaxGroupsPage>(setup, SetupPageId::kSalesTaxes);
    ASSERT_NE(page, nullptr);

    // The lambda does not press OK at its end. The helper closes the dialog afterwards, accepting
    // it here and cancelling it when its second argument is true, as in the third dialog of this
    // test.
    Answer<TaxGroupDialog>([this](TaxGroupDialog* d) {
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible()) << "a name is needed";
        TypeText(d->NameField(), "COUNTY");
        for (const char* percent : {"6.25", "1.25", "3"}) {
            // One answer is needed for each press of Add, so it is registered inside the loop,
            // just before the click that opens the tax item dialog.
            Answer<TaxItemDialog>([percent](TaxItemDialog* t) {
                TypeText(t->NameField(), "TAX");
                TypeText(t->PercentField(), percent);
                SaveScreenshot(t, "tax_item_dialog");
            });
            Click(d->AddButton());
        }
        // 6.25 + 1.25 + 3 = 10.50. The total follows each added item while the dialog is still
        // open.
        EXPECT_EQ(d->PercentField()->text(), "10.50");
        // The percent was typed as "3" but is looked up as "3.00", because the grid holds percents
        // with two decimals.
        ASSERT_TRUE(d->Grid()->FindRow("percent", "3.00", true));
        // The reply must be waiting before Delete is clicked, since the question comes up during
        // the click.
        messages_.Press(ui::MessageAnswer::Yes);
        Click(d->DeleteButton());
        EXPECT_EQ(d->PercentField()->text(), "7.50");
        SaveScreenshot(d, "tax_group_dialog");
    });
    Click(page->AddButton());
    // The first box is read by position because the delete question came after it, so the last
    // message is no longer the one about the name.
    EXPECT_EQ(messages_.MessageBoxes().at(0).text, "Please enter a valid name for this tax group");
    EXPECT_EQ(messages_.MessageBoxes().at(0).caption, "Missing information");
    EXPECT_EQ(Value("taxgroup", "groupname", "COUNTY", "percent"), "7.50");
    // Three items were added and one deleted before the group was accepted, which leaves two rows.
    EXPECT_EQ(RowCount("taxitem"), 2);
    SaveScreenshot(&setup, "system_setup_sales_taxes");

    ASSERT_TRUE(page->Grid()->FindRow("groupname", "COUNTY", true));
    Answer<TaxGroupDialog>([](TaxGroupDialog* d) {
        EXPECT_EQ(d->NameField()->text(), "COUNTY");
        EXPECT_EQ(d->PercentField()->text(), "7.50");
        ASSERT_TRUE(d->Grid()->FindRow("percent", "6.25", true));
        Answer<TaxItemDialog>([](TaxItemDialog* t) {
            EXPECT_EQ(t->PercentField()->GetText(), "6.25");
            // SetText replaces the whole field, so the old 6.25 does not remain in front of the
            // new value.
            t->PercentField()->SetText("5.00");
        });
        Click(d->ModifyButton());
        // 5.00 + 1.25 = 6.25. This is the new total of the group and only happens to equal the
        // percent the edited item had before.
        EXPECT_EQ(d->PercentField()->text(), "6.25");
    });
    // Activating a row opens the same dialog as the Edit button does below, so both ways into
    // editing are covered.
    emit page->Grid()->activated(page->Grid()->CurrentRow());
    EXPECT_EQ(Value("taxgroup", "groupname", "COUNTY", "percent"), "6.25");

    // Cancel discards the items added in the dialog.
    Answer<TaxGroupDialog>(
        [](TaxGroupDialog* d) {
            Answer<TaxItemDialog>([](TaxItemDialog* t) { TypeText(t->PercentField(), "1"); });
            Click(d->AddButton());
        },
        true);
    // The dialog opened here is cancelled. The count after it must still be the two rows stored
    // earlier, not three.
    Click(page->EditButton());
    EXPECT_EQ(RowCount("taxitem"), 2);

    messages_.Press(ui::MessageAnswer::Yes);
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "Are you sure you wish to delete the selected row?");
    // "<missing>" is what Value returns when no row matches, so this shows that the group itself
    // is gone.
    EXPECT_EQ(Value("taxgroup", "groupname", "COUNTY", "percent"), "<missing>");
    EXPECT_EQ(RowCount("taxitem"), 0) << "its tax items go with it";
    // The row left over is the tax group from the reference rows. The delete took only the
    // selected group.
    EXPECT_EQ(RowCount("taxgroup"), 1);
}

TEST_F(CatalogueSetupPagesTest, ItemsAreAddedAndEditedThroughTheItemDialog) {
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<ItemSetupPage>(setup, SetupPageId::kInventory);
    ASSERT_NE(page, nullptr);

    Answer<InventoryItemDialog>([](InventoryItemDialog* d) {
        EXPECT_TRUE(d->ActiveBox()->isChecked());
        TypeText(d->SkuField(), "100");
        TypeText(d->NameField(), "HAMMER");
        Choose(d->CategoryList(), "TOOLS");
        Choose(d->DepartmentList(), "HARDWARE");
        Choose(d->TaxGroupList(), "STATE");
        TypeText(d->UnitPriceField(), "9.99");
        TypeText(d->InitialInventoryField(), "10");
    });
    Click(page->AddButton());
    EXPECT_EQ(Item("1", "itemdescription"), "HAMMER");
    EXPECT_EQ(Item("1", "unitprice"), "9.99");
    // The current stock was never typed: a new item starts with its initial stock, here 10.
    EXPECT_EQ(Item("1", "currentinventory"), "10");
    // The picture name is built from the number the item was given, so it can only be known once
    // that number has been drawn.
    EXPECT_EQ(Item("1", "picturefilename"), "item1.jpg");
    SaveScreenshot(&setup, "system_setup_inventory");

    {
        // Sets the stock to 7 directly in the table, as if three pieces had gone since the item
        // was added. The block ends the recordset's life before the page reads the table again.
        model::ScopedRecordset items(connection_);
        ASSERT_TRUE(items.Filter("identityitemno", "=", "1"));
        ASSERT_TRUE(items.Open("inventory"));
        ASSERT_TRUE(items.MoveFirst());
        ASSERT_TRUE(items.Set("currentinventory", "7"));
        ASSERT_TRUE(items.Update());
    }
    // The grid does not know about a change made behind its back, so it is read again and the row
    // looked up afresh before editing.
    page->Grid()->Requery();
    ASSERT_TRUE(page->Grid()->FindRow("itemdescription", "HAMMER", true));
    Answer<InventoryItemDialog>([](InventoryItemDialog* d) {
        EXPECT_EQ(d->SkuField()->text(), "100");
        EXPECT_EQ(d->InitialInventoryField()->GetText(), "10");
        d->InitialInventoryField()->SetText("15");
    });
    emit page->Grid()->activated(page->Grid()->CurrentRow());
    EXPECT_EQ(Item("1", "initialinventory"), "15");
    // Changing the initial stock moves the current stock by the same difference. Copying the new
    // 15 over it would lose the three pieces already gone.
    EXPECT_EQ(Item("1", "currentinventory"), "12") << "7 + (15 - 10)";
    EXPECT_EQ(RowCount("inventory"), 1);
}

TEST_F(CatalogueSetupPagesTest, GroupItemGetsComponentsThatAreNotGroupsThemselves) {
    AddItem("1", "HAMMER", "9.99");
    AddItem("2", "NAILS", "2.00");
    // A second group item, so that the selection list below has something to leave out besides the
    // kit being edited.
    AddItem("3", "OTHER KIT", "5.00", "Y");
    AddItem("4", "TOOL KIT", "15.00", "Y");
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<ItemSetupPage>(setup, SetupPageId::kInventory);
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(page->Grid()->FindRow("itemdescription", "HAMMER", true));
    Click(page->GroupItemsButton());
    EXPECT_EQ(LastMessage(), "Selected item is not a group item.");
    EXPECT_EQ(LastCaption(), "Warning");

    ASSERT_TRUE(page->Grid()->FindRow("itemdescription", "TOOL KIT", true));
    // WhenModalShown is used here instead of Answer because this dialog is left through its Close
    // button, which the lambda presses itself.
    WhenModalShown([](QWidget* modal) {
        auto* d = qobject_cast<GroupItemsDialog*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->NameField()->text(), "TOOL KIT");
        for (const char* component : {"HAMMER", "NAILS"}) {
            // The count stays 2 on the second round as well: a component that has already been
            // added is still offered.
            Select("itemdescription", component, 2);  // the group items are not offered
            Click(d->AddButton());
        }
        // The quantity is typed into the grid's quantity column.
        d->Grid()->setFocus();
        // Tab brings the cursor to the quantity column of the current row, which is the one added
        // last. The 3 therefore belongs to NAILS, item 2, as checked below.
        PressKey(d->Grid(), Qt::Key_Tab);
        TypeText(d->Grid(), "3");
        SaveScreenshot(d, "group_items_dialog");
        Click(d->CloseButton());
    });
    // The save question comes up when the dialog is closed, which happens inside the next click,
    // so Yes has to be set beforehand.
    messages_.Press(ui::MessageAnswer::Yes);
    Click(page->GroupItemsButton());
    EXPECT_EQ(LastMessage(), "Save changes?");
    model::ScopedRecordset components(connection_);
    // Limits the count to the components of item 4, the kit that was open.
    ASSERT_TRUE(components.Filter("identitygroupno", "=", "4"));
    ASSERT_TRUE(components.Open("inventory_groups"));
    int count = 0;
    connection_.RecordsetGetRowCount(components.Id(), count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Value("inventory_groups", "identityitemno", "2", "quantity"), "3");
    EXPECT_EQ(Value("inventory_groups", "identityitemno", "2", "identitygroupno"), "4");
    EXPECT_EQ(Value("inventory_groups", "identityitemno", "1", "identitygroupno"), "4");
}

TEST_F(CatalogueSetupPagesTest, ItemVendorsAreStoredOnlyWhenTheUserSaysSo) {
    AddItem("1", "HAMMER", "9.99");
    AddRow("suppliers", {{"identitysupplierno", "5"}, {"suppliername", "ACME"}, {"active", "Y"}});
    // An inactive vendor, there only to show that the selection list leaves it out.
    AddRow("suppliers", {{"identitysupplierno", "6"}, {"suppliername", "GONE"}, {"active", "N"}});
    shell::SystemSetupDialog setup(context_);
    auto* page = Open<ItemSetupPage>(setup, SetupPageId::kInventory);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Grid()->FindRow("itemdescription", "HAMMER", true));
    // No comes first on purpose. If it stored anything, its own count of 0 would fail, and the
    // later count of 1 would not prove that Yes stored exactly one row.
    for (const auto answer : {ui::MessageAnswer::No, ui::MessageAnswer::Yes}) {
        WhenModalShown([](QWidget* modal) {
            auto* d = qobject_cast<ItemVendorsDialog*>(modal);
            ASSERT_NE(d, nullptr);
            Select("suppliername", "ACME", 1);  // active vendors only
            Click(d->AddButton());
            SaveScreenshot(d, "item_vendors_dialog");
            Click(d->CloseButton());
        });
        messages_.Press(answer);
        Click(page->VendorsButton());
        EXPECT_EQ(RowCount("item_suppliers"), answer == ui::MessageAnswer::Yes ? 1 : 0);
    }
    EXPECT_EQ(Value("item_suppliers", "identityitemno", "1", "identitysupplierno"), "5");
    // The user is never asked about this column; a newly linked vendor starts as not discontinued.
    EXPECT_EQ(Value("item_suppliers", "identityitemno", "1", "discontinued"), "N");
}

TEST_F(CatalogueSetupPagesTest, PriceAdjustmentChangesTheChosenDepartmentsItems) {
    AddRow("department", {{"identitydeptno", "2"}, {"deptdescription", "PAINT"}, {"active", "Y"}});
    AddItem("1", "HAMMER", "9.99");
    // BRUSH is in department 2, outside the adjusted one, so its price shows whether the choice of
    // department is respected.
    AddItem("2", "BRUSH", "4.00", "N", "2");
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<ItemSetupPage>(setup, SetupPageId::kInventory);
    ASSERT_NE(page, nullptr);

    Answer<PriceAdjustmentsDialog>([this](PriceAdjustmentsDialog* d) {
        // The dialog opens with the department list disabled; it becomes usable only once the
        // department choice is clicked.
        EXPECT_FALSE(d->DepartmentList()->isEnabled());
        EXPECT_EQ(d->IncreaseLabel()->text(), "Price Increase% :");
        d->DepartmentChoice()->click();
        EXPECT_TRUE(d->DepartmentList()->isEnabled());
        // Clears the selection to reach the message about a missing department.
        d->DepartmentList()->setCurrentIndex(-1);
        // The checks run in a fixed order: first the department, then that an amount was entered,
        // then that only one was. Each refusal keeps the dialog open, so the next step can correct
        // one thing and try again.
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(),
                  "Please select the department whose items price you wish to adjust");
        Choose(d->DepartmentList(), "HARDWARE");
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(), "You must enter either an increase amount, or a decrease amount.");
        TypeText(d->IncreaseField(), "10");
        TypeText(d->DecreaseField(), "5");
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(),
                  "Please enter either an increase amount, or a decrease amount, but not both.");
        EXPECT_EQ(LastCaption(), ui::kApplicationTitle.toStdString());
        // With the decrease emptied only the 10 percent increase is left, and the dialog can be
        // accepted when the helper closes it.
        d->DecreaseField()->SetText("");
        messages_.Press(ui::MessageAnswer::Yes);
        SaveScreenshot(d, "price_adjustments_dialog");
    });
    Click(page->PricesButton());
    EXPECT_EQ(LastMessage(), "Are you sure you wish to adjust the prices?");
    EXPECT_EQ(LastCaption(), "Confirm Change");
    // 9.99 x 1.10 = 10.989, which is stored rounded to 10.99.
    EXPECT_EQ(Item("1", "unitprice"), "10.99");
    EXPECT_EQ(Item("2", "unitprice"), "4.00");

    Answer<PriceAdjustmentsDialog>([this](PriceAdjustmentsDialog* d) {
        d->AllItemsChoice()->click();
        // Switching from percent to amount also changes the labels from % to $.
        d->ByAmountChoice()->click();
        EXPECT_EQ(d->DecreaseLabel()->text(), "Price Decrease$:");
        TypeText(d->DecreaseField(), "5");
        messages_.Press(ui::MessageAnswer::No);
    });
    Click(page->PricesButton());
    EXPECT_EQ(Item("2", "unitprice"), "4.00") << "No cancels the whole adjustment";
}

TEST_F(CatalogueSetupPagesTest, RebuildInventoryAsksFirstAndSaysWhenDone) {
    AddItem("1", "HAMMER", "9.99");  // initial 10, current 7, no history
    // The command is looked up by its id and called directly, so this test needs no setup window.
    const auto* rebuild = shell::Screens().FindCommand(shell::CommandId::RebuildInventory);
    ASSERT_NE(rebuild, nullptr);
    messages_.Press(ui::MessageAnswer::No);
    (*rebuild)(context_, nullptr);
    EXPECT_EQ(LastMessage(), "All users must be logged off the software before proceeding. Proceed?");
    EXPECT_EQ(LastCaption(), "Continue with rebuilding the inventory?");
    // After No the stock must still be the 7 it started with.
    EXPECT_EQ(Item("1", "currentinventory"), "7");
    messages_.Press(ui::MessageAnswer::Yes);
    (*rebuild)(context_, nullptr);
    EXPECT_EQ(LastMessage(), "All items have been rebuilt successfully");
    EXPECT_EQ(LastCaption(), "Done!");
    // With no history the stock goes back to the initial 10; the 7 is not used as a starting
    // point.
    EXPECT_EQ(Item("1", "currentinventory"), "10");

    // A rebuild that could not read the items does not claim success.
    connection_.Disconnect();
    // The question is asked before the items are read, so it still needs its Yes even though the
    // connection is closed.
    messages_.Press(ui::MessageAnswer::Yes);
    (*rebuild)(context_, nullptr);
    EXPECT_EQ(LastMessage(), "The inventory could not be opened; no item was rebuilt.");
    EXPECT_EQ(LastCaption(), "Error");
}

}  // namespace
}  // namespace varnly::backoffice
