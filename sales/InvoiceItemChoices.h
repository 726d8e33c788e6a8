#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::sales {

// What the Invoice Item dialog offers and looks up.

// An active employee offered as salesperson, shown as first + "/" + last.
struct Salesperson {
    std::string number;
    std::string first_name;
    std::string last_name;
    std::string Shown() const { return first_name + "/" + last_name; }
};

// The descriptions of every active item, in table order.
std::vector<std::string> ActiveItemDescriptions(dbaccess::DatabaseConnection& connection);
// Every active employee, in table order.
std::vector<Salesperson> ActiveSalespeople(dbaccess::DatabaseConnection& connection);

// The first item, active or not, whose description equals `description`.
struct ProductChoice {
    std::string item_number;
    std::string scan_code;
    std::string unit_price;
    std::string tax_group;
};
std::optional<ProductChoice> ProductByDescription(dbaccess::DatabaseConnection& connection,
                                                  const std::string& description);

// The identityemployeeno of the first active employee with these names; empty
// when none has them.
std::string SalespersonNumber(dbaccess::DatabaseConnection& connection,
                              const std::string& shown);

// The percent of a tax group; nothing when the group does not exist.
std::optional<std::string> TaxGroupPercent(dbaccess::DatabaseConnection& connection,
                                           const std::string& group);

}  // namespace varnly::sales
