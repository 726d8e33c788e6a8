#pragma once

#include <string>
#include <vector>

#include "backoffice/PurchaseOrder.h"

namespace varnly::backoffice {

// A name-and-address block of the purchase order document: the company, the
// vendor (with its supplier number) or the ship-to address.
struct AddressBlock {
    std::string number;
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
};

// The header of the document: the order's number (empty until saved), its
// date (YYYYMMDD) and four texts carried into purchase_order_header.
struct PurchaseOrderHeader {
    std::string order_number;
    std::string order_date;
    std::string ship_code;
    std::string ship_company;
    std::string shipping_charge;
    std::string tracking_number;
};

// Everything the purchase order document shows and prints.
struct PurchaseOrderDocument {
    PurchaseOrderHeader header;
    AddressBlock company;
    AddressBlock vendor;
    AddressBlock ship_to;
    std::vector<PurchaseOrderLine> lines;
};

// The block shown when the company profile cannot be read.
AddressBlock DefaultCompanyBlock();

// The sum of the lines' amounts.
double DocumentTotal(const PurchaseOrderDocument& document);

}  // namespace varnly::backoffice
