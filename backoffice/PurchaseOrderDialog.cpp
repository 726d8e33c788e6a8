/*
 * Runs the purchase order window by moving one order between the store, which reads and writes it,
 * and the view, which holds the header and lines being worked on. NewOrder and FindOrder replace
 * the order shown: they offer to save a changed one, close the store and then fill the view again.
 * Adding, editing and deleting lines go through the view and end in MarkChanged. Save builds an
 * order from the view, passes it to the store and writes the order number back. Flags for new,
 * read-only and changed steer these steps and the buttons.
 */
#include "backoffice/PurchaseOrderDialog.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/PurchaseOrderItemDialog.h"
#include "backoffice/PurchaseOrderProposal.h"
#include "backoffice/PurchaseOrderView.h"
#include "backoffice/VendorInformationDialog.h"
#include "controls/SelectionDialog.h"
#include "model/CompanyProfile.h"
#include "model/PurchaseOrderHeaderTable.h"
#include "model/RecordOperations.h"
#include "model/SuppliersTable.h"
#include "model/TextNumbers.h"
#include "platform/PathMapping.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

QString Q(const std::string& text) { return ui::FromStored(text); }

void Show(const PurchaseOrderMessage& message, ui::MessageIcon icon, QWidget* parent) {
    ui::Messages().ShowMessage(Q(message.text), Q(message.caption), ui::MessageButtons::Ok, icon,
                               parent);
}

// The values fill AddressBlock by position, so they must keep the order of its members, with the
// supplier number first.
AddressBlock VendorBlock(const model::SupplierSummary& supplier) {
    return AddressBlock{supplier.supplier_number, supplier.name,     supplier.address,
                        supplier.city,            supplier.state,    supplier.zip_code,
                        supplier.telephone};
}

}  // namespace

// The dialog opens without an order: it is read-only and the line, save and print buttons are off
// until New Order or Find Order supplies one.
PurchaseOrderDialog::PurchaseOrderDialog(shell::ScreenContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      store_(context.connection, context.employee_no),
      view_(new PurchaseOrderView(this)),
      new_order_(new QPushButton(QStringLiteral("New Order"), this)),
      find_order_(new QPushButton(QStringLiteral("Find Order"), this)),
      add_item_(new QPushButton(QStringLiteral("Add Item"), this)),
      delete_item_(new QPushButton(QStringLiteral("Delete Item"), this)),
      save_(new QPushButton(QStringLiteral("Save"), this)),
      print_(new QPushButton(QStringLiteral("Print"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(QStringLiteral("Purchase Order"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button :
         {new_order_, find_order_, add_item_, delete_item_, save_, print_, close_}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one of them, for
        // instance New Order. Turning that off leaves Enter without a button to press by default.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(820, 640);

    connect(new_order_, &QPushButton::clicked, this, &PurchaseOrderDialog::NewOrder);
    connect(find_order_, &QPushButton::clicked, this, &PurchaseOrderDialog::FindOrder);
    connect(add_item_, &QPushButton::clicked, this, &PurchaseOrderDialog::AddItem);
    connect(delete_item_, &QPushButton::clicked, this, &PurchaseOrderDialog::DeleteItem);
    // The result is not needed here, because Save() shows its own error message.
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(print_, &QPushButton::clicked, this, &PurchaseOrderDialog::Print);
    connect(close_, &QPushButton::clicked, this, &PurchaseOrderDialog::reject);
    connect(view_, &PurchaseOrderView::lineActivated, this, &PurchaseOrderDialog::EditLine);

    view_->SetLogo(Q(platform::MapPath(kLogoPath)));
    view_->SetCompanyBlock(CompanyAddress());
    SetShipTo();
    Buttons(false, false, false, false);
    // Clears whatever mark the setup above may have left, so that closing an untouched dialog does
    // not ask to save changes.
    view_->ClearModified();
}

PurchaseOrderDialog::~PurchaseOrderDialog() = default;

// New Order, Find Order and Close are not covered and stay enabled in every state.
void PurchaseOrderDialog::Buttons(bool add, bool remove, bool save, bool print) {
    add_item_->setEnabled(add);
    delete_item_->setEnabled(remove);
    save_->setEnabled(save);
    print_->setEnabled(print);
}

AddressBlock PurchaseOrderDialog::CompanyAddress() {
    if (const auto profile = model::GetCompanyProfile(context_.connection)) {
        // The empty first value is the block's number, which only a vendor block carries.
        return AddressBlock{"",           profile->company_name, profile->address,
                            profile->city, profile->state,       profile->zip_code,
                            profile->telephone};
    }
    return DefaultCompanyBlock();
}

// The ship-to address is the company's own. The profile is read again on each call, so a new or
// newly opened order shows the address as it stands then.
void PurchaseOrderDialog::SetShipTo() { view_->SetShipToBlock(CompanyAddress()); }

// Also sets supplier_number_, which Save() writes into the order, so this must run whenever
// another order is shown. When the supplier cannot be read, the block shows the number alone and
// the order still keeps it.
void PurchaseOrderDialog::ShowVendor(const std::string& supplier_number) {
    supplier_number_ = supplier_number;
    if (const auto supplier = model::GetSupplier(context_.connection, supplier_number)) {
        view_->SetVendorBlock(VendorBlock(*supplier));
    } else {
        view_->SetVendorBlock(AddressBlock{supplier_number, "", "", "", "", "", ""});
    }
}

// Call after each change to the lines. Print goes off here and comes back when Save() succeeds, so
// the button does not print lines that are not yet stored.
void PurchaseOrderDialog::MarkChanged() {
    changed_ = true;
    save_->setEnabled(true);
    print_->setEnabled(false);
}

// Must run before the store is closed and the lines are cleared, because Save() needs both. It
// goes by changed_, not by the view's own modified mark that reject() uses.
void PurchaseOrderDialog::OfferSave() {
    if (read_only_ || !changed_) return;
    if (ui::Messages().AskYesNo(QStringLiteral("Save current invoice?"),
                                QStringLiteral("Confirm Save"), this)) {
        Save();
    }
}

// The supplier is settled before the current order is touched, so cancelling the selection or the
// vendor entry, or failing to add the vendor, leaves the shown order as it was.
void PurchaseOrderDialog::NewOrder() {
    std::string supplier_number;
    {
        // The enclosing block destroys the selection dialog before the rest runs; only the
        // supplier number is carried out of it.
        controls::SelectionDialog select(context_.connection, this);
        select.SetTitle(QStringLiteral("Please select a supplier"));
        select.SetTable(std::string(model::suppliers::kTable));
        select.AddFilter(std::string(model::suppliers::kActive), "=", "Y");
        select.AddColumn(QStringLiteral("SupplierNo"),
                         std::string(model::suppliers::kIdentitySupplierNo));
        select.AddColumn(QStringLiteral("Name"), std::string(model::suppliers::kSupplierName), 200);
        select.AddColumn(QStringLiteral("Address"),
                         std::string(model::suppliers::kSupplierAddress), 200);
        select.SetKeyColumn(std::string(model::suppliers::kIdentitySupplierNo));
        select.OfferNew(context_.Allows(shell::Permission::AddSuppliers));
        const bool chosen = select.exec() == QDialog::Accepted;
        // Looked at before the result of exec(), so pressing New leads to the vendor entry
        // whatever the selection dialog returned.
        if (select.NewPressed()) {
            model::SupplierRecord vendor;
            // A new vendor starts as active, as otherwise the filter above would keep it out of
            // this list.
            vendor.active = "Y";
            VendorInformationDialog entry(context_.connection, vendor, this);
            if (entry.exec() != QDialog::Accepted) return;
            vendor = entry.Vendor();
            if (!model::AddSupplier(context_.connection, vendor)) {
                ui::Messages().ShowMessage(QStringLiteral("Error generating a new Supplier#"),
                                           QStringLiteral("Database error"),
                                           ui::MessageButtons::Ok, ui::MessageIcon::Error, this);
                return;
            }
            // Taken only after AddSupplier() has succeeded, so a vendor that could not be added
            // never ends up on an order.
            supplier_number = vendor.supplier_number;
        } else if (chosen && !select.SelectedKey().empty()) {
            supplier_number = select.SelectedKey();
        } else {
            return;
        }
    }

    // From here the old order is given up, and the sequence matters. Save() sets the same three
    // flags on success, so they are reset after it; reset earlier, they would make it treat the
    // old order as a new one or skip it.
    OfferSave();
    store_.Close();
    new_order_flag_ = true;
    read_only_ = false;
    changed_ = false;
    // Save stays off until the order gets a line, by hand or from the proposal below.
    Buttons(true, true, false, true);
    view_->ClearLines();
    ShowVendor(supplier_number);
    SetShipTo();
    // The empty number marks an order not yet stored; the date starts as today and the shipping
    // texts are blank.
    view_->SetHeader(PurchaseOrderHeader{"", model::TodayDateText(), "", "", "", ""});

    // Answering No leaves an empty order for the chosen supplier, ready for lines to be added by
    // hand.
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Would you like the system to automatically load inventory items that "
                           "are below minimum?"),
            QStringLiteral(""), this)) {
        return;
    }
    const BelowMinimumProposal proposal = ProposeBelowMinimum(context_.connection, supplier_number);
    // Two cases bring no lines. A supplier with no items assigned gets this explanation; one whose
    // items are simply not below minimum gets no message, and Save stays off.
    if (!proposal.supplies_items) {
        ui::Messages().ShowMessage(
            QStringLiteral("You have not specified this supplier as a supplier of any items in the "
                           "inventory. If you want this auto-ordering to work on this supplier, you "
                           "must add this supplier to the item suppliers list of every item in the "
                           "inventory that you purchase from this supplier."),
            QStringLiteral("Information"), ui::MessageButtons::Ok, ui::MessageIcon::Information,
            this);
        return;
    }
    for (const PurchaseOrderLine& line : proposal.lines) {
        view_->SetLine(view_->AddLine(), line);
    }
    if (!proposal.lines.empty()) save_->setEnabled(true);
}

void PurchaseOrderDialog::FindOrder() {
    std::string number;
    {
        controls::SelectionDialog select(context_.connection, this);
        select.SetTitle(QStringLiteral("Please select the order you wish to edit"));
        select.SetTable(std::string(model::purchase_order_header::kTable));
        select.AddColumn(QStringLiteral("Order#"),
                         std::string(model::purchase_order_header::kIdentityOrderNo));
        select.AddLookupColumn(QStringLiteral("Supplier#"),
                               std::string(model::purchase_order_header::kIdentitySupplierNo), 200,
                               std::string(model::suppliers::kTable),
                               std::string(model::suppliers::kIdentitySupplierNo),
                               std::string(model::suppliers::kSupplierName));
        select.AddColumn(QStringLiteral("Order Date"),
                         std::string(model::purchase_order_header::kSDate));
        select.SetKeyColumn(std::string(model::purchase_order_header::kIdentityOrderNo));
        // Leaving without a selection returns before the current order is touched.
        if (select.exec() != QDialog::Accepted || select.SelectedKey().empty()) return;
        number = select.SelectedKey();
    }

    // Painting is held back while the document is emptied and refilled. The failure return and the
    // normal end both switch it on again, and any return added between them must do the same, or
    // the view stays frozen.
    view_->setUpdatesEnabled(false);
    OfferSave();
    store_.Close();
    view_->ClearLines();
    // Set for the worst case before opening: if Open() fails, the dialog is left without lines,
    // read-only and with these buttons off, so nothing can be saved from it.
    new_order_flag_ = true;
    changed_ = false;
    read_only_ = true;
    Buttons(false, false, false, false);
    PurchaseOrder order;
    const PurchaseOrderStore::OpenResult opened = store_.Open(number, order);
    if (opened == PurchaseOrderStore::OpenResult::kFailed) {
        view_->setUpdatesEnabled(true);
        Show(*store_.Failure(), ui::MessageIcon::Error, this);
        return;
    }
    // Unlike a failure, this only warns; the order has been read and is shown below without the
    // means to change it.
    if (opened == PurchaseOrderStore::OpenResult::kReadOnly) {
        Show(*store_.Failure(), ui::MessageIcon::Warning, this);
    }
    // Only kEditable permits changes, so any other result keeps the order locked.
    read_only_ = opened != PurchaseOrderStore::OpenResult::kEditable;
    new_order_flag_ = false;
    view_->SetHeader(PurchaseOrderHeader{order.order_number, order.order_date, order.ship_code,
                                         order.ship_company, order.shipping_charge,
                                         order.tracking_number});
    // Besides filling the block, this makes the loaded supplier the one a later Save() writes.
    ShowVendor(order.supplier_number);
    for (const PurchaseOrderLine& line : order.lines) view_->SetLine(view_->AddLine(), line);
    SetShipTo();
    changed_ = false;
    // For a read-only order the buttons stay off, as set before opening.
    if (!read_only_) Buttons(true, true, false, true);
    // The lines were loaded with the same calls that edits use, so the mark is cleared to keep
    // reject() from asking about an order nobody changed.
    view_->ClearModified();
    view_->setUpdatesEnabled(true);
}

void PurchaseOrderDialog::AddItem() {
    if (read_only_) return;
    PurchaseOrderItemDialog dialog(context_.connection, PurchaseOrderLine{}, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PurchaseOrderLine line = dialog.Line();
    line.tax_group = "0";
    line.tax_rate = "0";
    view_->SetLine(view_->AddLine(), line);
    MarkChanged();
}

// Reached from the view's lineActivated signal and not from a button, so the read-only test here
// is what keeps a locked order from being edited.
void PurchaseOrderDialog::EditLine(int index) {
    if (read_only_) return;
    const PurchaseOrderLine* line = view_->Line(index);
    if (!line) return;
    PurchaseOrderItemDialog dialog(context_.connection, *line, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The item dialog works on its own copy, so the view's line changes only after OK. It does not
    // write the tax group and rate, which therefore come back as they were.
    view_->SetLine(index, dialog.Line());
    MarkChanged();
}

void PurchaseOrderDialog::DeleteItem() {
    // A negative index means that no line is selected.
    if (read_only_ || view_->SelectedLine() < 0) return;
    if (!ui::Messages().AskYesNo(QStringLiteral("Delete selected item?"),
                                 QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    view_->DeleteSelectedLine();
    MarkChanged();
}

// Collects the order from the view's header and lines plus supplier_number_, stores it, and then
// brings flags, header and buttons into line with the result. A read-only order counts as success,
// so that reject() can still close the dialog.
bool PurchaseOrderDialog::Save() {
    if (read_only_) return true;
    PurchaseOrder order;
    const PurchaseOrderHeader& header = view_->Header();
    // An order not yet stored goes in without a number, whatever the header holds.
    order.order_number = new_order_flag_ ? std::string() : header.order_number;
    order.order_date = header.order_date;
    order.supplier_number = supplier_number_;
    order.ship_code = header.ship_code;
    order.ship_company = header.ship_company;
    order.shipping_charge = header.shipping_charge;
    order.tracking_number = header.tracking_number;
    order.lines = view_->Document().lines;
    switch (store_.Save(order)) {
        // Returns before the flags change, so a new order remains new and a later save still sends
        // it without a number.
        case PurchaseOrderStore::SaveResult::kNothingToSave:
            return true;
        case PurchaseOrderStore::SaveResult::kFailed:
            Show(*store_.Failure(), ui::MessageIcon::Error, this);
            return false;
        case PurchaseOrderStore::SaveResult::kSaved:
            break;
    }
    // Only the number differs from what the view already holds. A new order went in with it empty;
    // the value now in the order is shown and serves the next save.
    PurchaseOrderHeader saved = header;
    saved.order_number = order.order_number;
    view_->SetHeader(saved);
    new_order_flag_ = false;
    // The store decides anew whether the order may still be changed. If not, adding, deleting and
    // printing go off together.
    read_only_ = store_.IsReadOnly();
    changed_ = false;
    save_->setEnabled(false);
    const bool editable = !read_only_;
    print_->setEnabled(editable);
    delete_item_->setEnabled(editable);
    add_item_->setEnabled(editable);
    view_->ClearModified();
    return true;
}

void PurchaseOrderDialog::Print() {
    QPrinter printer;
    if (!ui::Messages().ChoosePrinter(printer, {}, this)) return;
    view_->Print(printer);
}

// Stays open only when the view is modified, the user answers Yes and the save fails. Answering No
// drops the changes. The store is closed before the dialog ends.
void PurchaseOrderDialog::reject() {
    if (view_->IsModified() &&
        ui::Messages().AskYesNo(QStringLiteral("Save Changes?(Y/N)"),
                                QStringLiteral("Confirm Save"), this) &&
        !Save()) {
        return;
    }
    store_.Close();
    QDialog::reject();
}

// The dialog lives on the stack, so its store and any order held in it end with this call.
void RunPurchaseOrders(shell::ScreenContext& context, QWidget* parent) {
    PurchaseOrderDialog dialog(context, parent);
    dialog.exec();
}

}  // namespace varnly::backoffice
