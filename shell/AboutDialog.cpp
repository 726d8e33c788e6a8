/*
 * Builds the whole dialog in the constructor and leaves the rest to Qt: the widgets belong to the
 * dialog, which deletes them, and OK closes it through accept.
 */
#include "shell/AboutDialog.h"

#include "resources/Artwork.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "shell/LoginDialog.h"

namespace varnly::shell {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent),
      name_(new QLabel(QStringLiteral("Point of Sale Software."), this)),
      purpose_(new QLabel(
          QStringLiteral(
              "An inventory management system targeted for small retailers/merchants."),
          this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Point of Sale - Inventory Manager"));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(
        resources::PaintIcon(resources::IconPicture::Application, 48)));
    purpose_->setWordWrap(true);
    // Lets Enter close the dialog.
    ok_->setDefault(true);

    auto* layout = new QGridLayout(this);
    // The icon spans the rows of name and purpose, and top alignment keeps it level with the name
    // when the purpose wraps.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(purpose_, 1, 1);
    // The program's own name and version, beside the texts above.
    layout->addWidget(new QLabel(QStringLiteral("varnly %1").arg(LoginDialog::kVersionText), this),
                      2, 1);
    layout->addWidget(ok_, 0, 2, Qt::AlignTop);
    // The text column takes all extra width, so the icon and button columns keep their size.
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(14);
    setMinimumWidth(420);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace varnly::shell
