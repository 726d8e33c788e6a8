/*
 * Chooses the display name by customer number, so the default "0" gives "Walk-In Customer"
 * whatever customer_name holds.
 */
#include "sales/ReturnInvoice.h"

#include "model/TextNumbers.h"

namespace varnly::sales {

std::string ReturnInvoice::ShownCustomerName() const {
    return model::TextToInteger(customer_number) < 1 ? "Walk-In Customer" : customer_name;
}

}  // namespace varnly::sales
