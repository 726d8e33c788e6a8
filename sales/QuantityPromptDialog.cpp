/*
 * Builds a one-field prompt and converts the typed digits to a number when asked. OK and Cancel
 * only set the dialog's result, so the caller reads Quantity() after an accepted dialog and
 * decides itself what a 0 means.
 */
#include "sales/QuantityPromptDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "model/TextNumbers.h"

namespace varnly::sales {

QuantityPromptDialog::QuantityPromptDialog(const QString& prompt, QWidget* parent)
    : QDialog(parent),
      prompt_(new QLabel(prompt, this)),
      quantity_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QString());
    prompt_->setAlignment(Qt::AlignCenter);
    quantity_->setAlignment(Qt::AlignCenter);
    // The pattern also matches an empty text, so the field can be cleared while typing. It leaves
    // out signs and decimal points, so a typed quantity is never negative or fractional.
    quantity_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(quantity_);
    layout->addLayout(buttons);
}

long long QuantityPromptDialog::Quantity() const {
    return model::TextToInteger(quantity_->text().toStdString());
}

}  // namespace varnly::sales
