#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnly::sales {

// A small dialog without caption that asks for a whole quantity: a centred
// prompt, one centred field that takes only digits, OK and Cancel.
class QuantityPromptDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 264;

    explicit QuantityPromptDialog(const QString& prompt, QWidget* parent = nullptr);

    // The quantity typed (0 for an empty field).
    long long Quantity() const;

    QLabel* Prompt() const { return prompt_; }
    QLineEdit* QuantityField() const { return quantity_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLabel* prompt_;
    QLineEdit* quantity_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::sales
