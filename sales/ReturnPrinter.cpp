/*
 * Prints a return page by page: Print gives PrintPages the number of lines and a callback, and the
 * callback draws one page and reports where the next must begin. Each page is drawn whole, with
 * header band, column titles and totals around as many lines as fit. Positions are derived from
 * the page geometry, so nothing here assumes a paper size.
 */
#include "sales/ReturnPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "model/TextNumbers.h"
#include "sales/PrintedPage.h"
#include "sales/ReturnTotals.h"
#include "sales/Sale.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

// Texts of the return come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }
QString Money(double amount) { return Q(model::DisplayMoney(amount)); }

}  // namespace

ReturnPrinter::ReturnPrinter(ReturnInvoice invoice, CompanyBlock company)
    : invoice_(std::move(invoice)), company_(std::move(company)) {}

bool ReturnPrinter::Print(QPrinter& printer) {
    return PrintPages(
        printer, invoice_.lines.size(),
        [this](QPainter& painter, const PageGeometry& page, size_t first) {
            return PrintPage(painter, page, first);
        },
        pages_);
}

// Draws the page whose first line is `first` and returns the index of the first line not drawn,
// which equals the number of lines once all are printed. The totals cover the whole return, not
// just this page's lines.
size_t ReturnPrinter::PrintPage(QPainter& painter, const PageGeometry& page, size_t first) {
    const ReturnTotals totals = ComputeReturnTotals(invoice_.lines);
    const QString labels[] = {QStringLiteral("Return No:"), QStringLiteral("Return Date:"),
                              QStringLiteral("Employee No:")};
    const QString values[] = {Q(invoice_.return_number), Q(ShownDate(invoice_.return_date)),
                              Q(invoice_.employee_number)};
    PrintHeaderBand(painter, page, company_, labels, values);

    const int l = page.l;
    const int B = page.B;
    // Columns share their edges, and the description is three units wide. With l = 100 and B = 80
    // it runs from 260 to 500, where Quantity begins.
    const PrintedColumn columns[] = {
        {"Invoice#", l, l + B, Qt::AlignLeft},
        {"Stock Code", l + B, l + 2 * B, Qt::AlignLeft},
        {"Description", l + 2 * B, l + 5 * B, Qt::AlignLeft},
        {"Quantity", l + 5 * B, l + 6 * B, Qt::AlignRight},
        {"Price", l + 6 * B, l + 7 * B, Qt::AlignRight},
        {"Tax", l + 7 * B, l + 8 * B, Qt::AlignRight},
        {"Discount", l + 8 * B, page.x1 - 2, Qt::AlignRight},
    };
    PrintColumnTitles(painter, page, columns, 7);

    const QString total_labels[] = {QStringLiteral("Subtotal:"), QStringLiteral("Tax:"),
                                    QStringLiteral("Discount Amount:"), QStringLiteral("Total:")};
    const QString total_values[] = {Money(totals.subtotal), Money(totals.tax),
                                    Money(totals.discount), Money(totals.total)};
    PrintTotals(painter, page, total_labels, total_values, 4);

    painter.setFont(ui::StandardFont(9));
    size_t index = first;
    // A row is drawn only if its bottom edge stays above the limit. With rows 20 high, a first top
    // of 440 and a limit of 500, rows at 440 and 460 fit; one at 480 would end on 500 and waits
    // for the next page.
    for (int top = FirstRowTop(page);
         index < invoice_.lines.size() && top + page.b < RowLimit(page); top += page.b, ++index) {
        const ReturnLine& line = invoice_.lines[index];
        // The order must match `columns`, and the count passed to PrintRow must match both arrays.
        // Tax is the line's computed amount, not its rate.
        const QString texts[] = {
            Q(line.identityinvoiceno),
            Q(line.scancode),
            Q(line.itemdescription),
            Money(model::TextToNumber(line.quantity)),
            Money(model::TextToNumber(line.unitprice)),
            Money(ReturnLineTax(line)),
            Money(model::TextToNumber(line.discountamount)),
        };
        PrintRow(painter, page, columns, texts, 7, top);
    }
    return index;
}

}  // namespace varnly::sales
