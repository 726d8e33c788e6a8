/*
 * Collects one customer credit and lets the dialog close with OK only when the entry passes its
 * checks. The widgets hold the state: Entry() builds a new CreditEntry from them on each call, and
 * accept() judges that same result, so what was checked is what the caller reads afterwards. The
 * customer number comes from the constructor and is not shown.
 */
#include "sales/IssueCreditDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/EntryField.h"
#include "sales/DateChoice.h"
#include "sales/NoticeDisplay.h"
#include "ui/StoredText.h"

namespace varnly::sales {

const QString IssueCreditDialog::kCaption = QStringLiteral("Issue Credit...");

IssueCreditDialog::IssueCreditDialog(std::string customer_number, const std::string& customer_name,
                                     const std::string& date, QWidget* parent)
    : QDialog(parent),
      customer_number_(std::move(customer_number)),
      name_(new QLineEdit(ui::FromStored(customer_name), this)),
      date_(new DateChoice(QStringLiteral("Select Date"), date, this)),
      amount_(new controls::EntryField(this)),
      reason_(new QPlainTextEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(kCaption);
    // The name is for display only; the credit is tied to the customer by customer_number_, so
    // editing the name would have no effect on it.
    name_->setReadOnly(true);
    reason_->setMaximumHeight(90);
    amount_->SetNumberFormat(9, 2);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer:"), name_);
    form->addRow(QStringLiteral("Credit Date:"), date_);
    form->addRow(QStringLiteral("Credit Amount:"), amount_);
    form->addRow(QStringLiteral("Credit Reason:"), reason_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    resize(420, sizeHint().height());

    connect(ok_, &QPushButton::clicked, this, &IssueCreditDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CreditEntry IssueCreditDialog::Entry() const {
    return CreditEntry{customer_number_, date_->Date(), ui::CheckedToStored(amount_->GetText()),
                       ui::CheckedToStored(reason_->toPlainText())};
}

void IssueCreditDialog::accept() {
    // The reason is free text, so it is checked before Entry() converts it to its stored form.
    if (!ui::CheckStorable({reason_->toPlainText()}, this)) {
        return;
    }
    // CheckCreditEntry returns a notice when it refuses; returning here without calling the base
    // accept() keeps the dialog open with the input intact.
    if (const std::optional<Notice> refusal = CheckCreditEntry(Entry())) {
        ShowNotice(*refusal, this, ui::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::sales
