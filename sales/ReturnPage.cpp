/*
 * Runs the return screen: the view reports button presses as command numbers, RunCommand
 * dispatches them, and the methods here do the dialogs, loading and saving and hand the result
 * back to the view. The view holds the invoice being worked on, while new_return_ tells whether it
 * still has to be stored. That flag and the view's invoice must change together, since saving,
 * printing and customer choice all depend on the flag. New and View first go through OfferToSave,
 * which can stop them.
 */
#include "sales/ReturnPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/SelectionDialog.h"
#include "model/TextNumbers.h"
#include "platform/PathMapping.h"
#include "sales/CustomerChoice.h"
#include "sales/ReturnCommand.h"
#include "sales/ReturnItemDialog.h"
#include "sales/ReturnLoader.h"
#include "sales/ReturnSaver.h"
#include "sales/ReturnView.h"
#include "sales/SaleLoader.h"
#include "ui/MessageService.h"

namespace varnly::sales {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

ReturnPage::ReturnPage(const shell::ScreenContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      view_(new ReturnView(this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QStringLiteral("Return Invoice"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &ReturnPage::reject);
    setFocusProxy(view_);
    resize(1000, 680);

    view_->SetLogoPath(Q(platform::MapPath(kLogoPath)));
    view_->SetCompanyBlock(ShopCompanyBlock(context_.connection));
    connect(view_, &ReturnView::commandRequested, this, &ReturnPage::RunCommand);
    NewReturn();
}

void ReturnPage::ShowMessage(const std::string& text, const std::string& caption, bool error) {
    ui::Messages().ShowMessage(Q(text), Q(caption), ui::MessageButtons::Ok,
                               error ? ui::MessageIcon::Error : ui::MessageIcon::Warning, this);
}

void ReturnPage::RunCommand(int command) {
    // Commands that replace or store the whole return run with the view's
    // painting off, so that it is drawn once when they are done.
    auto quietly = [this](auto action) {
        view_->EnablePainting(false);
        action();
        view_->EnablePainting(true);
    };
    // A number outside the enumeration matches no case, so it only moves the focus.
    switch (static_cast<ReturnCommand>(command)) {
        case ReturnCommand::kSelectCustomer: SelectCustomer(); break;
        case ReturnCommand::kNewOrder: quietly([this] { NewReturn(); }); break;
        case ReturnCommand::kViewOrder: quietly([this] { ViewReturn(); }); break;
        case ReturnCommand::kSaveOrder: quietly([this] { SaveReturn(); }); break;
        case ReturnCommand::kPrintOrder: quietly([this] { PrintReturn(); }); break;
        case ReturnCommand::kReturnWithReceipt: ReturnItem(true); break;
        case ReturnCommand::kReturnWithoutReceipt: ReturnItem(false); break;
        case ReturnCommand::kEditItem: break;    // lines are not edited, only deleted
        case ReturnCommand::kDeleteItem: break;  // the view's own
    }
    // The dialogs opened by commands take the focus away, so it is handed back to the view after
    // every command.
    view_->setFocus();
}

// Answering No also returns true: the caller goes on and the unsaved changes are given up. A
// stored return never raises the question, because new_return_ is false for it.
bool ReturnPage::OfferToSave() {
    if (!new_return_ || !view_->Invoice().IsChanged()) return true;
    if (!ui::Messages().AskYesNo(QStringLiteral("Save current order?"), QStringLiteral("Confirm"),
                                 this)) {
        return true;
    }
    return SaveReturn();
}

bool ReturnPage::SaveReturn() {
    // A return already stored counts as success, so callers carry on and it is not stored a second
    // time.
    if (!new_return_) return true;
    ReturnSaver saver(context_.connection, context_.employee_no);
    const ReturnSaver::Result result = saver.Save(view_->Invoice());
    view_->Refresh();
    if (result == ReturnSaver::Result::kFailed) {
        ShowMessage(saver.Failure()->text, saver.Failure()->caption, true);
        return false;
    }
    // Only a real store ends the new state. A result that is neither kFailed nor kStored also
    // returns true but leaves the return new, so it can still be saved later and printing is still
    // refused.
    if (result == ReturnSaver::Result::kStored) new_return_ = false;
    return true;
}

void ReturnPage::NewReturn() {
    // A failed save ends here with the old return still on screen, so nothing is lost.
    if (!OfferToSave()) return;
    new_return_ = true;
    ReturnInvoice invoice;
    invoice.return_date = model::TodayDateText();
    invoice.employee_number = context_.employee_no;
    invoice.note = NewSaleNote(context_.connection);
    view_->SetInvoice(std::move(invoice));
}

void ReturnPage::ViewReturn() {
    controls::SelectionDialog dialog(context_.connection, this);
    dialog.SetTitle(QStringLiteral("Please select a return invoice"));
    dialog.SetTable("returns_header");
    dialog.AddColumn(QStringLiteral("Return\nOrder#"), "identityreturnno", 100);
    dialog.AddColumn(QStringLiteral("First Name"), "customerfname", 140);
    dialog.AddColumn(QStringLiteral("Last Name"), "customerlname", 100);
    dialog.SetKeyColumn("identityreturnno");
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedKey().empty()) return;
    const std::string number = dialog.SelectedKey();
    // Asked only after a return has been picked, so cancelling the selection neither prompts nor
    // saves.
    if (!OfferToSave()) return;
    const auto invoice = LoadReturn(context_.connection, number);
    if (!invoice) {
        ShowMessage("Error retrieving return invoice", "Error", true);
        return;
    }
    // Changed only once loading has succeeded; after a failed load the view and the flag still
    // describe the return that was on screen.
    new_return_ = false;
    view_->SetInvoice(*invoice);
}

void ReturnPage::PrintReturn() {
    if (new_return_) {
        ShowMessage("Invoice must first be saved before it may be printed", "Warning");
        return;
    }
    view_->PrintReturn();
}

void ReturnPage::SelectCustomer() {
    // The customer of a stored return is fixed, so the command does nothing there.
    if (!new_return_) return;
    if (const auto customer = ChooseCustomer(context_, this)) {
        view_->SetCustomer(customer->number, customer->name);
    }
}

void ReturnPage::ReturnItem(bool with_receipt) {
    // The lines already on the return go along so that the dialog can count them against what the
    // sale still allows.
    ReturnItemDialog dialog(context_.connection, with_receipt, view_->Invoice().lines, this);
    if (dialog.exec() == QDialog::Accepted) view_->AddLine(dialog.Line());
}

void ReturnPage::reject() {
    // The conditions run in order and stop early: an unchanged return closes without a question,
    // No closes without saving, and only a Yes followed by a failed save keeps the screen open.
    // Escape also arrives here, since QDialog turns it into reject.
    if (view_->Invoice().IsChanged() &&
        ui::Messages().AskYesNo(QStringLiteral("Save current return invoice?"),
                                QStringLiteral("Confirm Save"), this) &&
        !SaveReturn()) {
        return;
    }
    QDialog::reject();
}

}  // namespace varnly::sales
