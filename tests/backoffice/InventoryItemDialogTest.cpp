// The inventory item dialog through AddInventoryItem and on its own: its
// checks and messages, its lists, and the categories, departments and tax
// groups added from it.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "BackOfficeWidgetTest.h"
#include "backoffice/AddInventoryItem.h"
#include "backoffice/DepartmentDialog.h"
#include "backoffice/InventoryItemDialog.h"
#include "backoffice/TaxGroupDialog.h"
#include "backoffice/TaxItemDialog.h"
#include "controls/DataGrid.h"
#include "controls/EntryField.h"
#include "controls/PictureBox.h"

namespace varnly::backoffice {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

// Tests the item dialog in two ways: through AddInventoryItem, which opens it, waits for the user
// and stores the result, and by building it directly on an ItemRecord. In the first way the answer
// is registered before the call and runs inside it, while the database is checked after it
// returns. In the second the test reads the fields and calls the add methods itself. Categories,
// departments and tax groups added from the dialog are stored at once, without the item being
// saved, and become the current choice in their lists.
class InventoryItemDialogTest : public testing::BackOfficeWidgetTest {
protected:
    void SetUp() override {
        BackOfficeWidgetTest::SetUp();
        AddReferenceRows();
    }
    std::string Item(const std::string& number, const std::string& column) {
        return Value("inventory", "identityitemno", number, column);
    }
};

TEST_F(InventoryItemDialogTest, NewProductIsCheckedThenStoredWithItsNumber) {
    // Another item already holds the scan code the new product arrives with. Its number 7 was not
    // drawn from the key, so the new item still gets 1.
    AddRow("inventory", {{"identityitemno", "7"}, {"itemdescription", "NUT"}, {"scancode", "777"}});
    Answer<InventoryItemDialog>([this](InventoryItemDialog* d) {
        // The first fields are filled from the arguments of the AddInventoryItem call below.
        EXPECT_EQ(d->SkuField()->text(), "777");
        EXPECT_EQ(d->NameField()->text(), "WIDGET");
        EXPECT_EQ(d->UnitPriceField()->GetText(), "3.50");
        EXPECT_TRUE(d->ActiveBox()->isChecked());
        EXPECT_FALSE(d->GroupedItemBox()->isChecked());
        EXPECT_FALSE(d->CommissionRateField()->isEnabled());
        // No category is chosen beforehand, so the user has to pick one before OK is accepted.
        EXPECT_EQ(d->CategoryList()->currentIndex(), -1);

        // OK stops at the first failing check: the SKU, then the category, the department and the
        // tax group. Each refusal leaves the dialog open with the entries kept, so the test
        // corrects one thing at a time.
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(), "Another inventory item has the same SKU. Please enter another SKU.")
            << "a new item's pre-filled SKU is checked too";
        EXPECT_EQ(LastCaption(), "Duplicate Scan Code");
        d->SkuField()->setText("888");
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(), "Please select a category");
        Choose(d->CategoryList(), "TOOLS");
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(), "Please select a department");
        Choose(d->DepartmentList(), "HARDWARE");
        Click(d->OkButton());
        EXPECT_EQ(LastMessage(), "Please select a Tax Group");
        EXPECT_EQ(LastCaption(), "Error");
        EXPECT_TRUE(d->isVisible());
        Choose(d->TaxGroupList(), "STATE");
        TypeText(d->InitialInventoryField(), "12");
        // The commission fields can be used only while this box is ticked, so it has to be clicked
        // before the rate is typed.
        d->CommissionableBox()->click();
        EXPECT_TRUE(d->CommissionRateField()->isEnabled());
        TypeText(d->CommissionRateField(), "5");
        Choose(d->CommissionTypeList(), "By Amount");
        SaveScreenshot(d, "inventory_item_dialog");
    });
    // The lambda above runs during this call, which returns the number of the stored item once the
    // dialog is accepted.
    const std::optional<std::string> number =
        AddInventoryItem(context_, "777", "WIDGET", "3.50");
    ASSERT_EQ(number, "1");
    // The code the user entered is stored, not the 777 passed in.
    EXPECT_EQ(Item("1", "scancode"), "888");
    EXPECT_EQ(Item("1", "itemdescription"), "WIDGET");
    EXPECT_EQ(Item("1", "unitprice"), "3.50");
    EXPECT_EQ(Item("1", "identitycategoryno"), "1");
    EXPECT_EQ(Item("1", "identitydeptno"), "1");
    EXPECT_EQ(Item("1", "identitysalestaxno"), "1");
    EXPECT_EQ(Item("1", "initialinventory"), "12");
    // The 12 typed as initial stock also becomes the current stock, and nothing counts as ordered
    // yet.
    EXPECT_EQ(Item("1", "currentinventory"), "12");
    EXPECT_EQ(Item("1", "orderedinventory"), "0");
    EXPECT_EQ(Item("1", "commissionable"), "Y");
    // The list text is stored as one letter: A for "By Amount" and, as a later test shows, P for
    // "By Percent".
    EXPECT_EQ(Item("1", "commissiontype"), "A");
    EXPECT_EQ(Item("1", "picturefilename"), "item1.jpg");
    EXPECT_EQ(Item("1", "active"), "Y");
    // Exactly the four refusals above. The final, accepted OK raised no further message.
    EXPECT_EQ(messages_.MessageBoxes().size(), 4u);
}

TEST_F(InventoryItemDialogTest, CancelStoresNothing) {
    // The second argument makes the helper cancel the dialog; nothing is filled in, and no check
    // gets in the way of leaving.
    Answer<InventoryItemDialog>([](InventoryItemDialog*) {}, true);
    EXPECT_EQ(AddInventoryItem(context_, "1", "X", "1.00"), std::nullopt);
    EXPECT_EQ(RowCount("inventory"), 0);
}

TEST_F(InventoryItemDialogTest, OpensOnAnItemsChoicesAndCommissionTerms) {
    AddRow("department", {{"identitydeptno", "2"}, {"deptdescription", "PAINT"}, {"active", "Y"}});
    // This inactive department and the bank category below exist only to be left out of the lists.
    AddRow("department", {{"identitydeptno", "3"}, {"deptdescription", "CLOSED"}, {"active", "N"}});
    AddRow("categories", {{"identitycategoryno", "2"}, {"categorytype", "BANK"}, {"categoryname", "RENT"}});
    ItemRecord item;
    item.item_number = "5";
    // The record has the untidy shape stored rows can have: blanks around the name, a leading zero
    // in the tax group and a lower-case flag. The dialog has to cope with all three.
    item.name = "  BRUSH  ";
    item.department = "2";
    item.category = "1";
    item.tax_group = "01";
    item.commissionable = "y";
    item.commission_type = "P";
    item.picture_file = "item5.jpg";
    InventoryItemDialog dialog(connection_, "c:\\varnly\\images", item);
    EXPECT_EQ(dialog.NameField()->text(), "BRUSH");
    EXPECT_EQ(dialog.DepartmentList()->count(), 2) << "active departments only";
    EXPECT_EQ(dialog.DepartmentList()->currentText(), "PAINT");
    EXPECT_EQ(dialog.CategoryList()->count(), 1) << "stock categories only";
    EXPECT_EQ(dialog.TaxGroupList()->currentText(), "STATE") << "01 is tax group 1";
    // The lower-case "y" counts as yes, so the commission fields are enabled.
    EXPECT_TRUE(dialog.CommissionRateField()->isEnabled());
    EXPECT_EQ(dialog.CommissionTypeList()->currentText(), "By Percent");
    EXPECT_TRUE(dialog.Picture()->HasPicturePath());
    // The folder was given with backslashes but the path comes back with forward slashes. Only the
    // end is compared, leaving the front of the path open.
    EXPECT_TRUE(dialog.Picture()->PicturePath().endsWith("/varnly/images/item5.jpg"));
    dialog.CommissionableBox()->click();
    EXPECT_FALSE(dialog.CommissionTypeList()->isEnabled());
    // Item() reflects the current state of the controls, so the cleared box already shows as "N"
    // without OK being pressed.
    EXPECT_EQ(dialog.Item().commissionable, "N");
    // The number has no entry made here and is carried through unchanged, so the caller still
    // knows which item was edited.
    EXPECT_EQ(dialog.Item().item_number, "5");
}

TEST_F(InventoryItemDialogTest, CategoryDepartmentAndTaxGroupAreAddedAndChosen) {
    ItemRecord item;
    InventoryItemDialog dialog(connection_, "c:\\varnly\\images", item);

    // Two typed answers are queued and used in order: "tools" for the first AddCategory call,
    // where it clashes with TOOLS, and "PAINT" for the second.
    messages_.Type("tools").Type("PAINT");
    dialog.AddCategory();
    EXPECT_EQ(LastMessage(), "Category already exists!");
    dialog.AddCategory();
    EXPECT_EQ(dialog.CategoryList()->currentText(), "PAINT");
    // A category added from this dialog is given the stock type, which is why it appears in the
    // list at all.
    EXPECT_EQ(Value("categories", "categoryname", "PAINT", "categorytype"), "STOCK");

    Answer<DepartmentDialog>([](DepartmentDialog* d) {
        // OK is tried with the name still empty. The dialog has to stay open, or the typing that
        // follows would have no field to go to.
        Click(d->OkButton());
        EXPECT_EQ(d->isVisible(), true) << "an empty name is refused";
        TypeText(d->NameField(), "GARDEN");
        d->ActiveBox()->click();  // cleared: a department added here is active all the same
    });
    dialog.AddDepartment();
    EXPECT_EQ(dialog.DepartmentList()->currentText(), "GARDEN");
    EXPECT_EQ(Value("department", "deptdescription", "GARDEN", "active"), "Y");

    Answer<TaxGroupDialog>([](TaxGroupDialog* d) {
        TypeText(d->NameField(), "COUNTY");
        for (const char* percent : {"6.25", "1.25"}) {
            Answer<TaxItemDialog>([percent](TaxItemDialog* t) {
                TypeText(t->NameField(), "TAX");
                TypeText(t->PercentField(), percent);
            });
            Click(d->AddButton());
        }
        // 6.25 + 1.25 = 7.50, summed before the group itself is accepted.
        EXPECT_EQ(d->PercentField()->text(), "7.50");
    });
    dialog.AddTaxGroup();
    EXPECT_EQ(dialog.TaxGroupList()->currentText(), "COUNTY");
    EXPECT_EQ(Value("taxgroup", "groupname", "COUNTY", "percent"), "7.50");
    EXPECT_EQ(Value("taxgroup", "groupname", "COUNTY", "identitysalestaxno"), "1")
        << "the key's first number";
    EXPECT_EQ(RowCount("taxitem"), 2);
}

}  // namespace
}  // namespace varnly::backoffice
