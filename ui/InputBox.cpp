/*
 * Builds the dialog's widgets and turns its result code into an optional string. The buttons only
 * set that code, through accept and reject; Ask blocks in exec and then reads the outcome back
 * through Answer.
 */
#include "ui/InputBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnly::ui {

const QString InputBox::kCaption = QStringLiteral("Please enter the requested value...");

InputBox::InputBox(const QString& prompt, bool password, QWidget* parent)
    : QDialog(parent),
      prompt_(new QLabel(prompt, this)),
      field_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(kCaption);
    setModal(true);
    prompt_->setWordWrap(true);
    // With a buddy set, an ampersand in a plain-text prompt marks a shortcut key that moves the
    // focus to the field.
    prompt_->setBuddy(field_);
    if (password) field_->setEchoMode(QLineEdit::Password);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(field_);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    field_->setFocus();
}

std::optional<QString> InputBox::Answer() const {
    // The result code starts at zero, the same value as Rejected, so an unfinished dialog gives
    // nothing too.
    if (result() != QDialog::Accepted) return std::nullopt;
    return field_->text();
}

std::optional<QString> InputBox::Ask(const QString& prompt, bool password, QWidget* parent) {
    InputBox box(prompt, password, parent);
    box.exec();
    return box.Answer();
}

}  // namespace varnly::ui
