#pragma once

// The page frame shared by the printed sale and the printed return: the
// geometry of a landscape page, the header band with the company block and
// three labelled values, the rules, the column titles and rows, and the loop
// that fills as many pages as the lines need.

#include <QString>

#include <cstddef>
#include <functional>

#include "sales/CompanyBlock.h"

class QPainter;
class QPrinter;

namespace varnly::sales {

// Device units of one page: its corners (x0, y0) and (x1, y1), the table's
// left edge l, the row height b, the header's column width c and the
// table's tenth B.
struct PageGeometry {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, l = 0, b = 0, c = 0, B = 0;
};

// One printed column, between two x positions.
struct PrintedColumn {
    const char* title;
    int left;
    int right;
    Qt::Alignment alignment;
};

// Prints every page: `page` lays out one page from line `first` and returns
// the first line left over. Stops when all `lines` are out or a page takes
// none. `pages` counts the pages printed. False when the document or a page
// could not be started.
using PagePrinter = std::function<size_t(QPainter&, const PageGeometry&, size_t first)>;
bool PrintPages(QPrinter& printer, size_t lines, const PagePrinter& page, int& pages);

// The company block and the three labels with their values, and the rule
// below them.
void PrintHeaderBand(QPainter& painter, const PageGeometry& page, const CompanyBlock& company,
                     const QString (&labels)[3], const QString (&values)[3]);

// The column titles, in the band below the header.
void PrintColumnTitles(QPainter& painter, const PageGeometry& page,
                       const PrintedColumn* columns, int count);
// The top of the first row below the titles.
int FirstRowTop(const PageGeometry& page);
// How far rows may reach: the totals block starts below.
int RowLimit(const PageGeometry& page);

// One row of texts, one per column, at `top`.
void PrintRow(QPainter& painter, const PageGeometry& page, const PrintedColumn* columns,
              const QString* texts, int count, int top);

// The totals block at the foot: the rule above it, label and amount rows from
// the top of the block, and the four closing lines at the bottom.
void PrintTotals(QPainter& painter, const PageGeometry& page, const QString* labels,
                 const QString* amounts, int count);

}  // namespace varnly::sales
