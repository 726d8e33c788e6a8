#include "sales/SalePrinter.h"

#include <QPainter>
#include <QPrinter>

#include "model/TextNumbers.h"
#include "sales/SaleTotals.h"
#include "ui/StoredText.h"
#include "ui/UiFonts.h"

namespace varnly::sales {

namespace {

// Texts of the sale come from the database in its code page.
QString Q(const std::string& text) { return ui::FromStored(text); }
QString Money(double amount) { return Q(model::DisplayMoney(amount)); }

constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// Four horizontal lines two units apart, the first at `top`.
void Rule(QPainter& painter, int left, int right, int top) {
    for (int i = 0; i < 4; ++i) painter.drawLine(left, top + 2 * i, right, top + 2 * i);
}

}  // namespace

SalePrinter::SalePrinter(Sale sale, CompanyBlock company)
    : sale_(std::move(sale)), company_(std::move(company)) {}

bool SalePrinter::Print(QPrinter& printer) {
    pages_ = 0;
    printer.setDocName(QStringLiteral("Print Job"));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setFont(ui::StandardFont(9, true));
    x0_ = 0;
    y0_ = 0;
    x1_ = painter.device()->width() - 1;
    y1_ = painter.device()->height() - 1;
    l_ = x0_ + 2;
    b_ = painter.fontMetrics().boundingRect(QStringLiteral("333333")).height() + 4;
    c_ = (x1_ - x0_ - 10) / 7;
    B_ = ((x1_ - 2) - l_) / 10;

    size_t next = 0;
    do {
        if (pages_ > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const size_t after = PrintPage(painter, next);
        ++pages_;
        if (after == next && after < sale_.lines.size()) break;  // no room for a single line
        next = after;
    } while (next < sale_.lines.size());
    painter.end();
    return true;
}

size_t SalePrinter::PrintPage(QPainter& painter, size_t first) {
    const SaleTotals totals = ComputeSaleTotals(sale_.lines, sale_.taxable, sale_.payment.amount);
    const QFont bold = ui::StandardFont(9, true);
    const QFont regular = ui::StandardFont(9);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);

    const int b = b_;
    const int company_left = l_ + 3 * b + 2;
    const QString company[] = {
        QStringLiteral(" ") + Q(company_.name), QStringLiteral(" ") + Q(company_.address),
        QStringLiteral(" ") + Q(company_.city) + QStringLiteral(", ") + Q(company_.state) +
            QStringLiteral(" ") + Q(company_.zip)};
    const QString labels[] = {QStringLiteral("Order No:"), QStringLiteral("Order Date:"),
                              QStringLiteral("Employee No:")};
    const QString values[] = {Q(sale_.order_number), Q(sale_.ShownDate()),
                              Q(sale_.employee_number)};
    const int label_left = company_left + 4 * c_;
    for (int i = 0; i < 3; ++i) {
        const int top = y0_ + 2 + i * b;
        painter.drawText(QRect(company_left, top, 4 * c_, b), kTextFlags | Qt::AlignLeft,
                         company[i]);
        painter.drawText(QRect(label_left, top, c_, b), kTextFlags | Qt::AlignRight, labels[i]);
        painter.drawText(QRect(label_left + c_ + 2, top, x1_ - 2 - (label_left + c_ + 2), b),
                         kTextFlags | Qt::AlignLeft, values[i]);
    }
    Rule(painter, l_, x1_ - 2, y0_ + 2 + 4 * b);

    struct Column {
        const char* title;
        int left;
        int right;
        Qt::Alignment alignment;
    };
    const Column columns[] = {
        {"Stock Code", l_, l_ + 2 * B_, Qt::AlignLeft},
        {"Description", l_ + 2 * B_, l_ + 5 * B_, Qt::AlignLeft},
        {"Quantity", l_ + 5 * B_, l_ + 6 * B_, Qt::AlignRight},
        {"Price", l_ + 6 * B_, l_ + 7 * B_, Qt::AlignRight},
        {"Tax", l_ + 7 * B_, l_ + 8 * B_, Qt::AlignRight},
        {"Discount", l_ + 8 * B_, l_ + 9 * B_, Qt::AlignRight},
        {"Total", l_ + 9 * B_, x1_ - 2, Qt::AlignRight},
    };
    const int titles_top = y0_ + 5 * b + 4;
    for (const Column& column : columns) {
        painter.drawText(QRect(column.left, titles_top, column.right - column.left, b),
                         kTextFlags | column.alignment, QString::fromLatin1(column.title));
    }

    Rule(painter, l_, x1_ - 2, y1_ - 8 * b - 2);
    const QString total_labels[] = {
        QStringLiteral("Subtotal:"),        QStringLiteral("Tax:"),     QStringLiteral("Total:"),
        QStringLiteral("Tendered Amount:"), QStringLiteral("Balance:"), QStringLiteral("Change Amount:")};
    const double total_values[] = {totals.subtotal, totals.tax,       totals.total,
                                   totals.payment,  totals.Balance(), totals.Change()};
    for (int i = 0; i < 6; ++i) {
        const int top = y1_ - 7 * b - 2 + i * b;
        painter.drawText(QRect(x0_ + 2, top, l_ + 9 * B_ - 2 - (x0_ + 2), b),
                         kTextFlags | Qt::AlignRight, total_labels[i]);
        painter.drawText(QRect(l_ + 9 * B_, top, x1_ - 2 - (l_ + 9 * B_), b),
                         kTextFlags | Qt::AlignRight, Money(total_values[i]));
    }
    for (int i = 0; i < 4; ++i) painter.drawLine(l_, y1_ - 2 * i, x1_ - 2, y1_ - 2 * i);

    painter.setFont(regular);
    size_t index = first;
    int top = titles_top + b;
    const int limit = y1_ - 8 * b - 4;
    while (index < sale_.lines.size() && top + b < limit) {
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
        for (int c = 0; c < 7; ++c) {
            painter.drawText(QRect(columns[c].left, top, columns[c].right - columns[c].left, b),
                             kTextFlags | columns[c].alignment, texts[c]);
        }
        top += b;
        ++index;
    }
    painter.setBackgroundMode(Qt::OpaqueMode);
    return index;
}

}  // namespace varnly::sales
