#pragma once

#include <QDialog>

#include "dbaccess/DatabaseConnection.h"
#include "shell/SystemDefaults.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnly::shell {

// The "System Defaults..." dialog: the note a new sale starts with and the
// code that opens the cash register, kept in the one row of system_defaults.
// OK writes both (creating the row the first time) and closes; Cancel closes
// without writing.
class SystemDefaultsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SystemDefaultsDialog(dbaccess::DatabaseConnection& connection,
                                  QWidget* parent = nullptr);

    // The values as the fields show them.
    SystemDefaults Values() const;

    QPlainTextEdit* InvoiceNoteField() const { return note_; }
    QLineEdit* CashRegisterCodeField() const { return code_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    static const QString kHint;

private:
    void SaveAndClose();

    dbaccess::DatabaseConnection& connection_;
    QPlainTextEdit* note_;
    QLineEdit* code_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::shell
