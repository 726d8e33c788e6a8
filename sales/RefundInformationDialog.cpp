/*
 * Collects the details of one customer's refund. The constructor builds the form and keeps the
 * customer number, which is not shown; Entry() puts a RefundEntry together from the fields each
 * time it is called. accept() first checks that the typed texts can be stored, then checks the
 * entry as a whole, and closes the dialog only when both pass.
 */
#include "sales/RefundInformationDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/RefundsTable.h"
#include "model/SchemaTables.h"
#include "sales/DateChoice.h"
#include "sales/NoticeDisplay.h"
#include "ui/StoredText.h"

namespace varnly::sales {

const QString RefundInformationDialog::kCaption = QStringLiteral("Refund Information...");

RefundInformationDialog::RefundInformationDialog(std::string customer_number,
                                                 const std::string& customer_name,
                                                 const std::string& date, QWidget* parent)
    : QDialog(parent),
      customer_number_(std::move(customer_number)),
      name_(new QLineEdit(ui::FromStored(customer_name), this)),
      date_(new DateChoice(QStringLiteral("Select Date"), date, this)),
      amount_(new QLineEdit(this)),
      reason_(new QPlainTextEdit(this)),
      by_check_(new QRadioButton(QStringLiteral("Check"), this)),
      by_card_(new QRadioButton(QStringLiteral("Credit Card Credit"), this)),
      transaction_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(kCaption);
    name_->setReadOnly(true);
    reason_->setMaximumHeight(90);
    // One choice is set from the start, so the refund always has a way to be paid.
    by_check_->setChecked(true);
    // The limit comes from the table's definition, so typing stops at the length of the column the
    // number goes into.
    transaction_->setMaxLength(model::ColumnLength(model::refunds::kTable, model::refunds::kTransactionNo));

    auto* refund_by = new QGroupBox(QStringLiteral("Refund By"), this);
    // The layout belongs to the group box, so both radio buttons become its children; sharing a
    // parent is what makes them exclude each other.
    auto* choices = new QHBoxLayout(refund_by);
    choices->addWidget(by_check_);
    choices->addWidget(by_card_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer:"), name_);
    form->addRow(QStringLiteral("Refund Date:"), date_);
    form->addRow(QStringLiteral("Refund Amount:"), amount_);
    form->addRow(QStringLiteral("Refund Reason:"), reason_);
    form->addRow(refund_by);
    form->addRow(QStringLiteral("Check/CreditCard#:"), transaction_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    // The height comes from the size hint, so this has to follow the filling of the layouts.
    resize(420, sizeHint().height());

    connect(ok_, &QPushButton::clicked, this, &RefundInformationDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The amount is handed over as typed text, not as a number. The one flag covers both ways of
// paying: true is a check, false a credit to the card.
RefundEntry RefundInformationDialog::Entry() const {
    return RefundEntry{customer_number_,
                       date_->Date(),
                       ui::CheckedToStored(amount_->text()),
                       ui::CheckedToStored(reason_->toPlainText()),
                       by_check_->isChecked(),
                       ui::CheckedToStored(transaction_->text())};
}

void RefundInformationDialog::accept() {
    // Comes before the entry check because Entry() converts these same three texts to stored form.
    // A new free-text field has to be added both here and there.
    if (!ui::CheckStorable({amount_->text(), reason_->toPlainText(), transaction_->text()}, this)) {
        return;
    }
    // Returning without the base call keeps the dialog open with everything typed still in place.
    if (const std::optional<Notice> refusal = CheckRefundEntry(Entry())) {
        ShowNotice(*refusal, this, ui::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::sales
