/*
 * Works out the receipt status, line amount and document total of a purchase order from the texts
 * its lines hold.
 */
#include "backoffice/PurchaseOrder.h"

#include "backoffice/PurchaseOrderDocument.h"

#include "model/TextNumbers.h"

namespace varnly::backoffice {

// Received "5" of ordered "5" gives "Y", "4" of "5" gives "N"; receiving more than ordered also
// gives "Y".
std::string ReceivedInFull(const PurchaseOrderLine& line) {
    const double received = static_cast<double>(model::TextToInteger(line.received_quantity));
    return received >= model::TextToNumber(line.order_quantity) ? "Y" : "N";
}

double LineAmount(const PurchaseOrderLine& line) {
    return model::TextToNumber(line.unit_price) * model::TextToNumber(line.order_quantity);
}

AddressBlock DefaultCompanyBlock() {
    return AddressBlock{"", "Your Company Name", "123 Main Street", "Your City", "ST", "00000",
                        "(000) 000-0000"};
}

// Adds the unrounded line amounts: 2 x 1.25 plus 3 x 0.50 gives 4.00. Without lines the total is
// 0.
double DocumentTotal(const PurchaseOrderDocument& document) {
    double total = 0;
    for (const PurchaseOrderLine& line : document.lines) total += LineAmount(line);
    return total;
}

}  // namespace varnly::backoffice
