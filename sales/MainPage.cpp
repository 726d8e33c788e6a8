/*
 * Turns the register view's commands into dialogs, loads, saves and printing. The sale being
 * edited lives in the view's model; the page itself keeps only whether that sale is new. Starting
 * or viewing an order first goes through OfferToSave, which may run SaveSale, and a stored sale
 * makes SaveSale call NewOrder in turn. The new-order flag and the model's changed mark must
 * therefore be reset before that call, or the question would come up again for a sale already
 * stored.
 */
#include "sales/MainPage.h"

#include <QVBoxLayout>

#include "backoffice/AddInventoryItem.h"
#include "controls/SelectionDialog.h"
#include "model/CashDrawerCode.h"
#include "model/InventoryTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "platform/PathMapping.h"
#include "sales/CustomerChoice.h"
#include "sales/ItemLookup.h"
#include "sales/PaymentDialog.h"
#include "sales/Receipt.h"
#include "sales/ReceiptPrinter.h"
#include "sales/RegisterView.h"
#include "sales/SaleLoader.h"
#include "sales/SaleSaver.h"
#include "shell/Configuration.h"
#include "shell/SystemDefaults.h"
#include "ui/MessageService.h"

namespace varnly::sales {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Takes the payment through the payment dialog, and shows the change due.
std::optional<Payment> AskForPayment(const PaymentRequest& request, QWidget* parent) {
    PaymentDialog dialog(parent);
    // The three empty strings are method, check or card number and expiration date, so the cashier
    // has to choose a method before OK is accepted.
    dialog.SetEntry(PaymentEntry{request.customer_name, request.date, request.balance,
                                 request.amount, "", "", ""});
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const PaymentEntry entry = dialog.Entry();
    // CheckPayment has already refused an amount below the balance, so only overpayment is left to
    // tell: 20.00 on a balance of 17.50 shows the change message, an exact 17.50 does not.
    if (model::TextToNumber(entry.amount) > model::TextToNumber(entry.balance)) {
        const SaleMessage change = ChangeMessage(entry.balance, entry.amount);
        ui::Messages().ShowMessage(Q(change.text), Q(change.caption), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Information, parent);
    }
    // The expiration date goes before the check or card number here, the reverse of their order in
    // PaymentEntry.
    return Payment{entry.amount, entry.method, entry.expiration_date, entry.check_or_card};
}

}  // namespace

MainPage::MainPage(const shell::ScreenContext& context, QWidget* parent)
    : PointOfSalePage(parent), context_(context), view_(new RegisterView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(view_);
    setFocusProxy(view_);

    view_->SetConnection(&context_.connection);
    TaxGroupCache taxes;
    taxes.Load(context_.connection);
    view_->SetTaxGroups(taxes);
    view_->SetLogoPath(Q(platform::MapPath(kLogoPath)));
    view_->SetCompanyBlock(ShopCompanyBlock(context_.connection));
    // The item dialog hands back only the new item's number, so the row is read again to return
    // its description. A cancelled dialog and a row that cannot be read both give nothing.
    new_product_ = [this](QWidget* parent) -> std::optional<std::string> {
        const auto number = backoffice::AddInventoryItem(context_, "", "", "", parent);
        if (!number) return std::nullopt;
        model::ScopedRecordset item(context_.connection);
        if (!item.Filter(std::string(model::inventory::kIdentityItemNo), "=", *number) ||
            !item.Open(std::string(model::inventory::kTable)) || !item.MoveFirst()) {
            return std::nullopt;
        }
        return item.Get(std::string(model::inventory::kItemDescription));
    };
    connect(view_, &RegisterView::commandRequested, this, &MainPage::RunCommand);
    connect(view_, &RegisterView::lookupRequested, this, &MainPage::LookUpItem);
    NewOrder();
}

void MainPage::SetNewProduct(InvoiceItemDialog::NewProduct new_product) {
    new_product_ = std::move(new_product);
}

void MainPage::ShowMessage(const std::string& text, const std::string& caption) {
    ui::Messages().ShowMessage(Q(text), Q(caption), ui::MessageButtons::Ok,
                               ui::MessageIcon::Warning, this);
}

// An early return inside a command leaves only its lambda, so painting is still turned back on and
// the focus still goes to the view.
template <typename Command>
void MainPage::Quietly(Command command) {
    view_->EnablePainting(false);
    command();
    view_->EnablePainting(true);
    view_->setFocus();
}

// A value without a case does nothing. The customer, item and void commands run with painting left
// on; SelectCustomer gives the focus back to the view itself.
void MainPage::RunCommand(int command) {
    switch (static_cast<RegisterCommand>(command)) {
        case RegisterCommand::kSelectCustomer: SelectCustomer(); break;
        case RegisterCommand::kNewOrder: Quietly([this] { NewOrder(); }); break;
        case RegisterCommand::kViewOrder: Quietly([this] { ViewOrder(); }); break;
        case RegisterCommand::kAddItem: AddItem(); break;
        case RegisterCommand::kEditItem: EditItem(); break;
        case RegisterCommand::kSaveOrder: Quietly([this] { SaveOrder(); }); break;
        case RegisterCommand::kPrintOrder: Quietly([this] { PrintOrder(); }); break;
        case RegisterCommand::kVoidOrder: VoidOrder(); break;
        case RegisterCommand::kDeleteItem: break;  // the view's own
    }
}

// Asks about any changed sale, whether new or loaded, while OfferToSave asks only about a new one.
// Answering No returns true, and the caller may go on without saving.
bool MainPage::ConfirmSaveOnLeave() {
    if (!view_->Model().IsChanged()) return true;
    if (!ui::Messages().AskYesNo(QStringLiteral("Save current invoice?"),
                                 QStringLiteral("Confirm Save"), this)) {
        return true;
    }
    return SaveSale();
}

// A sale loaded by ViewOrder is not new and so never raises the question. Callers must stop on
// false, as the sale on screen is then still unsaved.
bool MainPage::OfferToSave() {
    if (!new_order_ || !view_->Model().IsChanged()) return true;
    if (!ui::Messages().AskYesNo(QStringLiteral("Save current order?"),
                                 QStringLiteral("Confirm"), this)) {
        return true;
    }
    return SaveSale();
}

bool MainPage::SaveSale() {
    SaleSaver saver(context_.connection, context_.employee_no);
    // A reference into the view's model, not a copy: the order number read from it below is the
    // one the saver put there.
    Sale& sale = view_->Model().CurrentSale();
    const SaleSaver::Result result =
        saver.Save(sale, [this](const PaymentRequest& request) {
            return AskForPayment(request, this);
        });
    // Repaints whatever the outcome, since the saver works on the very sale that the view shows.
    view_->update();
    if (result == SaleSaver::Result::kFailed) {
        ShowMessage(saver.Failure()->text, saver.Failure()->caption);
        return false;
    }
    if (result == SaleSaver::Result::kStored) {
        // The order matters: the header takes the issued number, and the receipt is made while the
        // model still holds the sale, because NewOrder clears it.
        view_->SetHeader(sale.order_number, sale.order_date, context_.employee_no, sale.note);
        IssueReceipt(sale);
        // Both resets come before NewOrder, whose OfferToSave would otherwise ask to save this
        // sale a second time. NewOrder then sets the flag to true again.
        new_order_ = false;
        view_->Model().ClearModified();
        NewOrder();
    }
    // Reached for every result but kFailed; when nothing was stored the sale simply stays on
    // screen.
    return true;
}

void MainPage::IssueReceipt(const Sale& sale) {
    // Read afresh for each sale, so an edited configuration file takes effect at the next receipt.
    const ReceiptSettings settings = ReadReceiptSettings(shell::Configuration().Path());
    std::string error;
    if (settings.PrintsReceipts() &&
        !PrintReceipt(settings, ReceiptLines(sale, view_->Company(), settings.Columns()), error)) {
        ShowMessage("The sale is saved, but its receipt could not be printed (" + error + ").",
                    "Receipt");
    }
    // A receipt that failed to print does not end the method, so a cash sale still gets its drawer
    // opened.
    if (sale.payment.method != "CASH" || settings.DrawerTarget().empty()) return;
    const auto defaults = shell::ReadSystemDefaults(context_.connection);
    // Missing defaults are parsed as an empty code. A code that cannot be parsed and an empty one
    // both end here without a message.
    const auto code = model::ParseCashDrawerCode(defaults ? defaults->cash_register_code : "");
    if (!code || code->empty()) return;
    // Building the string from iterators keeps every byte of the code, including a zero byte,
    // which a C string would stop at.
    if (!WriteToDevice(settings.DrawerTarget(),
                       std::string(code->begin(), code->end()), error)) {
        ShowMessage("The sale is saved, but the cash drawer could not be opened (" + error + ").",
                    "Cash Drawer");
    }
}

void MainPage::NewOrder() {
    // After a Yes that stored the sale, SaveSale has already run this method once; the rest then
    // runs again on the fresh order.
    if (!OfferToSave()) return;
    new_order_ = true;
    view_->Clear();
    view_->SetHeader("", model::TodayDateText(), context_.employee_no,
                     NewSaleNote(context_.connection));
    // Customer number 0, without a name and taxable, stands until SelectCustomer sets another.
    view_->SetCustomer("0", "", true);
    // Comes after the setters, so that filling in a blank order does not count as a change to be
    // saved.
    view_->Model().ClearModified();
    view_->SetReadOnly(false);
}

void MainPage::ViewOrder() {
    controls::SelectionDialog dialog(context_.connection, this);
    dialog.SetTitle(QStringLiteral("Please select the invoice you wish to view."));
    dialog.SetTable("invoice_header");
    dialog.AddColumn(QStringLiteral("Order#"), "identityinvoiceno", 100);
    dialog.AddColumn(QStringLiteral("Order Date"), "sdate", 100);
    dialog.AddLookupColumn(QStringLiteral("Customer#"), "identitycustomerno", 100, "customers",
                           "identitycustomerno", "customerlname");
    dialog.SetKeyColumn("identityinvoiceno");
    // The invoice is chosen before the save question, so cancelling the list leaves the current
    // sale alone and asks nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedKey().empty()) return;
    const std::string number = dialog.SelectedKey();
    if (!OfferToSave()) return;
    new_order_ = true;
    const std::optional<Sale> sale = LoadSale(context_.connection, number);
    if (!sale) {
        ShowMessage("Error retrieving invoice", "Error");
        return;
    }
    // The old sale is cleared only once the chosen one has been loaded, so a failed load leaves
    // the view's contents in place.
    view_->Clear();
    view_->SetPayment(sale->payment);
    for (const SaleLine& line : sale->lines) view_->AddLine(ValuesOf(line));
    view_->SetHeader(number, sale->order_date, sale->employee_number, sale->note);
    view_->SetCustomer(sale->customer_number, sale->customer_name, sale->taxable);
    new_order_ = false;
    // Filling the view must not count as editing, so the mark is cleared after the last setter,
    // and only then is the view locked.
    view_->Model().ClearModified();
    view_->SetReadOnly(true);
}

void MainPage::SaveOrder() { SaveSale(); }

void MainPage::PrintOrder() {
    // A successful save moves straight on to a new order, so the sale that gets past this test is
    // one loaded by ViewOrder.
    if (new_order_) {
        ShowMessage("Invoice must first be saved before it may be printed", "Warning");
        return;
    }
    view_->PrintSale();
}

void MainPage::VoidOrder() { ShowMessage("Functionality not currently supported!", "Warning"); }

void MainPage::SelectCustomer() {
    if (const auto customer = ChooseCustomer(context_, this)) {
        view_->SetCustomer(customer->number, customer->name, customer->taxable);
    }
    view_->setFocus();
}

void MainPage::AddItem() {
    InvoiceItemDialog dialog(context_.connection, LineValues{}, new_product_, this);
    if (dialog.exec() == QDialog::Accepted) view_->AddLine(dialog.Values());
}

void MainPage::EditItem() {
    // The dialog works on a copy of the line's values; the line is replaced only on OK, and
    // without a selected line nothing opens.
    const auto selected = view_->Model().SelectedLine();
    if (!selected) return;
    const auto values = view_->Model().GetLine(*selected);
    if (!values) return;
    InvoiceItemDialog dialog(context_.connection, *values, new_product_, this);
    if (dialog.exec() == QDialog::Accepted) view_->SetLine(*selected, dialog.Values());
}

void MainPage::LookUpItem() {
    // A stored sale is read-only, so the list opens for a new order only; the focus returns to the
    // view in both cases.
    if (new_order_) {
        controls::SelectionDialog dialog(context_.connection, this);
        dialog.SetTitle(QStringLiteral("Please select the item you wish to add"));
        dialog.SetTable("inventory");
        dialog.AddFilter("active", "=", "Y");
        dialog.AddColumn(QStringLiteral("Item#"), "identityitemno", 100);
        dialog.AddColumn(QStringLiteral("Item Name"), "itemdescription", 300);
        dialog.AddColumn(QStringLiteral("Unit\nPrice"), "unitprice", 80);
        dialog.AddColumn(QStringLiteral("Current\nInventory"), "currentinventory", 80);
        dialog.SetKeyColumn("identityitemno");
        if (dialog.exec() == QDialog::Accepted && !dialog.SelectedKey().empty()) {
            // The chosen item is handed to the view as a scan code, so the view does the look-up
            // and this method adds no line itself.
            view_->LookUpScanCode(ScanCodeOfItem(context_.connection, dialog.SelectedKey()));
        }
    }
    view_->setFocus();
}

}  // namespace varnly::sales
