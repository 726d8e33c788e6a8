#pragma once

#include <string>
#include <vector>

#include "sales/SaleLine.h"

namespace varnly::sales {

// What the cashier tendered and how.
struct Payment {
    std::string amount;
    std::string method;
    std::string expiration_date;
    // The check or card number.
    std::string id;
};

// A sale as the register holds it in memory, from its first line until it is
// stored (or, loaded back, while it is shown).
struct Sale {
    // In entry order, which is also the order of the stored rows.
    std::vector<SaleLine> lines;
    // identitycustomerno; below 1 as a whole number means the walk-in customer.
    std::string customer_number;
    std::string customer_name;
    // False only for a customer whose tax_exempt is "Y".
    bool taxable = true;
    // identityinvoiceno; empty until the sale is stored.
    std::string order_number;
    // YYYYMMDD.
    std::string order_date;
    std::string employee_number;
    std::string note;
    // "0" for a fresh view, empty after a clear.
    Payment payment{"0", "", "", ""};
    bool modified = false;
    bool read_only = false;

    // The customer's name as shown: "Walk-In Customer" for a number below 1.
    std::string ShownCustomerName() const;
    // The date as shown: MM/DD/YYYY when it has exactly eight characters.
    std::string ShownDate() const;
    // Whether leaving it would lose something: modified and not read-only.
    bool IsChanged() const { return modified && !read_only; }
};

// A YYYYMMDD text as MM/DD/YYYY; any text not eight characters long as it is.
std::string ShownDate(const std::string& date);

}  // namespace varnly::sales
