/*
 * Edits one sale line in a private copy, values_, taken from the caller's line. Choosing a product
 * writes its item number, scan code and tax group straight into that copy, but its price goes only
 * into the price field, where the user can still change it. OK checks the item and the quantity,
 * reads the other fields back and looks up the salesperson number and tax rate. Values() is meant
 * to be read after acceptance, since a cancelled dialog may hold a partly changed line.
 */
#include "sales/InvoiceItemDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/TextNumbers.h"
#include "sales/Blanks.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::sales {

InvoiceItemDialog::InvoiceItemDialog(dbaccess::DatabaseConnection& connection,
                                     const LineValues& values, NewProduct new_product,
                                     QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      values_(values),
      new_product_(std::move(new_product)),
      product_(new QComboBox(this)),
      salesperson_(new QComboBox(this)),
      quantity_(new QLineEdit(ui::FromStored(values.quantity), this)),
      price_(new QLineEdit(ui::FromStored(values.unit_price), this)),
      discount_(new QLineEdit(ui::FromStored(values.discount_percent), this)),
      new_product_button_(new QPushButton(QStringLiteral("New Product"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Invoice Item"));
    for (const std::string& description : ActiveItemDescriptions(connection_)) {
        product_->addItem(ui::FromStored(description));
    }
    // Index -1 leaves the box blank. findText also gives -1 for a description that is not among
    // the active items; the line's item number then stays in values_, as nothing has changed it.
    // MatchFixedString ignores case.
    product_->setCurrentIndex(
        values.description.empty()
            ? -1
            : product_->findText(ui::FromStored(values.description), Qt::MatchFixedString));
    salespeople_ = ActiveSalespeople(connection_);
    // The first salesperson whose number matches, ignoring case, wins; count() - 1 is the row just
    // added. Without a match, -1 undoes the selection of row 0 that a combo box makes when its
    // first entry is added.
    int chosen = -1;
    for (const Salesperson& person : salespeople_) {
        salesperson_->addItem(ui::FromStored(person.Shown()));
        if (chosen < 0 && !values.salesperson.empty() &&
            QString::compare(ui::FromStored(person.number), ui::FromStored(values.salesperson),
                             Qt::CaseInsensitive) == 0) {
            chosen = salesperson_->count() - 1;
        }
    }
    salesperson_->setCurrentIndex(chosen);
    // Connected only after the line's product is selected. Any earlier, filling the box would run
    // ProductChanged and replace the price stored in the line with the product's own.
    connect(product_, &QComboBox::currentIndexChanged, this, &InvoiceItemDialog::ProductChanged);

    new_product_button_->setEnabled(static_cast<bool>(new_product_));
    connect(new_product_button_, &QPushButton::clicked, this, &InvoiceItemDialog::AddNewProduct);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok_, &QPushButton::clicked, this, &InvoiceItemDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &InvoiceItemDialog::reject);
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    auto* product_row = new QHBoxLayout;
    product_row->addWidget(product_, 1);
    product_row->addWidget(new_product_button_);
    form->addRow(QStringLiteral("Product:"), product_row);
    form->addRow(QStringLiteral("Quantity:"), quantity_);
    form->addRow(QStringLiteral("Unit Price:"), price_);
    form->addRow(QStringLiteral("Discount Percent%"), discount_);
    form->addRow(QStringLiteral("Sales Person:"), salesperson_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// With no product selected only the item number is cleared, which is enough for accept() to refuse
// the line.
void InvoiceItemDialog::ProductChanged() {
    if (product_->currentIndex() < 0) {
        values_.item_number.clear();
        return;
    }
    values_.description = ui::CheckedToStored(product_->currentText());
    if (const auto product = ProductByDescription(connection_, values_.description)) {
        values_.item_number = product->item_number;
        values_.scan_code = product->scan_code;
        values_.tax_group = product->tax_group;
        price_->setText(ui::FromStored(product->unit_price));
    }
}

void InvoiceItemDialog::AddNewProduct() {
    if (!new_product_) return;
    const auto description = new_product_(this);
    if (!description) return;
    product_->addItem(ui::FromStored(*description));
    product_->setCurrentIndex(product_->count() - 1);
    // setCurrentIndex signals only when the index really changes, so this direct call loads the
    // new product's values in either case.
    ProductChanged();
}

void InvoiceItemDialog::accept() {
    values_.item_number = WithoutBlanks(values_.item_number);
    if (values_.item_number.empty()) {
        ui::Messages().ShowMessage(QStringLiteral("Please select an item."),
                                   QStringLiteral("Error"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error, this);
        return;
    }
    // The quantity is tested as an integer, but the text from the field is what gets stored.
    if (model::TextToInteger(ui::CheckedToStored(quantity_->text())) <= 0) {
        ui::Messages().ShowMessage(QStringLiteral("Quantity must be greater than 0."),
                                   QStringLiteral("Warning"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    values_.quantity = ui::CheckedToStored(quantity_->text());
    values_.unit_price = ui::CheckedToStored(price_->text());
    values_.discount_percent = ui::CheckedToStored(discount_->text());
    // Cleared first, so a line without a chosen salesperson does not keep the one it was opened
    // with.
    values_.salesperson.clear();
    if (salesperson_->currentIndex() >= 0) {
        values_.salesperson =
            SalespersonNumber(connection_, ui::CheckedToStored(salesperson_->currentText()));
    }
    // A line without a tax group, or whose group yields no percentage, keeps the tax rate it
    // already had.
    if (!values_.tax_group.empty()) {
        if (const auto percent = TaxGroupPercent(connection_, values_.tax_group)) {
            values_.tax_rate = *percent;
        }
    }
    QDialog::accept();
}

}  // namespace varnly::sales
