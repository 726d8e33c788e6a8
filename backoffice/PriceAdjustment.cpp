/*
 * Changes the unit price of all items, or of one department or category, by an amount or a
 * percentage. CheckPriceAdjustment tests the input first and returns a message when it can't be
 * used. ApplyPriceAdjustment then turns the chosen name into its number, walks the caller's
 * recordset, computes each price with AdjustedPrice and sends the changes in one update. It
 * doesn't repeat the input checks, so callers run them beforehand.
 */
#include "backoffice/PriceAdjustment.h"

#include <algorithm>
#include <cctype>

#include "model/CategoriesTable.h"
#include "model/DepartmentTable.h"
#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace {

namespace categories = model::categories;
namespace department = model::department;
namespace inventory = model::inventory;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// The number of the row of `table` whose `name_column` equals `name`, among
// the rows whose "Active" column is "Y" when `active_only`.
std::optional<long long> NumberByName(dbaccess::DatabaseConnection& connection,
                                      std::string_view table, std::string_view number_column,
                                      std::string_view name_column, const std::string& name,
                                      bool active_only) {
    // The filter has to be set before the table opens. Names are compared in code to ignore case,
    // and the first match wins when two rows share a name.
    model::ScopedRecordset rows(connection);
    if ((active_only && !rows.Filter(department::kActive, "=", "Y")) || !rows.Open(table)) {
        return std::nullopt;
    }
    for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
        if (SameIgnoringCase(rows.Get(name_column), name)) {
            return model::TextToInteger(rows.Get(number_column));
        }
    }
    return std::nullopt;
}

}  // namespace

// The scope is checked before the figures, so a missing department or category is reported first.
std::optional<std::string> CheckPriceAdjustment(const PriceAdjustment& adjustment) {
    if (adjustment.scope == PriceScope::kDepartment && adjustment.chosen_name.empty()) {
        return "Please select the department whose items price you wish to adjust";
    }
    if (adjustment.scope == PriceScope::kCategory && adjustment.chosen_name.empty()) {
        return "Please select the category whose items price you wish to adjust";
    }
    const double increase = model::TextToNumber(adjustment.increase);
    const double decrease = model::TextToNumber(adjustment.decrease);
    // Works on the converted numbers, so an increase of 5 with a decrease of "0" passes, while 5
    // and 3 together are refused.
    if (increase > 0 && decrease > 0) {
        return "Please enter either an increase amount, or a decrease amount, but not both.";
    }
    if (increase == 0 && decrease == 0) {
        return "You must enter either an increase amount, or a decrease amount.";
    }
    return std::nullopt;
}

// The side that isn't used is 0 and drops out of either formula, so no case distinction between
// raising and lowering is needed.
double AdjustedPrice(double price, const PriceAdjustment& adjustment) {
    const double increase = model::TextToNumber(adjustment.increase);
    const double decrease = model::TextToNumber(adjustment.decrease);
    if (adjustment.by_amount) {
        return price + increase - decrease;
    }
    // Percentages apply one after the other: a price of 200 with an increase of 10 gives 220, and
    // with a decrease of 5 alone gives 190. If both were set, the decrease would be taken from the
    // raised price.
    const double raised = price + price * increase * 0.01;
    return raised - raised * decrease * 0.01;
}

// Returns the number of rows set, 0 when the scope matches nothing, and no value only when the
// final update fails. The recordset's position is moved, so the caller has to restore its own.
std::optional<int> ApplyPriceAdjustment(dbaccess::DatabaseConnection& connection, int recordset,
                                        const PriceAdjustment& adjustment) {
    std::string scope_column;  // none for every item
    std::optional<long long> scope_number;
    if (adjustment.scope == PriceScope::kDepartment) {
        scope_column = inventory::kIdentityDeptNo;
        scope_number = NumberByName(connection, department::kTable, department::kIdentityDeptNo,
                                    department::kDeptDescription, adjustment.chosen_name, true);
    } else if (adjustment.scope == PriceScope::kCategory) {
        scope_column = inventory::kIdentityCategoryNo;
        scope_number = NumberByName(connection, categories::kTable, categories::kIdentityCategoryNo,
                                    categories::kCategoryName, adjustment.chosen_name, false);
    } else if (adjustment.scope != PriceScope::kAllItems) {
        return 0;
    }
    // An unknown name ends here before any row is touched; the comparison in the loop dereferences
    // the number and depends on this.
    if (!scope_column.empty() && !scope_number) {
        return 0;
    }
    const std::string price_column(inventory::kUnitPrice);
    int changed = 0;
    // The scope is tested row by row instead of by a filter, which leaves the caller's recordset
    // and its selection of rows as they are.
    for (bool row = connection.RecordsetMoveFirst(recordset); row;
         row = connection.RecordsetMoveNext(recordset)) {
        std::string value;
        if (!scope_column.empty()) {
            connection.RecordsetGetFieldValue(recordset, scope_column, value);
            if (model::TextToInteger(value) != *scope_number) continue;
        }
        // Clears the department or category number left from the scope test, so it can't be taken
        // for a price if the next read leaves `value` untouched.
        value.clear();
        connection.RecordsetGetFieldValue(recordset, price_column, value);
        const double price = AdjustedPrice(model::TextToNumber(value), adjustment);
        if (connection.RecordsetSetFieldValue(recordset, price_column, model::StoredMoney(price))) {
            ++changed;
        }
    }
    // The new prices are set in the recordset first and sent together here, so the count is
    // reported only once the update has succeeded.
    if (!connection.RecordsetUpdate(recordset)) {
        return std::nullopt;
    }
    return changed;
}

}  // namespace varnly::backoffice
