#pragma once

#include <string>
#include <vector>

namespace varnly::backoffice {

// One line of a purchase order as the document holds it. Quantities and the
// unit cost are the texts typed; the tax group and rate are kept for the
// document only ("0" for lines added by hand) and never stored.
struct PurchaseOrderLine {
    std::string item_number;
    std::string description;
    std::string order_quantity;
    std::string received_quantity;
    std::string unit_price;
    std::string tax_group;
    std::string tax_rate;
};

// A purchase order: the header texts and the lines in their order. The order
// number is empty until the order is first saved.
struct PurchaseOrder {
    std::string order_number;
    std::string order_date;  // YYYYMMDD
    std::string supplier_number;
    std::string ship_code;
    std::string ship_company;
    std::string shipping_charge;
    std::string tracking_number;
    std::vector<PurchaseOrderLine> lines;
};

// A message for the user: text and caption of a message box.
struct PurchaseOrderMessage {
    std::string text;
    std::string caption;
};

// "Y" when the received quantity, as a whole number, is not below the ordered
// quantity; else "N".
std::string ReceivedInFull(const PurchaseOrderLine& line);

// The amount of a line, unit price x order quantity with two decimals.
double LineAmount(const PurchaseOrderLine& line);

}  // namespace varnly::backoffice
