#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// Which items a price adjustment changes.
enum class PriceScope { kNone, kAllItems, kDepartment, kCategory };

// A price change as the Price Adjustments dialog takes it: the scope with the
// chosen department or category name, by amount or by percent, and the two
// amounts as typed.
struct PriceAdjustment {
    PriceScope scope = PriceScope::kNone;
    std::string chosen_name;
    bool by_amount = false;
    std::string increase;
    std::string decrease;
};

// The first failing check of the dialog's OK (shown without caption); nothing
// when the adjustment may be asked for confirmation.
std::optional<std::string> CheckPriceAdjustment(const PriceAdjustment& adjustment);

// The new price of an item priced `price`: by amount price + increase -
// decrease; by percent the increase applied first, then the decrease to the
// result. Not kept from going below zero.
double AdjustedPrice(double price, const PriceAdjustment& adjustment);

// Applies the adjustment to every row of the open inventory recordset
// `recordset` (or to the rows of the chosen department or category) and
// stores the prices "%0.2f" with one RecordsetUpdate. The department is found
// among the active departments and the category among all categories by name,
// ignoring case; when none is found nothing changes. Returns the number of
// prices changed, nothing when the update failed.
std::optional<int> ApplyPriceAdjustment(dbaccess::DatabaseConnection& connection, int recordset,
                                        const PriceAdjustment& adjustment);

}  // namespace varnly::backoffice
