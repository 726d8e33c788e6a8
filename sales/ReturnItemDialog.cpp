/*
 * Puts a ReturnItemForm on screen: the widgets pass what the user types or picks to the form and
 * then show what the form holds. Leaving the invoice field refills the item list, choosing an item
 * fills quantity, price and discount, and typing a quantity refreshes the discount. OK asks the
 * form to judge the quantity and either shows its refusal or keeps the accepted line for the
 * caller. The line is meaningful only after the dialog was accepted.
 */
#include "sales/ReturnItemDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::sales {

namespace {

// The caption decides the icon: exactly "Error" gives the error icon, and any other caption, such
// as "Warning", gives the warning icon.
void Show(const Notice& notice, QWidget* parent) {
    ui::Messages().ShowMessage(
        ui::FromStored(notice.text), ui::FromStored(notice.caption), ui::MessageButtons::Ok,
        notice.caption == "Error" ? ui::MessageIcon::Error : ui::MessageIcon::Warning, parent);
}
}  // namespace

ReturnItemDialog::ReturnItemDialog(dbaccess::DatabaseConnection& connection, bool with_receipt,
                                   std::vector<ReturnLine> on_return, QWidget* parent)
    : QDialog(parent),
      form_(connection, with_receipt, std::move(on_return)),
      invoice_(new QLineEdit(this)),
      item_(new QComboBox(this)),
      quantity_(new QLineEdit(this)),
      price_(new QLineEdit(this)),
      discount_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Return Invoice Item"));
    invoice_->setEnabled(with_receipt);
    price_->setReadOnly(true);
    discount_->setReadOnly(true);
    FillItems(form_.InitialItems());
    connect(invoice_, &QLineEdit::editingFinished, this, &ReturnItemDialog::InvoiceLeft);
    connect(item_, &QComboBox::currentIndexChanged, this, &ReturnItemDialog::ItemChosen);
    // textEdited fires only for the user's typing, so the setText and clear calls made elsewhere
    // in this class do not come back through here.
    connect(quantity_, &QLineEdit::textEdited, this, [this](const QString& text) {
        discount_->setText(ui::FromStored(form_.DiscountFor(ui::CheckedToStored(text))));
    });

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok_, &QPushButton::clicked, this, &ReturnItemDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ReturnItemDialog::reject);
    // Push buttons in a QDialog are auto-default, so without these two calls Enter in a text field
    // could press one of them.
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice#:"), invoice_);
    form->addRow(QStringLiteral("Item:"), item_);
    form->addRow(QStringLiteral("Quantity:"), quantity_);
    form->addRow(QStringLiteral("Unit Price:"), price_);
    form->addRow(QStringLiteral("Discount Amount:"), discount_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void ReturnItemDialog::FillItems(const std::vector<std::string>& descriptions) {
    // Clearing and refilling the box moves its current index, which would run ItemChosen for items
    // nobody chose.
    const QSignalBlocker quiet(item_);
    item_->clear();
    for (const std::string& description : descriptions)
        item_->addItem(ui::FromStored(description));
    // Adding to an empty box selects its first entry; -1 leaves the choice to the user.
    item_->setCurrentIndex(-1);
}

void ReturnItemDialog::InvoiceLeft() {
    const ReturnItemForm::InvoiceItems items =
        form_.LeaveInvoice(ui::CheckedToStored(invoice_->text()));
    FillItems(items.descriptions);
    quantity_->clear();
    price_->clear();
    discount_->clear();
    if (items.notice)
        Show(*items.notice, this);
}

void ReturnItemDialog::ItemChosen() {
    form_.ChooseItem(item_->currentIndex() < 0 ? std::string()
                                               : ui::CheckedToStored(item_->currentText()));
    quantity_->setText(ui::FromStored(form_.Quantity()));
    price_->setText(ui::FromStored(form_.UnitPrice()));
    discount_->setText(ui::FromStored(form_.DiscountAmount()));
}

void ReturnItemDialog::accept() {
    const auto accepted = form_.Accept(ui::CheckedToStored(quantity_->text()));
    if (const auto* refusal = std::get_if<Notice>(&accepted)) {
        Show(*refusal, this);
        // Returning without the base class's accept keeps the dialog open with the input intact,
        // so the user can correct it and press OK again.
        return;
    }
    line_ = std::get<ReturnLine>(accepted);
    QDialog::accept();
}

}  // namespace varnly::sales
