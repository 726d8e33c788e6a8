/*
 * Edits a copy of one layaway line in a small form. Choosing an item looks up its product and
 * changes the copy's item number and description at once, while quantity, price and tax rate reach
 * it only in accept, so Item() is to be read after the dialog was accepted. The connection is held
 * by reference and must outlive the dialog.
 */
#include "sales/LayawayItemDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/TextNumbers.h"
#include "sales/InvoiceItemChoices.h"
#include "sales/LayawayEditor.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::sales {

LayawayItemDialog::LayawayItemDialog(dbaccess::DatabaseConnection& connection,
                                     const LayawayItem& item, QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      item_(item),
      item_box_(new QComboBox(this)),
      quantity_(new QLineEdit(ui::FromStored(item.quantity), this)),
      delivered_(new QLineEdit(ui::FromStored(item.deliveredquantity), this)),
      price_(new QLineEdit(ui::FromStored(item.unitprice), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Layaway Item"));
    delivered_->setReadOnly(true);
    // LayawaySaver books delivered units under the item number, so switching the item of such a
    // line would return units to one item's stock and take them from another's.
    const bool part_delivered = model::TextToInteger(item.deliveredquantity) > 0;
    item_box_->setEnabled(!part_delivered);
    price_->setEnabled(!part_delivered);
    for (const std::string& description : ActiveItemDescriptions(connection_)) {
        item_box_->addItem(ui::FromStored(description));
    }
    // Without the explicit -1 a new line would open with the first item selected. A stored
    // description that is no longer among the active items also ends at -1, as findText returns
    // that when nothing matches.
    item_box_->setCurrentIndex(
        item.description.empty()
            ? -1
            : item_box_->findText(ui::FromStored(item.description), Qt::MatchFixedString));
    // Connected after the initial selection, because ItemChosen would otherwise replace the line's
    // stored price with the product's price on opening.
    connect(item_box_, &QComboBox::currentIndexChanged, this, &LayawayItemDialog::ItemChosen);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok_, &QPushButton::clicked, this, &LayawayItemDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &LayawayItemDialog::reject);
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Item:"), item_box_);
    form->addRow(QStringLiteral("Ordered Quantity:"), quantity_);
    form->addRow(QStringLiteral("Delivered Quantity:"), delivered_);
    form->addRow(QStringLiteral("Unit Price:"), price_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void LayawayItemDialog::ItemChosen() {
    if (item_box_->currentIndex() < 0) {
        // An empty item number is what makes CheckLayawayItem refuse OK with no item chosen.
        item_.identityitemno.clear();
        return;
    }
    item_.description = ui::CheckedToStored(item_box_->currentText());
    if (const auto product = ProductByDescription(connection_, item_.description)) {
        item_.identityitemno = product->item_number;
        scan_code_ = product->scan_code;
        tax_group_ = product->tax_group;
        price_->setText(ui::FromStored(product->unit_price));
    }
}

void LayawayItemDialog::accept() {
    const std::string quantity = ui::CheckedToStored(quantity_->text());
    if (const auto problem =
            CheckLayawayItem(item_.identityitemno, quantity, item_.deliveredquantity)) {
        ui::Messages().ShowMessage(
            ui::FromStored(problem->text), ui::FromStored(problem->caption), ui::MessageButtons::Ok,
            problem->caption == "Error" ? ui::MessageIcon::Error : ui::MessageIcon::Warning, this);
        // Nothing has been written to item_ yet and the dialog stays open with the user's entries.
        return;
    }
    item_.quantity = quantity;
    item_.unitprice = ui::CheckedToStored(price_->text());
    // Only ItemChosen sets tax_group_, so it is empty when no other item was chosen. Looking the
    // rate up here costs one lookup however often the choice changed.
    if (!tax_group_.empty()) {
        if (const auto percent = TaxGroupPercent(connection_, tax_group_)) item_.taxrate = *percent;
    }
    QDialog::accept();
}

}  // namespace varnly::sales
