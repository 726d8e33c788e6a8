/*
 * Lays the order out in whole rows of one height, so that screen, paper and hit testing can agree
 * on where a line sits. Paint works downwards from the top of the area: company and order number,
 * title, address blocks, table, total. RowsOf alone decides where table rows start and how many
 * fit, and Paint uses its answer. A caller prints several pages by passing the index Paint
 * returned as the next `first`, until it reaches the number of lines.
 */
#include "backoffice/PurchaseOrderPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include "model/TextNumbers.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::backoffice {

namespace {

QString Q(const std::string& text) { return ui::FromStored(text); }

// Single line makes a line break inside a stored text print as a space, so it cannot spill into
// the row below. Horizontal alignment is added per call.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// A YYYYMMDD date as month/day/year; anything else as it is.
QString ShownDate(const std::string& date) {
    // Only the length is checked. Characters 4-5 are the month, 6-7 the day and 0-3 the year; an
    // empty date stays empty.
    if (date.size() != 8) return Q(date);
    return Q(date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(0, 4));
}

// The lines of an address block as printed.
std::vector<QString> BlockLines(const AddressBlock& block) {
    // Gives four entries even when fields are empty. Paint's box of five rows, one title and four
    // lines, depends on that count.
    return {Q(block.name), Q(block.address),
            Q(block.city) + QStringLiteral(", ") + Q(block.state) + QStringLiteral(" ") +
                Q(block.zip_code),
            Q(block.telephone)};
}

// Paint and RowsOf must both take the height from here, or the rows drawn and the rows counted
// drift apart.
int RowHeight(const QFontMetrics& metrics) { return metrics.height() + 4; }

// Rows above the table: company (5), title (2), blocks (6), column titles (1).
constexpr int kRowsAboveLines = 14;

}  // namespace

// The document is kept by reference, so it must outlive the painter, and later changes to it show
// in the next Paint. A null logo means none is drawn.
PurchaseOrderPainter::PurchaseOrderPainter(const PurchaseOrderDocument& document, QPixmap logo)
    : document_(document), logo_(std::move(logo)) {}

PurchaseOrderPainter::LineRows PurchaseOrderPainter::RowsOf(const QFontMetrics& metrics,
                                                            const QRect& area) {
    LineRows rows;
    // With an area of top 0 and height 1000 and rows of 20, the first row is at 14 * 20 + 4 = 284.
    // The bottom is 999 - 40 = 959, so 675 / 20 gives 33 rows. An area too small gives 0 instead
    // of a negative count. To match Paint, the metrics must come from the same font and device.
    rows.height = RowHeight(metrics);
    rows.top = area.top() + kRowsAboveLines * rows.height + 4;
    // One row is left below the lines for the total.
    const int bottom = area.bottom() - 2 * rows.height;
    rows.count = std::max(0, (bottom - rows.top) / rows.height);
    return rows;
}

size_t PurchaseOrderPainter::Paint(QPainter& painter, const QRect& area, size_t first,
                                   int selected) const {
    const QFont regular = ui::FontForFace(QStringLiteral("Ms Sans Serif"), 9);
    const QFont bold = ui::FontForFace(QStringLiteral("Ms Sans Serif"), 9, true);
    painter.save();
    painter.setFont(regular);
    painter.setPen(Qt::black);
    // Measured for the painter's device, so the row height follows a printer's resolution as well
    // as the screen's.
    const QFontMetrics metrics(regular, painter.device());
    const int b = RowHeight(metrics);
    const int left = area.left() + 4;
    const int right = area.right() - 4;
    const int width = right - left;
    const auto text = [&](int x, int y, int w, const QString& value, Qt::Alignment align) {
        painter.drawText(QRect(x, y, w, b), kTextFlags | align, value);
    };

    // The company block, beside the logo, and the order's number and date.
    int x = left;
    if (!logo_.isNull()) {
        const QRect logo(left, area.top() + 2, 4 * b, 4 * b);
        painter.drawPixmap(logo, logo_.scaled(logo.size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
        x = logo.right() + b;
    }
    const std::vector<QString> company = BlockLines(document_.company);
    for (size_t i = 0; i < company.size(); ++i) {
        painter.setFont(i == 0 ? bold : regular);
        text(x, area.top() + 2 + static_cast<int>(i) * b, width / 2, company[i], Qt::AlignLeft);
    }
    painter.setFont(bold);
    // With a width of 1000 from 0, the labels end at 700, right-aligned, and their values start at
    // 706.
    const int label_left = left + width * 6 / 10;
    text(label_left, area.top() + 2, width / 10, QStringLiteral("Order#:"), Qt::AlignRight);
    text(label_left, area.top() + 2 + b, width / 10, QStringLiteral("Date:"), Qt::AlignRight);
    painter.setFont(regular);
    text(label_left + width / 10 + 6, area.top() + 2, width * 3 / 10,
         Q(document_.header.order_number), Qt::AlignLeft);
    text(label_left + width / 10 + 6, area.top() + 2 + b, width * 3 / 10,
         ShownDate(document_.header.order_date), Qt::AlignLeft);

    // The title.
    painter.setFont(bold);
    const int title_top = area.top() + 5 * b;
    painter.drawText(QRect(left, title_top, width, 2 * b), Qt::AlignCenter,
                     QStringLiteral("  PURCHASE ORDER  "));

    // The vendor and ship-to blocks, side by side.
    const int blocks_top = title_top + 2 * b;
    // With a width of 1000 and rows of 20, both boxes are 480 wide and the second starts at 520,
    // which leaves a gap of two row heights.
    const struct {
        const char* title;
        const AddressBlock& block;
        int x;
    } blocks[] = {{"  Vendor  ", document_.vendor, left},
                  {"  Ship-To  ", document_.ship_to, left + width / 2 + b}};
    for (const auto& block : blocks) {
        painter.setFont(bold);
        const int w = width / 2 - b;
        painter.fillRect(QRect(block.x, blocks_top, w, b), QColor(220, 220, 220));
        text(block.x, blocks_top, w, QString::fromLatin1(block.title), Qt::AlignLeft);
        painter.setFont(regular);
        const std::vector<QString> lines = BlockLines(block.block);
        for (size_t i = 0; i < lines.size(); ++i) {
            text(block.x + 4, blocks_top + (1 + static_cast<int>(i)) * b, w - 4, lines[i],
                 Qt::AlignLeft);
        }
        painter.drawRect(QRect(block.x, blocks_top, w, 5 * b));
    }

    // The table.
    const LineRows rows = RowsOf(metrics, area);
    struct Column {
        const char* title;
        int left;
        int right;
        Qt::Alignment align;
    };
    const int c = width / 10;
    // Amount runs to the right edge and so takes up what the division by 10 rounds away. The total
    // below uses entries 3 and 4, so the order matters there too.
    const Column columns[] = {
        {"Ordered", left, left + c, Qt::AlignRight},
        {"Received", left + c, left + 2 * c, Qt::AlignRight},
        {"Description", left + 2 * c + 8, left + 7 * c, Qt::AlignLeft},
        {"Price", left + 7 * c, left + 8 * c + c / 2, Qt::AlignRight},
        {"Amount", left + 8 * c + c / 2, right, Qt::AlignRight},
    };
    const int titles_top = rows.top - b - 2;
    painter.setFont(bold);
    for (const Column& column : columns) {
        text(column.left, titles_top, column.right - column.left - 4,
             QString::fromLatin1(column.title), column.align);
    }
    painter.drawLine(left, rows.top - 1, right, rows.top - 1);
    painter.setFont(regular);
    size_t index = first;
    for (int row = 0; row < rows.count && index < document_.lines.size(); ++row, ++index) {
        const PurchaseOrderLine& line = document_.lines[index];
        const int top = rows.top + row * b;
        // The selection is an index into the whole document, not a row on this page.
        if (static_cast<int>(index) == selected) {
            painter.fillRect(QRect(left, top, width, b), QColor(0, 0, 128));
            painter.setPen(Qt::white);
        }
        // Must stay in the order of `columns`, because both are read with the same index.
        const QString values[] = {
            Q(line.order_quantity), Q(line.received_quantity), Q(line.description),
            Q(line.unit_price), Q(model::DisplayMoney(LineAmount(line)))};
        for (size_t i = 0; i < 5; ++i) {
            text(columns[i].left, top, columns[i].right - columns[i].left - 4, values[i],
                 columns[i].align);
        }
        // Without this, the rows and the total after a selected line would stay white.
        painter.setPen(Qt::black);
    }
    // Placed after the rows that fit, not after the last line drawn, so a short page has its total
    // in the same place as a full one.
    const int total_top = rows.top + rows.count * b + 2;
    painter.drawLine(left, total_top, right, total_top);
    painter.setFont(bold);
    text(columns[3].left, total_top + 2, columns[3].right - columns[3].left - 4,
         QStringLiteral("Total:"), Qt::AlignRight);
    text(columns[4].left, total_top + 2, columns[4].right - columns[4].left - 4,
         Q(model::DisplayMoney(DocumentTotal(document_))), Qt::AlignRight);
    painter.restore();
    return index;
}

}  // namespace varnly::backoffice
