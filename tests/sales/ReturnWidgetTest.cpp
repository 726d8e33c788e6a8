// The return screen driven with real clicks and keys on the offscreen
// platform, checked against what the database then holds.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "controls/SelectionDialog.h"
#include "model/TextNumbers.h"
#include "sales/ReturnItemDialog.h"
#include "sales/ReturnPage.h"
#include "sales/ReturnTotals.h"
#include "sales/ReturnView.h"
#include "tests/sales/SalesTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::sales {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::PdfText;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;
using Messages = ui::ScriptedMessageService;

// The shop and sale 5: two WIDGETs at 10.00 with 1.50 off at 7.5 %, and five
// GADGETs at 12.00 with 5.00 off.
class ReturnWidgetTest : public testing::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        AddRow("invoice_detail", {{"identityinvoiceno", "5"}, {"identityitemno", "7"},
                                  {"sdate", "20261201"}, {"orderquantity", "2"},
                                  {"unitprice", "10.00"}, {"discountamount", "1.50"},
                                  {"taxrate", "7.5"}, {"identitysalestaxno", "1"}});
        AddRow("invoice_detail", {{"identityinvoiceno", "5"}, {"identityitemno", "8"},
                                  {"sdate", "20261201"}, {"orderquantity", "5"},
                                  {"unitprice", "12.00"}, {"discountamount", "5.00"},
                                  {"taxrate", "8.25"}, {"identitysalestaxno", "2"}});
        shell::ScreenContext context{connection_, "4"};
        // The permissions are granted before the page is built from the context, so the page
        // starts with its commands allowed.
        context.permissions.GrantAll();
        page_ = std::make_unique<ReturnPage>(context);
        page_->resize(1000, 680);
        // The page is shown because the tests click and type into it as a user would.
        page_->show();
        view_ = page_->View();
    }
    void TearDown() override {
        // The page goes first, because it was built on the connection that the base class looks
        // after. From here on view_ points to nothing valid.
        page_.reset();
        ShopTest::TearDown();
    }

    // The commands are areas of the view and not widgets of their own, so the click goes to the
    // view at the middle of the command's rectangle.
    void ClickButton(ReturnCommand command) { Click(view_, view_->ButtonRect(command).center()); }
    const ReturnInvoice& Shown() { return view_->Invoice(); }
    std::vector<std::string> ShownTotals() {
        // Worked out again from the lines the view holds, not read from the painted figures. The
        // amounts are formatted as money, so 1.5 becomes "1.50".
        const ReturnTotals totals = ComputeReturnTotals(Shown().lines);
        return {model::DisplayMoney(totals.subtotal), model::DisplayMoney(totals.tax),
                model::DisplayMoney(totals.discount), model::DisplayMoney(totals.total)};
    }
    // Leaves the Invoice# field of the dialog with `number` typed in it.
    static void EnterInvoice(ReturnItemDialog* dialog, const char* number) {
        // Emptied first, or the typed digits would join what is already in the field. Return then
        // ends the editing, which makes the dialog look the invoice up.
        dialog->InvoiceField()->clear();
        TypeText(dialog->InvoiceField(), QString::fromLatin1(number));
        PressKey(dialog->InvoiceField(), Qt::Key_Return);
    }
    // Takes back `quantity` of `item` without a receipt.
    void ReturnWithoutReceipt(const char* item, const char* quantity) {
        // The script has to be set before the click that opens the dialog: the click does not
        // return while the dialog is open, so the steps run from inside it. The two texts are
        // captured as pointers, which is enough for the string literals the tests pass.
        WhenModalShown([item, quantity](QWidget* modal) {
            auto* dialog = qobject_cast<ReturnItemDialog*>(modal);
            // A failed assertion leaves just this function, not the test that called it.
            ASSERT_NE(dialog, nullptr);
            dialog->ItemBox()->setCurrentText(QString::fromLatin1(item));
            dialog->QuantityField()->setText(QString::fromLatin1(quantity));
            Click(dialog->OkButton());
        });
        ClickButton(ReturnCommand::kReturnWithoutReceipt);
    }

    // Declared before scoped_, which refers to it. Members are destroyed in reverse order, so the
    // service is still there when scoped_ ends.
    Messages messages_;
    ui::ScopedMessageService scoped_{messages_};
    std::unique_ptr<ReturnPage> page_;
    // Belongs to page_, which is why it is not deleted here.
    ReturnView* view_ = nullptr;
};

TEST_F(ReturnWidgetTest, AReturnWithAndWithoutReceiptSavedViewedAndPrinted) {
    EXPECT_TRUE(page_->IsNewReturn());
    EXPECT_EQ(page_->windowTitle(), QStringLiteral("Return Invoice"));
    EXPECT_EQ(Shown().ShownCustomerName(), "Walk-In Customer");
    EXPECT_EQ(Shown().note, "No Note");
    EXPECT_EQ(Shown().employee_number, "4");
    EXPECT_EQ(Shown().return_date, model::TodayDateText());
    SaveScreenshot(page_.get(), QStringLiteral("return_new"));

    // With the receipt: an unknown sale, then sale 5, whose two WIDGETs are
    // all that can come back, with the whole 1.50 discount.
    WhenModalShown([this](QWidget* modal) {
        auto* dialog = qobject_cast<ReturnItemDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Return Invoice Item"));
        // The item list stays empty until a sale has been found.
        EXPECT_EQ(dialog->ItemBox()->count(), 0);
        EnterInvoice(dialog, "99");
        // The message boxes add up over the test, as nothing clears them here; the next one is
        // therefore checked at index 1.
        ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
        EXPECT_EQ(messages_.MessageBoxes()[0].text, QStringLiteral("Invalid invoice number."));
        EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Error"));
        EnterInvoice(dialog, "5");
        ASSERT_EQ(dialog->ItemBox()->count(), 2);
        dialog->ItemBox()->setCurrentText(QStringLiteral("WIDGET"));
        EXPECT_EQ(dialog->QuantityField()->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog->PriceField()->text(), QStringLiteral("10.00"));
        // One of the two WIDGETs carries half of the discount: 1.50 / 2 = 0.75.
        EXPECT_EQ(dialog->DiscountField()->text(), QStringLiteral("0.75"));
        dialog->QuantityField()->clear();
        // One more than was sold. The refusal leaves the dialog open, so the quantity can be
        // corrected in the steps that follow.
        TypeText(dialog->QuantityField(), QStringLiteral("3"));
        Click(dialog->OkButton());
        ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
        EXPECT_EQ(messages_.MessageBoxes()[1].text,
                  QStringLiteral("Only 2 of this item can still be returned on invoice 5."));
        dialog->QuantityField()->clear();
        TypeText(dialog->QuantityField(), QStringLiteral("2"));
        // The discount follows the quantity while it is typed, before OK is pressed: 1.50 x 2 / 2
        // = 1.50.
        EXPECT_EQ(dialog->DiscountField()->text(), QStringLiteral("1.50"));
        SaveScreenshot(dialog, QStringLiteral("return_item_dialog"));
        Click(dialog->OkButton());
    });
    // Returns once the script above has closed the dialog with OK, so the line can be checked
    // straight after.
    ClickButton(ReturnCommand::kReturnWithReceipt);
    ASSERT_EQ(Shown().lines.size(), 1u);
    EXPECT_EQ(Shown().lines[0],
              (ReturnLine{"7", "5", "SC7", "WIDGET", "2", "10.00", "7.5", "1.50", ""}));
    // 2 x 10.00 = 20.00, tax 7.5 % of that = 1.50, less the discount of 1.50 leaves 20.00.
    EXPECT_EQ(ShownTotals(), (std::vector<std::string>{"20.00", "1.50", "1.50", "20.00"}));

    // Without a receipt: today's price, no group, no discount.
    ReturnWithoutReceipt("PLAIN", "3");
    ASSERT_EQ(Shown().lines.size(), 2u);
    EXPECT_EQ(Shown().lines[1],
              (ReturnLine{"9", "", "SC9", "PLAIN", "3", "4.00", "", "", ""}));
    // PLAIN adds 3 x 4.00 = 12.00. It has no rate and no discount, so those two totals stay as
    // they were.
    EXPECT_EQ(ShownTotals(), (std::vector<std::string>{"32.00", "1.50", "1.50", "32.00"}));
    SaveScreenshot(page_.get(), QStringLiteral("return_with_lines"));

    // Edit Item and a double-click change nothing; nothing is stocked yet.
    ClickButton(ReturnCommand::kEditItem);
    // Both the button and the double-click are tried, since either could open an editor.
    DoubleClick(view_, view_->RowRect(0).center());
    EXPECT_EQ(Shown().lines.size(), 2u);
    EXPECT_EQ(Stock("7"), "10");
    EXPECT_EQ(Stock("9"), "3");

    // Save: stored whole, stock raised, the saved return stays on screen.
    ClickButton(ReturnCommand::kSaveOrder);
    EXPECT_FALSE(page_->IsNewReturn());
    EXPECT_TRUE(Shown().read_only);
    EXPECT_EQ(Shown().return_number, "1");
    EXPECT_EQ(Shown().lines.size(), 2u);
    // 10 + 2 = 12 and 3 + 3 = 6. Both lines raise the stock, with a receipt or without.
    EXPECT_EQ(Stock("7"), "12");
    EXPECT_EQ(Stock("9"), "6");
    EXPECT_EQ(Value("returns_header", "identityreturnno", "1", "customerfname"), "Walk-in");
    EXPECT_EQ(Count("returns"), 2u);
    SaveScreenshot(page_.get(), QStringLiteral("return_saved"));

    // Read-only: Delete asks nothing, Save writes nothing more.
    const size_t asked = messages_.Requests().size();
    // The view needs the focus for the key to reach it. The key moves to a row, so that Delete is
    // not idle merely for want of one.
    view_->setFocus();
    PressKey(view_, Qt::Key_Down);
    ClickButton(ReturnCommand::kDeleteItem);
    ClickButton(ReturnCommand::kSaveOrder);
    EXPECT_EQ(messages_.Requests().size(), asked);
    EXPECT_EQ(Count("returns_header"), 1u);

    // Print Order prints the return shown.
    const QString pdf = QString::fromStdString(root_.File("return.pdf"));
    // Sends the next print to a file, so it has to be set before Print Order is clicked.
    messages_.PrintToPdf(pdf);
    ClickButton(ReturnCommand::kPrintOrder);
    const QString text = PdfText(pdf);
    // Checks that the words and amounts are on the page, not where they stand; "1.50" is both the
    // tax and the discount.
    for (const char* expected :
         {"Return No:", "Return Date:", "Employee No:", "Invoice#", "Stock Code", "Description",
          "Quantity", "Price", "Tax", "Discount", "SC7", "WIDGET", "PLAIN", "Subtotal:", "32.00",
          "Discount Amount:", "1.50", "Total:"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << text.toStdString();
    }

    // New, then View Return brings it back read-only.
    ClickButton(ReturnCommand::kNewOrder);
    EXPECT_TRUE(page_->IsNewReturn());
    EXPECT_TRUE(Shown().lines.empty());
    WhenModalShown([](QWidget* modal) {
        auto* list = qobject_cast<controls::SelectionDialog*>(modal);
        ASSERT_NE(list, nullptr);
        // OK without choosing takes the entry the list opens on, here the one return stored.
        Click(list->OkButton());
    });
    ClickButton(ReturnCommand::kViewOrder);
    EXPECT_FALSE(page_->IsNewReturn());
    EXPECT_TRUE(Shown().read_only);
    EXPECT_EQ(Shown().return_number, "1");
    ASSERT_EQ(Shown().lines.size(), 2u);
    EXPECT_EQ(Shown().lines[0].itemdescription, "WIDGET");
    // The discount comes back as stored, so the totals match those from before the save.
    EXPECT_EQ(Shown().lines[0].discountamount, "1.50");
    EXPECT_EQ(ShownTotals(), (std::vector<std::string>{"32.00", "1.50", "1.50", "32.00"}));
}

TEST_F(ReturnWidgetTest, QuestionsAndWarningsOfANewReturn) {
    // Print before saving.
    ClickButton(ReturnCommand::kPrintOrder);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text,
              QStringLiteral("Invoice must first be saved before it may be printed"));
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Warning"));

    // A line added and deleted leaves a changed return without items.
    ReturnWithoutReceipt("PLAIN", "1");
    // Drops the print warning, so the boxes below are counted from zero. The answer has to be
    // queued after this and before the question comes.
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::Yes);
    // Deleting works on the current row, so the row is clicked first.
    Click(view_, view_->RowRect(0).center());
    ClickButton(ReturnCommand::kDeleteItem);
    EXPECT_TRUE(Shown().lines.empty());
    // The return has no lines any more but still counts as changed, so Save complains instead of
    // passing over it.
    ClickButton(ReturnCommand::kSaveOrder);
    // The deletion question and the refusal to save, in that order.
    ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Confirm Deletion"));
    EXPECT_EQ(messages_.MessageBoxes()[1].text,
              QStringLiteral("Invoice contains no items. Please add items before attempting to "
                             "save again, or click New Invoice to start a new invoice"));
    EXPECT_EQ(messages_.MessageBoxes()[1].caption, QStringLiteral("Warning"));
    EXPECT_EQ(messages_.MessageBoxes()[1].icon, ui::MessageIcon::Error);
    EXPECT_EQ(Count("returns_header"), 0u);

    // New Order on a changed return asks; No discards it.
    ReturnWithoutReceipt("PLAIN", "1");
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::No);
    ClickButton(ReturnCommand::kNewOrder);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, QStringLiteral("Save current order?"));
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Confirm"));
    // The line was thrown away together with the return, and the count below shows that it was not
    // saved on the way.
    EXPECT_TRUE(Shown().lines.empty());
    EXPECT_EQ(Count("returns_header"), 0u);

    // Close asks too: No closes without saving ...
    WhenModalShown([](QWidget* modal) {
        Click(qobject_cast<controls::SelectionDialog*>(modal)->OkButton());
    });
    // Choosing the customer opens a list too, so its script is set first. OK takes customer 3,
    // whose number is looked for in the saved row at the end.
    ClickButton(ReturnCommand::kSelectCustomer);
    EXPECT_EQ(Shown().ShownCustomerName(), "Ann Exempt");
    ReturnWithoutReceipt("PLAIN", "1");
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::No);
    Click(page_->CloseButton());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, QStringLiteral("Save current return invoice?"));
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Confirm Save"));
    // Closing hides the page but does not destroy it, since the fixture still holds it.
    EXPECT_FALSE(page_->isVisible());
    EXPECT_EQ(Count("returns_header"), 0u);

    // ... Yes saves, and closes once stored.
    page_->show();
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::Yes);
    Click(page_->CloseButton());
    EXPECT_FALSE(page_->isVisible());
    EXPECT_EQ(Count("returns_header"), 1u);
    // This is the first return stored, so it has number 1; the refused and discarded ones before
    // it used none.
    EXPECT_EQ(Value("returns", "identityreturnno", "1", "identitycustomerno"), "3");
    // 3 + 1 = 4. PLAIN was taken back three times in this test, but just the saved line reached
    // the stock.
    EXPECT_EQ(Stock("9"), "4");
}

}  // namespace
}  // namespace varnly::sales
