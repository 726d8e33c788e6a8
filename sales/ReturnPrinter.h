#pragma once

#include "sales/CompanyBlock.h"
#include "sales/PrintedPage.h"
#include "sales/ReturnInvoice.h"

class QPainter;
class QPrinter;

namespace varnly::sales {

// The printed return invoice of a stored return, laid out as the printed sale
// is: on as many landscape pages as its lines need, each with the company
// block, the return number, date and employee, the column titles and the
// whole return's four totals.
class ReturnPrinter {
public:
    ReturnPrinter(ReturnInvoice invoice, CompanyBlock company);

    // Prints on `printer`, which must be set up (device, orientation). False
    // when the document or a page could not be started.
    bool Print(QPrinter& printer);

    // The number of pages the last Print produced.
    int Pages() const { return pages_; }

private:
    // Lays out one page from line `first`; returns the first line left over.
    size_t PrintPage(QPainter& painter, const PageGeometry& page, size_t first);

    ReturnInvoice invoice_;
    CompanyBlock company_;
    int pages_ = 0;
};

}  // namespace varnly::sales
