/*
 * Paints single calendar cells and button faces onto the caller's painter. DrawFramedCell builds
 * on DrawCell, and whatever pen or brush a function sets stays on the painter afterwards.
 */
#include "controls/CalendarPainting.h"

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <qdrawutil.h>

namespace varnly::controls::calendar_painting {

void DrawCell(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& ink,
              const QString& text) {
    painter.fillRect(rect, fill);
    if (text.isEmpty()) return;
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void DrawFramedCell(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& ink,
                    const QString& text) {
    DrawCell(painter, rect, fill, ink, text);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // QPainter puts a one-pixel outline one pixel past the given width and height, hence the cut:
    // a 20 by 16 cell is framed on columns 0 to 19.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void DrawButtonFace(QPainter& painter, const QRect& rect, const QPalette& palette,
                    const QColor& ink, const QString& text) {
    const QBrush face = palette.button();
    qDrawWinButton(&painter, rect, palette, false, &face);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace varnly::controls::calendar_painting
