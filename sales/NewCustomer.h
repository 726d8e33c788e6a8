#pragma once

#include <string>
#include <variant>

#include "dbaccess/DatabaseConnection.h"
#include "sales/CustomerRecord.h"
#include "sales/SaleSaver.h"

namespace varnly::sales {

// Stores a customer added from the register: a number from
// IDENTITYCUSTOMERNO, then the row. Returns the new number, or the message
// to show when either step fails (nothing is stored then; a number issued
// for a row that could not be stored is not reused).
std::variant<std::string, SaleMessage> AddCustomerFromRegister(
    dbaccess::DatabaseConnection& connection, const CustomerRecord& record);

}  // namespace varnly::sales
