/*
 * Paints the logo, centred on white, with an optional status line beneath it. SetStatus stores the
 * text and paintEvent reads it back on the next paint.
 */
#include "shell/LogoView.h"

#include "resources/Artwork.h"

#include <QPainter>

namespace varnly::shell {

LogoView::LogoView(QWidget* parent) : QWidget(parent), logo_(resources::PaintLogo()) {
    setAutoFillBackground(false);
    // Holds because paintEvent fills the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// An 801 by 600 area and a 300 by 200 logo give (250, 200); an area 200 wide gives x = -50.
QPoint LogoView::LogoPosition(QSize area, QSize logo) {
    return {(area.width() - logo.width()) / 2, (area.height() - logo.height()) / 2};
}

void LogoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, 0, width() - 1, 0);
    const QPoint at = LogoPosition(size(), logo_.size());
    painter.drawImage(at, logo_);
    if (!status_.isEmpty()) {
        const QRect line(0, at.y() + logo_.height() + 12, width(), painter.fontMetrics().height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, status_);
    }
}

void LogoView::SetStatus(const QString& status) {
    status_ = status;
    // Unlike update(), this paints before returning, so the text shows even if the caller then
    // keeps the event loop waiting.
    repaint();
}

}  // namespace varnly::shell
