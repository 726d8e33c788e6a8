/*
 * Edits one supplier record in a form. The constructor copies the record, fills a widget for each
 * editable field and loads the state list from the database. OK runs accept(), which refuses a
 * blank name or text that cannot be stored, and Vendor() then builds a new record from the copy
 * and the widgets. Nothing is written to the database here; the caller stores the result.
 */
#include "backoffice/VendorInformationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/CatalogueLists.h"
#include "backoffice/ChoiceBox.h"
#include "backoffice/GridSetupPage.h"
#include "controls/EntryField.h"
#include "model/SchemaTables.h"
#include "model/SuppliersTable.h"
#include "model/YesNo.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

using ui::FromStored;
using ui::CheckedToStored;

namespace suppliers = model::suppliers;

// Takes the input limit from the schema, so the fields follow the suppliers table when a column's
// length changes.
int Length(std::string_view column) { return model::ColumnLength(suppliers::kTable, column); }

// Shared by the telephone, fax and contact telephone fields, which therefore look alike.
const QString kPhoneMask = QStringLiteral("(###) ###-####");

// The parent owns the field. QLineEdit cuts its text when a shorter limit is set, so stored text
// longer than max_length is shown cut.
QLineEdit* TextField(QWidget* parent, int max_length, const std::string& text) {
    auto* field = new QLineEdit(FromStored(text), parent);
    field->setMaxLength(max_length);
    return field;
}

// The mask is set before the text so that the stored number is filled into a field that already
// has it.
controls::EntryField* PhoneField(QWidget* parent, const std::string& text) {
    auto* field = new controls::EntryField(parent);
    field->SetMask(kPhoneMask);
    field->SetText(FromStored(text));
    return field;
}

}  // namespace

// The record is copied into vendor_, so the caller's record need not outlive the constructor. The
// widgets are children of the dialog and are deleted with it.
VendorInformationDialog::VendorInformationDialog(dbaccess::DatabaseConnection& connection,
                                                 const model::SupplierRecord& vendor,
                                                 QWidget* parent)
    : QDialog(parent),
      vendor_(vendor),
      active_(new QCheckBox(QStringLiteral("Active Vendor"), this)),
      name_(TextField(this, Length(suppliers::kSupplierName), vendor.name)),
      address_(TextField(this, Length(suppliers::kSupplierAddress), vendor.address)),
      city_(TextField(this, Length(suppliers::kSupplierCity), vendor.city)),
      state_(new QComboBox(this)),
      zip_(TextField(this, Length(suppliers::kSupplierZipCode), vendor.zip_code)),
      telephone_(PhoneField(this, vendor.telephone)),
      fax_(PhoneField(this, vendor.fax)),
      contact_name_(TextField(this, Length(suppliers::kContactName), vendor.contact_name)),
      contact_email_(TextField(this, Length(suppliers::kContactEmail), vendor.contact_email)),
      contact_phone_(PhoneField(this, vendor.contact_phone)),
      extension_(TextField(this, Length(suppliers::kContactExtension), vendor.contact_extension)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Vendor Information"));
    active_->setChecked(model::IsYes(vendor.active));
    const std::vector<Choice> states = StateAbbreviations(connection);
    FillChoices(state_, states, {});
    // The match ignores case, so a stored "tx" selects "TX". For an empty or unlisted state
    // findText() gives -1, which leaves no state selected, and Vendor() then returns an empty one.
    state_->setCurrentIndex(state_->findText(FromStored(vendor.state), Qt::MatchFixedString));
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QString(), active_);
    form->addRow(QStringLiteral("Vendor Name:"), name_);
    form->addRow(QStringLiteral("Address:"), address_);
    form->addRow(QStringLiteral("City:"), city_);
    form->addRow(QStringLiteral("State:"), state_);
    form->addRow(QStringLiteral("Zipcode:"), zip_);
    form->addRow(QStringLiteral("Telephone:"), telephone_);
    form->addRow(QStringLiteral("Fax#:"), fax_);
    form->addRow(QStringLiteral("Contact Name:"), contact_name_);
    form->addRow(QStringLiteral("Contact Email:"), contact_email_);
    form->addRow(QStringLiteral("Contact Telephone:"), contact_phone_);
    form->addRow(QStringLiteral("Extension:"), extension_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(440, sizeHint().height());

    // Connected to the class's own accept(), so the checks run before the dialog closes.
    connect(ok_, &QPushButton::clicked, this, &VendorInformationDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts from the record passed in and overwrites what the form shows, so a field without a widget
// keeps its value.
model::SupplierRecord VendorInformationDialog::Vendor() const {
    model::SupplierRecord vendor = vendor_;
    vendor.name = CheckedToStored(name_->text());
    vendor.address = CheckedToStored(address_->text());
    vendor.city = CheckedToStored(city_->text());
    // Index -1 means no state is selected; it is stored as empty text.
    vendor.state = state_->currentIndex() < 0 ? "" : CheckedToStored(state_->currentText());
    vendor.zip_code = CheckedToStored(zip_->text());
    vendor.telephone = CheckedToStored(telephone_->GetText());
    vendor.fax = CheckedToStored(fax_->GetText());
    vendor.contact_name = CheckedToStored(contact_name_->text());
    vendor.contact_phone = CheckedToStored(contact_phone_->GetText());
    vendor.contact_extension = CheckedToStored(extension_->text());
    vendor.contact_email = CheckedToStored(contact_email_->text());
    vendor.active = std::string(model::YesNo(active_->isChecked()));
    return vendor;
}

// Each refusal returns without calling the base class, which keeps the dialog open with the
// entries as typed.
void VendorInformationDialog::accept() {
    // A name of spaces alone counts as blank. The trimming serves this test only; the field itself
    // is not changed.
    if (name_->text().trimmed().isEmpty()) {
        ShowMessage({"Supplier name cannot be blank.", "Warning"}, this);
        return;
    }
    // Only the freely typed fields are checked; telephone numbers go through the mask and the
    // state is picked from the list.
    if (!ui::CheckStorable({name_->text(), address_->text(), city_->text(), zip_->text(),
                            contact_name_->text(), extension_->text(), contact_email_->text()},
                           this)) {
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::backoffice
