#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnly::sales {

// One line of a sale as the register holds it. Every field is text, read as a
// number only where arithmetic needs it.
struct SaleLine {
    std::string scancode;
    std::string identityitemno;
    std::string itemdescription;
    // May carry decimals when typed on the entry row.
    std::string orderquantity;
    std::string unitprice;
    // The item's tax group; empty when it has none.
    std::string identitysalestaxno;
    // The tax group's percent (7.5 is seven and a half per cent); "0" or empty
    // when there is none.
    std::string taxrate;
    std::string discountpercent;
    // The discount in money, display form; kept current by MakeSaleLine,
    // ComputeSaleTotals and every replacement of the line.
    std::string discountamount;
    // identityemployeeno of the salesperson; empty when none was chosen.
    std::string salespersonno;
};

// The nine values a line is made from (everything but its discount amount).
struct LineValues {
    std::string item_number;
    std::string scan_code;
    std::string description;
    std::string quantity;
    std::string unit_price;
    std::string tax_group;
    std::string tax_rate;
    std::string discount_percent;
    std::string salesperson;
};

// A line from its nine values, its discount amount derived at once.
SaleLine MakeSaleLine(const LineValues& values);
// The nine values of a line.
LineValues ValuesOf(const SaleLine& line);

// Sets the tax group and rate of every line whose item number equals
// `item_number` (trimmed of blanks; compared ignoring case). Returns whether
// any line matched.
bool ApplyTaxGroupToLines(std::vector<SaleLine>& lines, std::string_view item_number,
                          const std::string& tax_group, const std::string& tax_rate);

}  // namespace varnly::sales
