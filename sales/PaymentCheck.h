#pragma once

#include <optional>
#include <string>

#include "sales/SaleSaver.h"

namespace varnly::sales {

// What the payment dialog holds. Dates are YYYYMMDD.
struct PaymentEntry {
    std::string customer_name;
    std::string payment_date;
    std::string balance;
    std::string amount;
    std::string method;
    std::string check_or_card;
    std::string expiration_date;
};

// The payment methods offered, in order.
inline constexpr const char* kPaymentMethods[] = {"CASH",          "CHECK",       "MONEY ORDER",
                                                  "CASHIER CHECK", "CREDIT CARD", "OTHER"};

// The first reason the payment cannot be taken, in the order the dialog tests
// them (date, amount, method); nothing when it can. An empty caption means
// the application's title.
std::optional<SaleMessage> CheckPayment(const PaymentEntry& entry);

}  // namespace varnly::sales
