#include "backoffice/InventoryRebuild.h"

#include <utility>
#include <vector>

#include "model/RecordOperations.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"

namespace varnly::backoffice {

namespace {

double Sum(dbaccess::DatabaseConnection& connection, const char* table, const char* column,
           const std::string& item_number) {
    model::ScopedRecordset rows(connection);
    double sum = 0;
    if (!rows.Filter("identityitemno", "=", item_number) || !rows.Open(table)) {
        return sum;
    }
    for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
        sum += model::TextToNumber(rows.Get(column));
    }
    return sum;
}

struct ItemStock {
    std::string number;
    long long initial = 0;
    double current = 0;
};

}  // namespace

StockHistory ReadStockHistory(dbaccess::DatabaseConnection& connection,
                              const std::string& item_number, bool group_item) {
    StockHistory history;
    history.received = group_item
                           ? Sum(connection, "purchases", "quantity", item_number)
                           : Sum(connection, "purchase_order", "receivedquantity", item_number);
    history.sold = Sum(connection, "invoice_detail", "orderquantity", item_number);
    history.returned = Sum(connection, "returns", "returnedquantity", item_number);
    history.delivered = Sum(connection, "layaway", "deliveredquantity", item_number);
    return history;
}

int RebuildInventory(dbaccess::DatabaseConnection& connection) {
    // The items are read first, so that the walk's recordset is closed before
    // AdjustInventory opens and locks the same rows.
    std::vector<ItemStock> plain;
    std::vector<ItemStock> groups;
    {
        model::ScopedRecordset items(connection);
        if (!items.Open("inventory")) {
            return -1;
        }
        for (bool row = items.MoveFirst(); row; row = items.MoveNext()) {
            ItemStock stock{items.Get("identityitemno"),
                            model::TextToInteger(items.Get("initialinventory")),
                            model::TextToNumber(items.Get("currentinventory"))};
            (model::IsYes(items.Get("groupitem")) ? groups : plain).push_back(std::move(stock));
        }
    }
    int failed = 0;
    const auto rebuild = [&](const ItemStock& item, bool group_item) {
        const StockHistory history = ReadStockHistory(connection, item.number, group_item);
        const double computed = (group_item ? 0.0 : static_cast<double>(item.initial)) +
                                history.received - history.sold + history.returned -
                                history.delivered;
        const long long delta =
            model::TextToInteger(model::NumberToText(computed - item.current, 0));
        if (delta != 0 && !model::AdjustInventory(connection, item.number, delta)) {
            ++failed;
        }
    };
    for (const ItemStock& item : plain) rebuild(item, false);
    for (const ItemStock& item : groups) rebuild(item, true);
    return failed;
}

}  // namespace varnly::backoffice
