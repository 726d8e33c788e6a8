/*
 * Reads the receipt settings, lays out a sale as fixed-width text and writes raw bytes to a
 * device. The settings give the number of columns and the target; ReceiptLines turns a sale into
 * lines of that width, which the receipt printer either draws or joins and passes to
 * WriteToDevice. The layout helpers cut what is too long, so that no line exceeds the paper.
 */
#include "sales/Receipt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/TextNumbers.h"
#include "platform/IniFile.h"
#include "sales/SaleTotals.h"

namespace varnly::sales {

namespace {

// Compares from the last character backwards, ignoring case, so "SALE.PDF" ends with ".pdf". The
// size test comes first, because the comparison would otherwise run past the start of a shorter
// text.
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Pads only on the left: "Thank You!" in 32 columns gets (32 - 10) / 2 = 11 spaces. An odd
// remainder leaves the extra space on the right.
std::string Centred(const std::string& text, int columns) {
    if (static_cast<int>(text.size()) >= columns) return text.substr(0, columns);
    return std::string((columns - text.size()) / 2, ' ') + text;
}

// `left` and `right` on one line, `right` flush with the right edge.
std::string Spread(std::string left, const std::string& right, int columns) {
    // One column is kept for a gap. "Total:" and "12.50" in 32 columns give room for 26 characters
    // on the left and 21 spaces between. When the left text is too long it is cut and the amount
    // stays whole; when not even one character of it fits, the right text stands alone.
    const int room = columns - static_cast<int>(right.size()) - 1;
    if (room < 1) return right.substr(0, columns);
    if (static_cast<int>(left.size()) > room) left.resize(room);
    return left + std::string(columns - left.size() - right.size(), ' ') + right;
}

std::string Money(double amount) { return model::DisplayMoney(amount); }

}  // namespace

// A path ending in ".pdf" also begins with a slash, so it is excluded here; otherwise plain
// receipt text would be written to it.
bool ReceiptSettings::PrinterIsDevice() const {
    return !printer.empty() && printer.front() == '/' && !PrinterIsPdfFile();
}

bool ReceiptSettings::PrinterIsPdfFile() const { return EndsWith(printer, ".pdf"); }

// A drawer device of its own wins. Otherwise the drawer opens through the receipt printer, which
// works only for a device path; a named printer or a PDF file gives no target.
std::string ReceiptSettings::DrawerTarget() const {
    if (!drawer_device.empty()) return drawer_device;
    return PrinterIsDevice() ? printer : std::string();
}

ReceiptSettings ReadReceiptSettings(const std::string& native_path) {
    ReceiptSettings settings;
    settings.printer = platform::IniFile::Read(native_path, "RECEIPT", "Printer", "");
    settings.paper_width_mm =
        model::TextToInteger(platform::IniFile::Read(native_path, "RECEIPT", "PaperWidth", "80")) ==
                58
            ? 58
            : 80;
    settings.drawer_device = platform::IniFile::Read(native_path, "RECEIPT", "DrawerDevice", "");
    return settings;
}

std::vector<std::string> ReceiptLines(const Sale& sale, const CompanyBlock& company,
                                      int columns) {
    std::vector<std::string> lines;
    lines.push_back(Centred(company.name, columns));
    lines.push_back(Centred(company.address, columns));
    lines.push_back(Centred(company.city + ", " + company.state + " " + company.zip, columns));
    lines.emplace_back();
    lines.push_back(Spread("Order No:", sale.order_number, columns));
    lines.push_back(Spread("Date:", sale.ShownDate(), columns));
    lines.push_back(Spread("Employee No:", sale.employee_number, columns));
    const std::string rule(columns, '-');
    lines.push_back(rule);
    // The totals are computed on a copy, so the sale itself is untouched, and the loop below
    // prints from that same copy.
    std::vector<SaleLine> sold = sale.lines;
    const SaleTotals totals = ComputeSaleTotals(sold, sale.taxable, sale.payment.amount);
    for (const SaleLine& line : sold) {
        lines.push_back(line.itemdescription.substr(0, columns));
        std::string amounts = "  " + Money(model::TextToNumber(line.orderquantity)) + " x " +
                              Money(model::TextToNumber(line.unitprice));
        // Shown only when above zero, and in its stored text.
        if (model::TextToNumber(line.discountamount) > 0) {
            amounts += " -" + line.discountamount;
        }
        lines.push_back(Spread(amounts, Money(LineTotal(line, sale.taxable)), columns));
    }
    lines.push_back(rule);
    lines.push_back(Spread("Subtotal:", Money(totals.subtotal), columns));
    lines.push_back(Spread("Tax:", Money(totals.tax), columns));
    lines.push_back(Spread("Total:", Money(totals.total), columns));
    lines.push_back(Spread("Tendered:", Money(totals.payment), columns));
    lines.push_back(Spread("Change:", Money(totals.Change()), columns));
    lines.push_back(Spread("Paid by:", sale.payment.method, columns));
    lines.emplace_back();
    lines.push_back(Centred("Thank You!", columns));
    return lines;
}

bool WriteToDevice(const std::string& device, std::string_view bytes, std::string& error) {
    // Without O_CREAT a mistyped path fails instead of creating a file. O_APPEND adds to a regular
    // file rather than overwriting its start, and O_NOCTTY keeps a serial port from becoming the
    // program's controlling terminal.
    const int fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = device + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    // A device may take only part of the bytes at once, so each round continues where the last one
    // stopped. A call interrupted by a signal is simply repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 also ends the loop, which would otherwise never advance.
        if (n <= 0) {
            // The text is taken before close(), which may change errno.
            error = device + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Some write errors are reported only on closing, so a failed close counts as a failed write.
    if (::close(fd) != 0) {
        error = device + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace varnly::sales
