/*
 * Drives SystemSetupDialog through its page list and checks when a page is created, saved and
 * destroyed. Choosing another row first has the shown page save itself: on success it gives way to
 * the new page, on refusal a message box appears and both page and row stay. OK saves the shown
 * page by the same rule and then closes, while the close box saves nothing. Saved values are read
 * back from the database, and the recorded messages tell a refusal from a silent save.
 */
#include "shell/SystemSetupDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "model/CompanyProfile.h"
#include "shell/CompanyProfilePage.h"
#include "shell/GeneralSettings.h"
#include "shell/GeneralSetupPage.h"
#include "shell/SetupPages.h"
#include "shell/UnavailableSetupPage.h"
#include "tests/shell/ShellSetupTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

// Gives each test a retail database and a message service that records instead of showing, plus
// helpers to move between pages and to reach the current one by its real type.
class SystemSetupDialogTest : public testing::RetailDatabaseTest {
protected:
    // Chooses a page by clicking its name in the list.
    void Choose(SystemSetupDialog& dialog, SetupPageId id) {
        // The value of a page id is also its row in the list, so the order of the ids and of the
        // list entries must agree.
        QListWidget* list = dialog.PageList();
        QListWidgetItem* item = list->item(static_cast<int>(id));
        // An item outside the visible part of the list has a rectangle outside the viewport, and a
        // click there would miss it.
        list->scrollToItem(item);
        Click(list->viewport(), list->visualItemRect(item).center());
        // This holds only when the shown page lets itself be left. Tests that expect a refusal set
        // the current row directly instead.
        ASSERT_EQ(dialog.CurrentPageIndex(), static_cast<int>(id));
    }
    // Returns null, with a failure recorded, when the current page is of another type; callers
    // that go on to use the page assert on it first.
    template <typename Page>
    Page* Shown(SystemSetupDialog& dialog) {
        auto* page = qobject_cast<Page*>(dialog.CurrentPage());
        EXPECT_NE(page, nullptr);
        return page;
    }
    engine::LocationInformation StoredLocation() {
        engine::LocationInformation stored;
        EXPECT_EQ(connection_.GetLocationInformation(stored), 1);
        return stored;
    }

    // Declared before the object that installs it, so it is destroyed after that object and
    // outlives its time as the installed service.
    ui::ScriptedMessageService messages_;
    ui::ScopedMessageService installed_{messages_};
};

TEST_F(SystemSetupDialogTest, OpensOnVendorsAndChoosingTheShownPageKeepsIt) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "System Setup");
    QStringList names;
    for (int i = 0; i < dialog.PageList()->count(); ++i) names << dialog.PageList()->item(i)->text();
    // The order matters as well as the names, because pages are chosen by row number.
    EXPECT_EQ(names, QStringList({"Vendors", "Sales Taxes", "Departments", "Categories Setup",
                                  "Inventory", "Access Levels", "Employees", "Customers",
                                  "General Setup", "States/Provinces", "Company Profile"}));
    EXPECT_EQ(dialog.PageList()->currentRow(), 0);
    // A QPointer turns null when its object is deleted, which is how the end of this test sees
    // that the page was destroyed and not merely hidden.
    QPointer<SetupPage> vendors = dialog.CurrentPage();
    ASSERT_NE(vendors, nullptr);
    EXPECT_TRUE(vendors->isVisible());
    EXPECT_EQ(Shown<UnavailableSetupPage>(dialog)->MessageLabel()->text(),
              UnavailableSetupPage::kMessage);
    SaveScreenshot(&dialog, "system_setup_vendors");

    Choose(dialog, SetupPageId::kVendors);
    EXPECT_EQ(dialog.CurrentPage(), vendors) << "choosing the shown page does not recreate it";
    Choose(dialog, SetupPageId::kEmployees);
    EXPECT_TRUE(vendors.isNull()) << "the old page is destroyed";
}

TEST_F(SystemSetupDialogTest, GeneralSetupShowsANewDatabaseEmptyAndSavesWhenLeft) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    Choose(dialog, SetupPageId::kGeneralSetup);
    auto* page = Shown<GeneralSetupPage>(dialog);
    ASSERT_NE(page, nullptr);
    // Without a stored row the hours are blank and no payroll period is selected (index -1), while
    // the minute selectors show 0.
    EXPECT_EQ(page->StartHourField()->text(), "");
    EXPECT_EQ(page->EndHourField()->text(), "");
    EXPECT_EQ(page->StartMinuteSelector()->value(), 0);
    EXPECT_EQ(page->EndMinuteSelector()->value(), 0);
    EXPECT_EQ(page->PayrollPeriodList()->currentIndex(), -1);
    EXPECT_EQ(page->PayrollPeriodList()->count(), 8);

    // The letter is refused as it is typed, so the field holds 8, as the stored settings below
    // confirm.
    TypeText(page->StartHourField(), "8a");
    TypeText(page->EndHourField(), "18");
    // The minutes move in quarters of an hour: one step up from 0 gives 15, and three steps give
    // 45.
    page->StartMinuteSelector()->stepUp();
    page->EndMinuteSelector()->stepBy(3);
    // The list shows names but a one-letter code is stored; the entry at index 1 is stored as W.
    page->PayrollPeriodList()->setCurrentIndex(1);
    TypeText(page->RegularHoursField(), "40");
    TypeText(page->OvertimeRatioField(), "1.5");
    SaveScreenshot(&dialog, "system_setup_general_setup");
    EXPECT_EQ(testing::RowCount(connection_, "generalsetup"), 0) << "nothing saved while shown";

    // Leaving the page is what saves it, so the row count goes from 0 to 1 here, with no message
    // shown.
    Choose(dialog, SetupPageId::kStates);
    EXPECT_EQ(ReadGeneralSettings(connection_),
              (GeneralSettings{"8", 15, "18", 45, "1.5", "40", "W"}));
    EXPECT_EQ(testing::RowCount(connection_, "generalsetup"), 1);
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(SystemSetupDialogTest, GeneralSetupRefusesAnHourOutOfRangeAndKeepsThePage) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    Choose(dialog, SetupPageId::kGeneralSetup);
    auto* page = Shown<GeneralSetupPage>(dialog);
    ASSERT_NE(page, nullptr);
    TypeText(page->StartHourField(), "123456");
    TypeText(page->OvertimeRatioField(), "1.5ab");
    EXPECT_EQ(page->StartHourField()->text(), "12") << "two digits at most";
    EXPECT_EQ(page->OvertimeRatioField()->text(), "1.5") << "letters refused as typed";
    // 99 keeps to the two digits the field allows but is no hour. Only the check made on leaving
    // the page can catch it, and setText puts it in without any typing.
    page->StartHourField()->setText("99");
    dialog.PageList()->setCurrentRow(static_cast<int>(SetupPageId::kStates));
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text.toStdString(),
              "The start hour must be a whole number from 0 to 23.");
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, GeneralSetupPage::kInvalidCaption);
    EXPECT_EQ(dialog.CurrentPage(), page);
    EXPECT_EQ(page->OvertimeRatioField()->text(), "1.5");
    // The refusal stops the whole save: the valid overtime ratio is not stored either.
    EXPECT_EQ(testing::RowCount(connection_, "generalsetup"), 0);
    // With the hour corrected, leaving works and also stores the ratio typed before the refusal,
    // so nothing has to be entered again.
    page->StartHourField()->setText("9");
    dialog.PageList()->setCurrentRow(static_cast<int>(SetupPageId::kStates));
    EXPECT_EQ(ReadGeneralSettings(connection_).start_hour, "9");
    EXPECT_EQ(ReadGeneralSettings(connection_).overtime_pay_ratio, "1.5");
}

TEST_F(SystemSetupDialogTest, GeneralSetupShowsTheStoredRow) {
    // The stored code h must come back as the list entry Semi-Annually, the reverse of the W
    // stored when Weekly-style choices are saved by index.
    AddRow("generalsetup", {{"starthour", "9"},
                            {"startminute", "30"},
                            {"endhour", "21"},
                            {"endminute", "15"},
                            {"payroll_period", "h"},
                            {"payroll_period_regularhours", "80"},
                            {"payroll_overtime_payratio", "2"}});
    SystemSetupDialog dialog(connection_);
    Choose(dialog, SetupPageId::kGeneralSetup);
    auto* page = Shown<GeneralSetupPage>(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->StartHourField()->text(), "9");
    EXPECT_EQ(page->StartMinuteSelector()->value(), 30);
    EXPECT_EQ(page->EndHourField()->text(), "21");
    EXPECT_EQ(page->EndMinuteSelector()->value(), 15);
    EXPECT_EQ(page->PayrollPeriodList()->currentText(), "Semi-Annually");
    EXPECT_EQ(page->RegularHoursField()->text(), "80");
    EXPECT_EQ(page->OvertimeRatioField()->text(), "2");
}

TEST_F(SystemSetupDialogTest, CompanyProfileSavesChangedTextsAndNothingWhenUnchanged) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    Choose(dialog, SetupPageId::kCompanyProfile);
    auto* page = Shown<CompanyProfilePage>(dialog);
    ASSERT_NE(page, nullptr);
    // Nothing has been saved yet, so the page shows the default profile.
    const model::CompanyProfile profile = model::DefaultCompanyProfile();
    EXPECT_EQ(page->NameField()->text().toStdString(), profile.company_name);
    EXPECT_EQ(page->ZipCodeField()->text().toStdString(), profile.zip_code);
    // Every field is editable and takes no more than its stored slot holds.
    const std::vector<std::pair<QLineEdit*, int>> lengths = {
        {page->NameField(), 99}, {page->AddressField(), 149}, {page->CityField(), 49},
        {page->StateField(), 19}, {page->ZipCodeField(), 19}, {page->TelephoneField(), 19},
        {page->FaxField(), 19},  {page->EmailField(), 99}};
    for (const auto& [field, length] : lengths) {
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->maxLength(), length);
    }
    // The fields already hold the default texts, and typing would add to them.
    page->NameField()->clear();
    TypeText(page->NameField(), "Millbrook Hardware");
    page->CityField()->clear();
    TypeText(page->CityField(), "Millbrook");
    page->FaxField()->clear();
    TypeText(page->FaxField(), "(555) 010-9999");
    SaveScreenshot(&dialog, "system_setup_company_profile");
    // Taken while the edited page is still shown, so it holds the values from before the save. The
    // address and telephone were not edited and must equal it afterwards.
    const engine::LocationInformation before = StoredLocation();

    Choose(dialog, SetupPageId::kGeneralSetup);
    const engine::LocationInformation after = StoredLocation();
    const auto stored = model::GetCompanyProfile(connection_);
    EXPECT_EQ(stored->fax, "(555) 010-9999");
    EXPECT_EQ(stored->company_name, "Millbrook Hardware");
    EXPECT_EQ(stored->city, "Millbrook");
    EXPECT_EQ(after.address, before.address);
    EXPECT_EQ(after.telephone, before.telephone);

    // Unchanged: something written behind the page's back stays.
    Choose(dialog, SetupPageId::kCompanyProfile);
    // The page reads the profile when it is chosen, and this change is made after that. If leaving
    // an unedited page saved anyway, it would write its older fax number over this one.
    engine::LocationInformation behind = after;
    behind.fax = "behind";
    ASSERT_EQ(connection_.SetLocationInformation(behind), 1);
    Choose(dialog, SetupPageId::kVendors);
    EXPECT_EQ(StoredLocation().fax, "behind");
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(SystemSetupDialogTest, CompanyTextTooLongToStoreKeepsThePageAndWhatWasTyped) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    Choose(dialog, SetupPageId::kCompanyProfile);
    auto* page = Shown<CompanyProfilePage>(dialog);
    ASSERT_NE(page, nullptr);
    const engine::LocationInformation before = StoredLocation();
    page->AddressField()->setText("1 Main Street");
    // The field's limit of 19 counts characters as typed, so five apostrophes fit there; the
    // encoded form is what does not fit the stored slot.
    page->FaxField()->setText("'''''");  // five apostrophes take 25 characters encoded
    QListWidget* list = dialog.PageList();
    list->setCurrentRow(static_cast<int>(SetupPageId::kVendors));
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text.toStdString(),
              "The fax number is too long to be stored. Please shorten it.");
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, "Warning");
    EXPECT_EQ(messages_.MessageBoxes()[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(dialog.CurrentPage(), page) << "the page stays";
    // The list had already moved to the vendors row, so the refusal must move the selection back,
    // or list and page would disagree.
    EXPECT_EQ(list->currentRow(), static_cast<int>(SetupPageId::kCompanyProfile));
    EXPECT_EQ(page->AddressField()->text(), "1 Main Street");
    EXPECT_EQ(page->FaxField()->text(), "'''''");
    // OK keeps the dialog open too.
    Click(dialog.OkButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages_.MessageBoxes().size(), 2u);
    // The new address would fit by itself, but one text that is too long keeps the whole profile
    // from being stored.
    EXPECT_EQ(StoredLocation().fax, before.fax);
    EXPECT_EQ(StoredLocation().address, before.address);

    page->FaxField()->setText("555-0101");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model::GetCompanyProfile(connection_)->address, "1 Main Street");
}

TEST_F(SystemSetupDialogTest, OkSavesTheShownPageTheCloseBoxDoesNot) {
    {
        SystemSetupDialog dialog(connection_);
        dialog.show();
        Choose(dialog, SetupPageId::kGeneralSetup);
        TypeText(Shown<GeneralSetupPage>(dialog)->StartHourField(), "6");
        // Closing the window counts as a rejection, so the typed hour is dropped and the table
        // stays empty.
        dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(testing::RowCount(connection_, "generalsetup"), 0);
    {
        SystemSetupDialog dialog(connection_);
        dialog.show();
        Choose(dialog, SetupPageId::kGeneralSetup);
        TypeText(Shown<GeneralSetupPage>(dialog)->StartHourField(), "7");
        Click(dialog.OkButton());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        // After a successful OK the dialog no longer holds a page, so a page pointer taken earlier
        // must not be used from here on.
        EXPECT_EQ(dialog.CurrentPage(), nullptr);
    }
    EXPECT_EQ(ReadGeneralSettings(connection_).start_hour, "7");
}

}  // namespace
}  // namespace varnly::shell
