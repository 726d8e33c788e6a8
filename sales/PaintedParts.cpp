/*
 * Draws the shared pieces of the sales screens straight onto the caller's painter, from rectangles
 * the caller has worked out. No state is kept between calls, so active, pressed and disabled looks
 * come in as arguments. The painter's pen, brush and font are not restored: the header and the
 * raised button leave their bold font set, and PaintBox draws and measures with whatever font it
 * finds.
 */
#include "sales/PaintedParts.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {
// Texts of the company come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }

// The light and dark edges that make a face look raised (or sunken).
void PaintEdges(QPainter& painter, const QRect& r, bool sunken) {
    painter.setPen(sunken ? Qt::darkGray : Qt::white);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(sunken ? Qt::white : Qt::darkGray);
    // Drawn second, so the bottom and right lines own the corners they share with the first pair.
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}
}  // namespace

void PaintCompanyHeader(QPainter& painter, const QRect& header, int row_height,
                        const QString& logo_path, const CompanyBlock& company,
                        const QString (&labels)[3], const QString (&values)[3]) {
    const int h = row_height;
    // A square four rows high: with rows of 18 pixels the logo gets 72 by 72.
    const QRect logo(header.left(), header.top(), 4 * h, 4 * h);
    if (!logo_path.isEmpty() && QFile::exists(logo_path)) {
        const QPixmap picture(logo_path);
        // A file that exists but cannot be read as a picture is passed over; the text keeps its
        // place either way.
        if (!picture.isNull()) {
            painter.drawPixmap(logo, picture.scaled(logo.size(), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
        }
    }
    painter.setFont(ui::StandardFont(9, true));
    painter.setPen(Qt::black);
    const int text_left = logo.right() + 10;
    const QString lines[] = {
        Q(company.name), Q(company.address),
        Q(company.city) + QStringLiteral(", ") + Q(company.state) + QStringLiteral(" ") +
            Q(company.zip)};
    for (int i = 0; i < 3; ++i) {
        painter.drawText(QRect(text_left, header.top() + i * h, header.width() / 2, h),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    // In a header 800 wide starting at 0, the labels take 480 to 589 and the values start at 597.
    const int labels_left = header.left() + header.width() * 6 / 10;
    for (int i = 0; i < 3; ++i) {
        const QRect row(labels_left, header.top() + i * h, 110, h);
        painter.setPen(kPaintedLabel);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, labels[i]);
        painter.setPen(Qt::black);
        painter.drawText(QRect(row.right() + 8, row.top(), header.right() - row.right() - 8, h),
                         Qt::AlignLeft | Qt::AlignVCenter, values[i]);
    }
}

void PaintBox(QPainter& painter, const QRect& rect, const QString& text,
              Qt::Alignment alignment, bool active, int caret) {
    painter.fillRect(rect, Qt::white);
    painter.setPen(active ? kPaintedSelection : QColor(Qt::gray));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // to stay inside the filled box.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    const QRect inner = rect.adjusted(4, 0, -4, 0);
    painter.drawText(inner, alignment | Qt::AlignVCenter, text);
    if (active && caret >= 0) {
        const QFontMetrics metrics(painter.font());
        const int text_width = metrics.horizontalAdvance(text);
        // Right-aligned text begins its own width before the right edge, so the caret has to be
        // measured from there.
        const int start = alignment & Qt::AlignRight ? inner.right() - text_width : inner.left();
        // A caret beyond the end of the text lands after its last character, as left() then
        // returns the whole string.
        const int x = start + metrics.horizontalAdvance(text.left(caret));
        painter.drawLine(x, rect.top() + 3, x, rect.bottom() - 3);
    }
}

void PaintRaisedButton(QPainter& painter, const QRect& rect, const QString& caption,
                       bool sunken, bool enabled) {
    painter.fillRect(rect, kPaintedFace);
    PaintEdges(painter, rect, sunken);
    painter.setFont(ui::StandardFont(9, true));
    painter.setPen(enabled ? QColor(Qt::black) : kPaintedGreyText);
    // The caption moves one pixel down and right with the pressed face.
    painter.drawText(sunken ? rect.translated(1, 1) : rect, Qt::AlignCenter, caption);
}

void PaintArrowButton(QPainter& painter, const QRect& arrow, bool up, bool held) {
    painter.fillRect(arrow, kPaintedFace);
    PaintEdges(painter, arrow, held);
    const QPoint centre = arrow.center();
    // Flips the triangle: for up, d is -1, which puts the base 3 pixels below the centre and the
    // tip 3 above.
    const int d = up ? -1 : 1;
    const QPoint triangle[] = {centre + QPoint(-5, -3 * d), centre + QPoint(5, -3 * d),
                               centre + QPoint(0, 3 * d)};
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(triangle, 3);
    // Keeps later shapes from being filled black. The pen stays at NoPen, so the next drawing has
    // to set its own.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace varnly::sales
