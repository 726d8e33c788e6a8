#include "backoffice/TaxGroups.h"

#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

std::string TaxPercentText(double total) { return model::StoredMoney(total); }

double TaxItemTotal(dbaccess::DatabaseConnection& connection, const std::string& group) {
    model::ScopedRecordset items(connection);
    double total = 0;
    if (!items.Filter("identitysalestaxno", "=", group) || !items.Open("taxitem")) {
        return total;
    }
    for (bool row = items.MoveFirst(); row; row = items.MoveNext()) {
        total += model::TextToNumber(items.Get("percent"));
    }
    return total;
}

bool DeleteTaxItems(dbaccess::DatabaseConnection& connection, const std::string& group) {
    model::ScopedRecordset items(connection);
    if (!items.Filter("identitysalestaxno", "=", group) || !items.Open("taxitem")) {
        return false;
    }
    if (!items.MoveFirst()) {
        return true;
    }
    return connection.RecordsetDeleteAll(items.Id()) && items.Update();
}

}  // namespace varnly::backoffice
