/*
 * Builds register lines from their input values, takes those values back out, and gives lines
 * already held a new tax group. The discount amount is derived from the line, so ValuesOf leaves
 * it out and MakeSaleLine computes it afresh.
 */
#include "sales/SaleLine.h"

#include <strings.h>

#include "model/TextNumbers.h"
#include "sales/Blanks.h"
#include "sales/SaleTotals.h"

namespace varnly::sales {

SaleLine MakeSaleLine(const LineValues& values) {
    SaleLine line;
    line.scancode = values.scan_code;
    line.identityitemno = values.item_number;
    line.itemdescription = values.description;
    line.orderquantity = values.quantity;
    line.unitprice = values.unit_price;
    line.identitysalestaxno = values.tax_group;
    line.taxrate = values.tax_rate;
    line.discountpercent = values.discount_percent;
    line.salespersonno = values.salesperson;
    // LineDiscount reads the line itself, so the fields above must be filled first.
    line.discountamount = model::DisplayMoney(LineDiscount(line));
    return line;
}

LineValues ValuesOf(const SaleLine& line) {
    // Positional: the order must follow LineValues, where the item number precedes the scan code;
    // a swap of two strings would still compile.
    return LineValues{line.identityitemno,     line.scancode,  line.itemdescription,
                      line.orderquantity,      line.unitprice, line.identitysalestaxno,
                      line.taxrate,            line.discountpercent, line.salespersonno};
}

bool ApplyTaxGroupToLines(std::vector<SaleLine>& lines, std::string_view item_number,
                          const std::string& tax_group, const std::string& tax_rate) {
    const std::string item = WithoutBlanks(item_number);
    bool matched = false;
    for (SaleLine& line : lines) {
        if (strcasecmp(line.identityitemno.c_str(), item.c_str()) == 0) {
            // The loop goes on after a match, since one item may stand on several lines.
            line.identitysalestaxno = tax_group;
            line.taxrate = tax_rate;
            matched = true;
        }
    }
    return matched;
}

}  // namespace varnly::sales
