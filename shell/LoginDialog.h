#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnly::shell {

// The login prompt: a picture across the top, the user name (ADMIN to start
// with), the masked password, OK and Cancel, and the version text. OK hands the
// typed texts to the login check; the dialog closes with OK only when the
// check accepts them, and otherwise stays open with the typed values (the check
// has shown its message).
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    // The login check: true when the user may log in.
    using Check = std::function<bool(const QString& user, const QString& password)>;

    explicit LoginDialog(Check check, QWidget* parent = nullptr);

    static const QString kVersionText;

    QLineEdit* UserField() const { return user_; }
    QLineEdit* PasswordField() const { return password_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* VersionLabel() const { return version_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TryLogin();

    Check check_;
    QLineEdit* user_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* version_;
};

}  // namespace varnly::shell
