/*
 * Paints the icons, the logo and the login picture with QPainter. The icon painters draw in a box
 * of 32 x 32 units, which PaintIcon scales to the size asked for. PaintLogo and PaintLoginPicture
 * place the same CashRegister with a translation and scale of their own. Painters leave their last
 * pen and brush set, so each shape relies on what was set before it, and later shapes cover
 * earlier ones. Fonts and pixmaps need a running QGuiApplication.
 */
#include "resources/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace varnly::resources {
namespace {

// The palette shared by every picture.
const QColor kInk(0x2b, 0x3a, 0x4a);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kLightBlue(0xc9, 0xdd, 0xf2);
const QColor kGreen(0x3a, 0x9a, 0x4f);
const QColor kLightGreen(0xd4, 0xee, 0xd6);
const QColor kRed(0xc8, 0x3c, 0x32);
const QColor kGold(0xe0, 0xa8, 0x2e);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kGrey(0x8a, 0x96, 0xa3);

// The width is in the painter's units and scales with the picture: 1.4 becomes 2.8 pixels in a 64
// pixel icon.
QPen InkPen(qreal width = 1.6) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// An arrow head at `tip` pointing in direction `angleDegrees` (0 = right, 90 = down).
void ArrowHead(QPainter& p, QPointF tip, qreal angleDegrees, qreal length, const QColor& color) {
    // `back` is the middle of the head's base and `side` half its width, at right angles to the
    // direction. For tip (14, 12), angle 0 and length 7, `back` is (7, 12) and the base runs from
    // (7, 16.2) to (7, 7.8).
    const qreal a = angleDegrees * M_PI / 180.0;
    const QPointF back(tip.x() - length * std::cos(a), tip.y() - length * std::sin(a));
    const QPointF side(-std::sin(a) * length * 0.6, std::cos(a) * length * 0.6);
    QPolygonF head;
    head << tip << back + side << back - side;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

// A straight arrow from `from` to `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 3.0) {
    const QPointF d = to - from;
    // With y growing downwards atan2 gives 90 for an arrow pointing down, which is how ArrowHead
    // counts.
    const qreal angle = std::atan2(d.y(), d.x()) * 180.0 / M_PI;
    const qreal len = std::hypot(d.x(), d.y());
    // The shaft stops 5 units short of the tip while the head is 7 long, so they overlap by 2 and
    // the blunt end stays hidden. From (28, 25) to (5, 25) the shaft ends at x = 10 and the head's
    // base is at x = 12. The two points must be more than 5 units apart, as the length is also the
    // divisor.
    const QPointF shaftEnd = from + d * ((len - 5.0) / len);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, shaftEnd);
    ArrowHead(p, to, angle, 7.0, color);
}

// A sheet of paper with ruled lines.
void Sheet(QPainter& p, QRectF r, int lines) {
    p.setPen(InkPen(1.2));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(QPen(kGrey, 1.2));
    // The max keeps a sheet without lines from dividing by zero. A height of 20 with 4 lines gives
    // a step of 3, and with the top at 7 the lines fall at 13.5, 16.5, 19.5 and 22.5.
    const qreal step = (r.height() - 8) / std::max(lines, 1);
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 5 + step * i + step / 2;
        p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5, y));
    }
}

// A database drum: a cylinder seen slightly from above.
void Drum(QPainter& p, QRectF r, const QColor& body) {
    // The full height of the ellipse at either end; the straight sides run between the middles of
    // the two ellipses.
    const qreal cap = r.height() * 0.25;
    QPainterPath path;
    path.moveTo(r.left(), r.top() + cap / 2);
    path.lineTo(r.left(), r.bottom() - cap / 2);
    // Qt counts angles counterclockwise from the right, so this runs from the left side through
    // the bottom to the right side. The arc at the top goes back along the front edge of the lid,
    // which the ellipse drawn next completes.
    path.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
    path.lineTo(r.right(), r.top() + cap / 2);
    path.arcTo(QRectF(r.left(), r.top(), r.width(), cap), 0, -180);
    p.setPen(InkPen(1.3));
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(body.lighter(130));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
    p.setBrush(Qt::NoBrush);
    for (qreal f : {0.42, 0.70}) {
        const qreal y = r.top() + (r.height() - cap) * f;
        // drawArc takes sixteenths of a degree. The half from 180 to 360 degrees is the lower one,
        // so the bands bulge like the drum's front.
        p.drawArc(QRectF(r.left(), y, r.width(), cap), 180 * 16, 180 * 16);
    }
}

// A cash register: the shop's emblem, in a box of 32 x 32 units.
void CashRegister(QPainter& p) {
    // Display on its stalk.
    p.setPen(InkPen(1.3));
    p.setBrush(kGrey);
    // The stalk comes first so that the display covers its upper end and the body its lower one.
    p.drawRect(QRectF(19, 8.5, 3, 4));
    p.setBrush(kLightGreen);
    p.drawRoundedRect(QRectF(14, 3, 14, 7), 1.5, 1.5);
    p.setPen(QPen(kGreen.darker(130), 1.4));
    p.drawLine(QPointF(17, 6.5), QPointF(25, 6.5));
    // Body with keys.
    p.setPen(InkPen(1.4));
    // Gradient points are in the painter's coordinates, not relative to the shape, so they follow
    // the body's place in the box.
    QLinearGradient body(0, 12, 0, 25);
    body.setColorAt(0, kBlue.lighter(140));
    body.setColorAt(1, kBlue);
    p.setBrush(body);
    QPolygonF top;
    top << QPointF(6, 12) << QPointF(28, 12) << QPointF(30, 24) << QPointF(3, 24);
    p.drawPolygon(top);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Each row moves 0.6 to the left to follow the slanting side of the body: the first
            // key starts at 8.2 in the top row and at 7.0 in the third. The last key of the top
            // row ends at 24.6, clear of the gold bar at 26.
            const qreal x = 8.2 + col * 4.6 - row * 0.6;
            p.drawRect(QRectF(x, 14.2 + row * 3.2, 2.6, 1.9));
        }
    }
    p.setBrush(kGold);
    p.drawRect(QRectF(26, 14.2, 1.6, 8));
    // Cash drawer.
    p.setPen(InkPen(1.4));
    p.setBrush(kInk.lighter(160));
    p.drawRect(QRectF(2, 24, 28, 6));
    p.setBrush(kGold);
    p.drawRect(QRectF(13, 26.2, 6, 1.8));
}

void PaintGear(QPainter& p) {
    // Puts the origin at the middle of the box, so the teeth can be computed around (0, 0).
    p.translate(16, 16);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Sixteen steps of 22.5 degrees alternate between tooth tops and gaps. Each keeps its
        // radius for 16 degrees, and the line to the next step across the remaining 6.5 makes the
        // flank. Step 1 runs from 14.5 to 30.5 degrees at radius 10.5.
        const qreal r = (i % 2 == 0) ? 13.5 : 10.5;
        const qreal a0 = (i * 360.0 / (teeth * 2) - 8) * M_PI / 180.0;
        const qreal a1 = (i * 360.0 / (teeth * 2) + 8) * M_PI / 180.0;
        const QPointF p0(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1(r * std::cos(a1), r * std::sin(a1));
        if (i == 0) gear.moveTo(p0); else gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(0, 0), 4.5, 4.5);
    // With this rule the inner circle becomes a hole that shows the background.
    gear.setFillRule(Qt::OddEvenFill);
    QRadialGradient fill(QPointF(-4, -4), 18);
    fill.setColorAt(0, kGrey.lighter(150));
    fill.setColorAt(1, kGrey.darker(120));
    p.setPen(InkPen(1.4));
    p.setBrush(fill);
    p.drawPath(gear);
    // This also drops the scale set by PaintIcon, so nothing more can be drawn in icon units
    // afterwards.
    p.resetTransform();
}

void PaintPurchaseOrders(QPainter& p) {
    // A carton behind a clipboard.
    p.setPen(InkPen(1.3));
    p.setBrush(QColor(0xc8, 0x9b, 0x62));
    p.drawRect(QRectF(15, 13, 15, 15));
    p.drawLine(QPointF(15, 18), QPointF(30, 18));
    p.setBrush(QColor(0xa8, 0x7c, 0x48));
    p.drawRect(QRectF(20.5, 13, 4, 5));
    p.setBrush(QColor(0x9c, 0x6b, 0x3a));
    // The board covers the carton's left part, and the sheet and the clip go on top of it in turn.
    p.drawRoundedRect(QRectF(3, 4, 17, 25), 2, 2);
    Sheet(p, QRectF(5, 7, 13, 20), 4);
    // Only the brush is set: the clip is outlined with the grey pen that Sheet left behind.
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(8, 2.5, 7, 4), 1, 1);
}

void PaintCustomerReturns(QPainter& p) {
    // A shopping bag with an arrow turning back.
    p.setPen(InkPen(1.4));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(11, 12, 18, 17));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse whose middle is at y = 12, so the handle's ends meet the bag's
    // top edge.
    p.drawArc(QRectF(15, 6, 10, 12), 0, 180 * 16);
    QPainterPath turn;
    turn.moveTo(14, 24);
    turn.lineTo(8, 24);
    // Starts at the bottom of the circle, (8, 24), and the negative sweep leads over the left side
    // up to (8, 12). The arrow head's base at x = 7 then covers the end of the line.
    turn.arcTo(QRectF(2, 12, 12, 12), 270, -180);
    turn.lineTo(8, 12);
    p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(turn);
    ArrowHead(p, QPointF(14, 12), 0, 7, kRed);
}

void PaintPaymentHistory(QPainter& p) {
    // A card and a stack of coins.
    p.setPen(InkPen(1.3));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2, 6, 22, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Set in by 0.7 on both sides so that the card's outline stays visible.
    p.drawRect(QRectF(2.7, 9, 20.6, 3));
    p.setBrush(kGold);
    p.drawRect(QRectF(5, 14.5, 5, 3.5));
    p.setPen(InkPen(1.2));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? kGold.lighter(120) : kGold);
        // Stacked from the bottom up. A coin is 5 high but the next lies only 3.2 higher, so it
        // hides part of the one below; the last, lighter one is the top.
        p.drawEllipse(QRectF(15, 25 - i * 3.2, 15, 5));
    }
}

void PaintRefundHistory(QPainter& p) {
    // A bank note with an arrow giving it back.
    p.setPen(InkPen(1.3));
    p.setBrush(kLightGreen);
    p.drawRect(QRectF(4, 5, 25, 14));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen, 1.3));
    p.drawRect(QRectF(6.5, 7.5, 20, 9));
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(16.5, 12), 3, 3);
    Arrow(p, QPointF(28, 25), QPointF(5, 25), kRed);
}

void PaintLayaway(QPainter& p) {
    // A price tag on a hook with a clock: paid for over time.
    p.setPen(InkPen(1.4));
    p.setBrush(kGold.lighter(120));
    QPolygonF tag;
    tag << QPointF(4, 10) << QPointF(12, 3) << QPointF(27, 3) << QPointF(27, 17) << QPointF(12, 17);
    p.drawPolygon(tag);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(11, 10), 1.8, 1.8);
    p.setBrush(kPaper);
    // Drawn after the tag, so the clock face covers its lower right corner. Both hands start at
    // the centre, (21, 22).
    p.drawEllipse(QPointF(21, 22), 8, 8);
    p.drawLine(QPointF(21, 22), QPointF(21, 17));
    p.drawLine(QPointF(21, 22), QPointF(25, 24));
}

void PaintLogin(QPainter& p) {
    // A key.
    p.setPen(InkPen(1.4));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(3, 8, 13, 13));
    // The hole in the key is painted in the paper colour, not cut out as in the gear, so it stays
    // opaque on any background.
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(6.5, 11.5, 5, 5));
    p.setBrush(kGold);
    QPolygonF blade;
    // The blade starts at x = 15.5, just inside the ring's edge at 16, so the two join without a
    // gap.
    blade << QPointF(15.5, 12.5) << QPointF(30, 12.5) << QPointF(30, 16.5) << QPointF(28, 16.5)
          << QPointF(28, 20.5) << QPointF(25, 20.5) << QPointF(25, 16.5) << QPointF(23, 16.5)
          << QPointF(23, 19.5) << QPointF(20.5, 19.5) << QPointF(20.5, 16.5) << QPointF(15.5, 16.5);
    p.drawPolygon(blade);
}

void PaintDoor(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(QColor(0x9c, 0x6b, 0x3a));
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(16, 16.5), 1.4, 1.4);
}

void PaintLogout(QPainter& p) {
    PaintDoor(p);
    // The arrow starts in front of the door and ends beyond its right edge at x = 19, so it must
    // be drawn second.
    Arrow(p, QPointF(14, 16), QPointF(30, 16), kGreen, 3.4);
}

void PaintExit(QPainter& p) {
    // The power symbol on red.
    p.setPen(InkPen(1.3));
    // The gradient's centre lies up and left of the disc's centre at (16, 16), which makes the
    // disc look lit from there.
    QRadialGradient fill(QPointF(12, 11), 18);
    fill.setColorAt(0, kRed.lighter(140));
    fill.setColorAt(1, kRed);
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // From 120 degrees counterclockwise over 300 degrees to 60, which leaves a gap of 60 degrees
    // at the top for the upright stroke.
    p.drawArc(QRectF(9, 9.5, 14, 14), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 7), QPointF(16, 16));
}

void PaintBackup(QPainter& p) {
    Drum(p, QRectF(3, 10, 17, 19), kLightBlue);
    // Points up, away from the disk drum; PaintRestore swaps the two ends and the colour to tell
    // the pictures apart.
    Arrow(p, QPointF(25, 29), QPointF(25, 3), kGreen, 3.4);
}

void PaintRestore(QPainter& p) {
    Drum(p, QRectF(3, 10, 17, 19), kLightBlue);
    Arrow(p, QPointF(25, 3), QPointF(25, 29), kBlue, 3.4);
}

void PaintHelp(QPainter& p) {
    p.setPen(InkPen(1.3));
    QRadialGradient fill(QPointF(12, 11), 18);
    fill.setColorAt(0, kBlue.lighter(150));
    fill.setColorAt(1, kBlue);
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels does not depend on the screen's dpi, and the painter's scale enlarges it
    // with the icon: 42 pixels at size 64.
    font.setPixelSize(21);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QImage PaintIcon(IconPicture picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The divisor is floating point because an integer division would turn 16 / 32 into 0. A size
    // of 48 gives a scale of 1.5.
    p.scale(size / 32.0, size / 32.0);
    // A new IconPicture needs a case here; without one its image stays transparent.
    switch (picture) {
        case IconPicture::Application: CashRegister(p); break;
        case IconPicture::SystemSetup: PaintGear(p); break;
        case IconPicture::PurchaseOrders: PaintPurchaseOrders(p); break;
        case IconPicture::CustomerReturns: PaintCustomerReturns(p); break;
        case IconPicture::PaymentHistory: PaintPaymentHistory(p); break;
        case IconPicture::RefundHistory: PaintRefundHistory(p); break;
        case IconPicture::Layaway: PaintLayaway(p); break;
        case IconPicture::Login: PaintLogin(p); break;
        case IconPicture::Logout: PaintLogout(p); break;
        case IconPicture::Exit: PaintExit(p); break;
        case IconPicture::Backup: PaintBackup(p); break;
        case IconPicture::Restore: PaintRestore(p); break;
        case IconPicture::Help: PaintHelp(p); break;
    }
    return image;
}

QIcon Icon(IconPicture picture) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        // Each size is painted from the shapes instead of being shrunk from a larger bitmap, so
        // thin lines are drawn for that size.
        icon.addPixmap(QPixmap::fromImage(PaintIcon(picture, size)));
    }
    return icon;
}

QImage PaintLogo() {
    QImage image(kLogoSize, QImage::Format_RGB32);
    // The format has no transparency, so the corners outside the rounded panel stay white.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A soft round panel with the register in the middle.
    const QRectF panel(6, 6, kLogoSize.width() - 12, kLogoSize.height() - 12);
    QLinearGradient background(panel.topLeft(), panel.bottomLeft());
    background.setColorAt(0, QColor(0xf2, 0xf7, 0xfd));
    background.setColorAt(1, kLightBlue);
    p.setPen(QPen(kBlue, 2));
    p.setBrush(background);
    p.drawRoundedRect(panel, 28, 28);

    p.save();
    // At scale 5 the 32 unit box is 160 pixels wide, and (362 - 160) / 2 = 101 centres it. It ends
    // at y = 218, just above the name at 226. A change of kLogoSize means working out these
    // numbers again.
    p.translate(101, 58);
    p.scale(5.0, 5.0);
    CashRegister(p);
    p.restore();

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kInk);
    p.drawText(QRectF(0, 226, kLogoSize.width(), 54), Qt::AlignCenter, QStringLiteral("varnly"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(kBlue.darker(120));
    p.drawText(QRectF(0, 280, kLogoSize.width(), 22), Qt::AlignCenter,
               QStringLiteral("Point-Of-Sale"));
    p.drawText(QRectF(0, 302, kLogoSize.width(), 22), Qt::AlignCenter,
               QStringLiteral("Inventory Control"));
    return image;
}

QImage PaintLoginPicture() {
    QImage image(kLoginPictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient background(0, 0, kLoginPictureSize.width(), 0);
    background.setColorAt(0, kBlue.darker(130));
    background.setColorAt(1, kBlue.lighter(150));
    // The gradient covers the whole image, so no separate fill is needed to clear it.
    p.fillRect(image.rect(), background);

    p.save();
    p.translate(18, 12);
    // The box becomes 73.6 pixels wide and high and ends at about x = 92 and y = 86, inside the
    // height of 96 and left of the text at 110.
    p.scale(2.3, 2.3);
    CashRegister(p);
    p.restore();

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(110, 12, 220, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("varnly"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(13);
    p.setFont(line);
    p.drawText(QRectF(112, 56, 220, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Please log in to continue"));
    return image;
}

}  // namespace varnly::resources
