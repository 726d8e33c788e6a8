// The Customers page of System Setup with Customer Information, Issue Credit
// and Refund Information.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "controls/DataGrid.h"
#include "controls/EntryField.h"
#include "controls/PictureBox.h"
#include "model/TextNumbers.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/CustomersPage.h"
#include "sales/DateChoice.h"
#include "sales/IssueCreditDialog.h"
#include "sales/RefundInformationDialog.h"
#include "sales/SalesScreens.h"
#include "shell/ScreenRegistry.h"
#include "shell/SystemSetupDialog.h"
#include "tests/sales/CustomerScreensTestSupport.h"
#include "tests/server/ServerProcess.h"
#include "ui/StoredText.h"

namespace varnly::sales {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

// Each dialog answer is queued with Answer before the action that opens the dialog, because the
// page's click does not come back until the modal dialog has closed. The assertions after it can
// therefore look straight at the stored rows.
class CustomersPageTest : public testing::CustomerScreensTest {
protected:
    std::string Customer(const std::string& number, const std::string& column) {
        return Value("customers", "identitycustomerno", number, column);
    }
    // Fills the dialog as a user would.
    static void Fill(CustomerInformationDialog* d) {
        // Being static, this function can be handed to Answer as the whole fill step. It leaves OK
        // to Answer, which presses it if the dialog is still visible afterwards.
        TypeText(d->FirstNameField(), "Ann");
        TypeText(d->LastNameField(), "Lee");
        TypeText(d->AddressField(), "1 Main St");
        TypeText(d->CityField(), "Fresno");
        // findText gives -1 for a state that is not in the list, and setting that index would
        // clear the choice, so the later check for CA also covers the list's contents.
        d->StateList()->setCurrentIndex(d->StateList()->findText("CA"));
        TypeText(d->ZipCodeField(), "93650");
        // Ten bare digits are typed; the field's mask turns them into (555) 123-4567, and that
        // formatted text is what gets stored.
        TypeText(d->TelephoneField(), "5551234567");
        d->TaxExemptBox()->setChecked(true);
        TypeText(d->ReasonField(), "Charity");
    }
};

// One dialog session goes through four refusals before it succeeds. The refusals must leave the
// dialog usable, since the same instance is filled in properly at the end and accepted by the OK
// press that Answer adds.
TEST_F(CustomersPageTest, NewCustomerIsRefusedWithoutNamesThenStoredWithItsNumberAndPicture) {
    CustomersPage page(connection_, image_folder_);
    page.resize(760, 420);
    page.show();
    Answer<CustomerInformationDialog>([this](CustomerInformationDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Customer Information");
        // An untouched telephone field reads as the mask filled with zeros, not as empty text.
        EXPECT_EQ(d->TelephoneField()->GetText(), "(000) 000-0000");
        EXPECT_EQ(d->StateList()->count(), 48);
        // No state is preselected. Index -1 is what later lets a customer be stored with an empty
        // state.
        EXPECT_EQ(d->StateList()->currentIndex(), -1);
        Click(d->OkButton());
        TypeText(d->FirstNameField(), "  ");
        Click(d->OkButton());
        TypeText(d->FirstNameField(), "Ann");
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible()) << "refusals keep the dialog open";
        // The last name is still missing here, yet the message expected for this click is the one
        // about the snowman character. Text that cannot be stored is thus reported before the name
        // checks run.
        d->CityField()->setText(QString::fromUtf8("Fresno \u2603"));
        Click(d->OkButton());
        // The bad character has to go or the final OK would be refused again, and the first name
        // is emptied so that Fill starts typing into a blank field.
        d->CityField()->clear();
        d->FirstNameField()->clear();
        Fill(d);
        SaveScreenshot(d, "customer_information_new");
    });
    Click(page.AddButton());
    // The boxes are compared in order, one for each refused click: empty first name, blank first
    // name, missing last name, unstorable character. An extra box from the final successful OK
    // would fail the comparison too.
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Missing information|Please enter a customer first name",
                           "Missing information|Please enter a customer first name",
                           "Missing information|Please enter a customer last name",
                           ui::kUnstorableCharacterCaption.toStdString() + "|" +
                               ui::UnstorableCharacterMessage(QString::fromUtf8("\u2603"))
                                   .toStdString()}));
    const struct {
        const char* column;
        const char* value;
    } expected[] = {
        {"customerfname", "Ann"},          {"customerlname", "Lee"},
        {"customeraddress", "1 Main St"},  {"customercity", "Fresno"},
        {"customerstate", "CA"},           {"customerzipcode", "93650"},
        {"customertelephone", "(555) 123-4567"},
        {"tax_exempt", "Y"},               {"tax_exempt_reason", "Charity"},
        {"picturefilename", "cust1.jpg"},  {"customername", ""},
    };
    // The picture name comes from the generated number, 1 giving cust1.jpg. The customername
    // column stays empty, as the dialog fills the separate first and last name columns.
    for (const auto& e : expected) EXPECT_EQ(Customer("1", e.column), e.value) << e.column;

    // A second one through the grid's own request for a new row, not exempt.
    Answer<CustomerInformationDialog>([](CustomerInformationDialog* d) {
        TypeText(d->FirstNameField(), "Bo");
        TypeText(d->LastNameField(), "Day");
    });
    emit page.Grid()->newRowRequested();
    // An unticked box is stored as an explicit N, whereas the state that was not chosen is stored
    // as empty text.
    EXPECT_EQ(Customer("2", "tax_exempt"), "N");
    EXPECT_EQ(Customer("2", "picturefilename"), "cust2.jpg");
    EXPECT_EQ(Customer("2", "customerstate"), "");
    int rows = 0;
    // Both additions have to show up in the grid of the page that is already open, without the
    // page being rebuilt.
    ASSERT_TRUE(page.Grid()->GetRowCount(rows));
    EXPECT_EQ(rows, 2);
    SaveScreenshot(&page, "customers_page");
}

// The row starts with lowercase ca and y so that the test can follow them through the dialog and
// see them come back as CA and Y after OK.
TEST_F(CustomersPageTest, ModifiedCustomerKeepsItsNumberAndShowsItsPicture) {
    AddRow("customers", {{"identitycustomerno", "12"},
                         {"customerfname", "Ann"},
                         {"customerlname", "Lee"},
                         {"customerstate", "ca"},
                         {"customertelephone", "(555) 123-4567"},
                         {"tax_exempt", "y"},
                         {"picturefilename", "cust12.jpg"}});
    // QImage::save does not create directories, so the image folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(image_folder_)));
    QImage picture(100, 80, QImage::Format_RGB32);
    // A QImage built from a size has uninitialised pixels, so it is filled before being saved.
    picture.fill(Qt::darkCyan);
    // The content is PNG although the name ends in .jpg. The dialog is still expected to load it,
    // so loading must not depend on the extension matching the format.
    ASSERT_TRUE(picture.save(QString::fromStdString(image_folder_ + "/cust12.jpg"), "PNG"));

    CustomersPage page(connection_, image_folder_);
    // Modify and the row activation further down work on the grid's current row, so customer 12 is
    // made current first.
    ASSERT_TRUE(page.Grid()->FindRow("identitycustomerno", "12", true));
    // The city is edited and then Cancel is pressed, which shows that edits stay in the dialog
    // until OK.
    Answer<CustomerInformationDialog>([](CustomerInformationDialog* d) { d->CityField()->setText("Nowhere"); },
                                      true);
    Click(page.ModifyButton());
    EXPECT_EQ(Customer("12", "customercity"), "") << "Cancel changes nothing";

    Answer<CustomerInformationDialog>([](CustomerInformationDialog* d) {
        EXPECT_EQ(d->FirstNameField()->text(), "Ann");
        EXPECT_EQ(d->StateList()->currentText(), "CA") << "chosen ignoring case";
        EXPECT_EQ(d->TelephoneField()->GetText(), "(555) 123-4567");
        EXPECT_TRUE(d->TaxExemptBox()->isChecked()) << "a stored y is exempt";
        EXPECT_EQ(d->PictureFileNameField()->text(), "cust12.jpg");
        EXPECT_TRUE(d->PictureFileNameField()->isReadOnly());
        EXPECT_TRUE(d->Picture()->IsLoaded());
        SaveScreenshot(d, "customer_information_modify");
        d->CityField()->setText("Fresno");
    });
    emit page.Grid()->activated(page.Grid()->CurrentRow());  // a double-click on the row
    EXPECT_EQ(Customer("12", "customercity"), "Fresno");
    EXPECT_EQ(Customer("12", "tax_exempt"), "Y");
    EXPECT_EQ(Customer("12", "customerstate"), "CA");
    // The picture name and the row count together show that the existing row was updated: a new
    // number would have produced another cust name, and an added row a count of 2.
    EXPECT_EQ(Customer("12", "picturefilename"), "cust12.jpg");
    EXPECT_EQ(Rows("customers"), 1);
    EXPECT_TRUE(messages_.Requests().empty());
}

// New customer numbers depend on the IDENTITYCUSTOMERNO row in identitykeys. Removing that row
// makes number generation fail after the dialog has been accepted with valid data.
TEST_F(CustomersPageTest, CustomerWithoutANumberIsNotAdded) {
    {
        // The inner scope ends this recordset before the page starts working with the same
        // connection.
        model::ScopedRecordset keys(connection_);
        int direction = 0;
        ASSERT_TRUE(keys.Filter("keyname", "=", "IDENTITYCUSTOMERNO"));
        ASSERT_TRUE(keys.Open("identitykeys"));
        ASSERT_TRUE(keys.MoveFirst());
        ASSERT_TRUE(connection_.RecordsetDeleteCurrentRow(keys.Id(), direction));
        ASSERT_TRUE(keys.Update());
    }
    {
        CustomersPage page(connection_, image_folder_);
        Answer<CustomerInformationDialog>(Fill);
        page.AddNewCustomer();
        EXPECT_EQ(Shown(), std::vector<std::string>{"Database error|Error generating a new customer#"});
        // Save after the failed add, followed by the page's destruction at the end of the scope,
        // would expose a half-made row left pending in the grid. The row count is taken after
        // both.
        page.Save();
    }
    EXPECT_EQ(Rows("customers"), 0);
    EXPECT_EQ(Shown().size(), 1u) << "leaving the page stores nothing and says nothing";
}

// Each dialog is refused twice and then accepted, and the values are read back from credits and
// refunds. Both dialogs take the customer from the page's current row, which is why FindRow comes
// first.
TEST_F(CustomersPageTest, CreditAndRefundAreCheckedThenStoredForTheCurrentCustomer) {
    AddRow("customers", {{"identitycustomerno", "7"},
                         {"customerfname", "Ann"},
                         {"customerlname", "Lee"},
                         {"customerbalance", "10"}});
    CustomersPage page(connection_, image_folder_);
    ASSERT_TRUE(page.Grid()->FindRow("identitycustomerno", "7", true));
    const std::string today = model::TodayDateText();

    Answer<IssueCreditDialog>([&](IssueCreditDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Issue Credit...");
        EXPECT_EQ(d->NameField()->text(), "Ann Lee");
        EXPECT_EQ(d->Date()->Date(), today);
        EXPECT_EQ(d->Date()->Field()->text().size(), 10) << "shown as MM/DD/YYYY";
        EXPECT_EQ(d->AmountField()->GetText(), ".00");
        // The amount is still .00 while the date is today's, so this click meets the amount
        // refusal. The next one has an amount of 25 but no date, and meets the date refusal.
        Click(d->OkButton());
        d->Date()->SetDate("");
        TypeText(d->AmountField(), "25");
        Click(d->OkButton());
        d->Date()->SetDate("20240105");
        TypeText(d->ReasonField(), "Damaged box");
        SaveScreenshot(d, "issue_credit");
    });
    Click(page.CreditButton());
    Answer<RefundInformationDialog>([&](RefundInformationDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Refund Information...");
        EXPECT_EQ(d->NameField()->text(), "Ann Lee");
        EXPECT_TRUE(d->CheckChoice()->isChecked());
        TypeText(d->AmountField(), "12.50");
        // A date of one blank counts as missing, just like the empty text used for the credit.
        d->Date()->SetDate(" ");
        Click(d->OkButton());
        d->Date()->SetDate("20240106");
        d->AmountField()->setText("0");
        Click(d->OkButton());
        d->AmountField()->setText("12.50");
        // Choosing the card also releases the check choice that was on by default, which is why
        // refundbycheck is stored as N and refundbycredit as Y.
        Click(d->CardChoice());
        TypeText(d->TransactionField(), "4111");
        TypeText(d->ReasonField(), "Late");
        SaveScreenshot(d, "refund_information");
    });
    Click(page.RefundButton());

    EXPECT_EQ(Shown(),
              (std::vector<std::string>{
                  "Invalid amount|Please enter a credit amount greater than zero.",
                  "Missing Info|Please select the credit date",
                  ui::kApplicationTitle.toStdString() + "|Please enter the refund date.",
                  "Invalid amount|Please enter a refund amount greater than zero."}));
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "identitycustomerno"), "7");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "sdate"), "20240105");
    // The typed 25 is stored with two decimals.
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditamount"), "25.00");
    EXPECT_EQ(Value("credits", "identitycreditno", "1", "creditreason"), "Damaged box");
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "refundamount"), "12.50");
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "refundbycheck"), "N");
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "refundbycredit"), "Y");
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "transactionno"), "4111");
    EXPECT_EQ(Value("refunds", "identityrefundno", "1", "sdate"), "20240106");
    // Issuing the credit and the refund leaves the customer's balance alone, down to its original
    // text.
    EXPECT_EQ(Value("customers", "identitycustomerno", "7", "customerbalance"), "10");
}

// The registry is reached by reference through shell::Screens(), so what is registered here would
// outlast the test. It is cleared at the end, after the inner scope has destroyed the dialog that
// uses it.
TEST_F(CustomersPageTest, CustomersPageIsTheRegisteredSetupPage) {
    shell::ScreenRegistry& registry = shell::Screens();
    RegisterSalesScreens(registry);
    EXPECT_NE(registry.FindCommand(shell::CommandId::PaymentHistory), nullptr);
    EXPECT_NE(registry.FindCommand(shell::CommandId::RefundHistory), nullptr);
    EXPECT_NE(registry.FindCommand(shell::CommandId::CreditsHistory), nullptr);
    {
        shell::SystemSetupDialog dialog(shell::ScreenContext{connection_, "0", {}, image_folder_});
        dialog.show();
        // The enum value serves as the row number, so the order of the page list has to follow
        // SetupPageId.
        dialog.PageList()->setCurrentRow(static_cast<int>(shell::SetupPageId::kCustomers));
        EXPECT_NE(qobject_cast<CustomersPage*>(dialog.CurrentPage()), nullptr);
        SaveScreenshot(&dialog, "system_setup_customers");
    }
    registry.Clear();
}

// The same path through a database server.
TEST_F(CustomersPageTest, NewCustomerIsStoredThroughTheServer) {
    // The direct connection is dropped before the server opens the same database. Port 0 lets the
    // system pick a free port, which server.Port() then reports for both connections.
    connection_.Disconnect();
    server::testing::ServerProcess server;
    ASSERT_TRUE(server.Start({"--database", path_, "--port", "0"})) << server.Log();
    ASSERT_EQ(connection_.CreateSocketWindow(path_, "W", "127.0.0.1", server.Port()), 1);
    {
        CustomersPage page(connection_, image_folder_);
        Answer<CustomerInformationDialog>(Fill);
        Click(page.AddButton());
    }
    // Reading through a second connection, after the page is gone, shows that the row reached the
    // server and is not just held by the connection that wrote it.
    dbaccess::DatabaseConnection other;
    ASSERT_EQ(other.CreateSocketWindow(path_, "X", "127.0.0.1", server.Port()), 1);
    model::ScopedRecordset row(other);
    ASSERT_TRUE(row.Filter("identitycustomerno", "=", "1"));
    ASSERT_TRUE(row.Open("customers"));
    ASSERT_TRUE(row.MoveFirst());
    EXPECT_EQ(row.Get("customerlname"), "Lee");
    EXPECT_EQ(row.Get("customertelephone"), "(555) 123-4567");
    EXPECT_EQ(row.Get("tax_exempt"), "Y");
    EXPECT_EQ(row.Get("picturefilename"), "cust1.jpg");
    EXPECT_TRUE(messages_.Requests().empty());
}

}  // namespace
}  // namespace varnly::sales
