/*
 * Shows the eight profile texts in line edits and passes them to a CompanyProfileEditor for
 * checking and writing. The constructor loads the profile into the fields. CanLeave and Save both
 * collect the fields through Shown, which converts them to stored form. Fields, slots and message
 * names share one index, so their orders must stay the same.
 */
#include "shell/CompanyProfilePage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

// The fields' names in messages, in the slots' order.
const char* const kFieldNames[CompanyProfileEditor::kSlots] = {
    "The company name", "The company address", "The city", "The state",
    "The zip code",     "The telephone number", "The fax number", "The e-mail address"};

// The row has no parent yet; adding it to the form gives it an owner. Stretches share out the
// width: 3, 1 and 2 give the city about half, the state a sixth and the zip code a third.
QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> fields) {
    auto* row = new QHBoxLayout;
    for (const auto& [field, stretch] : fields) {
        row->addWidget(field, stretch);
    }
    return row;
}

}  // namespace

const QString CompanyProfilePage::kTooLongMessage =
    QStringLiteral("%1 is too long to be stored. Please shorten it.");
const QString CompanyProfilePage::kTooLongCaption = QStringLiteral("Warning");

CompanyProfilePage::CompanyProfilePage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent), connection_(connection) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(this);
        // This limits the characters typed, not the encoded size, so CanLeave still has to ask
        // TooLongSlot.
        fields_[i]->setMaxLength(static_cast<int>(CompanyProfileEditor::TypedLength(i)));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company Name"), NameField());
    form->addRow(QStringLiteral("Company Address"), AddressField());
    form->addRow(QStringLiteral("City/State/Zipcode"),
                 Row({{CityField(), 3}, {StateField(), 1}, {ZipCodeField(), 2}}));
    form->addRow(QStringLiteral("Telephone/Fax#"), Row({{TelephoneField(), 1}, {FaxField(), 1}}));
    form->addRow(QStringLiteral("Email Address"), EmailField());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();

    // When the profile cannot be read the fields stay empty, matching the empty texts the editor
    // then remembers.
    if (auto profile = editor_.Load(connection_)) {
        const auto texts = CompanyProfileEditor::Slots(*profile);
        for (size_t i = 0; i < fields_.size(); ++i) {
            fields_[i]->setText(ui::FromStored(*texts[i]));
        }
    }
}

std::optional<model::CompanyProfile> CompanyProfilePage::Shown() {
    // Each field is checked before any is converted, since the loop below dereferences the result
    // of ToStored without a test. The first refused field gets the focus.
    for (QLineEdit* field : fields_) {
        if (!ui::CheckStorable({field->text()}, this)) {
            field->setFocus();
            return std::nullopt;
        }
    }
    model::CompanyProfile profile;
    const auto texts = CompanyProfileEditor::Slots(profile);
    for (size_t i = 0; i < fields_.size(); ++i) {
        *texts[i] = *ui::ToStored(fields_[i]->text());
    }
    return profile;
}

bool CompanyProfilePage::CanLeave() {
    const std::optional<model::CompanyProfile> shown = Shown();
    if (!shown) {
        return false;
    }
    // The slot number picks both the name in the message and the field to focus.
    if (const std::optional<size_t> slot = editor_.TooLongSlot(*shown)) {
        ui::Messages().ShowMessage(kTooLongMessage.arg(QString::fromUtf8(kFieldNames[*slot])),
                                   kTooLongCaption, ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        fields_[*slot]->setFocus();
        return false;
    }
    return true;
}

void CompanyProfilePage::Save() {
    // The container asks CanLeave first; a text that cannot be stored is
    // never written.
    if (const std::optional<model::CompanyProfile> shown = Shown()) {
        editor_.Save(connection_, *shown);
    }
}

}  // namespace varnly::shell
