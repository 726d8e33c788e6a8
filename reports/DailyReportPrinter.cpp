/*
 * Prints a report page by page, each page headed by the company block. PrintReport splits the
 * report into lines once, then alternates between PaintCompany, which tells how much height it
 * took, and ReportPainter::Paint, which fills the rest and returns the index of the first line
 * still to print.
 */
#include "reports/DailyReportPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "controls/GridPrinter.h"
#include "controls/ReportPainter.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::reports {
namespace {

// Draws the company block at the top of `page` and returns the height used.
int PaintCompany(QPainter& painter, const model::CompanyProfile& company, const QRect& page) {
    const std::string lines[] = {
        company.company_name,
        company.address,
        controls::GridPrinter::CityLine(company.city, company.state, company.zip_code),
        company.telephone,
    };
    int y = page.top();
    bool first = true;
    painter.setPen(Qt::black);
    for (const std::string& line : lines) {
        const QFont font = ui::StandardFont(first ? 12 : 10, first);
        first = false;
        painter.setFont(font);
        // Measured against the printer, not the screen, so the line height is in the same pixels
        // as `y`. An empty line still takes its height.
        const int height = QFontMetrics(font, painter.device()).height();
        painter.drawText(QRect(page.left(), y, page.width(), height), Qt::AlignHCenter,
                         ui::FromStored(line));
        y += height;
    }
    // A twelfth of an inch above and below the rule, 50 pixels at 600 dpi, and never less than 2.
    const int gap = std::max(2, painter.device()->logicalDpiY() / 12);
    y += gap;
    painter.drawLine(page.left(), y, page.right(), y);
    y += gap;
    return y - page.top();
}

}  // namespace

bool PrintReport(const controls::ReportTables& report, const model::CompanyProfile& company,
                 QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the corner of the printable area, so only the size of `page`
    // is used; its offset would shift the print twice.
    const QRect area(0, 0, page.width(), page.height());
    const auto lines = controls::ReportPainter::Lines(report);
    size_t next = 0;
    // Testing at the end prints the company block even for a report without lines. begin() has
    // opened the first page, so newPage() is called only from the second on. Paint must get past
    // at least one line each time for the loop to end.
    do {
        if (next > 0) printer.newPage();
        const int top = PaintCompany(painter, company, area);
        next = controls::ReportPainter::Paint(painter, report, lines, next,
                                              area.adjusted(0, top, 0, 0));
    } while (next < lines.size());
    return painter.end();
}

}  // namespace varnly::reports
