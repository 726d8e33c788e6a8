/*
 * Paints the logged-in page directly, without child widgets: a background, the application icon,
 * the user's name and a hint, placed anew from the widget's current size at each paint.
 */
#include "shell/WelcomePage.h"

#include "resources/Artwork.h"
#include "ui/UiFonts.h"

#include <QPainter>

namespace varnly::shell {

WelcomePage::WelcomePage(const QString& user, QWidget* parent)
    : PointOfSalePage(parent), user_(user) {
    // Qt then skips erasing the background, so paintEvent must fill the whole rect() before it
    // draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WelcomePage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xf2, 0xf7, 0xfd));
    const int icon = 96;
    const QImage register_picture =
        resources::PaintIcon(resources::IconPicture::Application, icon);
    // At a height of 600, top is 300 - 96 - 20 = 184, the name's line starts at 184 + 96 + 16 =
    // 296, and the hint 36 lower at 332.
    const int top = height() / 2 - icon - 20;
    painter.drawImage(QPoint((width() - icon) / 2, top), register_picture);

    painter.setPen(QColor(0x2b, 0x3a, 0x4a));
    painter.setFont(ui::StandardFont(16, true));
    const QRect line(0, top + icon + 16, width(), 32);
    painter.drawText(line, Qt::AlignCenter, QStringLiteral("Logged in as %1").arg(user_));
    painter.setFont(ui::StandardFont(10));
    painter.drawText(line.translated(0, 36), Qt::AlignCenter,
                     QStringLiteral("Choose a command from the menu or the toolbar."));
}

}  // namespace varnly::shell
