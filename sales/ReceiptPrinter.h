#pragma once

#include <string>
#include <vector>

#include "sales/Receipt.h"

namespace varnly::sales {

// Prints a receipt without asking: raw text to a printer device, a narrow
// page to a printer of the system or to a PDF file, as the settings say.
// False with the reason in `error` when nothing could be printed.
bool PrintReceipt(const ReceiptSettings& settings, const std::vector<std::string>& lines,
                  std::string& error);

}  // namespace varnly::sales
