// The register page driven with real keys and clicks on the offscreen
// platform, checked against what the database then holds.

#include <QApplication>
#include <QPrinter>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WidgetDriver.h"
#include "controls/DataGrid.h"
#include "controls/SelectionDialog.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/InvoiceItemDialog.h"
#include "sales/MainPage.h"
#include "sales/PaymentDialog.h"
#include "sales/ReceiptPrinter.h"
#include "sales/RegisterView.h"
#include "sales/SalePrinter.h"
#include "shell/Configuration.h"
#include "tests/sales/SalesTestSupport.h"
#include "tests/server/ServerProcess.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::sales {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;
using varnly::testing::Wheel;
using Messages = ui::ScriptedMessageService;

// Turns a printed PDF back into text through the external pdftotext program, which writes to
// standard output because of the "-". A missing program, a timeout of 30 seconds or a failing exit
// code all give an empty string, so callers need at least one check for text that must be present
// before a check for absent text means anything.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs `action` on the next modal dialog of type T once it is showing.
template <typename T>
void WhenShown(std::function<void(T*)> action, int tries = 500) {
    // The check runs from a timer because the dialog's exec() blocks the test while its own event
    // loop still serves timers. Each try waits 10 ms, so 500 retries give up after about five
    // seconds.
    QTimer::singleShot(10, [action, tries] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dialog);
        } else if (tries > 0) {
            // A modal of another type counts as not shown yet. That lets a test wait for a second
            // dialog while the first is still the active one.
            WhenShown<T>(action, tries - 1);
        } else {
            ADD_FAILURE() << "the dialog never showed";
        }
    });
}

class RegisterWidgetTest : public testing::ShopTest {
protected:
    // Builds the page on the shop database of the base fixture, so ShopTest::SetUp has to come
    // first. The employee number "4" given here is the one later found in the stored invoice
    // header.
    void SetUp() override {
        ShopTest::SetUp();
        shell::ScreenContext context{connection_, "4"};
        context.permissions.GrantAll();
        page_ = std::make_unique<MainPage>(context);
        page_->resize(1100, 720);
        page_->show();
        // The view belongs to the page, so this pointer is valid just as long as page_ is.
        view_ = page_->View();
        view_->setFocus();
    }
    void TearDown() override {
        // The page works on connection_, so it is destroyed before the base fixture takes its part
        // down.
        page_.reset();
        ShopTest::TearDown();
    }

    // A button is found by its rectangle inside the view, and the click is sent to the view at
    // that point. The view's own hit testing is therefore part of what is tested.
    void ClickButton(RegisterCommand command) { Click(view_, view_->ButtonRect(command).center()); }
    // Both accessors return references into the live model, so what they show changes with every
    // key or click. Read them again after each step.
    const RegisterEntry& Entry() { return view_->Model().Entry(); }
    const Sale& Shown() { return view_->Model().CurrentSale(); }
    // Scans a code and takes the line at its quantity and price.
    void Scan(const QString& code) {
        // The first Return looks the code up, the second accepts the quantity and the third
        // accepts the price and adds the line. This holds for a known code with a usable quantity;
        // an unknown one would open the modal list at the first Return and block the test.
        TypeText(view_, code);
        PressKey(view_, Qt::Key_Return);
        PressKey(view_, Qt::Key_Return);
        PressKey(view_, Qt::Key_Return);
    }
    QString Pdf(const char* name) { return QString::fromStdString(root_.File(name)); }

    // Declared before scoped_, which holds on to it: members are built in this order and destroyed
    // in reverse, so the service outlives its registration.
    Messages messages_;
    ui::ScopedMessageService scoped_{messages_};
    std::unique_ptr<MainPage> page_;
    RegisterView* view_ = nullptr;
};

TEST_F(RegisterWidgetTest, ASaleRungUpPaidStoredViewedAndPrinted) {
    SaveScreenshot(page_.get(), QStringLiteral("register_empty"));
    EXPECT_EQ(Shown().ShownCustomerName(), "Walk-In Customer");

    // A scanned code, a quantity of 3 and the item's price.
    TypeText(view_, QStringLiteral("sc7"));
    // Typed letters are raised to capitals in the scan box, so "sc7" finds the item SC7.
    EXPECT_EQ(Entry().ScanText(), "SC7");
    PressKey(view_, Qt::Key_Return);
    ASSERT_EQ(Entry().State(), EntryState::kQuantity);
    EXPECT_EQ(Entry().Description(), "WIDGET");
    EXPECT_EQ(Entry().Quantity(), "1.00");
    // Backspace takes the preset 1 away first. The 3 typed next then gives 3.00 instead of being
    // added behind the 1.
    PressKey(view_, Qt::Key_Backspace);
    TypeText(view_, QStringLiteral("3"));
    EXPECT_EQ(Entry().Quantity(), "3.00");
    PressKey(view_, Qt::Key_Return);
    ASSERT_EQ(Entry().State(), EntryState::kPrice);
    EXPECT_EQ(Entry().Price(), "19.99");
    PressKey(view_, Qt::Key_Return);
    ASSERT_EQ(view_->Model().LineCount(), 1);
    EXPECT_EQ(Entry().State(), EntryState::kScanCode);
    EXPECT_EQ(Entry().ScanText(), "");

    // A second item through the list: Enter on the empty scan box.
    WhenModalShown([](QWidget* modal) {
        auto* list = qobject_cast<controls::SelectionDialog*>(modal);
        ASSERT_NE(list, nullptr);
        // One step down moves from the first item to SC8. Choosing it fills the scan box and goes
        // straight on to the quantity, with no further Return for the lookup.
        PressKey(list->Grid(), Qt::Key_Down);
        Click(list->OkButton());
    });
    PressKey(view_, Qt::Key_Return);
    EXPECT_EQ(Entry().ScanText(), "SC8");
    ASSERT_EQ(Entry().State(), EntryState::kQuantity);
    PressKey(view_, Qt::Key_Return);
    PressKey(view_, Qt::Key_Return);
    ASSERT_EQ(view_->Model().LineCount(), 2);

    // The tax-exempt customer.
    WhenModalShown([](QWidget* modal) {
        auto* list = qobject_cast<controls::SelectionDialog*>(modal);
        ASSERT_NE(list, nullptr);
        Click(list->OkButton());
    });
    // OK is clicked without moving in the list, so the first customer listed is taken.
    ClickButton(RegisterCommand::kSelectCustomer);
    EXPECT_EQ(Shown().ShownCustomerName(), "Ann Exempt");
    EXPECT_FALSE(Shown().taxable);
    SaveScreenshot(page_.get(), QStringLiteral("register_with_lines"));

    // Save Order: too little, then no method, then paid with change.
    WhenModalShown([this](QWidget* modal) {
        auto* payment = qobject_cast<PaymentDialog*>(modal);
        ASSERT_NE(payment, nullptr);
        // An exempt customer pays no tax, so the balance is the bare goods: 3 x 19.99 + 12.49 =
        // 72.46.
        EXPECT_EQ(payment->Entry().balance, "72.46");
        EXPECT_EQ(payment->Entry().customer_name, "Ann Exempt");
        payment->AmountField()->setText(QStringLiteral("50"));
        // A refused OK leaves the dialog open with its fields, which is why one callback can go
        // through all three attempts. The scripted message service answers the warnings itself, so
        // they do not block here.
        Click(payment->OkButton());
        payment->AmountField()->setText(QStringLiteral("80"));
        Click(payment->OkButton());
        payment->MethodBox()->setCurrentText(QStringLiteral("CASH"));
        SaveScreenshot(payment, QStringLiteral("payment_dialog"));
        Click(payment->OkButton());
        // Two warnings so far. The third message, with the change, comes once the payment has been
        // accepted, and is checked after the click returns.
        EXPECT_EQ(messages_.MessageBoxes().size(), 2u);
    });
    ClickButton(RegisterCommand::kSaveOrder);
    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Payment amount cannot be less than the balance."));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Invalid amount"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Please choose a payment method"));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Missing Info"));
    // The payment is repeated as typed, "80", and the change is 80 - 72.46 = 7.54.
    EXPECT_EQ(boxes[2].text, QStringLiteral("Original Balance: 72.46\nPayment Amount: 80\nChange "
                                            "Amount: 7.54\n\nThank You!"));
    EXPECT_EQ(boxes[2].caption, QStringLiteral("Payment Information..."));

    // A new empty sale is on screen; the sale is stored column by column.
    EXPECT_EQ(view_->Model().LineCount(), 0);
    EXPECT_TRUE(page_->IsNewOrder());
    const auto headers = Rows("invoice_header", {"identityinvoiceno", "identityemployeeno",
                                                 "identitycustomerno", "invoicetotal",
                                                 "paymentamount", "paymentby", "Note"});
    ASSERT_EQ(headers.size(), 1u);
    // The stored payment is the 72.46 owed, not the 80 handed over; the change is not kept in the
    // header.
    EXPECT_EQ(headers[0], (std::map<std::string, std::string>{
                              {"identityinvoiceno", "1"}, {"identityemployeeno", "4"},
                              {"identitycustomerno", "3"}, {"invoicetotal", "72.46"},
                              {"paymentamount", "72.46"}, {"paymentby", "CASH"},
                              {"Note", "No Note"}}));
    const auto details = Rows("invoice_detail", {"identityitemno", "orderquantity", "unitprice",
                                                 "taxrate", "taxamount", "itemtotal",
                                                 "discountamount", "identitycustomerno"});
    ASSERT_EQ(details.size(), 2u);
    // The detail row keeps the item's own tax although the customer is exempt: 59.97 x 7.5 % =
    // 4.49775, stored as 4.50, and 64.46775 stored as 64.47. These are rounded, and the header
    // total of 72.46 leaves the tax out.
    EXPECT_EQ(details[0], (std::map<std::string, std::string>{
                              {"identityitemno", "7"}, {"orderquantity", "3.00"},
                              {"unitprice", "19.99"}, {"taxrate", "7.5"}, {"taxamount", "4.50"},
                              {"itemtotal", "64.47"}, {"discountamount", "0.00"},
                              {"identitycustomerno", "3"}}));
    EXPECT_EQ(details[1].at("identityitemno"), "8");
    EXPECT_EQ(details[1].at("orderquantity"), "1.00");
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("8"), "4");

    // View Order shows it read-only.
    WhenModalShown([](QWidget* modal) {
        // One order has been stored, so OK on the unmoved list picks it.
        Click(qobject_cast<controls::SelectionDialog*>(modal)->OkButton());
    });
    ClickButton(RegisterCommand::kViewOrder);
    EXPECT_FALSE(page_->IsNewOrder());
    EXPECT_TRUE(view_->Model().IsReadOnly());
    ASSERT_EQ(view_->Model().LineCount(), 2);
    EXPECT_EQ(Shown().lines[0].itemdescription, "WIDGET");
    EXPECT_EQ(Shown().ShownCustomerName(), "Ann Exempt");
    EXPECT_EQ(Shown().payment.amount, "72.46");
    SaveScreenshot(page_.get(), QStringLiteral("register_read_only"));
    TypeText(view_, QStringLiteral("SC9"));
    EXPECT_EQ(Entry().ScanText(), "");
    ClickButton(RegisterCommand::kSaveOrder);  // not allowed while read-only
    ClickButton(RegisterCommand::kDeleteItem);
    // Still the three messages from the payment: the typing and the two clicks on a read-only sale
    // were ignored without a warning or a question.
    EXPECT_EQ(messages_.Requests().size(), 3u);

    // Print Order prints the shown sale.
    const QString pdf = Pdf("sale.pdf");
    // Set before the click so that the print request is answered with this file and no real print
    // dialog or printer is needed.
    messages_.PrintToPdf(pdf);
    ClickButton(RegisterCommand::kPrintOrder);
    const QString text = PdfText(pdf);
    // 59.97 is the first line's amount before tax. These checks also prove that the text was
    // extracted, which the later check for a missing name relies on.
    for (const char* expected : {"Order No:", "Order Date:", "Employee No:", "Stock Code",
                                 "Description", "SC7", "WIDGET", "GADGET", "59.97", "Subtotal:",
                                 "Tendered Amount:", "72.46", "Change Amount:"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Ann"))) << "the customer is not printed";
}

TEST_F(RegisterWidgetTest, EntryRowKeysFollowTheirFields) {
    // Escape empties the row; a quantity of 0 stays; 0.5 moves on.
    TypeText(view_, QStringLiteral("SC9"));
    PressKey(view_, Qt::Key_Escape);
    EXPECT_EQ(Entry().ScanText(), "");
    TypeText(view_, QStringLiteral("SC9"));
    PressKey(view_, Qt::Key_Return);
    // Removing the 1 leaves a quantity of zero, which the next Return refuses, so the row stays on
    // the quantity.
    PressKey(view_, Qt::Key_Backspace);
    PressKey(view_, Qt::Key_Return);
    EXPECT_EQ(Entry().State(), EntryState::kQuantity) << Entry().Quantity();
    TypeText(view_, QStringLiteral(".5"));
    // A fraction is shown without a leading zero, and the sale line below stores that same text.
    EXPECT_EQ(Entry().Quantity(), ".50");
    PressKey(view_, Qt::Key_Return);
    EXPECT_EQ(Entry().State(), EntryState::kPrice);
    TypeText(view_, QStringLiteral("x!"));
    // Letters and signs are ignored in the price field, so the preset price is unchanged.
    EXPECT_EQ(Entry().Price(), "4.00");
    PressKey(view_, Qt::Key_Return);
    ASSERT_EQ(view_->Model().LineCount(), 1);
    EXPECT_EQ(Shown().lines[0].orderquantity, ".50");

    // An unknown code opens the list with the text kept; an inactive item
    // scans all the same.
    WhenModalShown([](QWidget* modal) {
        Click(qobject_cast<controls::SelectionDialog*>(modal)->CancelButton());
    });
    TypeText(view_, QStringLiteral("NOPE"));
    PressKey(view_, Qt::Key_Return);
    EXPECT_EQ(Entry().ScanText(), "NOPE");
    EXPECT_EQ(Entry().State(), EntryState::kScanCode);
    // Cancelling the list kept NOPE in the scan box. It has to be cleared, or the next scan would
    // be typed behind it as NOPESC10.
    PressKey(view_, Qt::Key_Escape);
    Scan(QStringLiteral("SC10"));
    ASSERT_EQ(view_->Model().LineCount(), 2);
    EXPECT_EQ(Shown().lines[1].itemdescription, "OLD");
}

TEST_F(RegisterWidgetTest, SelectionFollowsKeysClicksWheelAndHeldArrows) {
    // Thirty lines are meant to overflow the list. The assertion on the visible rows stops the
    // test if the window is tall enough to show them all, since the scrolling checks would then
    // prove nothing.
    for (int i = 0; i < 30; ++i) Scan(QStringLiteral("SC9"));
    ASSERT_EQ(view_->Model().LineCount(), 30);
    const int rows = view_->VisibleRows();
    ASSERT_LT(rows, 30);

    Click(view_, view_->RowRect(1).center());
    EXPECT_EQ(view_->Model().SelectedLine(), 1);
    PressKey(view_, Qt::Key_Up);
    PressKey(view_, Qt::Key_Up);
    EXPECT_EQ(view_->Model().SelectedLine(), 0);
    // One wheel notch moves the selection by one line, so three notches down lead from 0 to 3.
    Wheel(view_, -3, view_->ListRect().center());
    EXPECT_EQ(view_->Model().SelectedLine(), 3);
    for (int i = 0; i < 40; ++i) PressKey(view_, Qt::Key_Down);
    EXPECT_EQ(view_->Model().SelectedLine(), 29);
    // The list scrolls just far enough for the last line to fill the bottom row, leaving no blank
    // rows under it.
    EXPECT_EQ(view_->Model().FirstVisible(), 30 - rows);

    // A held arrow keeps moving while the pointer stays on it.
    const QPoint up = view_->ArrowRect(true).center();
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, up);
    // The press itself moves one line at once, from 29 to 28. Reaching 26 takes at least two more
    // moves, which can come from nothing but the repeat while the button is held.
    EXPECT_EQ(view_->Model().SelectedLine(), 28);
    QTRY_VERIFY_WITH_TIMEOUT(view_->Model().SelectedLine() <= 26, 5000);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, up);
    const int released_at = *view_->Model().SelectedLine();
    // Lets events that are already waiting run, so that a repeat still queued at the release would
    // show up as a further move.
    QTest::qWait(0);
    EXPECT_EQ(view_->Model().SelectedLine(), released_at);

    // A button fires only when released over itself.
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier,
                      view_->ButtonRect(RegisterCommand::kVoidOrder).center());
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier,
                        view_->ButtonRect(RegisterCommand::kPrintOrder).center());
    // Each of these two buttons raises a message when clicked on its own, as the steps below show.
    // No request at all therefore means that neither the pressed nor the released button fired.
    EXPECT_TRUE(messages_.Requests().empty());
    ClickButton(RegisterCommand::kVoidOrder);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text,
              QStringLiteral("Functionality not currently supported!"));

    // Delete asks first.
    messages_.Clear();
    // The answers are used in order: No for the first click, which keeps all 30 lines, and Yes for
    // the second, which removes one.
    messages_.Press(ui::MessageAnswer::No).Press(ui::MessageAnswer::Yes);
    ClickButton(RegisterCommand::kDeleteItem);
    EXPECT_EQ(view_->Model().LineCount(), 30);
    ClickButton(RegisterCommand::kDeleteItem);
    EXPECT_EQ(view_->Model().LineCount(), 29);
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Confirm Deletion"));

    // Print Order on a new sale asks for it to be saved first.
    messages_.Clear();
    // The messages were cleared just before, so index 0 below belongs to this click and not to the
    // deletion questions.
    ClickButton(RegisterCommand::kPrintOrder);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text,
              QStringLiteral("Invoice must first be saved before it may be printed"));
}

TEST_F(RegisterWidgetTest, InvoiceItemDialogAddsAndEditsLines) {
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<InvoiceItemDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        Click(dialog->OkButton());  // no item yet
        // Choosing the product fills in its price, here 12.49, so the price is never typed in this
        // test.
        dialog->ProductBox()->setCurrentText(QStringLiteral("GADGET"));
        EXPECT_EQ(dialog->PriceField()->text(), QStringLiteral("12.49"));
        // The entry row on the register accepts .5, but this dialog refuses it with the message
        // about a quantity greater than 0 and stays open.
        dialog->QuantityField()->setText(QStringLiteral("0.5"));
        Click(dialog->OkButton());  // a whole quantity is needed
        dialog->QuantityField()->setText(QStringLiteral("2"));
        dialog->DiscountField()->setText(QStringLiteral("15"));
        SaveScreenshot(dialog, QStringLiteral("invoice_item_dialog"));
        Click(dialog->OkButton());
    });
    ClickButton(RegisterCommand::kAddItem);
    const auto boxes = messages_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Please select an item."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Quantity must be greater than 0."));
    ASSERT_EQ(view_->Model().LineCount(), 1);
    const SaleLine& line = Shown().lines[0];
    // Number, scan code and tax rate were not entered in the dialog; they come with the chosen
    // product.
    EXPECT_EQ(line.identityitemno, "8");
    EXPECT_EQ(line.scancode, "SC8");
    EXPECT_EQ(line.taxrate, "8.25");
    // The discount field takes a percentage and the line holds the amount, cut to cents: 2 x 12.49
    // = 24.98, and 15 % of that is 3.747, so 3.74.
    EXPECT_EQ(line.discountamount, "3.74");

    // A double-click on the line edits it.
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<InvoiceItemDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ProductBox()->currentText(), QStringLiteral("GADGET"));
        // Nothing but the quantity is changed; the 15 % from the first visit must still be in the
        // dialog.
        dialog->QuantityField()->setText(QStringLiteral("4"));
        Click(dialog->OkButton());
    });
    DoubleClick(view_, view_->RowRect(0).center());
    // The quantity is kept as typed, "4", without the decimals the entry row adds.
    EXPECT_EQ(Shown().lines[0].orderquantity, "4");
    // The amount is worked out anew from the percentage: 4 x 12.49 = 49.96, and 15 % is 7.494, cut
    // to 7.49.
    EXPECT_EQ(Shown().lines[0].discountamount, "7.49");
}

TEST_F(RegisterWidgetTest, NewProductIsOfferedAndChosenInTheInvoiceItemDialog) {
    // Stands in for the product screen. The item is added to the database while the invoice item
    // dialog is already open, and the returned description tells the dialog which product to
    // select.
    page_->SetNewProduct([this](QWidget*) -> std::optional<std::string> {
        AddItem("11", "SC11", "NEWTHING", "2.50", "", "6", "Y");
        return "NEWTHING";
    });
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<InvoiceItemDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The callback runs within this click, so the new product and its price of 2.50 can be
        // checked on the next lines.
        Click(dialog->NewProductButton());
        EXPECT_EQ(dialog->ProductBox()->currentText(), QStringLiteral("NEWTHING"));
        EXPECT_EQ(dialog->PriceField()->text(), QStringLiteral("2.50"));
        dialog->QuantityField()->setText(QStringLiteral("1"));
        Click(dialog->OkButton());
    });
    ClickButton(RegisterCommand::kAddItem);
    ASSERT_EQ(view_->Model().LineCount(), 1);
    // The callback returned just the description, so the number and the scan code show that the
    // dialog read the new row itself.
    EXPECT_EQ(Shown().lines[0].identityitemno, "11");
    EXPECT_EQ(Shown().lines[0].scancode, "SC11");
}

TEST_F(RegisterWidgetTest, ANewCustomerIsStoredAndBecomesTheSalesCustomer) {
    // Two modal dialogs are nested here, so the waiting is done by type: while the inner wait
    // runs, the list can still be the active modal widget and must not be taken for the customer
    // dialog.
    WhenShown<controls::SelectionDialog>([](controls::SelectionDialog* list) {
        WhenShown<CustomerInformationDialog>([](CustomerInformationDialog* dialog) {
            dialog->FirstNameField()->setText(QStringLiteral("Bea"));
            dialog->LastNameField()->setText(QStringLiteral("New"));
            dialog->TaxExemptBox()->setChecked(true);
            Click(dialog->OkButton());
        });
        // The wait for the customer dialog is started before this click, which does not return
        // until that dialog has closed. The list then closes with the new customer chosen and
        // needs no OK of its own.
        Click(list->NewButton());
    });
    ClickButton(RegisterCommand::kSelectCustomer);
    EXPECT_EQ(Shown().customer_number, "1");
    EXPECT_EQ(Shown().ShownCustomerName(), "Bea New");
    // The exempt box ticked in the dialog reaches the current sale as not taxable and the customer
    // row as "Y".
    EXPECT_FALSE(Shown().taxable);
    EXPECT_EQ(Value("customers", "identitycustomerno", "1", "customerlname"), "New");
    EXPECT_EQ(Value("customers", "identitycustomerno", "1", "tax_exempt"), "Y");
}

TEST_F(RegisterWidgetTest, LeavingAChangedSaleOffersToSaveIt) {
    // An empty sale may be left at once, without a question.
    EXPECT_TRUE(page_->ConfirmSaveOnLeave()) << "nothing to save";
    EXPECT_TRUE(messages_.Requests().empty());
    Scan(QStringLiteral("SC9"));

    // No: leave without saving.
    messages_.Press(ui::MessageAnswer::No);
    // Answering No allows leaving but does not clear the sale, so the following steps still work
    // with the same line.
    EXPECT_TRUE(page_->ConfirmSaveOnLeave());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, QStringLiteral("Save current invoice?"));
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, QStringLiteral("Confirm Save"));

    // Yes, then the payment cancelled: the sale stays and leaving is refused.
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::Yes);
    // Rejecting the payment dialog acts like Cancel. Nothing is stored and the line stays, so a
    // half-finished save cannot lose the sale.
    WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(page_->ConfirmSaveOnLeave());
    EXPECT_EQ(messages_.MessageBoxes().back().text,
              QStringLiteral("Invoice will not be saved unless a full payment is made"));
    EXPECT_EQ(view_->Model().LineCount(), 1);
    EXPECT_EQ(Count("invoice_header"), 0u);

    // Yes and paid: stored once.
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::Yes);
    WhenModalShown([](QWidget* modal) {
        auto* payment = qobject_cast<PaymentDialog*>(modal);
        // Only the method is chosen. The amount already holds the balance, or OK would be refused
        // as too little.
        payment->MethodBox()->setCurrentText(QStringLiteral("CHECK"));
        Click(payment->OkButton());
    });
    EXPECT_TRUE(page_->ConfirmSaveOnLeave());
    EXPECT_EQ(Count("invoice_header"), 1u);
    EXPECT_EQ(Stock("9"), "2");
}

// Pays the sale in the payment dialog that opens next.
void PayWith(const char* method, const char* amount) {
    // This only sets up the answer, so call it before the click that opens the dialog. The
    // pointers are captured as they are, and the texts must live until then; string literals do.
    // An amount below the balance would be refused and leave the dialog open.
    WhenModalShown([method, amount](QWidget* modal) {
        auto* payment = qobject_cast<PaymentDialog*>(modal);
        ASSERT_NE(payment, nullptr);
        payment->AmountField()->setText(QString::fromLatin1(amount));
        payment->MethodBox()->setCurrentText(QString::fromLatin1(method));
        Click(payment->OkButton());
    });
}

TEST_F(RegisterWidgetTest, ACashSalePrintsItsReceiptAndOpensTheDrawer) {
    const std::string drawer = root_.File("drawer");
    // Writing to a device does not create it, so the file that plays the drawer has to exist
    // beforehand.
    std::ofstream(drawer).flush();
    const std::filesystem::path configuration = shell::Configuration().Path();
    std::filesystem::create_directories(configuration.parent_path());
    // The page was built in SetUp, before this file was written. The sale still follows it, so the
    // settings are read when a sale is saved, not when the page is created.
    std::ofstream(configuration)
        << "[RECEIPT]\nPrinter=" << root_.File("receipt.pdf") << "\nPaperWidth=58\nDrawerDevice="
        << drawer << "\n";
    AddRow("system_defaults", {{"invoice_note", "Come again"},
                               {"cash_register_code", "27,112,0,25,250"}});
    Scan(QStringLiteral("SC9"));
    PayWith("CASH", "10");
    ClickButton(RegisterCommand::kSaveOrder);
    EXPECT_EQ(Count("invoice_header"), 1u);

    // A printer path ending in .pdf gives a PDF here, which is read back as text. The item carries
    // no tax, so 10.00 against 4.00 leaves 6.00.
    const QString receipt = PdfText(Pdf("receipt.pdf"));
    for (const char* expected : {"Order No:", "PLAIN", "1.00 x 4.00", "Total:", "Tendered:",
                                 "10.00", "Change:", "6.00", "CASH"}) {
        EXPECT_TRUE(receipt.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                      << receipt.toStdString();
    }
    std::ifstream in(drawer, std::ios::binary);
    // The drawer gets the configured numbers as raw bytes: 27, 112, 0, 25, 250 are 1b, 70, 00, 19,
    // fa in hexadecimal. The length of 5 keeps the zero byte from ending the expected string.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
              std::string("\x1b\x70\x00\x19\xfa", 5));

    // A drawer that cannot be reached stops nothing: the next sale is stored
    // and the cashier is told.
    std::ofstream(configuration)
        << "[RECEIPT]\nDrawerDevice=" << root_.File("unplugged") << "\n";
    Scan(QStringLiteral("SC9"));
    PayWith("CASH", "5");
    ClickButton(RegisterCommand::kSaveOrder);
    EXPECT_EQ(Count("invoice_header"), 2u);
    EXPECT_EQ(Stock("9"), "1");
    ASSERT_FALSE(messages_.MessageBoxes().empty());
    // The drawer is dealt with after the sale is stored: the invoice count and the stock have
    // changed, and the failure is just a message that names the device.
    EXPECT_EQ(messages_.MessageBoxes().back().caption, QStringLiteral("Cash Drawer"));
    EXPECT_TRUE(messages_.MessageBoxes().back().text.contains(QStringLiteral("unplugged")));
    EXPECT_EQ(view_->Model().LineCount(), 0);
}

TEST_F(RegisterWidgetTest, AReceiptPrinterDeviceGetsTheReceiptAsText) {
    const std::string device = root_.File("lp0");
    std::ofstream(device).flush();
    ReceiptSettings settings;
    settings.printer = device;
    settings.paper_width_mm = 58;
    std::string error;
    // Called directly, without the register, so just the settings and the two lines decide what is
    // written.
    ASSERT_TRUE(PrintReceipt(settings, {"CORNER SHOP", "Total: 4.00"}, error)) << error;
    std::ifstream in(device, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // A search from the end limited to position 0 tests for a beginning. The device may get more
    // after the lines, such as paper feed, and the test leaves that open.
    EXPECT_EQ(written.rfind("CORNER SHOP\nTotal: 4.00\n", 0), 0u) << written;

    settings.printer = root_.File("missing-lp");
    EXPECT_FALSE(PrintReceipt(settings, {"X"}, error));
    EXPECT_NE(error.find("missing-lp"), std::string::npos);
}

TEST_F(RegisterWidgetTest, PaymentDialogWantsADate) {
    PaymentDialog dialog;
    // Amount and method are filled in, so the missing date is the one thing left to refuse.
    dialog.SetEntry(PaymentEntry{"", "", "10.00", "10.00", "CASH", "", ""});
    WhenModalShown([&](QWidget*) {
        Click(dialog.OkButton());
        // The refused OK leaves the dialog open; without this click exec() would never return.
        Click(dialog.CancelButton());
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, QStringLiteral("Please enter the payment date."));
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, ui::kApplicationTitle);
}

TEST_F(RegisterWidgetTest, ALongSalePrintsOnSeveralPagesEachWithHeaderAndTotals) {
    Sale sale;
    sale.order_number = "17";
    sale.order_date = "20260314";
    sale.employee_number = "4";
    for (int i = 0; i < 90; ++i) {
        sale.lines.push_back(MakeSaleLine({"7", "CODE" + std::to_string(i), "WIDGET", "1",
                                           "19.99", "1", "7.5", "10", ""}));
    }
    // Printed lines and totals are worked separately. A line shows 19.35 from its cut parts, while
    // the total adds uncut values of 19.340325; 90 x 19.35 would be 1741.50, not 1740.62.
    sale.payment.amount = "2000";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Pdf("long.pdf");
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    SalePrinter printout(sale, CompanyBlock{"Corner Shop", "1 High St", "Oak", "OR", "97000"});
    ASSERT_TRUE(printout.Print(printer));
    ASSERT_GT(printout.Pages(), 1);
    // pdftotext ends pages with a form feed, so splitting there gives one text per page, and the
    // empty piece after the last one is dropped.
    const QStringList pages = PdfText(pdf).split(QChar('\f'), Qt::SkipEmptyParts);
    // Stops the test before pages is indexed if the text could not be extracted or is short of
    // pages.
    ASSERT_GE(pages.size(), printout.Pages());
    // 90 x (17.991 + 1.349325) = 1740.62925, shown cut; change 259.37075.
    for (int p = 0; p < printout.Pages(); ++p) {
        const QString& page = pages[p];
        for (const char* expected : {" Corner Shop", "Order No:", "17", "03/14/2026", "Subtotal:",
                                     "1619.19", "1740.62", "259.37"}) {
            EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << "page " << p << ": "
                                                                      << expected;
        }
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("CODE0")));
    // The first and last codes sit on the first and last pages, so the lines run on across pages
    // in order and none of the end is lost.
    EXPECT_TRUE(pages[printout.Pages() - 1].contains(QStringLiteral("CODE89")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("CODE89")));
    // Printed line: 19.99 - 1.99 discount, tax 7.5 x 18.00 x 0.01 = 1.35, total 19.35.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("19.35")));
    // Makes a picture of the first page for people to look at. The result is ignored, so the test
    // does not depend on pdftoppm.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf,
                       QStringLiteral(VARNLY_SCREENSHOT_DIR "/printed_sale_page")});
}

// The same register on a database served by a qdmserver.
class NetworkRegisterTest : public RegisterWidgetTest {
protected:
    void SetUp() override {
        // Calls the shop fixture directly and skips RegisterWidgetTest::SetUp, which would build
        // the page on the local connection.
        testing::ShopTest::SetUp();
        // The local connection lets go of the database before the server opens the same path. The
        // same connection_ object is then connected again through the server, and the page is
        // built on it as usual.
        connection_.Disconnect();
        // Port 0 lets the system pick a free port, so the real one is known only after the start
        // and is asked from the server below. If this fails, the log is shown and the test body is
        // not run.
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
        ASSERT_EQ(connection_.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()), 1);
        shell::ScreenContext context{connection_, "4"};
        context.permissions.GrantAll();
        page_ = std::make_unique<MainPage>(context);
        page_->resize(1100, 720);
        page_->show();
        view_ = page_->View();
        view_->setFocus();
    }

    // The inherited TearDown destroys the page before members are destroyed, so the server is
    // still running while the page goes away.
    server::testing::ServerProcess server_;
};

TEST_F(NetworkRegisterTest, ASaleRungUpAndStoredThroughTheServer) {
    // Typed key by key and not through Scan, which would take the preset quantity of 1 instead of
    // 3.
    TypeText(view_, QStringLiteral("SC7"));
    PressKey(view_, Qt::Key_Return);
    PressKey(view_, Qt::Key_Backspace);
    TypeText(view_, QStringLiteral("3"));
    PressKey(view_, Qt::Key_Return);
    PressKey(view_, Qt::Key_Return);
    Scan(QStringLiteral("SC8"));
    ASSERT_EQ(view_->Model().LineCount(), 2);
    // No customer is chosen, so tax counts here and the same goods that cost the exempt customer
    // 72.46 come to 77.99.
    PayWith("CASH", "100");
    ClickButton(RegisterCommand::kSaveOrder);

    // 3 x 19.99 at 7.5 % and 12.49 at 8.25 %: 64.46775 + 13.520425
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "invoicetotal"), "77.99");
    EXPECT_EQ(Value("invoice_header", "identityinvoiceno", "1", "paymentby"), "CASH");
    const auto details = Rows("invoice_detail", {"identityitemno", "orderquantity", "itemtotal"});
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].at("orderquantity"), "3.00");
    // Each row is rounded by itself: 64.46775 gives 64.47 and 13.520425 gives 13.52.
    EXPECT_EQ(details[0].at("itemtotal"), "64.47");
    EXPECT_EQ(details[1].at("itemtotal"), "13.52");
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("8"), "4");

    WhenModalShown([](QWidget* modal) {
        Click(qobject_cast<controls::SelectionDialog*>(modal)->OkButton());
    });
    // Reads the stored sale back through the server, so both directions of the connection are
    // used.
    ClickButton(RegisterCommand::kViewOrder);
    EXPECT_TRUE(view_->Model().IsReadOnly());
    EXPECT_EQ(view_->Model().LineCount(), 2);
}

}  // namespace
}  // namespace varnly::sales
