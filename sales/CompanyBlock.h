#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::sales {

// The company lines at the top of the register and of a printed sale or
// return.
struct CompanyBlock {
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip;
};

// The shop's block from the company profile; a placeholder block ("Your
// Company Name", ...) when the profile cannot be read.
CompanyBlock ShopCompanyBlock(dbaccess::DatabaseConnection& connection);

}  // namespace varnly::sales
