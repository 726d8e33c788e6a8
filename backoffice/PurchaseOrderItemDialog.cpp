/*
 * Edits one purchase order line on a copy of the caller's, shown as an item list, two quantity
 * fields and a cost field. accept() checks the entries and only then writes them to the copy,
 * which the caller fetches after the dialog is accepted. items_ and the item list are filled in
 * the same order and share one index, so neither may be sorted or filtered alone.
 */
#include "backoffice/PurchaseOrderItemDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/EntryField.h"
#include "model/TextNumbers.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

// Strips spaces and tabs at both ends. For "  12 " the first kept position is 2 and the last is 3,
// so 2 characters remain: "12". A blank text has no such position and gives an empty string.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

PurchaseOrderItemDialog::PurchaseOrderItemDialog(dbaccess::DatabaseConnection& connection,
                                                 const PurchaseOrderLine& line, QWidget* parent)
    : QDialog(parent),
      line_(line),
      items_(ActiveItems(connection)),
      item_(new QComboBox(this)),
      ordered_(new QLineEdit(ui::FromStored(line.order_quantity), this)),
      received_(new QLineEdit(ui::FromStored(line.received_quantity), this)),
      cost_(new controls::EntryField(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Purchase Order Item"));
    int chosen = -1;
    for (const Choice& item : items_) {
        item_->addItem(ui::FromStored(item.name));
        // Numbers are compared as integers, so "007" finds "7". The first match wins, and a new
        // line, which has no item number, matches nothing.
        if (chosen < 0 && !line.item_number.empty() &&
            model::TextToInteger(item.number) == model::TextToInteger(line.item_number)) {
            chosen = item_->count() - 1;
        }
    }
    // Needed even when nothing matched: a combo box selects its first entry by itself when filled,
    // and -1 takes that back. The user must then pick an item before OK succeeds, also when the
    // line's item is not in the list.
    item_->setCurrentIndex(chosen);
    // Admits digits only, but also an empty field, so accept() still has to test the ordered
    // quantity.
    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    ordered_->setValidator(digits);
    received_->setValidator(digits);
    cost_->SetNumberFormat(9, 2);
    cost_->SetText(ui::FromStored(line.unit_price));

    connect(ok_, &QPushButton::clicked, this, &PurchaseOrderItemDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &PurchaseOrderItemDialog::reject);
    ok_->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Received Item:"), item_);
    form->addRow(QStringLiteral("Order Quantity:"), ordered_);
    form->addRow(QStringLiteral("Received Quantity:"), received_);
    form->addRow(QStringLiteral("Unit Cost:"), cost_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Both checks come before the first write to line_, so a refused entry leaves the copy unchanged
// and the dialog open.
void PurchaseOrderItemDialog::accept() {
    const int index = item_->currentIndex();
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        ui::Messages().ShowMessage(QStringLiteral("Please select an item."),
                                   QStringLiteral("Error"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error, this);
        return;
    }
    const std::string ordered = Trimmed(ui::CheckedToStored(ordered_->text()));
    if (model::TextToInteger(ordered) <= 0) {
        ui::Messages().ShowMessage(QStringLiteral("Please enter an order quantity greater than zero."),
                                   QStringLiteral("Invalid order quantity"),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Error, this);
        return;
    }
    const Choice& item = items_[static_cast<size_t>(index)];
    line_.item_number = item.number;
    // The description is taken from the chosen item, replacing the one the line came with.
    line_.description = item.name;
    line_.order_quantity = ordered;
    line_.received_quantity = Trimmed(ui::CheckedToStored(received_->text()));
    line_.unit_price = Trimmed(ui::CheckedToStored(cost_->GetText()));
    QDialog::accept();
}

}  // namespace varnly::backoffice
