/*
 * Prints a sale as a run of pages, each laid out by PrintPage from the index of its first line.
 * The index PrintPage returns is where the following page has to start. Header, column titles and
 * totals are drawn again on each page, while the rows advance through the sale.
 */
#include "sales/SalePrinter.h"

#include <QPainter>
#include <QPrinter>

#include "model/TextNumbers.h"
#include "sales/PrintedPage.h"
#include "sales/SaleTotals.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

// Texts of the sale come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }
QString Money(double amount) { return Q(model::DisplayMoney(amount)); }

}  // namespace

SalePrinter::SalePrinter(Sale sale, CompanyBlock company)
    : sale_(std::move(sale)), company_(std::move(company)) {}

bool SalePrinter::Print(QPrinter& printer) {
    return PrintPages(
        printer, sale_.lines.size(),
        [this](QPainter& painter, const PageGeometry& page, size_t first) {
            return PrintPage(painter, page, first);
        },
        pages_);
}

size_t SalePrinter::PrintPage(QPainter& painter, const PageGeometry& page, size_t first) {
    // Computed over all lines, not just this page's, so the totals agree from page to page. It
    // also brings the discount amounts in sale_ up to date, so it must run before the rows below
    // print them.
    const SaleTotals totals = ComputeSaleTotals(sale_.lines, sale_.taxable, sale_.payment.amount);
    const QString labels[] = {QStringLiteral("Order No:"), QStringLiteral("Order Date:"),
                              QStringLiteral("Employee No:")};
    const QString values[] = {Q(sale_.order_number), Q(sale_.ShownDate()),
                              Q(sale_.employee_number)};
    PrintHeaderBand(painter, page, company_, labels, values);

    const int l = page.l;
    const int B = page.B;
    // Column edges are multiples of B from the left margin, and each column starts where the one
    // before ends. The last runs to the right edge less 2, taking up whatever width remains.
    const PrintedColumn columns[] = {
        {"Stock Code", l, l + 2 * B, Qt::AlignLeft},
        {"Description", l + 2 * B, l + 5 * B, Qt::AlignLeft},
        {"Quantity", l + 5 * B, l + 6 * B, Qt::AlignRight},
        {"Price", l + 6 * B, l + 7 * B, Qt::AlignRight},
        {"Tax", l + 7 * B, l + 8 * B, Qt::AlignRight},
        {"Discount", l + 8 * B, l + 9 * B, Qt::AlignRight},
        {"Total", l + 9 * B, page.x1 - 2, Qt::AlignRight},
    };
    // The 7 here and in PrintRow, and the 6 for the totals, must match the array lengths; a new
    // column also needs its entry in texts, at the same position.
    PrintColumnTitles(painter, page, columns, 7);

    const QString total_labels[] = {
        QStringLiteral("Subtotal:"),        QStringLiteral("Tax:"),     QStringLiteral("Total:"),
        QStringLiteral("Tendered Amount:"), QStringLiteral("Balance:"), QStringLiteral("Change Amount:")};
    const QString total_values[] = {Money(totals.subtotal), Money(totals.tax),
                                    Money(totals.total),    Money(totals.payment),
                                    Money(totals.Balance()), Money(totals.Change())};
    PrintTotals(painter, page, total_labels, total_values, 6);

    painter.setFont(ui::StandardFont(9));
    size_t index = first;
    // A row is drawn only if its bottom stays strictly above the limit. With a first top of 100, a
    // row height of 20 and a limit of 150, rows start at 100 and 120; the next would end at 160
    // and is left for another page.
    for (int top = FirstRowTop(page); index < sale_.lines.size() && top + page.b < RowLimit(page);
         top += page.b, ++index) {
        const SaleLine& line = sale_.lines[index];
        const QString texts[] = {
            Q(line.scancode),
            Q(line.itemdescription),
            Money(model::TextToNumber(line.orderquantity)),
            Money(model::TextToNumber(line.unitprice)),
            Money(PrintedLineTax(line, sale_.taxable)),
            Money(model::TextToNumber(line.discountamount)),
            Money(PrintedLineTotal(line, sale_.taxable)),
        };
        PrintRow(painter, page, columns, texts, 7, top);
    }
    // Equal to the line count once no lines are left.
    return index;
}

}  // namespace varnly::sales
