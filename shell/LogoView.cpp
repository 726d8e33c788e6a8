#include "shell/LogoView.h"

#include "resources/Artwork.h"

#include <QPainter>

namespace varnly::shell {

LogoView::LogoView(QWidget* parent) : QWidget(parent), logo_(resources::PaintLogo()) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPoint LogoView::LogoPosition(QSize area, QSize logo) {
    return {(area.width() - logo.width()) / 2, (area.height() - logo.height()) / 2};
}

void LogoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawImage(LogoPosition(size(), logo_.size()), logo_);
}

}  // namespace varnly::shell
