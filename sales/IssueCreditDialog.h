#pragma once

#include <QDialog>

#include <string>

#include "sales/CreditsAndRefunds.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
}

namespace varnly::sales {

class DateChoice;

// The "Issue Credit..." dialog: the customer's name (read-only), the credit
// date with "Select Date", the amount (an entry field of 9 whole digits and 2
// decimals) and the reason. OK refuses a missing date or an amount not above
// zero with a message and stays open; Entry() then holds the credit.
class IssueCreditDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 265;
    static const QString kCaption;

    IssueCreditDialog(std::string customer_number, const std::string& customer_name,
                      const std::string& date, QWidget* parent = nullptr);

    CreditEntry Entry() const;

    void accept() override;

    QLineEdit* NameField() const { return name_; }
    DateChoice* Date() const { return date_; }
    controls::EntryField* AmountField() const { return amount_; }
    QPlainTextEdit* ReasonField() const { return reason_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    std::string customer_number_;
    QLineEdit* name_;
    DateChoice* date_;
    controls::EntryField* amount_;
    QPlainTextEdit* reason_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::sales
