/*
 * Builds the login prompt and turns OK into a call of the check it was given; the dialog itself
 * knows no rule about users or passwords. The constructor lays out the fields and wires the
 * buttons, showEvent places the window, and TryLogin closes it only when the check returns true.
 */
#include "shell/LoginDialog.h"

#include "model/EmployeeTable.h"
#include "model/SchemaTables.h"
#include "resources/Artwork.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace varnly::shell {

const QString LoginDialog::kVersionText = QStringLiteral("2.6");

LoginDialog::LoginDialog(Check check, QWidget* parent)
    : QDialog(parent),
      check_(std::move(check)),
      user_(new QLineEdit(QStringLiteral("ADMIN"), this)),
      password_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      version_(new QLabel(kVersionText, this)) {
    setWindowTitle(QString());
    setModal(true);
    password_->setEchoMode(QLineEdit::Password);
    // The limit is the length of the user name column, so a longer name than the table can hold
    // cannot be typed.
    user_->setMaxLength(model::ColumnLength(model::employee::kTable, model::employee::kUserName));
    // Enter in either text field presses OK.
    ok_->setDefault(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(resources::PaintLoginPicture()));
    picture->setFixedSize(resources::kLoginPictureSize);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("User:"), user_);
    fields->addRow(QStringLiteral("Password:"), password_);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Version#:"), this));
    bottom->addWidget(version_);
    bottom->addStretch(1);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addLayout(bottom);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &LoginDialog::TryLogin);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The user name is already filled in, so typing can start with the password.
    password_->setFocus();
}

void LoginDialog::showEvent(QShowEvent* event) {
    // The base class goes first because it may position the dialog over its parent, which would
    // undo the move below.
    QDialog::showEvent(event);
    // Centred on the screen rather than on the main window.
    if (const QScreen* screen = this->screen()) {
        // The frame includes the title bar, and move() places the frame too, so the whole window
        // ends up centred.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void LoginDialog::TryLogin() {
    // Calling an empty std::function would throw, so without a check OK does nothing.
    if (check_ && check_(user_->text(), password_->text())) accept();
}

}  // namespace varnly::shell
