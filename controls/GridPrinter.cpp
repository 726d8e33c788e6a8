/*
 * Prints a grid as a table over as many pages as it needs, each opening with the company lines and
 * the column titles. Print picks a row source, a closure that yields one row of stored values per
 * call, so one drawing loop serves bound and unbound grids. Column positions are settled once,
 * before the first page, and shared by titles and cells so that they line up. The vertical
 * position y is advanced by the drawing helpers and checked against the page bottom before each
 * row.
 */
#include "controls/GridPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <functional>
#include <memory>

#include "controls/GridModel.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::controls {
namespace {

// One data row to print, as stored values in column order; false at the end.
using RowSource = std::function<bool(std::vector<std::string>&)>;

// The flags sit behind shared pointers because std::function can copy the closure, and the copies
// must share one position. The grid is captured by reference and has to outlive the source.
// Reading moves the recordset itself, starting from its first row.
RowSource BoundRows(GridModel& grid) {
    RecordsetAccess* access = grid.Access();
    const int id = grid.RecordsetId();
    auto started = std::make_shared<bool>(false);
    auto ended = std::make_shared<bool>(false);
    return [&grid, access, id, started, ended](std::vector<std::string>& cells) {
        if (*ended) return false;
        const int moved = *started ? access->RecordsetMoveNext(id) : access->RecordsetMoveFirst(id);
        *started = true;
        // A failed first move ends the source as well. The flag then keeps later calls from moving
        // the recordset again.
        if (moved != 1) {
            *ended = true;
            return false;
        }
        const auto& columns = grid.Columns();
        cells.assign(columns.size(), std::string());
        for (size_t c = 0; c < columns.size(); ++c) {
            std::string value;
            if (access->RecordsetGetFieldValue(id, columns[c].name, value) == 1) {
                cells[c] = std::move(value);
            }
        }
        return true;
    };
}

// Walks every row held, not just the visible window. The grid must outlive the source and keep its
// rows unchanged while printing.
RowSource UnboundRows(const GridModel& grid) {
    auto next = std::make_shared<size_t>(0);
    return [&grid, next](std::vector<std::string>& cells) {
        const auto& rows = grid.Page().Rows();
        if (*next >= rows.size()) return false;
        cells = rows[(*next)++].cells;
        return true;
    };
}

// Cells and the company profile hold stored text (single-byte Windows-1252).
QString Text(const std::string& text) { return ui::FromStored(text); }

}  // namespace

// Stops at the first column that would cross `right`; later columns are left out even if they are
// narrower. Each entry keeps its column index, so titles and cells can be looked up from it.
std::vector<GridPrinter::PrintColumn> GridPrinter::PlaceColumns(const std::vector<int>& widths,
                                                                double scale, int left,
                                                                int right) {
    std::vector<PrintColumn> placed;
    double x = left;
    for (size_t c = 0; c < widths.size(); ++c) {
        // x stays unrounded so that rounding errors do not add up. Widths of 33, 33 and 33 at
        // scale 1.5 from 0 end at 49.5, 99 and 148.5, giving edges 50, 99 and 149, and neighbours
        // share an edge.
        const double end = x + widths[c] * scale;
        if (std::lround(end) > right) break;
        placed.push_back({static_cast<int>(c), static_cast<int>(std::lround(x)),
                          static_cast<int>(std::lround(end))});
        x = end;
    }
    return placed;
}

std::string GridPrinter::CityLine(const std::string& city, const std::string& state,
                                  const std::string& zip) {
    // "Springfield", "IL" and "62701" give "Springfield,IL: 62701". The punctuation remains even
    // when the parts are empty.
    return city + "," + state + ": " + zip;
}

bool GridPrinter::Print(GridModel& grid, QPrinter& printer, int clientWidth) {
    if (grid.Columns().empty()) return false;
    // Checked before the painter begins, so an empty unbound grid starts no print job. A bound
    // grid without rows is not caught here: it prints one page of headings and returns true.
    if (!grid.IsBound() && grid.Page().Rows().empty()) return false;
    RowSource rows = grid.IsBound() ? BoundRows(grid) : UnboundRows(grid);

    QPainter painter;
    if (!painter.begin(&printer)) return false;

    // The usable page, in the coordinates of the printable area: from the
    // physical offsets to the physical width less twice the left offset, and
    // down to 95% of the physical height less 0.9 times the top offset.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const int offsetX = static_cast<int>(printable.left() - paper.left());
    const int offsetY = static_cast<int>(printable.top() - paper.top());
    const int left = offsetX;
    const int right = static_cast<int>(paper.width()) - 2 * offsetX;
    const int top = offsetY;
    // With a paper height of 7000 and a top offset of 100, this gives 6650 - 90 = 6560.
    const int bottom = static_cast<int>(0.95 * paper.height() - 0.9 * offsetY);
    const int pageWidth = right - left;

    const QFont titleFont = ui::StandardFont(12, true);
    const QFont headerFont = ui::StandardFont(12);
    const QFont columnFont = ui::StandardFont(9, true);
    const QFont rowFont = ui::StandardFont(9);
    // Measuring against the printer gives the height in its own pixels, the unit used for y and
    // bottom.
    const int rowHeight = QFontMetrics(rowFont, &printer).height();
    // The line thickness follows the resolution: 600 dpi gives 4 pixels, and anything below 300
    // gives 1.
    const int penWidth = std::max(1, printer.resolution() / 150);

    std::vector<int> widths;
    for (const GridColumn& column : grid.Columns()) widths.push_back(column.width);
    // A pageWidth of 4000 and a client width of 800 give a scale of 5, so a column 120 wide prints
    // 600 wide. The cast avoids integer division.
    const double scale = static_cast<double>(pageWidth) /
                         (clientWidth > 0 ? clientWidth : kDefaultClientWidth);
    const std::vector<PrintColumn> columns = PlaceColumns(widths, scale, left, right);

    const GridPrintHeader& header = grid.PrintHeader();
    // The name decides for the address too: without a name both show placeholders, even if an
    // address is set.
    const bool named = !header.companyName.empty();
    const QString lines[] = {
        named ? Text(header.companyName) : QStringLiteral("Company Name"),
        named ? Text(header.address) : QStringLiteral("Address"),
        Text(CityLine(header.city, header.state, header.zipCode)),
        Text(header.telephone),
    };

    painter.setPen(QPen(Qt::black, penWidth));
    auto line = [&](int& y, const QFont& font, const QString& text, int flags) {
        painter.setFont(font);
        const int height = QFontMetrics(font, &printer).height();
        painter.drawText(QRect(left, y, pageWidth, height), flags, text);
        y += height;
    };
    auto rule = [&](int& y) {
        y += penWidth * 2;
        painter.drawLine(left, y, right, y);
        y += penWidth * 2;
    };
    // Draws the headings and returns the y of the first data row. It leaves rowFont selected,
    // which the row loop relies on after every page break.
    auto startPage = [&]() {
        int y = top;
        line(y, titleFont, lines[0], Qt::AlignHCenter | Qt::AlignTop);
        for (int i = 1; i < 4; ++i) line(y, headerFont, lines[i], Qt::AlignHCenter | Qt::AlignTop);
        rule(y);
        painter.setFont(columnFont);
        const int titleHeight = QFontMetrics(columnFont, &printer).height();
        for (const PrintColumn& column : columns) {
            QString title = grid.Columns()[column.column].title;
            // The title band is one line high, so a multi-line title is joined into one.
            title.replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter.drawText(QRect(column.left, y, column.right - column.left, titleHeight),
                             Qt::AlignHCenter | Qt::AlignTop, title);
        }
        y += titleHeight;
        rule(y);
        painter.setFont(rowFont);
        return y;
    };

    int y = startPage();
    std::vector<std::string> cells;
    while (rows(cells)) {
        // Testing before drawing means a new page starts only when there is a row to put on it. A
        // row that ends exactly at bottom still fits.
        if (y + rowHeight > bottom) {
            printer.newPage();
            y = startPage();
        }
        for (const PrintColumn& column : columns) {
            const GridColumn& definition = grid.Columns()[column.column];
            // The cell is looked up by the stored column index, so each row needs a cell for every
            // placed column.
            const QString text = Text(grid.DisplayValue(column.column, cells[column.column]));
            const int align = definition.kind == kGridNumber ? Qt::AlignRight : Qt::AlignHCenter;
            painter.drawText(QRect(column.left, y, column.right - column.left, rowHeight),
                             align | Qt::AlignVCenter, text);
        }
        y += rowHeight;
    }
    painter.end();
    return true;
}

}  // namespace varnly::controls
