#pragma once

#include "controls/ReportTables.h"
#include "model/CompanyProfile.h"

class QPrinter;

namespace varnly::reports {

// Prints a report as the report grid shows it, under the company block: the
// company's name, address, "city,state: zip" and telephone, centred, and a
// rule. Further pages repeat the block. Returns false when the printer
// cannot be started.
bool PrintReport(const controls::ReportTables& report, const model::CompanyProfile& company,
                 QPrinter& printer);

}  // namespace varnly::reports
