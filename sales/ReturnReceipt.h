#pragma once

// What a receipt (a stored sale) says about the items it can take back.

#include <optional>
#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "sales/ReturnLine.h"

namespace varnly::sales {

// The descriptions of the items on a sale, one per invoice_detail row in row
// order (the invoice number compared as a number). Empty when the sale has no
// rows or the table cannot be read.
std::vector<std::string> InvoiceItemDescriptions(dbaccess::DatabaseConnection& connection,
                                                 const std::string& invoice_number);

// What a sale sold of one item. Price, tax group and rate are those of the
// item's first row on the sale; quantity and discount are summed over all its
// rows, so an item rung up twice counts once with both.
struct SoldItem {
    std::string unitprice;
    std::string identitysalestaxno;
    std::string taxrate;
    double quantity = 0;
    double discount = 0;
};
// Nothing when the sale has no row of that item.
std::optional<SoldItem> FindSoldItem(dbaccess::DatabaseConnection& connection,
                                     const std::string& invoice_number,
                                     const std::string& item_number);

// The quantity stored returns already took back of an item on one sale.
double ReturnedQuantity(dbaccess::DatabaseConnection& connection,
                        const std::string& invoice_number, const std::string& item_number);

// The share of the sold discount that goes with `returned` units, in stored
// form ("%0.2f"): discount x returned / sold; "0.00" when nothing was sold.
std::string ProratedDiscount(const SoldItem& sold, double returned);

// A quantity as the messages name it: whole numbers without decimals,
// anything else with two.
std::string QuantityText(double quantity);

// How many units of an item a receipt can still take back: sold, less stored
// returns of that sale and item, less `pending` (the lines of the return on
// screen). Never below 0; 0 when the sale did not sell the item.
double RemainingReturnable(dbaccess::DatabaseConnection& connection,
                           const std::string& invoice_number, const std::string& item_number,
                           double pending);

// The quantity of the lines that take back `item_number` on `invoice_number`.
double PendingQuantity(const std::vector<ReturnLine>& lines, const std::string& invoice_number,
                       const std::string& item_number);

// The refusal of a quantity above what a receipt can still take back.
std::string RemainingMessage(double remaining, const std::string& invoice_number);

}  // namespace varnly::sales
