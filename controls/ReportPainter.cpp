/*
 * Draws a report as a stack of horizontal bands on whatever device the painter has. Lines flattens
 * the report into a list of kinds and indexes, and LineHeight, Paint and LastFirstLine work on
 * that list without keeping state between calls. PaintLine looks up the table or row behind each
 * entry, and ColumnSpans shares out the width. To go on to a further page, a caller passes the
 * index Paint returned as the next `first`, with the same list and an unchanged report.
 */
#include "controls/ReportPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "model/TextNumbers.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::controls {
namespace {

using LineKind = ReportPainter::LineKind;

// LineHeight measures with this font and PaintLine draws with it; taking it from two places could
// make text outgrow its band.
QFont FontOf(LineKind kind) {
    switch (kind) {
        case LineKind::kTitle:
            return ui::StandardFont(12, true);
        case LineKind::kTableTitle:
            return ui::StandardFont(10, true);
        case LineKind::kColumnTitles:
            return ui::StandardFont(9, true);
        case LineKind::kRow:
        case LineKind::kTotals:
            break;
    }
    return ui::StandardFont(9);
}

QColor ColourOf(ReportColour colour) { return QColor(colour.red, colour.green, colour.blue); }

// A rule as thick on paper as on screen: one pixel at 96 dots per inch.
QPen RulePen(QPainter& painter, const QColor& colour) {
    // Whole-number division: 600 dots per inch give a pen of 6, while 72 would give 0 and is
    // raised to 1.
    return QPen(colour, std::max(1, painter.device()->logicalDpiY() / 96));
}

// Where each column lies across `area`: its part of the width by its share.
std::vector<std::pair<int, int>> ColumnSpans(const ReportTable& table, const QRect& area) {
    std::vector<std::pair<int, int>> spans;
    long long shares = 0;
    for (const ReportColumn& column : table.columns) shares += std::max(column.width_share, 0);
    long long before = 0;
    for (const ReportColumn& column : table.columns) {
        // Edges come from the running sum of shares, not from adding rounded widths, so neighbours
        // meet without gaps: three shares of 1 across 100 pixels give 0-33, 33-66 and 66-100. When
        // the shares sum to 0, each span is empty at the left edge, which avoids a division by
        // zero.
        const int left = area.left() + static_cast<int>(shares ? before * area.width() / shares : 0);
        before += std::max(column.width_share, 0);
        const int right = area.left() + static_cast<int>(shares ? before * area.width() / shares : 0);
        spans.emplace_back(left, right);
    }
    return spans;
}

// Cells hold stored text (the database's single-byte code page).
QString Text(const std::string& text) { return ui::FromStored(text); }

void PaintCells(QPainter& painter, const ReportTable& table, const std::vector<std::string>& cells,
                const QRect& band, bool totals) {
    const auto spans = ColumnSpans(table, band);
    const QString blank = QStringLiteral(" ");
    for (size_t c = 0; c < spans.size(); ++c) {
        const ReportColumn& column = table.columns[c];
        // A span ends one past its last pixel, but a QRect built from corners includes both, hence
        // the -1.
        const QRect cell(QPoint(spans[c].first, band.top()),
                         QPoint(spans[c].second - 1, band.bottom()));
        painter.fillRect(cell, ColourOf(totals ? kReportTotalsBackground : column.background));
        painter.setPen(ColourOf(totals ? kReportTotalsText : column.text));
        const QString text = c < cells.size() ? Text(cells[c]) : QString();
        if (c == 0) {
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, blank + text);
        } else {
            painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text + blank);
        }
    }
    painter.setPen(RulePen(painter, Qt::gray));
    // Drawn after the cells, whose fills reach the same bottom pixels and would cover it.
    painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
}

std::vector<std::string> TotalsCells(const ReportTable& table) {
    std::vector<std::string> cells(table.columns.size());
    if (!cells.empty()) cells[0] = "TOTALS";
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].totalled) {
            cells[c] = model::DisplayMoney(ReportTables::ColumnTotal(table, c));
        }
    }
    return cells;
}

void PaintLine(QPainter& painter, const ReportTables& report, const ReportPainter::Line& line,
               const QRect& band) {
    painter.setFont(FontOf(line.kind));
    if (line.kind == LineKind::kTitle) {
        painter.setPen(Qt::black);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, Text(report.Title()));
        return;
    }
    // The title line carries table -1, so it has to return before this index is used.
    const ReportTable& table = report.Tables()[line.table];
    switch (line.kind) {
        case LineKind::kTableTitle:
            painter.setPen(Qt::black);
            painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("   ") + Text(table.title));
            return;
        case LineKind::kColumnTitles: {
            painter.setPen(Qt::black);
            const auto spans = ColumnSpans(table, band);
            for (size_t c = 0; c < spans.size(); ++c) {
                painter.drawText(QRect(QPoint(spans[c].first, band.top()),
                                       QPoint(spans[c].second - 1, band.bottom())),
                                 Qt::AlignHCenter | Qt::AlignVCenter,
                                 Text(table.columns[c].name));
            }
            painter.setPen(RulePen(painter, Qt::black));
            painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
            return;
        }
        case LineKind::kRow:
            PaintCells(painter, table, table.rows[line.row], band, false);
            return;
        case LineKind::kTotals:
            PaintCells(painter, table, TotalsCells(table), band, true);
            return;
        case LineKind::kTitle:
            return;
    }
}

}  // namespace

// Entries are positions in the report, so the list must be built again when tables or rows change.
// One table with two rows and a totalled column gives six lines.
std::vector<ReportPainter::Line> ReportPainter::Lines(const ReportTables& report) {
    std::vector<Line> lines{{LineKind::kTitle, -1, -1}};
    const auto& tables = report.Tables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const int table = static_cast<int>(t);
        lines.push_back({LineKind::kTableTitle, table, -1});
        lines.push_back({LineKind::kColumnTitles, table, -1});
        for (size_t r = 0; r < tables[t].rows.size(); ++r) {
            lines.push_back({LineKind::kRow, table, static_cast<int>(r)});
        }
        if (tables[t].HasTotals()) lines.push_back({LineKind::kTotals, table, -1});
    }
    return lines;
}

int ReportPainter::LineHeight(const Line& line, QPaintDevice* device) {
    const int text = QFontMetrics(FontOf(line.kind), device).height();
    return text + text / 3;
}

size_t ReportPainter::Paint(QPainter& painter, const ReportTables& report,
                            const std::vector<Line>& lines, size_t first, const QRect& area) {
    int y = area.top();
    size_t next = first;
    for (; next < lines.size(); ++next) {
        const int height = LineHeight(lines[next], painter.device());
        // QRect::bottom() is top + height - 1, so 1 is added back: in an area from 0 with height
        // 100, a line ending at exactly 100 still fits. The second test lets line `first` through
        // even when it is too tall.
        if (y + height > area.bottom() + 1 && next > first) break;
        PaintLine(painter, report, lines[next], QRect(area.left(), y, area.width(), height));
        y += height;
    }
    return next;
}

size_t ReportPainter::LastFirstLine(const std::vector<Line>& lines, QPaintDevice* device,
                                    int height) {
    size_t first = lines.size();
    int used = 0;
    // Walks back from the end while lines fit. With five lines of 20 and a height of 50, two fit
    // and a third would make 60, so the result is 3.
    while (first > 0) {
        const int line = LineHeight(lines[first - 1], device);
        if (used + line > height) break;
        used += line;
        --first;
    }
    // If not even the last line fits, its index is returned all the same; an empty list gives 0.
    return first == lines.size() && first > 0 ? first - 1 : first;
}

}  // namespace varnly::controls
