#pragma once

#include <QDialog>

#include <string>

#include "sales/CreditsAndRefunds.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace varnly::sales {

class DateChoice;

// The "Refund Information..." dialog: the customer's name (read-only), the
// refund date with "Select Date", the amount, the reason, how the money goes
// back ("Check", preselected, or "Credit Card Credit") and the check or card
// number. OK refuses a missing date or an amount not above zero, as typed last,
// with a message and stays open; Entry() then holds the refund.
class RefundInformationDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 218;
    static const QString kCaption;

    RefundInformationDialog(std::string customer_number, const std::string& customer_name,
                            const std::string& date, QWidget* parent = nullptr);

    RefundEntry Entry() const;

    void accept() override;

    QLineEdit* NameField() const { return name_; }
    DateChoice* Date() const { return date_; }
    QLineEdit* AmountField() const { return amount_; }
    QPlainTextEdit* ReasonField() const { return reason_; }
    QRadioButton* CheckChoice() const { return by_check_; }
    QRadioButton* CardChoice() const { return by_card_; }
    QLineEdit* TransactionField() const { return transaction_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    std::string customer_number_;
    QLineEdit* name_;
    DateChoice* date_;
    QLineEdit* amount_;
    QPlainTextEdit* reason_;
    QRadioButton* by_check_;
    QRadioButton* by_card_;
    QLineEdit* transaction_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::sales
