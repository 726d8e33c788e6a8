#pragma once

#include "dbaccess/DatabaseConnection.h"
#include "shell/CompanyContactEditor.h"
#include "shell/SetupPage.h"

class QLineEdit;

namespace varnly::shell {

// The "Company Profile" page: the company's name, address, city, state and
// zip code shown read-only, its telephone, fax and e-mail address editable.
// The save step writes the three when any of them changed.
class CompanyProfilePage : public SetupPage {
    Q_OBJECT

public:
    explicit CompanyProfilePage(dbaccess::DatabaseConnection& connection,
                                QWidget* parent = nullptr);

    // Writes a changed telephone, fax or e-mail. A text that would not fit
    // its stored slot writes nothing and tells the user (kTooLongMessage).
    void Save() override;

    QLineEdit* NameField() const { return name_; }
    QLineEdit* AddressField() const { return address_; }
    QLineEdit* CityField() const { return city_; }
    QLineEdit* StateField() const { return state_; }
    QLineEdit* ZipCodeField() const { return zip_code_; }
    QLineEdit* TelephoneField() const { return telephone_; }
    QLineEdit* FaxField() const { return fax_; }
    QLineEdit* EmailField() const { return email_; }

    static const QString kTooLongMessage;
    static const QString kTooLongCaption;

private:
    dbaccess::DatabaseConnection& connection_;
    CompanyContactEditor editor_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLineEdit* city_;
    QLineEdit* state_;
    QLineEdit* zip_code_;
    QLineEdit* telephone_;
    QLineEdit* fax_;
    QLineEdit* email_;
};

}  // namespace varnly::shell
