/*
 * Lets the user start or open a layaway, change its items and payments, and save it. The layaway
 * itself lives in editor_; the two grids and the read-only fields are only a view of it. Each
 * handler asks its questions first, then changes editor_, then copies the changed line to the grid
 * and refreshes totals or buttons as needed. Grid rows and the editor's vectors must stay in the
 * same order, because a row number from the grid is used directly as an index into them. Closing
 * with unsaved changes goes through reject(), which offers to save.
 */
#include "sales/LayawayDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <variant>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"
#include "model/CustomersTable.h"
#include "model/LayawayHeaderTable.h"
#include "model/LayawayPaymentsTable.h"
#include "model/LayawayTable.h"
#include "model/RecordOperations.h"
#include "model/TextNumbers.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/LayawayItemDialog.h"
#include "sales/LayawayLoader.h"
#include "sales/LayawaySaver.h"
#include "sales/NewCustomer.h"
#include "sales/PaymentDialog.h"
#include "sales/QuantityPromptDialog.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::sales {

namespace {

namespace customers = model::customers;
namespace layaway = model::layaway;
namespace layaway_header = model::layaway_header;
namespace layaway_payments = model::layaway_payments;

// For fields filled from editor_; the user can select and copy the text but not change it.
QLineEdit* ReadOnlyField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

void AddColumns(controls::DataGrid& grid,
                std::initializer_list<controls::GridColumnOptions> columns) {
    for (const controls::GridColumnOptions& column : columns) grid.AddColumn(column);
}

}  // namespace

LayawayDialog::LayawayDialog(const shell::ScreenContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      items_(new controls::DataGrid(this)),
      payments_(new controls::DataGrid(this)),
      customer_(ReadOnlyField(this)),
      number_(ReadOnlyField(this)),
      total_(ReadOnlyField(this)),
      tendered_(ReadOnlyField(this)),
      balance_(ReadOnlyField(this)),
      create_(new QPushButton(QStringLiteral("Create a new Layaway"), this)),
      view_(new QPushButton(QStringLiteral("View Exiting Layaway Status"), this)),
      void_(new QPushButton(QStringLiteral("Void Layaway"), this)),
      add_item_(new QPushButton(QStringLiteral("Add Item"), this)),
      edit_item_(new QPushButton(QStringLiteral("Edit Item"), this)),
      delete_item_(new QPushButton(QStringLiteral("Delete Item"), this)),
      deliver_item_(new QPushButton(QStringLiteral("Deliver Item"), this)),
      add_payment_(new QPushButton(QStringLiteral("Add Payment"), this)),
      delete_payment_(new QPushButton(QStringLiteral("Delete Payment"), this)),
      save_(new QPushButton(QStringLiteral("Save"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QStringLiteral("Layaway..."));
    using namespace controls;
    items_->SetTitle(QStringLiteral("Items on layaway"));
    // The column names are the same table constants that ShowItemAt uses to address the cells, so
    // a column renamed or removed here has to change there as well.
    AddColumns(*items_, {{.name = std::string(layaway::kIdentityItemNo),
                          .title = QStringLiteral("Item"),
                          .width = 100},
                         {.name = std::string(layaway::kDescription),
                          .title = QStringLiteral("Description"),
                          .width = 150},
                         {.name = std::string(layaway::kQuantity),
                          .title = QStringLiteral("Layaway\nQuantity"),
                          .width = 80,
                          .kind = kGridNumber},
                         {.name = std::string(layaway::kDeliveredQuantity),
                          .title = QStringLiteral("Delivered\nQuantity"),
                          .width = 80,
                          .kind = kGridNumber},
                         {.name = std::string(layaway::kUnitPrice),
                          .title = QStringLiteral("Unit Price"),
                          .width = 80},
                         {.name = std::string(layaway::kTaxRate),
                          .title = QStringLiteral("Tax Rate"),
                          .width = 80}});
    payments_->SetTitle(QStringLiteral("Payments made on layaway"));
    // These names are likewise the keys used by ShowPaymentAt.
    AddColumns(*payments_, {{.name = std::string(layaway_payments::kSDate),
                             .title = QStringLiteral("Payment Date"),
                             .width = 150,
                             .kind = kGridDate},
                            {.name = std::string(layaway_payments::kPaymentAmount),
                             .title = QStringLiteral("Payment Amount"),
                             .width = 100},
                            {.name = std::string(layaway_payments::kPaymentType),
                             .title = QStringLiteral("Payment Type"),
                             .width = 100},
                            {.name = std::string(layaway_payments::kActive),
                             .title = QStringLiteral("Active"),
                             .width = 100},
                            {.name = std::string(layaway_payments::kIdentityEmployeeNo),
                             .title = QStringLiteral("Employee"),
                             .width = 100}});
    BuildLayout();

    connect(create_, &QPushButton::clicked, this, &LayawayDialog::Create);
    connect(view_, &QPushButton::clicked, this, &LayawayDialog::View);
    connect(add_item_, &QPushButton::clicked, this, &LayawayDialog::AddItem);
    connect(edit_item_, &QPushButton::clicked, this, &LayawayDialog::EditItem);
    connect(delete_item_, &QPushButton::clicked, this, &LayawayDialog::DeleteItem);
    connect(deliver_item_, &QPushButton::clicked, this, &LayawayDialog::DeliverItem);
    connect(add_payment_, &QPushButton::clicked, this, &LayawayDialog::AddPayment);
    connect(delete_payment_, &QPushButton::clicked, this, &LayawayDialog::DeletePayment);
    connect(save_, &QPushButton::clicked, this, &LayawayDialog::SaveLayaway);
    connect(close_, &QPushButton::clicked, this, &LayawayDialog::reject);
    // Activating a line of either list opens the items list's current line.
    connect(items_, &DataGrid::activated, this, [this](int) { EditItem(); });
    connect(payments_, &DataGrid::activated, this, [this](int) { EditItem(); });
    // Push buttons in a dialog are auto-default, so Enter would press whichever has the focus.
    // Switching that off for the others leaves Enter to Save.
    for (QPushButton* button : {create_, view_, void_, add_item_, edit_item_, delete_item_,
                                deliver_item_, add_payment_, delete_payment_, close_}) {
        button->setAutoDefault(false);
    }
    save_->setDefault(true);
    void_->setEnabled(false);
    UpdateButtons();
}

void LayawayDialog::BuildLayout() {
    auto* top = new QHBoxLayout;
    top->addWidget(create_);
    top->addWidget(view_);
    top->addWidget(void_);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Customer:"), this));
    top->addWidget(customer_, 1);
    top->addWidget(new QLabel(QStringLiteral("Layaway#:"), this));
    top->addWidget(number_);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {add_item_, edit_item_, delete_item_, deliver_item_}) {
        side->addWidget(button);
    }
    side->addStretch();
    auto* totals = new QGridLayout;
    // Captions are paired with their fields here, so label and value of a total land in the same
    // grid row; row moves on only after both are placed.
    const std::pair<const char*, QLineEdit*> shown[] = {
        {"TOTAL:", total_}, {"Tendered:", tendered_}, {"Balance:", balance_}};
    int row = 0;
    for (const auto& [caption, field] : shown) {
        field->setAlignment(Qt::AlignRight);
        totals->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        totals->addWidget(field, row++, 1);
    }
    side->addLayout(totals);

    auto* middle = new QHBoxLayout;
    middle->addWidget(items_, 1);
    middle->addLayout(side);

    auto* bottom = new QHBoxLayout;
    for (QPushButton* button : {add_payment_, delete_payment_}) bottom->addWidget(button);
    bottom->addStretch();
    bottom->addWidget(save_);
    bottom->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch factors share spare height 3 to 2 between the items area and the payments list.
    layout->addLayout(middle, 3);
    layout->addWidget(payments_, 2);
    layout->addLayout(bottom);
    resize(900, 620);
}

// The icon follows from the caption: exactly "Error" gives the error icon, and any other caption,
// such as "Warning", gives the warning icon.
void LayawayDialog::Show(const Notice& notice) {
    const ui::MessageIcon icon =
        notice.caption == "Error" ? ui::MessageIcon::Error : ui::MessageIcon::Warning;
    ui::Messages().ShowMessage(ui::FromStored(notice.text), ui::FromStored(notice.caption),
                               ui::MessageButtons::Ok, icon, this);
}

// Edit Item and Deliver Item are not switched here; their handlers return at once when
// CurrentItem() gives -1. Save needs both a layaway and unsaved changes, so this has to run after
// each change to editor_ for the button to be right.
void LayawayDialog::UpdateButtons() {
    const bool shown = editor_.HasLayaway();
    for (QPushButton* button : {add_item_, delete_item_, add_payment_, delete_payment_}) {
        button->setEnabled(shown);
    }
    save_->setEnabled(shown && editor_.Modified());
}

// Computes the totals anew from editor_ instead of adjusting the shown texts, so it can be called
// after any change.
void LayawayDialog::ShowTotals() {
    const LayawayTotals totals = editor_.Totals();
    total_->setText(ui::FromStored(totals.TotalText()));
    tendered_->setText(ui::FromStored(totals.TenderedText()));
    balance_->setText(ui::FromStored(totals.BalanceText()));
}

// `row` selects the item in editor_, but SetValue is given no row and writes where the grid
// currently stands. Call this only when the two agree: right after AddRow for the last item, or
// with the row from CurrentItem(). An index outside the items makes at() throw.
void LayawayDialog::ShowItemAt(int row) {
    const LayawayItem& item = editor_.Current().items.at(static_cast<size_t>(row));
    // Pointers avoid copying the strings; they stay valid because editor_ is not changed before
    // the loop ends.
    const std::pair<std::string_view, const std::string*> cells[] = {
        {layaway::kIdentityItemNo, &item.identityitemno},
        {layaway::kDescription, &item.description},
        {layaway::kQuantity, &item.quantity},
        {layaway::kDeliveredQuantity, &item.deliveredquantity},
        {layaway::kUnitPrice, &item.unitprice},
        {layaway::kTaxRate, &item.taxrate}};
    for (const auto& [column, value] : cells) items_->SetValue(column, *value);
}

// Works like ShowItemAt, with the same need for the payments grid to stand on `row`.
void LayawayDialog::ShowPaymentAt(int row) {
    const LayawayPayment& payment = editor_.Current().payments.at(static_cast<size_t>(row));
    const std::pair<std::string_view, const std::string*> cells[] = {
        {layaway_payments::kSDate, &payment.sdate},
        {layaway_payments::kPaymentAmount, &payment.paymentamount},
        {layaway_payments::kPaymentType, &payment.paymenttype},
        {layaway_payments::kActive, &payment.active},
        {layaway_payments::kIdentityEmployeeNo, &payment.identityemployeeno}};
    for (const auto& [column, value] : cells) payments_->SetValue(column, *value);
}

// Rebuilds the whole view, for use when editor_ has received a different layaway. Redrawing is off
// while the rows are replaced and must be switched on again at the end, so an early return added
// in between would leave the grids frozen.
void LayawayDialog::ShowLayaway() {
    items_->SetRedraw(false);
    payments_->SetRedraw(false);
    items_->ClearRows();
    payments_->ClearRows();
    const Layaway& layaway = editor_.Current();
    for (size_t row = 0; row < layaway.items.size(); ++row) {
        // AddRow comes first, since ShowItemAt needs a grid row to write into.
        items_->AddRow();
        ShowItemAt(static_cast<int>(row));
    }
    for (size_t row = 0; row < layaway.payments.size(); ++row) {
        payments_->AddRow();
        ShowPaymentAt(static_cast<int>(row));
    }
    customer_->setText(ui::FromStored(layaway.CustomerName()));
    number_->setText(ui::FromStored(layaway.number));
    ShowTotals();
    UpdateButtons();
    items_->SetRedraw(true);
    payments_->SetRedraw(true);
}

// The grid's current row, or -1 when it does not stand for an item. With 3 items, row 2 is
// returned as it is, while row 3 or a negative row gives -1. Callers can index items with any
// result that is not negative.
int LayawayDialog::CurrentItem() const {
    const int row = items_->CurrentRow();
    return row >= 0 && static_cast<size_t>(row) < editor_.Current().items.size() ? row : -1;
}

// Starts a layaway for a customer who is picked from the list or entered on the spot. Leaving the
// list without a choice, or failing to add the new customer, returns before StartNew and so leaves
// the current layaway as it was.
void LayawayDialog::Create() {
    controls::SelectionDialog selection(context_.connection, this);
    selection.SetTitle(
        QStringLiteral("Please select a customer to whom you wish to create a layaway."));
    selection.SetTable(customers::kTable);
    selection.AddColumn(QStringLiteral("Customer#"), customers::kIdentityCustomerNo, 100);
    selection.AddColumn(QStringLiteral("First Name"), customers::kCustomerFname, 150);
    selection.AddColumn(QStringLiteral("Last Name"), customers::kCustomerLname, 190);
    selection.SetKeyColumn(customers::kIdentityCustomerNo);
    // Users without the permission to add customers can only pick an existing one.
    selection.OfferNew(context_.Allows(shell::Permission::AddCustomers));
    const bool chosen = selection.exec() == QDialog::Accepted;
    // Cancel in the customer dialog keeps the customer held before.
    const Layaway& held = editor_.Current();
    // Copies, not references: StartNew replaces the layaway that `held` refers to, and its
    // arguments must not depend on it.
    std::string number = held.customer_number;
    std::string first_name = held.customer_first_name;
    std::string last_name = held.customer_last_name;
    // Tested before `chosen`, so the New button decides the path whatever result the list dialog
    // closed with.
    if (selection.NewPressed()) {
        CustomerInformationDialog entry(context_.connection, context_.image_folder, {}, this);
        if (entry.exec() == QDialog::Accepted) {
            const CustomerRecord record = entry.Record();
            const auto added = AddCustomerFromRegister(context_.connection, record);
            // The result is either a message, meaning the customer was not added, or the new
            // customer's number.
            if (const auto* failure = std::get_if<SaleMessage>(&added)) {
                Show(Notice{failure->text, failure->caption});
                return;
            }
            number = std::get<std::string>(added);
            first_name = record.first_name;
            last_name = record.last_name;
        }
    } else if (chosen && !selection.SelectedKey().empty()) {
        number = selection.SelectedKey();
        // If the customer record cannot be read, the names are left empty but the chosen number is
        // still used.
        const auto customer = model::GetCustomer(context_.connection, number);
        first_name = customer ? customer->first_name : std::string();
        last_name = customer ? customer->last_name : std::string();
    } else {
        return;
    }
    editor_.StartNew(number, first_name, last_name);
    ShowLayaway();
}

// Opens a saved layaway. Cancelling, an empty key or a layaway that cannot be loaded returns
// before editor_ is touched, so the one on screen stays.
void LayawayDialog::View() {
    controls::SelectionDialog selection(context_.connection, this);
    selection.SetTitle(QStringLiteral("Please select a layaway"));
    selection.SetTable(layaway_header::kTable);
    selection.AddColumn(QStringLiteral("Layaway#"), layaway_header::kIdentityLayawayNo, 100);
    selection.AddColumn(QStringLiteral("First Name"), layaway_header::kCustomerFname, 140);
    selection.AddColumn(QStringLiteral("Last Name"), layaway_header::kCustomerLname, 100);
    selection.SetKeyColumn(layaway_header::kIdentityLayawayNo);
    if (selection.exec() != QDialog::Accepted || selection.SelectedKey().empty()) return;
    auto layaway = LoadLayaway(context_.connection, selection.SelectedKey());
    if (!layaway) return;
    editor_.Show(std::move(*layaway));
    ShowLayaway();
}

void LayawayDialog::AddItem() {
    LayawayItemDialog dialog(context_.connection, LayawayItem{}, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The editor is changed before the grid because ShowItemAt reads the item back from it. With 2
    // items before, the size is now 3 and the new item is at row 2, the row just added to the
    // grid.
    editor_.AddItem(dialog.Item());
    items_->AddRow();
    ShowItemAt(static_cast<int>(editor_.Current().items.size()) - 1);
    ShowTotals();
    UpdateButtons();
}

// Also reached by activating a line in either list, so it may be called with no layaway or no
// items; the row check covers that.
void LayawayDialog::EditItem() {
    const int row = CurrentItem();
    if (row < 0) return;
    LayawayItemDialog dialog(context_.connection, editor_.Current().items[row], this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The item is replaced in place, so its position and its grid row stay the same and only that
    // row is rewritten.
    editor_.SetItem(row, dialog.Item());
    ShowItemAt(row);
    ShowTotals();
    UpdateButtons();
}

void LayawayDialog::DeleteItem() {
    const int row = CurrentItem();
    if (row < 0) return;
    // Asked before the confirmation, so the user is not made to confirm a deletion that would then
    // be refused.
    if (const auto refused = editor_.CheckDeleteItem(row)) {
        Show(*refused);
        return;
    }
    if (ui::Messages().ShowMessage(QStringLiteral("Delete selected item?"),
                                   QStringLiteral("Confirm Deletion"), ui::MessageButtons::YesNo,
                                   ui::MessageIcon::Question, this) != ui::MessageAnswer::Yes) {
        return;
    }
    // Both deletions belong together: the editor drops the item at `row` and the grid drops its
    // current row, which is the same one. Doing only one would shift later rows against their
    // items.
    editor_.DeleteItem(row);
    items_->DeleteCurrentRow();
    ShowTotals();
    UpdateButtons();
}

void LayawayDialog::DeliverItem() {
    const int row = CurrentItem();
    if (row < 0) return;
    // Delivery can be refused twice: here for the item itself, before any quantity is asked for,
    // and again in Deliver() once the quantity is known.
    if (const auto refused = editor_.CheckDeliver(row)) {
        Show(*refused);
        return;
    }
    QuantityPromptDialog prompt(QStringLiteral("Please Enter the delivered quantity:"), this);
    if (prompt.exec() != QDialog::Accepted) return;
    if (const auto refused = editor_.Deliver(row, prompt.Quantity())) {
        Show(*refused);
        return;
    }
    // Only this cell is rewritten. The totals are not refreshed because ComputeLayawayTotals does
    // not read the delivered quantity.
    items_->SetValue(layaway::kDeliveredQuantity, editor_.Current().items[row].deliveredquantity);
    UpdateButtons();
}

void LayawayDialog::AddPayment() {
    ShowTotals();
    if (const auto refused = editor_.CheckAddPayment()) {
        Show(*refused);
        return;
    }
    PaymentDialog dialog(this);
    // Shows the same dialog object again until the amount is accepted. Cancel leaves the method
    // with nothing added; an amount the editor refuses brings up its message and another round.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return;
        const auto too_much = editor_.CheckPaymentAmount(dialog.Entry().amount);
        if (!too_much) break;
        ui::Messages().ShowMessage(ui::FromStored(too_much->text),
                                   ui::FromStored(too_much->caption), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
    }
    const PaymentEntry entry = dialog.Entry();
    // The payment is recorded under the employee number from the screen context, not one typed by
    // the user.
    editor_.AddPayment(entry.payment_date, entry.amount, entry.method, context_.employee_no);
    payments_->AddRow();
    ShowPaymentAt(static_cast<int>(editor_.Current().payments.size()) - 1);
    ShowTotals();
    UpdateButtons();
}

void LayawayDialog::DeletePayment() {
    const int row = payments_->CurrentRow();
    if (editor_.Current().payments.empty() || row < 0) return;
    if (ui::Messages().ShowMessage(QStringLiteral("Delete selected payment?"),
                                   QStringLiteral("Confirm Deletion"), ui::MessageButtons::YesNo,
                                   ui::MessageIcon::Question, this) != ui::MessageAnswer::Yes) {
        return;
    }
    editor_.DeletePayment(row, context_.employee_no);
    // The payment's line is rewritten, not removed: a deleted payment stays in the list with
    // active "N". Row numbers therefore stay valid, and the totals drop because Counts() is now
    // false for it.
    ShowPaymentAt(row);
    ShowTotals();
    UpdateButtons();
}

// A new saver is made for each save, so the date it gets is that of the save and not of the
// opening of the dialog.
std::unique_ptr<LayawaySaver> LayawayDialog::MakeSaver() {
    return std::make_unique<LayawaySaver>(context_.connection, context_.employee_no,
                                          model::TodayDateText());
}

// Reports success only through the editor: Saved() is called for kStored alone. A result other
// than kStored or kNoItems shows no message here, and reject() detects it by asking Modified()
// again.
void LayawayDialog::SaveLayaway() {
    const LayawaySaver::Result result = MakeSaver()->Save(editor_.Current());
    if (result == LayawaySaver::Result::kNoItems) {
        Show(Notice{"No items have been added to the layaway", "Warning"});
        return;
    }
    if (result == LayawaySaver::Result::kStored) {
        editor_.Saved();
        // A new layaway has no number until its first save, so the field is filled here.
        number_->setText(ui::FromStored(editor_.Current().number));
    }
    ShowTotals();
    UpdateButtons();
}

// Close, Escape and the window's close button all end up here. Answering No closes the dialog and
// drops the changes.
void LayawayDialog::reject() {
    if (editor_.Modified()) {
        if (ui::Messages().ShowMessage(QStringLiteral("Save Changes?"),
                                       QStringLiteral("Confirm Saving"), ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Question, this) == ui::MessageAnswer::Yes) {
            SaveLayaway();
            // Changes still pending after the save mean that it did not succeed. The dialog then
            // stays open so that they are not lost; when there were no items, SaveLayaway has
            // already shown its own warning before this message.
            if (editor_.Modified()) {
                Show(Notice{"Error saving changes", "Error"});
                return;
            }
        }
    }
    QDialog::reject();
}

}  // namespace varnly::sales
