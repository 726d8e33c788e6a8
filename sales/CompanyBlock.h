#pragma once

#include <string>

namespace varnly::sales {

// The company lines at the top of the register and of a printed sale.
struct CompanyBlock {
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip;
};

}  // namespace varnly::sales
