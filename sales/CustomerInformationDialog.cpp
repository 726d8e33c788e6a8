/*
 * Shows a customer record in editable fields and turns the fields back into a record. The
 * constructor copies the record into the widgets; after that the widgets alone hold the state, and
 * Record() builds a fresh copy at each call. OK runs through accept(), which closes the dialog
 * only after the texts pass two checks. Callers read Record() after the dialog was accepted and do
 * the storing themselves.
 */
#include "sales/CustomerInformationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/EntryField.h"
#include "model/CustomersTable.h"
#include "model/SchemaTables.h"
#include "controls/PictureBox.h"
#include "sales/NoticeDisplay.h"
#include "sales/StateAbbreviations.h"
#include "ui/StoredText.h"

namespace varnly::sales {

namespace {

namespace customers = model::customers;

constexpr const char* kTelephoneMask = "(###) ###-####";

// Stored entries hold only what the code page can store (OK checks it).

// A field for `text` that takes at most as many characters as its column.
QLineEdit* TextField(QWidget* parent, const std::string& text, std::string_view column) {
    auto* field = new QLineEdit(ui::FromStored(text), parent);
    // The limit is set after the text, and Qt cuts text that is already longer, so a field starts
    // within its column's length too.
    field->setMaxLength(model::ColumnLength(model::customers::kTable, column));
    return field;
}

}  // namespace

const QString CustomerInformationDialog::kCaption = QStringLiteral("Customer Information");

// The QDialog base is built first, so `this` can serve as parent in the initializers. Being
// children of the dialog, the widgets are deleted with it, and the plain pointers need no cleanup.
CustomerInformationDialog::CustomerInformationDialog(dbaccess::DatabaseConnection& connection,
                                                     const std::string& image_folder,
                                                     const CustomerRecord& record, QWidget* parent)
    : QDialog(parent),
      first_name_(TextField(this, record.first_name, customers::kCustomerFname)),
      last_name_(TextField(this, record.last_name, customers::kCustomerLname)),
      address_(TextField(this, record.address, customers::kCustomerAddress)),
      city_(TextField(this, record.city, customers::kCustomerCity)),
      state_(new QComboBox(this)),
      zip_code_(TextField(this, record.zip_code, customers::kCustomerZipCode)),
      telephone_(new controls::EntryField(this)),
      tax_exempt_(new QCheckBox(QStringLiteral("Tax Exempt"), this)),
      reason_(TextField(this, record.tax_exempt_reason, customers::kTaxExemptReason)),
      picture_(new controls::PictureBox(this)),
      picture_file_name_(TextField(this, record.picture_file_name, customers::kPictureFileName)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(kCaption);

    // The mask goes in before the text, so that it is already in force when the stored number
    // arrives.
    telephone_->SetMask(QString::fromLatin1(kTelephoneMask));
    telephone_->SetText(ui::FromStored(record.telephone));

    const QString state = ui::FromStored(record.state);
    // Finds the list position of the customer's state, where -1 means no match. With "NY" and "TX"
    // in the list, a stored "tx" selects 1. The position is the item count before the item is
    // added, and the first match is kept if an abbreviation occurs twice.
    int selected = -1;
    for (const std::string& abbreviation : StateAbbreviations(connection)) {
        const QString shown = ui::FromStored(abbreviation);
        if (selected < 0 && shown.compare(state, Qt::CaseInsensitive) == 0) {
            selected = state_->count();
        }
        state_->addItem(shown);
    }
    // Needed even when nothing matched: Qt selects the first item added to an empty list, so
    // without this line a new customer would start with the first state.
    state_->setCurrentIndex(selected);

    tax_exempt_->setChecked(record.tax_exempt);
    picture_file_name_->setReadOnly(true);
    picture_->setMinimumSize(160, 160);
    // A blank file name gives no path, and the picture box is then left as it was built.
    if (const std::optional<std::string> path = PicturePath(image_folder, record.picture_file_name)) {
        picture_->SetPicturePath(QString::fromStdString(*path));
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer First Name:"), first_name_);
    form->addRow(QStringLiteral("Last Name:"), last_name_);
    form->addRow(QStringLiteral("Address:"), address_);
    form->addRow(QStringLiteral("City:"), city_);
    form->addRow(QStringLiteral("State:"), state_);
    form->addRow(QStringLiteral("Zipcode:"), zip_code_);
    form->addRow(QStringLiteral("Telephone:"), telephone_);
    form->addRow(QString(), tax_exempt_);
    form->addRow(QStringLiteral("Reason for Tax Exemption:"), reason_);

    auto* picture_column = new QVBoxLayout;
    // The stretch factor gives spare height to the picture, while the file name keeps its own
    // height.
    picture_column->addWidget(picture_, 1);
    picture_column->addWidget(picture_file_name_);

    auto* fields = new QHBoxLayout;
    fields->addLayout(form, 1);
    fields->addLayout(picture_column);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    // The height comes from the size hint, so this has to follow the filling of the layouts.
    resize(560, sizeHint().height());

    // OK goes to the override with its checks; Cancel goes straight to QDialog and closes without
    // testing anything.
    connect(ok_, &QPushButton::clicked, this, &CustomerInformationDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CustomerRecord CustomerInformationDialog::Record() const {
    CustomerRecord record;
    record.first_name = ui::CheckedToStored(first_name_->text());
    record.last_name = ui::CheckedToStored(last_name_->text());
    record.address = ui::CheckedToStored(address_->text());
    record.city = ui::CheckedToStored(city_->text());
    // With no state selected the record gets an empty text, so a record without a state stays
    // without one.
    record.state = state_->currentIndex() >= 0 ? ui::CheckedToStored(state_->currentText()) : "";
    record.zip_code = ui::CheckedToStored(zip_code_->text());
    record.telephone = ui::CheckedToStored(telephone_->GetText());
    record.tax_exempt = tax_exempt_->isChecked();
    record.tax_exempt_reason = ui::CheckedToStored(reason_->text());
    record.picture_file_name = ui::CheckedToStored(picture_file_name_->text());
    return record;
}

void CustomerInformationDialog::accept() {
    // This comes before the call of Record(), which converts the same texts to their stored form.
    // Returning without calling the base class keeps the dialog open with the entries intact.
    if (!ui::CheckStorable({first_name_->text(), last_name_->text(), address_->text(),
                            city_->text(), zip_code_->text(), reason_->text()},
                           this)) {
        return;
    }
    // The names are judged on the record as callers will receive it, not on the raw field texts.
    if (const std::optional<Notice> refusal = CheckCustomerRecord(Record())) {
        ShowNotice(*refusal, this, ui::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::sales
