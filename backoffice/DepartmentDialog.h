#pragma once

#include <QDialog>

#include "backoffice/CatalogueLists.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace varnly::backoffice {

// The "Department..." dialog: a department's name, active flag, manager,
// location in the store and note. OK refuses an empty name.
class DepartmentDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 199;

    explicit DepartmentDialog(const DepartmentRecord& department, QWidget* parent = nullptr);

    // The department as entered ("Y" or "N" for active).
    DepartmentRecord Department() const;

    void accept() override;

    QLineEdit* NameField() const { return name_; }
    QCheckBox* ActiveBox() const { return active_; }
    QLineEdit* ManagerField() const { return manager_; }
    QLineEdit* LocationField() const { return location_; }
    QLineEdit* NoteField() const { return note_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLineEdit* name_;
    QCheckBox* active_;
    QLineEdit* manager_;
    QLineEdit* location_;
    QLineEdit* note_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
