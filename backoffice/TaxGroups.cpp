/*
 * Adds up the percentages of one tax group's items, writes such a total as stored text, and
 * removes the items of a group. Both the sum and the deletion find the items by the group's
 * identity number.
 */
#include "backoffice/TaxGroups.h"

#include "model/RecordOperations.h"
#include "model/ScopedRecordset.h"
#include "model/TaxItemTable.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace taxitem = model::taxitem;

std::string TaxPercentText(double total) { return model::StoredMoney(total); }

double TaxItemTotal(dbaccess::DatabaseConnection& connection, const std::string& group) {
    model::ScopedRecordset items(connection);
    double total = 0;
    // A filter or table that cannot be opened gives 0, the same as a group without items.
    if (!items.Filter(taxitem::kIdentitySalesTaxNo, "=", group) || !items.Open(taxitem::kTable)) {
        return total;
    }
    for (bool row = items.MoveFirst(); row; row = items.MoveNext()) {
        total += model::TextToNumber(items.Get(taxitem::kPercent));
    }
    return total;
}

bool DeleteTaxItems(dbaccess::DatabaseConnection& connection, const std::string& group) {
    return model::DeleteRowsWhere(connection, taxitem::kTable, taxitem::kIdentitySalesTaxNo, group);
}

}  // namespace varnly::backoffice
