#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnly::ui {

// The small modal dialog that asks for one line of text: a prompt, one text
// field (masked for passwords), OK and Cancel.
class InputBox : public QDialog {
    Q_OBJECT

public:
    explicit InputBox(const QString& prompt, bool password = false, QWidget* parent = nullptr);

    // Runs the dialog modally. Returns the text typed (possibly empty) when
    // OK closes it, and nothing on Cancel, Escape or the window's close button.
    static std::optional<QString> Ask(const QString& prompt, bool password = false,
                                      QWidget* parent = nullptr);

    // The answer of a finished dialog, as Ask returns it; nothing while the
    // dialog has not been accepted.
    std::optional<QString> Answer() const;

    QLabel* PromptLabel() const { return prompt_; }
    QLineEdit* Field() const { return field_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    static const QString kCaption;

private:
    QLabel* prompt_;
    QLineEdit* field_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::ui
