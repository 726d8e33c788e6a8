/*
 * Fills a setup page with the name it is given, as a bold title, above a fixed note, for list
 * entries that have no screen to create.
 */
#include "shell/UnavailableSetupPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/UiFonts.h"

namespace varnly::shell {

const QString UnavailableSetupPage::kMessage =
    QStringLiteral("This page is not available in this version.");

UnavailableSetupPage::UnavailableSetupPage(const QString& name, QWidget* parent)
    : SetupPage(parent), message_(new QLabel(kMessage, this)) {
    auto* title = new QLabel(name, this);
    title->setFont(ui::StandardFont(12, true));
    title->setAlignment(Qt::AlignCenter);
    message_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    // The stretches above and below keep the two labels in the middle at any height.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(message_);
    layout->addStretch();
}

}  // namespace varnly::shell
