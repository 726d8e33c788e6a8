#pragma once

#include <vector>

#include "sales/CompanyBlock.h"
#include "sales/PrintedPage.h"
#include "sales/Sale.h"

class QPainter;
class QPrinter;

namespace varnly::sales {

// The printed invoice of a stored sale, on as many landscape pages as its
// lines need. Every page carries the company block with the order number,
// date and employee, the column titles, and the whole sale's totals; the
// customer, the note, the payment method and the logo are not printed.
class SalePrinter {
public:
    SalePrinter(Sale sale, CompanyBlock company);

    // Prints on `printer`, which must be set up (device, orientation). False
    // when the document or a page could not be started; nothing more is
    // printed then.
    bool Print(QPrinter& printer);

    // The number of pages the last Print produced.
    int Pages() const { return pages_; }

private:
    // Lays out one page from line `first`; returns the first line left over.
    size_t PrintPage(QPainter& painter, const PageGeometry& page, size_t first);

    Sale sale_;
    CompanyBlock company_;
    int pages_ = 0;
};

}  // namespace varnly::sales
