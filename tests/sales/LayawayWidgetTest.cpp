// The layaway dialog driven with real clicks and keys on the offscreen
// platform, checked against what it shows and what the database then holds.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "controls/DataGrid.h"
#include "controls/SelectionDialog.h"
#include "model/TextNumbers.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/LayawayDialog.h"
#include "sales/LayawayItemDialog.h"
#include "sales/LayawaySaver.h"
#include "sales/PaymentDialog.h"
#include "sales/QuantityPromptDialog.h"
#include "tests/sales/SalesTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::sales {
namespace {

using varnly::testing::Click;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;
using Messages = ui::ScriptedMessageService;

// Runs `action` on the modal dialog of type T that the next statement opens.
template <typename T>
void OnDialog(std::function<void(T*)> action) {
    // The action is registered first and runs once the dialog is up, because the click that opens
    // a modal dialog does not return until it closes. The cast gives null for a dialog of another
    // type, which fails the test instead of driving the wrong window.
    WhenModalShown([action](QWidget* modal) {
        auto* dialog = qobject_cast<T*>(modal);
        ASSERT_NE(dialog, nullptr) << "another dialog opened";
        action(dialog);
    });
}

// Picks the first row of the selection list that opens next.
void PickFirstRow() {
    // Accepts the list as it opens, without touching the selection, so it depends on the first row
    // being selected from the start.
    OnDialog<controls::SelectionDialog>([](controls::SelectionDialog* list) {
        Click(list->OkButton());
    });
}

// Pays `amount` in cash on `date` in the payment dialog that opens next; the
// dialog opens with nothing filled in.
void Pay(const char* amount, std::function<void()> then = {}) {
    OnDialog<PaymentDialog>([amount, then](PaymentDialog* payment) {
        EXPECT_EQ(payment->Entry().balance, "");
        EXPECT_EQ(payment->Entry().payment_date, "");
        // The entry is read, given a date and written back, so its other fields keep their values.
        // This comes before the amount and method are filled in, since writing the entry back
        // afterwards would put the old ones in their place.
        PaymentEntry entry = payment->Entry();
        entry.payment_date = "20260314";
        payment->SetEntry(entry);
        payment->AmountField()->setText(QString::fromLatin1(amount));
        payment->MethodBox()->setCurrentText(QStringLiteral("CASH"));
        // `then` runs just before OK is clicked, which is the last chance to register an action
        // for a dialog that this click leads to. It is empty by default, hence the test.
        if (then) then();
        Click(payment->OkButton());
    });
}

// Types `quantity` into the quantity prompt that opens next.
void Deliver(const char* quantity) {
    OnDialog<QuantityPromptDialog>([quantity](QuantityPromptDialog* prompt) {
        EXPECT_EQ(prompt->Prompt()->text(), QStringLiteral("Please Enter the delivered quantity:"));
        // The leading "x" is typed as a real key press and must be turned away by the field, so
        // that just the quantity is left in it.
        TypeText(prompt->QuantityField(), QStringLiteral("x") + QString::fromLatin1(quantity));
        EXPECT_EQ(prompt->QuantityField()->text(), QString::fromLatin1(quantity));
        Click(prompt->OkButton());
    });
}

class LayawayWidgetTest : public testing::ShopTest {
protected:
    // The base fixture goes first because the context needs its connection. With every permission
    // granted, a disabled button in these tests is due to the state of the layaway and not to
    // missing rights.
    void SetUp() override {
        ShopTest::SetUp();
        shell::ScreenContext context{connection_, "4"};
        context.permissions.GrantAll();
        dialog_ = std::make_unique<LayawayDialog>(context);
        dialog_->show();
    }
    void TearDown() override {
        // The dialog is destroyed before the base fixture is taken down, as it works on that
        // fixture's connection. Answers still pending mean that a question the test had scripted
        // did not come up.
        dialog_.reset();
        EXPECT_EQ(messages_.PendingAnswers(), 0u) << "a scripted answer was never asked for";
        ShopTest::TearDown();
    }

    std::string Cell(controls::DataGrid* grid, int row, const char* column) {
        std::string value;
        grid->GetValueAt(row, column, value);
        return value;
    }
    int RowsOf(controls::DataGrid* grid) {
        int count = 0;
        grid->GetRowCount(count);
        return count;
    }
    std::string Shown(QLineEdit* field) { return field->text().toStdString(); }
    // Gives text and caption of the newest box, or an empty list when none was shown. Confirmation
    // questions are recorded along with notices, so a question can be checked here after it has
    // been answered.
    std::vector<std::string> LastMessage() {
        const auto boxes = messages_.MessageBoxes();
        if (boxes.empty()) return {};
        return {boxes.back().text.toStdString(), boxes.back().caption.toStdString()};
    }

    // The order of these members matters: scoped_ refers to messages_, so messages_ is built
    // before it and destroyed after it. dialog_ comes last and so goes first.
    Messages messages_;
    ui::ScopedMessageService scoped_{messages_};
    std::unique_ptr<LayawayDialog> dialog_;
};

TEST_F(LayawayWidgetTest, ALayawayIsCreatedFilledPaidAndSaved) {
    // Before a layaway is created or opened there is nothing to edit, save or void, so these
    // buttons start disabled.
    for (QPushButton* off : {dialog_->AddItemButton(), dialog_->DeleteItemButton(),
                             dialog_->AddPaymentButton(), dialog_->DeletePaymentButton(),
                             dialog_->SaveButton(), dialog_->VoidButton()}) {
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();
    }
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Layaway..."));

    PickFirstRow();
    Click(dialog_->CreateButton());
    EXPECT_EQ(Shown(dialog_->CustomerField()), "Ann Exempt");
    // The number stays blank until the first save issues one, and Save stays disabled while there
    // is no line to store.
    EXPECT_EQ(Shown(dialog_->NumberField()), "");
    EXPECT_EQ(Shown(dialog_->TotalField()), "0.00");
    EXPECT_TRUE(dialog_->AddItemButton()->isEnabled());
    EXPECT_FALSE(dialog_->SaveButton()->isEnabled());

    // Two GADGETs at 10.00; the item's group gives 8.25 %.
    OnDialog<LayawayItemDialog>([](LayawayItemDialog* item) {
        EXPECT_EQ(item->windowTitle(), QStringLiteral("Layaway Item"));
        EXPECT_EQ(item->ItemBox()->findText(QStringLiteral("OLD")), -1) << "inactive item offered";
        // OK without an item shows the notice and leaves the dialog open, so the same dialog can
        // be filled in and accepted further down. The notice is checked after the dialog has
        // closed.
        Click(item->OkButton());  // nothing chosen yet
        item->ItemBox()->setCurrentIndex(item->ItemBox()->findText(QStringLiteral("GADGET")));
        // Choosing the item fills in its own price. Typing 10.00 over it shows that the price can
        // be changed for this layaway, and makes the total 20.00 + 1.65.
        EXPECT_EQ(item->PriceField()->text(), QStringLiteral("12.49"));
        item->QuantityField()->setText(QStringLiteral("2"));
        item->PriceField()->setText(QStringLiteral("10.00"));
        SaveScreenshot(item, QStringLiteral("layaway_item_dialog"));
        Click(item->OkButton());
    });
    Click(dialog_->AddItemButton());
    EXPECT_EQ(LastMessage(), (std::vector<std::string>{"Please select an item.", "Error"}));
    ASSERT_EQ(RowsOf(dialog_->ItemsGrid()), 1);
    EXPECT_EQ(Cell(dialog_->ItemsGrid(), 0, "identityitemno"), "8");
    EXPECT_EQ(Cell(dialog_->ItemsGrid(), 0, "taxrate"), "8.25");
    EXPECT_EQ(Shown(dialog_->TotalField()), "21.65");
    EXPECT_TRUE(dialog_->SaveButton()->isEnabled());

    Pay("5.00");
    Click(dialog_->AddPaymentButton());
    EXPECT_EQ(Shown(dialog_->TenderedField()), "5.00");
    EXPECT_EQ(Shown(dialog_->BalanceField()), "16.65");

    // 16.67 is refused and the dialog opens again with it; 16.65 is taken.
    Pay("16.67", [] {
        OnDialog<PaymentDialog>([](PaymentDialog* again) {
            EXPECT_EQ(again->AmountField()->text(), QStringLiteral("16.67"));
            again->AmountField()->setText(QStringLiteral("16.65"));
            Click(again->OkButton());
        });
    });
    Click(dialog_->AddPaymentButton());
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{"Payment may not be greater than the balance of $ 16.65",
                                        "Payment exceeds balance due..."}));
    EXPECT_EQ(Shown(dialog_->BalanceField()), "0.00");
    // The balance is 21.65 - 5.00 - 16.65, so nothing is due. No payment dialog is expected and
    // none is prepared for; the notice takes its place.
    Click(dialog_->AddPaymentButton());
    EXPECT_EQ(LastMessage(), (std::vector<std::string>{"Layaway has already been paid in full",
                                                       "Warning"}));

    // The last payment is deleted: it stays, inactive, and the balance is back.
    ASSERT_EQ(RowsOf(dialog_->PaymentsGrid()), 2);
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog_->DeletePaymentButton());
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{"Delete selected payment?", "Confirm Deletion"}));
    // The payment added last is the selected one, so the 16.65 is deleted and the 5.00 still
    // counts: 21.65 - 5.00 is 16.65 again.
    EXPECT_EQ(Cell(dialog_->PaymentsGrid(), 1, "active"), "N");
    EXPECT_EQ(Shown(dialog_->BalanceField()), "16.65");
    SaveScreenshot(dialog_.get(), QStringLiteral("layaway_dialog_items_payments"));

    Click(dialog_->SaveButton());
    EXPECT_EQ(Shown(dialog_->NumberField()), "1");
    EXPECT_FALSE(dialog_->SaveButton()->isEnabled());
    EXPECT_EQ(Count("layaway_header"), 1u);
    EXPECT_EQ(Value("layaway", "identitylayawayno", "1", "quantity"), "2");
    EXPECT_EQ(Value("layaway", "identitylayawayno", "1", "enteredbyemployeeno"), "4");
    // A deleted payment is stored like the other one, with its amount and "N", so the record of it
    // survives the save.
    const auto payments = Rows("layaway_payments", {"paymentamount", "active"});
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1].at("paymentamount"), "16.65");
    EXPECT_EQ(payments[1].at("active"), "N");
    EXPECT_EQ(Stock("8"), "5") << "nothing delivered, nothing moved";

    // The number of boxes is noted first, so that a question asked on closing would show up as one
    // more.
    const size_t shown = messages_.MessageBoxes().size();
    Click(dialog_->CloseButton());
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(messages_.MessageBoxes().size(), shown) << "nothing to save, nothing asked";
}

TEST_F(LayawayWidgetTest, DeliveriesOnAStoredLayawayAreLimitedAndLeaveTheStockOnSave) {
    Layaway stored;
    // Only the customer number is given, no name. The name the dialog shows below is therefore
    // found through the number.
    stored.customer_number = "3";
    stored.items = {{"7", "WIDGET", "3", "1", "19.99", "7.5"}, {"9", "PLAIN", "1", "", "4.00", ""}};
    stored.payments = {{"20260301", "10.00", "CASH", "4", "Y"}};
    // The layaway is stored directly through the saver, so the dialog meets it as an existing one.
    // Its one delivered WIDGET has already left the stock, 10 - 1, and must not be taken off again
    // by the save at the end.
    ASSERT_EQ(LayawaySaver(connection_, "4", "20260301").Save(stored),
              LayawaySaver::Result::kStored);
    EXPECT_EQ(Stock("7"), "9");

    PickFirstRow();
    Click(dialog_->ViewButton());
    EXPECT_EQ(Shown(dialog_->NumberField()), "1");
    EXPECT_EQ(Shown(dialog_->CustomerField()), "Ann Exempt");
    ASSERT_EQ(RowsOf(dialog_->ItemsGrid()), 2);
    EXPECT_EQ(Shown(dialog_->TenderedField()), "10.00");
    EXPECT_FALSE(dialog_->SaveButton()->isEnabled());

    // The WIDGET line: 3 on layaway, 1 delivered.
    auto* items = dialog_->ItemsGrid();
    // Deliver, delete and edit work on the current row, so the cursor is put on the first line
    // with Ctrl+Home and checked before going on.
    items->setFocus();
    PressKey(items, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(items->CurrentRow(), 0);
    // 1 + 3 is more than the 3 on layaway, so the quantity typed is refused and the cell keeps its
    // "1".
    Deliver("3");
    Click(dialog_->DeliverItemButton());
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{"Total delivered quantity may not exceed the layaway quantity.",
                                        "Error"}));
    EXPECT_EQ(Cell(items, 0, "deliveredquantity"), "1");
    // The total is kept for comparison because a delivery must not change what the customer owes.
    const std::string total = Shown(dialog_->TotalField());
    Deliver("2");
    Click(dialog_->DeliverItemButton());
    EXPECT_EQ(Cell(items, 0, "deliveredquantity"), "3");
    EXPECT_EQ(Shown(dialog_->TotalField()), total);
    EXPECT_TRUE(dialog_->SaveButton()->isEnabled());
    // No prompt is prepared here: a fully delivered line is refused before a quantity is asked
    // for.
    Click(dialog_->DeliverItemButton());
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{"This item has been fully delivered.", "Warning"}));
    // The refusal comes in place of the confirmation question, so no answer is queued for this
    // click.
    Click(dialog_->DeleteItemButton());
    EXPECT_EQ(LastMessage()[0],
              "Part or all of this item quantity has already been delivered to customer. Cannot "
              "delete delivered items.");

    // Activating a payment line opens the current item; a delivered line
    // keeps its item and price and refuses a quantity below the delivered.
    OnDialog<LayawayItemDialog>([](LayawayItemDialog* item) {
        EXPECT_FALSE(item->ItemBox()->isEnabled());
        EXPECT_FALSE(item->PriceField()->isEnabled());
        EXPECT_EQ(item->ItemBox()->currentText(), QStringLiteral("WIDGET"));
        EXPECT_EQ(item->DeliveredField()->text(), QStringLiteral("3"));
        item->QuantityField()->setText(QStringLiteral("2"));
        // 2 is below the 3 delivered, so OK is refused and the dialog stays open; reject is what
        // closes it, leaving the line unchanged.
        Click(item->OkButton());
        item->reject();
    });
    dialog_->PaymentsGrid()->setFocus();
    PressKey(dialog_->PaymentsGrid(), Qt::Key_Return);
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{
                  "Quantity must be greater than or equal to the delivered quantity.", "Warning"}));

    // The undelivered PLAIN line goes.
    PressKey(items, Qt::Key_Down);
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog_->DeleteItemButton());
    EXPECT_EQ(LastMessage(),
              (std::vector<std::string>{"Delete selected item?", "Confirm Deletion"}));
    EXPECT_EQ(RowsOf(items), 1);

    // Close asks, and Yes saves before closing.
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog_->CloseButton());
    EXPECT_EQ(LastMessage(), (std::vector<std::string>{"Save Changes?", "Confirm Saving"}));
    EXPECT_FALSE(dialog_->isVisible());
    // The deleted PLAIN line must be gone from the table as well, not just from the grid.
    EXPECT_EQ(Count("layaway"), 1u);
    EXPECT_EQ(Value("layaway", "identitylayawayno", "1", "deliveredquantity"), "3");
    // The row was stored with 20260301. The dialog's own saver uses the current date, so the line
    // is redated when it is saved again.
    EXPECT_EQ(Value("layaway", "identitylayawayno", "1", "sdate"), model::TodayDateText());
    // Two more WIDGETs were delivered in the dialog, so the stock goes from 9 to 7. The deleted
    // line had no delivery, so the stock of item 9 stays at 3.
    EXPECT_EQ(Stock("7"), "7");
    EXPECT_EQ(Stock("9"), "3");
}

TEST_F(LayawayWidgetTest, ANewCustomerStartsALayawayAndALayawayWithoutLinesIsNotShown) {
    OnDialog<controls::SelectionDialog>([](controls::SelectionDialog* list) {
        // The action for the customer dialog is registered inside the one for the list, before New
        // is clicked, because that click opens it on top of the list. The list is not accepted
        // with OK: the new customer becomes the choice by itself.
        OnDialog<CustomerInformationDialog>([](CustomerInformationDialog* customer) {
            customer->FirstNameField()->setText(QStringLiteral("Bea"));
            customer->LastNameField()->setText(QStringLiteral("New"));
            Click(customer->OkButton());
        });
        Click(list->NewButton());
    });
    Click(dialog_->CreateButton());
    EXPECT_EQ(Shown(dialog_->CustomerField()), "Bea New");
    EXPECT_EQ(Value("customers", "identitycustomerno", "1", "customerfname"), "Bea");

    // Save without lines is refused.
    Click(dialog_->SaveButton());  // disabled: nothing happens
    // Called directly because the disabled button cannot get this far. It shows that SaveLayaway
    // checks for lines itself and does not rely on the button being off.
    dialog_->SaveLayaway();
    EXPECT_EQ(LastMessage(), (std::vector<std::string>{"No items have been added to the layaway",
                                                       "Warning"}));

    // A header without lines is put straight into the table, so the list has something to pick
    // that cannot be loaded. The dialog must then keep the unsaved layaway it was showing instead
    // of clearing it or taking over number 5.
    AddRow("layaway_header", {{"identitylayawayno", "5"}, {"customerfname", "Gone"}});
    PickFirstRow();
    Click(dialog_->ViewButton());
    EXPECT_EQ(Shown(dialog_->CustomerField()), "Bea New");
    EXPECT_EQ(Shown(dialog_->NumberField()), "");
}

// A layaway dialog whose saves fail when the item lines are committed, as a
// full disk or a lost server would make them.
class DialogWithFailingSave : public LayawayDialog {
public:
    DialogWithFailingSave(const shell::ScreenContext& context,
                          dbaccess::DatabaseConnection& connection)
        : LayawayDialog(context), connection_(connection) {}

protected:
    class Saver : public LayawaySaver {
    public:
        using LayawaySaver::LayawaySaver;

    protected:
        // The item commit fails without writing a row, while the other commits go to the real
        // saver. Whatever those have stored by then has to be taken back.
        bool CommitRows(model::ScopedRecordset& rows, Commit which) override {
            return which != Commit::kItems && LayawaySaver::CommitRows(rows, which);
        }
    };
    // The dialog gets its saver from here, so this one override swaps in the failing one and
    // leaves the rest of the dialog as it is.
    std::unique_ptr<LayawaySaver> MakeSaver() override {
        return std::make_unique<Saver>(connection_, "4", "20260314");
    }

private:
    // Held by reference, so the connection has to outlive the dialog; the fixture's TearDown
    // destroys the dialog first.
    dbaccess::DatabaseConnection& connection_;
};

TEST_F(LayawayWidgetTest, CloseAfterAFailedSaveSaysSoAndKeepsTheLayawayOnScreen) {
    shell::ScreenContext context{connection_, "4"};
    context.permissions.GrantAll();
    // Takes the place of the ordinary dialog that SetUp opened, which is destroyed by the
    // assignment. TearDown then deals with this one in the same way.
    dialog_ = std::make_unique<DialogWithFailingSave>(context, connection_);
    dialog_->show();
    PickFirstRow();
    Click(dialog_->CreateButton());
    OnDialog<LayawayItemDialog>([](LayawayItemDialog* item) {
        item->ItemBox()->setCurrentIndex(item->ItemBox()->findText(QStringLiteral("GADGET")));
        item->QuantityField()->setText(QStringLiteral("2"));
        item->PriceField()->setText(QStringLiteral("10.00"));
        Click(item->OkButton());
    });
    Click(dialog_->AddItemButton());
    Pay("5.00");
    Click(dialog_->AddPaymentButton());

    // One Yes answers the question about saving. The failure that follows is reported in a second
    // box, so the question is the last box but one.
    messages_.Press(ui::MessageAnswer::Yes);
    Click(dialog_->CloseButton());
    const auto boxes = messages_.MessageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text.toStdString(), "Save Changes?");
    EXPECT_EQ(boxes[boxes.size() - 2].caption.toStdString(), "Confirm Saving");
    EXPECT_EQ(LastMessage(), (std::vector<std::string>{"Error saving changes", "Error"}));

    // Still open, still new, with its line and payment; nothing stored.
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Shown(dialog_->NumberField()), "");
    EXPECT_EQ(Shown(dialog_->CustomerField()), "Ann Exempt");
    ASSERT_EQ(RowsOf(dialog_->ItemsGrid()), 1);
    EXPECT_EQ(Cell(dialog_->ItemsGrid(), 0, "identityitemno"), "8");
    EXPECT_EQ(RowsOf(dialog_->PaymentsGrid()), 1);
    EXPECT_EQ(Shown(dialog_->TotalField()), "21.65");
    EXPECT_EQ(Shown(dialog_->BalanceField()), "16.65");
    // Save stays enabled because the changes are still unsaved, which leaves the user free to try
    // again.
    EXPECT_TRUE(dialog_->SaveButton()->isEnabled());
    // No header may be left behind either: the layaway on screen still has no number, and a header
    // without lines could be picked from the list but not shown.
    EXPECT_EQ(Count("layaway_header"), 0u);
    EXPECT_EQ(Count("layaway"), 0u);
    EXPECT_EQ(Count("layaway_payments"), 0u);

    // No closes it and drops the changes.
    messages_.Press(ui::MessageAnswer::No);
    Click(dialog_->CloseButton());
    EXPECT_FALSE(dialog_->isVisible());
}

}  // namespace
}  // namespace varnly::sales
