#pragma once

#include <array>

#include "dbaccess/DatabaseConnection.h"
#include "shell/CompanyProfileEditor.h"
#include "shell/SetupPage.h"

class QLineEdit;

namespace varnly::shell {

// The "Company Profile" page: the company's name, address, city, state, zip
// code, telephone, fax and e-mail address, each field limited to what its
// stored slot holds. The save step writes the texts when any of them changed.
class CompanyProfilePage : public SetupPage {
    Q_OBJECT

public:
    explicit CompanyProfilePage(dbaccess::DatabaseConnection& connection,
                                QWidget* parent = nullptr);

    // False, telling the user which, when a text has a character the
    // database cannot store or would not fit its slot once encoded
    // (kTooLongMessage with the field's name).
    bool CanLeave() override;
    // Writes the changed texts (nothing when CanLeave would refuse).
    void Save() override;

    QLineEdit* NameField() const { return fields_[0]; }
    QLineEdit* AddressField() const { return fields_[1]; }
    QLineEdit* CityField() const { return fields_[2]; }
    QLineEdit* StateField() const { return fields_[3]; }
    QLineEdit* ZipCodeField() const { return fields_[4]; }
    QLineEdit* TelephoneField() const { return fields_[5]; }
    QLineEdit* FaxField() const { return fields_[6]; }
    QLineEdit* EmailField() const { return fields_[7]; }

    // "%1 is too long to be stored. Please shorten it." (%1: the field).
    static const QString kTooLongMessage;
    static const QString kTooLongCaption;

private:
    // The fields' texts in their stored form; nothing when one cannot be
    // stored (the user was told).
    std::optional<model::CompanyProfile> Shown();

    dbaccess::DatabaseConnection& connection_;
    CompanyProfileEditor editor_;
    std::array<QLineEdit*, CompanyProfileEditor::kSlots> fields_;
};

}  // namespace varnly::shell
