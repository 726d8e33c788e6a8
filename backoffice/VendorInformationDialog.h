/*
 * Declares a form that takes a supplier record in and hands an edited copy back. The caller
 * constructs it, runs exec() and, when the result is Accepted, reads Vendor() while the dialog
 * still exists.
 */
#pragma once

#include <QDialog>

#include "dbaccess/DatabaseConnection.h"
#include "model/RecordOperations.h"

// Forward declarations are enough here because the class holds only pointers to these widgets.
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
}

namespace varnly::backoffice {

// The "Vendor Information" dialog: a vendor's name, address, state (from the
// states table), telephone numbers (masked "(###) ###-####"), contact and
// active flag. OK refuses an empty name.
class VendorInformationDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 187;

    // The connection is used only during construction, to read the states; the dialog does not
    // keep it.
    VendorInformationDialog(dbaccess::DatabaseConnection& connection,
                            const model::SupplierRecord& vendor, QWidget* parent = nullptr);

    // The vendor as entered; the supplier number passes through.
    model::SupplierRecord Vendor() const;

    // Overrides the virtual QDialog::accept(), so a call through the base class runs the checks
    // too.
    void accept() override;

    // The accessors hand out the dialog's own widgets; callers must not delete them or use them
    // after the dialog is gone.
    QCheckBox* ActiveBox() const { return active_; }
    QLineEdit* NameField() const { return name_; }
    QLineEdit* AddressField() const { return address_; }
    QLineEdit* CityField() const { return city_; }
    QComboBox* StateList() const { return state_; }
    QLineEdit* ZipField() const { return zip_; }
    controls::EntryField* TelephoneField() const { return telephone_; }
    controls::EntryField* FaxField() const { return fax_; }
    QLineEdit* ContactNameField() const { return contact_name_; }
    QLineEdit* ContactEmailField() const { return contact_email_; }
    controls::EntryField* ContactTelephoneField() const { return contact_phone_; }
    QLineEdit* ExtensionField() const { return extension_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    // The record as it was passed in, never changed afterwards; Vendor() starts from it.
    model::SupplierRecord vendor_;
    QCheckBox* active_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLineEdit* city_;
    QComboBox* state_;
    QLineEdit* zip_;
    controls::EntryField* telephone_;
    controls::EntryField* fax_;
    QLineEdit* contact_name_;
    QLineEdit* contact_email_;
    controls::EntryField* contact_phone_;
    QLineEdit* extension_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
