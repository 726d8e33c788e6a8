#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sales/CompanyBlock.h"
#include "sales/Sale.h"

namespace varnly::sales {

// Where receipts and the cash drawer go, from the [RECEIPT] section of the
// configuration file:
//   Printer       a printer of the system by name, a device path such as
//                 /dev/usb/lp0 (raw text is written to it), or a file name
//                 ending in ".pdf" (the receipt is written as a PDF there);
//                 empty: no receipts
//   PaperWidth    58 or 80 (millimetres; anything else reads as 80)
//   DrawerDevice  the device the drawer's opening bytes are written to;
//                 empty: the receipt printer when it is a device path
struct ReceiptSettings {
    std::string printer;
    int paper_width_mm = 80;
    std::string drawer_device;

    bool PrintsReceipts() const { return !printer.empty(); }
    // Whether the printer is a device written to directly.
    bool PrinterIsDevice() const;
    bool PrinterIsPdfFile() const;
    // Characters on a receipt line: 32 on 58 mm paper, 48 on 80 mm.
    int Columns() const { return paper_width_mm == 58 ? 32 : 48; }
    // The device that opens the drawer; empty when there is none.
    std::string DrawerTarget() const;
};

// Reads the settings from the configuration file at `native_path`; a missing
// file or section gives the defaults (no receipts, no drawer).
ReceiptSettings ReadReceiptSettings(const std::string& native_path);

// The receipt of a stored sale, one text per printed line, none longer than
// `columns`: the company block, order number, date, employee, each line with
// its quantity, price and total, then subtotal, tax, total, the amount
// tendered, the change and the payment method. Amounts in display form.
std::vector<std::string> ReceiptLines(const Sale& sale, const CompanyBlock& company,
                                      int columns);

// Writes `bytes` to a device (or a file standing in for one) that must exist.
// False with the reason in `error` when it cannot be opened or written.
bool WriteToDevice(const std::string& device, std::string_view bytes, std::string& error);

}  // namespace varnly::sales
