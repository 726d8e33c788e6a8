#pragma once

#include <string>

namespace varnly::sales {

// One returned item as the return screen holds it. Every field is text, read
// as a number only where arithmetic needs it.
struct ReturnLine {
    std::string identityitemno;
    // The sale it was bought on; empty for a return without a receipt.
    std::string identityinvoiceno;
    std::string scancode;
    std::string itemdescription;
    std::string quantity;
    std::string unitprice;
    // Per cent (7.5 is seven and a half per cent); empty or "0" for none.
    std::string taxrate;
    // Money taken off the refund for this line (not a percentage).
    std::string discountamount;
    // Kept empty; carried so that a line has the same fields wherever it goes.
    std::string spare;

    bool operator==(const ReturnLine&) const = default;
};

}  // namespace varnly::sales
