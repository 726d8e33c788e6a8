/*
 * Splits a printout into pages and draws the parts of each page. PrintPages derives one
 * PageGeometry from the printer's size and the font's height, then calls the page callback with
 * the next line number until the lines run out. The other functions are the pieces such a callback
 * draws with; they keep no state and agree only through the geometry. From the top come the header
 * band, its rule, the column titles and the rows; rows end at RowLimit, just above the totals
 * block, which is measured from the bottom edge.
 */
#include "sales/PrintedPage.h"

#include <QPainter>
#include <QPrinter>

#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

QString Q(const std::string& text) { return ui::FromStored(text); }

// With TextSingleLine a line break inside a stored text counts as a space, so it cannot push text
// into the next row.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// Four horizontal lines two units apart, the first at `top`.
void Rule(QPainter& painter, int left, int right, int top) {
    for (int i = 0; i < 4; ++i) painter.drawLine(left, top + 2 * i, right, top + 2 * i);
}

}  // namespace

bool PrintPages(QPrinter& printer, size_t lines, const PagePrinter& page, int& pages) {
    // Reset first, so a document that cannot be started reports 0 pages.
    pages = 0;
    printer.setDocName(QStringLiteral("Print Job"));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setFont(ui::StandardFont(9, true));
    PageGeometry geometry;
    geometry.x1 = painter.device()->width() - 1;
    geometry.y1 = painter.device()->height() - 1;
    geometry.l = geometry.x0 + 2;
    // The row height follows the printer's resolution through the font, plus 4 units of air; every
    // vertical position on the page is a multiple of it.
    geometry.b = painter.fontMetrics().boundingRect(QStringLiteral("333333")).height() + 4;
    geometry.c = (geometry.x1 - geometry.x0 - 10) / 7;
    // With x1 = 1004, l is 2, c is 994 / 7 = 142 and B is 1000 / 10 = 100. Integer division drops
    // the remainder, so the last column of a band is measured from the right edge instead.
    geometry.B = ((geometry.x1 - 2) - geometry.l) / 10;

    size_t next = 0;
    // The body runs before the count is tested, so a document with no lines still prints one page.
    do {
        // begin() has already opened the first page, so newPage() is called only from the second
        // on. On failure `pages` keeps the number already laid out.
        if (pages > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        // Set again for each page, so that a font or pen the callback changed does not carry over
        // to the next one.
        painter.setFont(ui::StandardFont(9, true));
        painter.setPen(Qt::black);
        painter.setBackgroundMode(Qt::TransparentMode);
        const size_t after = page(painter, geometry, next);
        painter.setBackgroundMode(Qt::OpaqueMode);
        ++pages;
        // Without this stop, a page too small for any row would be repeated forever. That page is
        // already counted, and the result is still true.
        if (after == next && after < lines) break;  // no room for a single line
        next = after;
    } while (next < lines);
    painter.end();
    return true;
}

void PrintHeaderBand(QPainter& painter, const PageGeometry& page, const CompanyBlock& company,
                     const QString (&labels)[3], const QString (&values)[3]) {
    const int b = page.b;
    const int company_left = page.l + 3 * b + 2;
    const QString lines[] = {
        QStringLiteral(" ") + Q(company.name), QStringLiteral(" ") + Q(company.address),
        QStringLiteral(" ") + Q(company.city) + QStringLiteral(", ") + Q(company.state) +
            QStringLiteral(" ") + Q(company.zip)};
    // With x1 = 1004 and b = 20, the company starts at 64, the labels at 64 + 568 = 632 and the
    // values at 776, which leaves 226 units up to x1 - 2.
    const int label_left = company_left + 4 * page.c;
    for (int i = 0; i < 3; ++i) {
        const int top = page.y0 + 2 + i * b;
        painter.drawText(QRect(company_left, top, 4 * page.c, b), kTextFlags | Qt::AlignLeft,
                         lines[i]);
        painter.drawText(QRect(label_left, top, page.c, b), kTextFlags | Qt::AlignRight,
                         labels[i]);
        const int value_left = label_left + page.c + 2;
        painter.drawText(QRect(value_left, top, page.x1 - 2 - value_left, b),
                         kTextFlags | Qt::AlignLeft, values[i]);
    }
    // The three rows end at 3 * b, so one row stays empty above the rule.
    Rule(painter, page.l, page.x1 - 2, page.y0 + 2 + 4 * b);
}

void PrintColumnTitles(QPainter& painter, const PageGeometry& page,
                       const PrintedColumn* columns, int count) {
    const int top = page.y0 + 5 * page.b + 4;
    for (int i = 0; i < count; ++i) {
        const PrintedColumn& column = columns[i];
        painter.drawText(QRect(column.left, top, column.right - column.left, page.b),
                         kTextFlags | column.alignment, QString::fromLatin1(column.title));
    }
}

int FirstRowTop(const PageGeometry& page) { return page.y0 + 6 * page.b + 4; }

// Ends 2 units above the rule that PrintTotals draws at y1 - 8 * b - 2; the two must be changed
// together.
int RowLimit(const PageGeometry& page) { return page.y1 - 8 * page.b - 4; }

void PrintRow(QPainter& painter, const PageGeometry& page, const PrintedColumn* columns,
              const QString* texts, int count, int top) {
    for (int i = 0; i < count; ++i) {
        painter.drawText(QRect(columns[i].left, top, columns[i].right - columns[i].left, page.b),
                         kTextFlags | columns[i].alignment, texts[i]);
    }
}

void PrintTotals(QPainter& painter, const PageGeometry& page, const QString* labels,
                 const QString* amounts, int count) {
    const int b = page.b;
    Rule(painter, page.l, page.x1 - 2, page.y1 - 8 * b - 2);
    // The amounts take the last tenth of the table and the labels are set flush right against it.
    // With x1 = 1004 the amounts run from 902 to 1002.
    const int amount_left = page.l + 9 * page.B;
    for (int i = 0; i < count; ++i) {
        // Six rows end at y1 - b - 2, clear of the closing lines; a seventh would run into them.
        const int top = page.y1 - 7 * b - 2 + i * b;
        painter.drawText(QRect(page.x0 + 2, top, amount_left - 2 - (page.x0 + 2), b),
                         kTextFlags | Qt::AlignRight, labels[i]);
        painter.drawText(QRect(amount_left, top, page.x1 - 2 - amount_left, b),
                         kTextFlags | Qt::AlignRight, amounts[i]);
    }
    // Drawn upwards from the bottom edge, at y1, y1 - 2, y1 - 4 and y1 - 6.
    for (int i = 0; i < 4; ++i) {
        painter.drawLine(page.l, page.y1 - 2 * i, page.x1 - 2, page.y1 - 2 * i);
    }
}

}  // namespace varnly::sales
