#pragma once

#include <string>
#include <vector>

#include "sales/ReturnLine.h"

namespace varnly::sales {

// A return invoice as the return screen shows it: header texts, customer and
// lines. A new return has an empty number until it is saved.
struct ReturnInvoice {
    std::string return_number;
    // YYYYMMDD.
    std::string return_date;
    std::string employee_number;
    std::string note;
    std::string customer_number = "0";
    std::string customer_name;
    std::vector<ReturnLine> lines;
    bool modified = false;
    bool read_only = false;

    // "Walk-In Customer" while the customer number is below 1.
    std::string ShownCustomerName() const;
    // Whether leaving it would lose something: modified and not read-only.
    bool IsChanged() const { return modified && !read_only; }
};

}  // namespace varnly::sales
