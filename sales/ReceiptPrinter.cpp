#include "sales/ReceiptPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "ui/StoredText.h"

namespace varnly::sales {

namespace {

constexpr double kMarginMm = 3.0;
// Paper fed after the text of a raw receipt, so that it can be torn off.
constexpr const char* kFeed = "\n\n\n\n";

}  // namespace

bool PrintReceipt(const ReceiptSettings& settings, const std::vector<std::string>& lines,
                  std::string& error) {
    if (settings.PrinterIsDevice()) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        text += kFeed;
        // The texts are stored text already: the printer gets them byte for byte.
        return WriteToDevice(settings.printer, text, error);
    }

    // Monospace text as wide as the paper allows for the line's characters.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    const double printable_mm = settings.paper_width_mm - 2 * kMarginMm;
    const double char_mm = printable_mm / settings.Columns();
    // A monospace character is about 0.6 of the font's size wide.
    const double point_size = char_mm / 0.6 / 25.4 * 72.0;
    font.setPointSizeF(point_size);
    const double line_mm = point_size * 1.25 / 72.0 * 25.4;
    const double height_mm = 2 * kMarginMm + line_mm * static_cast<double>(lines.size() + 2);

    QPrinter printer(QPrinter::HighResolution);
    if (settings.PrinterIsPdfFile()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(settings.printer));
    } else {
        printer.setPrinterName(QString::fromStdString(settings.printer));
        if (!printer.isValid()) {
            error = "no printer named " + settings.printer;
            return false;
        }
    }
    printer.setDocName(QStringLiteral("Receipt"));
    printer.setPageSize(QPageSize(QSizeF(settings.paper_width_mm, height_mm),
                                  QPageSize::Millimeter, QStringLiteral("Receipt")));
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                           QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "the printer " + settings.printer + " could not start the receipt";
        return false;
    }
    painter.setFont(font);
    const double line_height = QFontMetricsF(painter.font()).lineSpacing();
    double y = 0;
    for (const std::string& line : lines) {
        painter.drawText(QPointF(0, y + QFontMetricsF(painter.font()).ascent()),
                         ui::FromStored(line));
        y += line_height;
    }
    if (!painter.end()) {
        error = "the printer " + settings.printer + " could not finish the receipt";
        return false;
    }
    return true;
}

}  // namespace varnly::sales
