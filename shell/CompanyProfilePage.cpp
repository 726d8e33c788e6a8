#include "shell/CompanyProfilePage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

QLineEdit* Field(QWidget* parent, bool read_only, int max_length = 32767) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(read_only);
    field->setMaxLength(max_length);
    return field;
}

QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> fields) {
    auto* row = new QHBoxLayout;
    for (const auto& [field, stretch] : fields) {
        row->addWidget(field, stretch);
    }
    return row;
}

}  // namespace

const QString CompanyProfilePage::kTooLongMessage = QStringLiteral(
    "The telephone, fax or e-mail address is too long to be stored. "
    "The changes to the company profile were not saved.");
const QString CompanyProfilePage::kTooLongCaption = QStringLiteral("Warning");

CompanyProfilePage::CompanyProfilePage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent),
      connection_(connection),
      name_(Field(this, true)),
      address_(Field(this, true)),
      city_(Field(this, true)),
      state_(Field(this, true)),
      zip_code_(Field(this, true)),
      telephone_(Field(this, false, 19)),
      fax_(Field(this, false, 19)),
      email_(Field(this, false, 254)) {
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company Name"), name_);
    form->addRow(QStringLiteral("Company Address"), address_);
    form->addRow(QStringLiteral("City/State/Zipcode"),
                 Row({{city_, 3}, {state_, 1}, {zip_code_, 2}}));
    form->addRow(QStringLiteral("Telephone/Fax#"), Row({{telephone_, 1}, {fax_, 1}}));
    form->addRow(QStringLiteral("Email Address"), email_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();

    if (const auto profile = editor_.Load(connection_)) {
        name_->setText(ui::FromStored(profile->company_name));
        address_->setText(ui::FromStored(profile->address));
        city_->setText(ui::FromStored(profile->city));
        state_->setText(ui::FromStored(profile->state));
        zip_code_->setText(ui::FromStored(profile->zip_code));
        telephone_->setText(ui::FromStored(profile->telephone));
        fax_->setText(ui::FromStored(profile->fax));
        email_->setText(ui::FromStored(profile->email));
    }
}

void CompanyProfilePage::Save() {
    const QString telephone = telephone_->text();
    const QString fax = fax_->text();
    const QString email = email_->text();
    if (!ui::CheckStorable({telephone, fax, email}, this)) {
        return;
    }
    const auto result = editor_.Save(connection_, *ui::ToStored(telephone), *ui::ToStored(fax),
                                     *ui::ToStored(email));
    if (result == CompanyContactEditor::SaveResult::kTooLong) {
        ui::Messages().ShowMessage(kTooLongMessage, kTooLongCaption, ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
    }
}

}  // namespace varnly::shell
