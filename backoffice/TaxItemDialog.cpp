/*
 * Lets the user enter one tax's name and percentage. The constructor fills the fields from stored
 * text, OK closes the dialog only when the name can be stored, and the two getters turn the fields
 * back into stored text for the caller.
 */
#include "backoffice/TaxItemDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/EntryField.h"
#include "model/SchemaTables.h"
#include "model/TaxItemTable.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

TaxItemDialog::TaxItemDialog(const std::string& name, const std::string& percent,
                             QWidget* parent)
    : QDialog(parent),
      name_(new QLineEdit(ui::FromStored(name), this)),
      percent_(new controls::EntryField(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Tax Item"));
    // The limit comes from the table's column, so a name cannot be typed longer than the column
    // holds.
    name_->setMaxLength(
        model::ColumnLength(model::taxitem::kTable, model::taxitem::kTaxName));
    // The format is set before the text, so it is in force when the stored percentage is filled
    // in.
    percent_->SetNumberFormat(3, 2);
    percent_->SetText(ui::FromStored(percent));
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tax Name:"), name_);
    form->addRow(QStringLiteral("Tax Percentage:"), percent_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(320, sizeHint().height());

    connect(ok_, &QPushButton::clicked, this, [this] {
        // When the check fails the dialog stays open with the entries kept.
        if (ui::CheckStorable({name_->text()}, this)) {
            accept();
        }
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TaxItemDialog::TaxName() const { return ui::CheckedToStored(name_->text()); }
std::string TaxItemDialog::Percent() const { return ui::CheckedToStored(percent_->GetText()); }

}  // namespace varnly::backoffice
