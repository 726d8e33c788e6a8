// The Departments, Categories Setup and Vendors pages of System Setup, driven
// through their buttons and dialogs, checked in the database.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "BackOfficeWidgetTest.h"
#include "backoffice/CategoriesPage.h"
#include "backoffice/DepartmentDialog.h"
#include "backoffice/DepartmentsPage.h"
#include "backoffice/VendorInformationDialog.h"
#include "backoffice/VendorsPage.h"
#include "controls/DataGrid.h"
#include "controls/EntryField.h"

namespace varnly::backoffice {
namespace {

using shell::SetupPageId;
using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

// Gives the page tests shorthand lookups into the database. Each takes the row's number as text
// and reads one column; a row that does not exist reads as "<missing>", which is how the deletion
// checks tell that a row has gone.
class ReferenceListPagesTest : public testing::BackOfficeWidgetTest {
protected:
    std::string Department(const std::string& number, const std::string& column) {
        return Value("department", "identitydeptno", number, column);
    }
    std::string Vendor(const std::string& number, const std::string& column) {
        return Value("suppliers", "identitysupplierno", number, column);
    }
};

TEST_F(ReferenceListPagesTest, DepartmentsAreAddedEditedAndDeletedUnlessInUse) {
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<DepartmentsPage>(setup, SetupPageId::kDepartments);
    ASSERT_NE(page, nullptr);

    // The handler is set before the click because the dialog opens and closes within that click,
    // and the row is checked straight after it. It has no OK click of its own, so the dialog is
    // accepted once the handler returns.
    Answer<DepartmentDialog>([](DepartmentDialog* d) {
        EXPECT_TRUE(d->ActiveBox()->isChecked());
        TypeText(d->NameField(), "HARDWARE");
        TypeText(d->ManagerField(), "ANN");
        TypeText(d->LocationField(), "AISLE 3");
        TypeText(d->NoteField(), "TOOLS AND NAILS");
        // The box starts checked, so this click clears it. The row must still say "Y" below:
        // adding ignores the box, while editing obeys it.
        d->ActiveBox()->click();
        SaveScreenshot(d, "department_dialog");
    });
    Click(page->AddButton());
    EXPECT_EQ(Department("1", "deptdescription"), "HARDWARE");
    EXPECT_EQ(Department("1", "active"), "Y") << "a new department is always active";
    EXPECT_EQ(Department("1", "location"), "AISLE 3");
    EXPECT_EQ(Department("1", "description"), "TOOLS AND NAILS");

    // The grid's own request for a new row must lead to the same dialog as the Add button, and the
    // next department gets number 2.
    Answer<DepartmentDialog>([](DepartmentDialog* d) { TypeText(d->NameField(), "PAINT"); });
    emit page->Grid()->newRowRequested();
    EXPECT_EQ(Department("2", "deptdescription"), "PAINT");
    SaveScreenshot(&setup, "system_setup_departments");

    // Moves the grid's current row to HARDWARE, since the activation below edits whichever row is
    // current.
    ASSERT_TRUE(page->Grid()->FindRow("deptdescription", "HARDWARE", true));
    Answer<DepartmentDialog>([this](DepartmentDialog* d) {
        EXPECT_EQ(d->NameField()->text(), "HARDWARE");
        EXPECT_EQ(d->ManagerField()->text(), "ANN");
        // A blank name must be refused with the dialog still open, so that the same handler can go
        // on to correct it.
        d->NameField()->clear();
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(LastMessage(), "Please enter a department name");
        EXPECT_EQ(LastCaption(), ui::kApplicationTitle.toStdString());

        // The test driver types Latin-1 characters only: set the name directly.
        d->NameField()->setText(QStringLiteral("ŁÓDŹ"));
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible()) << "an unstorable character keeps the dialog open";
        // The message names Ł, the first character of the text, although Ź lies outside Latin-1 as
        // well.
        EXPECT_EQ(LastMessage(), "The character \"Ł\" cannot be stored in the database.");
        EXPECT_EQ(LastCaption(), "Invalid Character");

        // The refused name is removed first so that the stored one is TOOLS alone.
        d->NameField()->clear();
        TypeText(d->NameField(), "TOOLS");
        // The department was stored as "Y", so the box is checked when the dialog opens and one
        // click makes it "N".
        d->ActiveBox()->click();
    });
    emit page->Grid()->activated(page->Grid()->CurrentRow());
    EXPECT_EQ(Department("1", "deptdescription"), "TOOLS");
    EXPECT_EQ(Department("1", "active"), "N") << "an edit can make it inactive";

    // Three items pointing at department 1 give the count and the plural wording in the refusal;
    // the categories test covers the singular.
    for (const char* number : {"1", "2", "3"}) {
        AddRow("inventory", {{"identityitemno", number},
                             {"itemdescription", std::string("ITEM ") + number},
                             {"identitydeptno", "1"}});
    }
    ASSERT_TRUE(page->Grid()->FindRow("deptdescription", "TOOLS", true));
    // No answer is prepared here: the refusal has to be the last message, with no confirmation
    // question following it.
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "This department cannot be deleted: 3 inventory items refer to it.");
    EXPECT_EQ(Department("1", "deptdescription"), "TOOLS");

    ASSERT_TRUE(page->Grid()->FindRow("deptdescription", "PAINT", true));
    // The answer must be waiting before the click, because the question is asked while the click
    // is being handled.
    messages_.Press(ui::MessageAnswer::Yes);
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "Are you sure you wish to delete the selected department?");
    EXPECT_EQ(LastCaption(), "Confirm Deletion");
    EXPECT_EQ(Department("2", "deptdescription"), "<missing>");
}

TEST_F(ReferenceListPagesTest, CategoriesAreKeptPerTypeAndRefusedWhileItemsUseThem) {
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<CategoriesPage>(setup, SetupPageId::kCategories);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->AddButton()->isEnabled()) << "no type chosen yet";
    // A disabled button cannot be clicked into action, so the method is called directly to reach
    // its own check for a missing type.
    page->AddCategory();
    EXPECT_EQ(LastMessage(), "Please select a category type first!");
    // Delete responds even before a type is chosen, but with the connection message instead of the
    // request to select a type.
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "Not connected to database");

    page->InventoryChoice()->click();
    ASSERT_TRUE(page->AddButton()->isEnabled());
    Click(page->AddButton());
    EXPECT_EQ(LastMessage(), "Please enter a category before you click on the Add button.");
    TypeText(page->CategoryField(), "TOOLS");
    Click(page->AddButton());
    // A successful add empties the field, so the second TOOLS is typed afresh and refused purely
    // as a duplicate.
    EXPECT_TRUE(page->CategoryField()->text().isEmpty());
    TypeText(page->CategoryField(), "TOOLS");
    Click(page->AddButton());
    EXPECT_EQ(LastMessage(), "Category already exists");
    EXPECT_EQ(LastCaption(), "Warning");
    SaveScreenshot(&setup, "system_setup_categories");

    page->BankingChoice()->click();
    // Replaces the whole text, whatever the refused duplicate left behind. The same name is
    // accepted here because names need to be unique within one type, not across types.
    page->CategoryField()->setText("TOOLS");
    Click(page->AddButton());
    int rows = 0;
    ASSERT_TRUE(page->Grid()->GetRowCount(rows));
    EXPECT_EQ(rows, 1) << "only the banking categories are shown";
    // Both types share one table and one numbering: the inventory category is number 1 and the
    // banking one number 2, although the grid shows a single row.
    EXPECT_EQ(Value("categories", "identitycategoryno", "1", "categorytype"), "STOCK");
    EXPECT_EQ(Value("categories", "identitycategoryno", "2", "categorytype"), "BANK");
    EXPECT_EQ(Value("categories", "identitycategoryno", "2", "categoryname"), "TOOLS");

    // The item uses category 1, so the inventory TOOLS is refused while the banking TOOLS, number
    // 2, can still be deleted.
    AddRow("inventory", {{"identityitemno", "1"}, {"itemdescription", "SAW"}, {"identitycategoryno", "1"}});
    page->InventoryChoice()->click();
    ASSERT_TRUE(page->Grid()->FindRow("categoryname", "TOOLS", true));
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "This category cannot be deleted: 1 inventory item refers to it.");
    page->BankingChoice()->click();
    ASSERT_TRUE(page->Grid()->FindRow("categoryname", "TOOLS", true));
    messages_.Press(ui::MessageAnswer::Yes);
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(), "Are you sure you wish to delete the selected category?");
    EXPECT_EQ(Value("categories", "identitycategoryno", "2", "categoryname"), "<missing>");
    // The row left over is category 1, the one the item refers to.
    EXPECT_EQ(RowCount("categories"), 1);
}

TEST_F(ReferenceListPagesTest, VendorsAreAddedWithMaskedTelephonesAndModified) {
    shell::SystemSetupDialog setup(context_);
    setup.show();
    auto* page = Open<VendorsPage>(setup, SetupPageId::kVendors);
    ASSERT_NE(page, nullptr) << "the first page of System Setup";

    Answer<VendorInformationDialog>([](VendorInformationDialog* d) {
        EXPECT_TRUE(d->ActiveBox()->isChecked());
        // The name is still blank, so OK must leave the dialog open. The message is checked after
        // the dialog has closed, as the first box recorded in this test.
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible());
        TypeText(d->NameField(), "ACME SUPPLY");
        TypeText(d->AddressField(), "1 MAIN ST");
        TypeText(d->CityField(), "SPRINGFIELD");
        Choose(d->StateList(), "IL");
        TypeText(d->ZipField(), "62701");
        // Ten bare digits are typed; the field's mask adds the punctuation, and the masked form
        // "(555) 123-4567" is what gets stored.
        TypeText(d->TelephoneField(), "5551234567");
        TypeText(d->ContactNameField(), "BOB");
        TypeText(d->ExtensionField(), "12");
        SaveScreenshot(d, "vendor_information_dialog");
    });
    Click(page->AddButton());
    EXPECT_EQ(messages_.MessageBoxes().at(0).text, "Supplier name cannot be blank.");
    EXPECT_EQ(messages_.MessageBoxes().at(0).caption, "Warning");
    EXPECT_EQ(Vendor("1", "suppliername"), "ACME SUPPLY");
    EXPECT_EQ(Vendor("1", "suppliertelephone"), "(555) 123-4567");
    EXPECT_EQ(Vendor("1", "supplierstate"), "IL");
    EXPECT_EQ(Vendor("1", "contactextension"), "12");
    EXPECT_EQ(Vendor("1", "active"), "Y");
    SaveScreenshot(&setup, "system_setup_vendors");

    ASSERT_TRUE(page->Grid()->FindRow("suppliername", "ACME SUPPLY", true));
    // The dialog must open with the stored values, including the telephone in its masked form,
    // before two of them are changed.
    Answer<VendorInformationDialog>([](VendorInformationDialog* d) {
        EXPECT_EQ(d->StateList()->currentText(), "IL");
        EXPECT_EQ(d->TelephoneField()->GetText(), "(555) 123-4567");
        d->CityField()->setText("CHICAGO");
        d->ActiveBox()->click();
    });
    Click(page->ModifyButton());
    EXPECT_EQ(Vendor("1", "suppliercity"), "CHICAGO");
    EXPECT_EQ(Vendor("1", "active"), "N");
    // Modifying updates the vendor in place, so it keeps its number.
    EXPECT_EQ(Vendor("1", "identitysupplierno"), "1");

    // One linking row is enough to refuse the deletion. The message reports both counts, the zero
    // included, each with its own singular or plural. The vendor is not searched for again, so the
    // click relies on it still being the current row after the edit.
    AddRow("item_suppliers", {{"identityitemno", "4"}, {"identitysupplierno", "1"}});
    Click(page->DeleteButton());
    EXPECT_EQ(LastMessage(),
              "This vendor cannot be deleted: 1 item vendor entry and 0 purchase orders still "
              "refer to it.");
    EXPECT_EQ(Vendor("1", "suppliername"), "ACME SUPPLY");
}

}  // namespace
}  // namespace varnly::backoffice
