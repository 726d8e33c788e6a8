/*
 * Lets the user complete a payment whose customer, date and balance are given. The caller fills it
 * with SetEntry, runs it, and reads Entry after it was accepted. The date is kept apart in its
 * stored form, while its field shows only a formatted copy. OK goes through the overridden accept,
 * which closes the dialog only when CheckPayment finds no problem.
 */
#include "sales/PaymentDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/CalendarDialog.h"
#include "sales/Sale.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::sales {

PaymentDialog::PaymentDialog(QWidget* parent)
    : QDialog(parent),
      customer_(new QLineEdit(this)),
      date_field_(new QLineEdit(this)),
      balance_(new QLineEdit(this)),
      amount_(new QLineEdit(this)),
      method_(new QComboBox(this)),
      check_or_card_(new QLineEdit(this)),
      expiration_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Payment..."));
    // The date field is read-only because its text is never read back; a new date comes in through
    // PickDate alone.
    for (QLineEdit* shown : {customer_, date_field_, balance_}) shown->setReadOnly(true);
    for (const char* method : kPaymentMethods) method_->addItem(QString::fromLatin1(method));
    // Starts with no method chosen. Entry then gives an empty method, which CheckPayment refuses,
    // so CASH is not taken by default.
    method_->setCurrentIndex(-1);
    auto* pick = new QPushButton(QStringLiteral("Select Payment Date"), this);
    connect(pick, &QPushButton::clicked, this, &PaymentDialog::PickDate);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer:"), customer_);
    auto* date_row = new QHBoxLayout;
    date_row->addWidget(date_field_);
    date_row->addWidget(pick);
    form->addRow(QStringLiteral("Payment Date:"), date_row);
    form->addRow(QStringLiteral("Balance:"), balance_);
    form->addRow(QStringLiteral("Payment Amount:"), amount_);
    form->addRow(QStringLiteral("Payment Method:"), method_);
    form->addRow(QStringLiteral("Check/CC#:"), check_or_card_);
    form->addRow(QStringLiteral("Expiration Date:"), expiration_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Enter presses OK, and so runs the same checks as a click.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &PaymentDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &PaymentDialog::reject);
}

void PaymentDialog::SetEntry(const PaymentEntry& entry) {
    customer_->setText(ui::FromStored(entry.customer_name));
    date_ = entry.payment_date;
    ShowDate();
    balance_->setText(ui::FromStored(entry.balance));
    amount_->setText(ui::FromStored(entry.amount));
    // findText gives -1 for a method not in the list, which leaves the box without a choice.
    method_->setCurrentIndex(method_->findText(ui::FromStored(entry.method)));
    check_or_card_->setText(ui::FromStored(entry.check_or_card));
    expiration_->setText(ui::FromStored(entry.expiration_date));
}

PaymentEntry PaymentDialog::Entry() const {
    // The order follows PaymentEntry's members. The date comes from date_, not from the field,
    // whose text is in display form.
    return PaymentEntry{
        ui::CheckedToStored(customer_->text()),
        date_,
        ui::CheckedToStored(balance_->text()),
        ui::CheckedToStored(amount_->text()),
        method_->currentIndex() < 0 ? std::string() : ui::CheckedToStored(method_->currentText()),
        ui::CheckedToStored(check_or_card_->text()),
        ui::CheckedToStored(expiration_->text())};
}

void PaymentDialog::ShowDate() {
    date_field_->setText(ui::FromStored(ShownDate(date_)));
}

void PaymentDialog::PickDate() {
    QString date;
    int day = 0, month = 0, year = 0;
    // Cancelling the calendar keeps the earlier date. Of the values filled in, only the date text
    // is used.
    if (controls::CalendarDialog::PickDate(date, day, month, year, this)) {
        date_ = ui::CheckedToStored(date);
        ShowDate();
    }
}

void PaymentDialog::accept() {
    // Runs before Entry(), which converts these same two texts to their stored form.
    if (!ui::CheckStorable({check_or_card_->text(), expiration_->text()}, this)) {
        return;
    }
    if (const auto problem = CheckPayment(Entry())) {
        ui::Messages().ShowMessage(ui::FromStored(problem->text), ui::FromStored(problem->caption),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        // Returning without the base accept keeps the dialog open with its entries, so the user
        // can correct them.
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::sales
