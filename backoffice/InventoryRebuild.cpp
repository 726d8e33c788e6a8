#include "backoffice/InventoryRebuild.h"

#include <map>
#include <utility>
#include <vector>

#include "model/InventoryGroupsTable.h"
#include "model/InventoryTable.h"
#include "model/InvoiceDetailTable.h"
#include "model/LayawayTable.h"
#include "model/PurchaseOrderTable.h"
#include "model/PurchasesTable.h"
#include "model/RecordOperations.h"
#include "model/ReturnsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"

namespace varnly::backoffice {

namespace {

namespace inventory = model::inventory;

// Every table summed here names its item column alike.
constexpr std::string_view kItemColumn = inventory::kIdentityItemNo;
static_assert(kItemColumn == model::purchases::kIdentityItemNo &&
              kItemColumn == model::purchase_order::kIdentityItemNo &&
              kItemColumn == model::invoice_detail::kIdentityItemNo &&
              kItemColumn == model::returns::kIdentityItemNo &&
              kItemColumn == model::layaway::kIdentityItemNo);

double Sum(dbaccess::DatabaseConnection& connection, std::string_view table,
           std::string_view column, const std::string& item_number) {
    model::ScopedRecordset rows(connection);
    double sum = 0;
    if (!rows.Filter(kItemColumn, "=", item_number) || !rows.Open(table)) {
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
    namespace purchases = model::purchases;
    namespace purchase_order = model::purchase_order;
    history.received = group_item
                           ? Sum(connection, purchases::kTable, purchases::kQuantity, item_number)
                           : Sum(connection, purchase_order::kTable,
                                 purchase_order::kReceivedQuantity, item_number);
    history.sold = Sum(connection, model::invoice_detail::kTable,
                       model::invoice_detail::kOrderQuantity, item_number);
    history.returned =
        Sum(connection, model::returns::kTable, model::returns::kReturnedQuantity, item_number);
    history.delivered =
        Sum(connection, model::layaway::kTable, model::layaway::kDeliveredQuantity, item_number);
    return history;
}

namespace {

// What each group item's history moved its components by: component number
// -> quantity x (purchases - sold + returned - delivered of the group).
std::map<std::string, double> ComponentMoves(dbaccess::DatabaseConnection& connection,
                                             const std::vector<std::string>& groups) {
    std::map<std::string, double> moves;
    for (const std::string& group : groups) {
        const StockHistory history = ReadStockHistory(connection, group, true);
        const double net = history.received - history.sold + history.returned - history.delivered;
        if (net == 0) continue;
        model::ScopedRecordset parts(connection);
        if (!parts.Filter(model::inventory_groups::kIdentityGroupNo, "=", group) ||
            !parts.Open(model::inventory_groups::kTable)) {
            continue;
        }
        for (bool row = parts.MoveFirst(); row; row = parts.MoveNext()) {
            moves[parts.Get(model::inventory_groups::kIdentityItemNo)] +=
                model::TextToNumber(parts.Get(model::inventory_groups::kQuantity)) * net;
        }
    }
    return moves;
}

}  // namespace

int RebuildInventory(dbaccess::DatabaseConnection& connection) {
    // The items are read first, so that the walk's recordset is closed before
    // AdjustInventory opens and locks the same rows.
    std::vector<ItemStock> plain;
    std::vector<std::string> groups;
    {
        model::ScopedRecordset items(connection);
        if (!items.Open(inventory::kTable)) {
            return -1;
        }
        for (bool row = items.MoveFirst(); row; row = items.MoveNext()) {
            ItemStock stock{items.Get(inventory::kIdentityItemNo),
                            model::TextToInteger(items.Get(inventory::kInitialInventory)),
                            model::TextToNumber(items.Get(inventory::kCurrentInventory))};
            if (model::IsYes(items.Get(inventory::kGroupItem))) {
                groups.push_back(std::move(stock.number));
            } else {
                plain.push_back(std::move(stock));
            }
        }
    }
    // A group item's sales, returns, purchases and deliveries moved its
    // components' stock and never its own, so they are counted in the
    // components' computed stock and the group's own figure is left as it is.
    // Comparing them with the group's own stock instead would move the
    // components again on every run.
    const std::map<std::string, double> moved_by_groups = ComponentMoves(connection, groups);
    int failed = 0;
    for (const ItemStock& item : plain) {
        const StockHistory history = ReadStockHistory(connection, item.number, false);
        const auto by_groups = moved_by_groups.find(item.number);
        const double computed = static_cast<double>(item.initial) + history.received -
                                history.sold + history.returned - history.delivered +
                                (by_groups == moved_by_groups.end() ? 0.0 : by_groups->second);
        const long long delta =
            model::TextToInteger(model::NumberToText(computed - item.current, 0));
        if (delta != 0 && !model::AdjustInventory(connection, item.number, delta)) {
            ++failed;
        }
    }
    return failed;
}

}  // namespace varnly::backoffice
