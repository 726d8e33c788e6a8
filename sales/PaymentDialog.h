#pragma once

#include <QDialog>

#include "sales/PaymentCheck.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::sales {

// "Payment...": the amount tendered against a balance and how it is paid.
// Customer, date and balance are shown read-only (the date changes only
// through "Select Payment Date"); the caller fills in what it has before the
// dialog opens. OK checks the entry and keeps the dialog open on the first
// failure. Used by the register and by layaways.
class PaymentDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 195;

    explicit PaymentDialog(QWidget* parent = nullptr);

    void SetEntry(const PaymentEntry& entry);
    // What the dialog holds now; after OK, what was accepted.
    PaymentEntry Entry() const;

    QLineEdit* AmountField() const { return amount_; }
    QComboBox* MethodBox() const { return method_; }
    QLineEdit* CheckOrCardField() const { return check_or_card_; }
    QLineEdit* ExpirationField() const { return expiration_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

private:
    void PickDate();
    void ShowDate();

    std::string date_;
    QLineEdit* customer_;
    QLineEdit* date_field_;
    QLineEdit* balance_;
    QLineEdit* amount_;
    QComboBox* method_;
    QLineEdit* check_or_card_;
    QLineEdit* expiration_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::sales
