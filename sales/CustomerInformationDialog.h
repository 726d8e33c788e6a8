#pragma once

#include <QDialog>

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/CustomerRecord.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
class PictureBox;
}  // namespace varnly::controls

namespace varnly::sales {

// The "Customer Information" dialog with which every screen creates or
// changes a customer: names, address, a State list filled from the states
// table, the telephone through a masked entry field "(###) ###-####", the tax
// exemption and its reason, and the customer's picture from the image folder
// with its file name below it (read-only). OK refuses a blank first or last
// name with a message and stays open; otherwise Record() holds what was
// entered. The dialog writes nothing: its callers store the record.
class CustomerInformationDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 193;
    static const QString kCaption;

    // Opens on `record` (empty for a new customer). `image_folder` is the
    // configured picture folder ("c:\varnly\images"); the connection is used
    // only while the dialog is built, to read the states.
    CustomerInformationDialog(dbaccess::DatabaseConnection& connection,
                              const std::string& image_folder, const CustomerRecord& record = {},
                              QWidget* parent = nullptr);

    // What the dialog holds now: texts as stored, the telephone as the masked
    // field shows it, the state as selected (empty when none), the picture
    // file name as given.
    CustomerRecord Record() const;

    void accept() override;

    QLineEdit* FirstNameField() const { return first_name_; }
    QLineEdit* LastNameField() const { return last_name_; }
    QLineEdit* AddressField() const { return address_; }
    QLineEdit* CityField() const { return city_; }
    QComboBox* StateList() const { return state_; }
    QLineEdit* ZipCodeField() const { return zip_code_; }
    controls::EntryField* TelephoneField() const { return telephone_; }
    QCheckBox* TaxExemptBox() const { return tax_exempt_; }
    QLineEdit* ReasonField() const { return reason_; }
    controls::PictureBox* Picture() const { return picture_; }
    QLineEdit* PictureFileNameField() const { return picture_file_name_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLineEdit* first_name_;
    QLineEdit* last_name_;
    QLineEdit* address_;
    QLineEdit* city_;
    QComboBox* state_;
    QLineEdit* zip_code_;
    controls::EntryField* telephone_;
    QCheckBox* tax_exempt_;
    QLineEdit* reason_;
    controls::PictureBox* picture_;
    QLineEdit* picture_file_name_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::sales
