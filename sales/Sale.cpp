/*
 * Derives display texts from a sale's stored customer number and date; the stored fields stay
 * unchanged.
 */
#include "sales/Sale.h"

#include "model/TextNumbers.h"

namespace varnly::sales {

std::string Sale::ShownCustomerName() const {
    if (model::TextToInteger(customer_number) < 1) return "Walk-In Customer";
    return customer_name;
}

std::string Sale::ShownDate() const { return sales::ShownDate(order_date); }

std::string ShownDate(const std::string& date) {
    if (date.size() != 8) return date;
    // Only the length is tested, so eight characters that are not digits are rearranged too.
    return date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(0, 4);
}

}  // namespace varnly::sales
