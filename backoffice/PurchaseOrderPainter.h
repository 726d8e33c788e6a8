#pragma once

#include <QPixmap>
#include <QRect>

#include <cstddef>

#include "backoffice/PurchaseOrderDocument.h"

class QFontMetrics;
class QPainter;

namespace varnly::backoffice {

// Draws the purchase order document as a printed form, on screen and on
// paper: the company block with the logo, "Order#:" and "Date:", the title,
// the vendor and ship-to blocks, the table of lines and the total of all
// lines. Texts are "Ms Sans Serif" 9 point.
class PurchaseOrderPainter {
public:
    // Where the line rows go in an area: the first row's top, the row height
    // and how many rows fit.
    struct LineRows {
        int top = 0;
        int height = 0;
        int count = 0;
    };

    PurchaseOrderPainter(const PurchaseOrderDocument& document, QPixmap logo = {});

    // Paints one page into `area` with the lines from `first` on, line
    // `selected` highlighted (-1: none). Returns the index after the last
    // line drawn.
    size_t Paint(QPainter& painter, const QRect& area, size_t first, int selected = -1) const;

    static LineRows RowsOf(const QFontMetrics& metrics, const QRect& area);

private:
    const PurchaseOrderDocument& document_;
    QPixmap logo_;
};

}  // namespace varnly::backoffice
