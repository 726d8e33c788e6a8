/*
 * Loads, locks and saves purchase orders, and carries what was received into purchases, supplier
 * prices and stock. Attach holds two recordsets for the open order, its lines and its header, and
 * Save needs them and the lock to change an existing order. Saving spans several separate commits,
 * so each one that succeeds adds a step to an undo list, and a later failure runs that list
 * backwards. The text for the user is left in failure_, which Open and Save clear when they start.
 */
#include "backoffice/PurchaseOrderStore.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "model/IdentityKeys.h"
#include "model/InventoryTable.h"
#include "model/ItemSuppliersTable.h"
#include "model/PurchaseOrderHeaderTable.h"
#include "model/PurchaseOrderTable.h"
#include "model/PurchasesTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedRecordset.h"

namespace varnly::backoffice {

namespace header = model::purchase_order_header;
namespace lines = model::purchase_order;

namespace {

// A filter value no stored row carries, so that a set opened with it starts
// empty and only receives the rows added to it.
constexpr const char* kNewOrder = "NEWINV";

constexpr const char* kDatabaseError = "Database Error";

// The counter row and an item's row are locked only for the moment of one
// read-modify-write, and a lock held by another user is refused at once; a
// few more tries let two users saving at the same moment both succeed.
constexpr int kLockTries = 40;
// Forty tries with this pause wait about 200 ms in total before the caller is told that it failed.
constexpr auto kLockPause = std::chrono::milliseconds(5);

std::string S(std::string_view text) { return std::string(text); }

// Adds `amount` to the entry of `key`, keeping the keys in the order first met.
template <typename Key>
void AddTo(std::vector<std::pair<Key, long long>>& sums, const Key& key, long long amount) {
    // Amounts may be negative: adding 5 and then -3 under one key leaves 2. An entry that comes to
    // 0 stays in the list, so callers skip zeros themselves.
    for (auto& [known, sum] : sums) {
        if (known == key) {
            sum += amount;
            return;
        }
    }
    sums.emplace_back(key, amount);
}

}  // namespace

// The employee number goes into the lines written by Save and into a new order's header. Saving an
// existing order leaves the employee in its header as it was.
PurchaseOrderStore::PurchaseOrderStore(dbaccess::DatabaseConnection& connection,
                                       std::string employee_number)
    : connection_(connection), employee_number_(std::move(employee_number)) {}

// Gives up the held recordsets, and the lock with them, when the store goes away.
PurchaseOrderStore::~PurchaseOrderStore() { Close(); }

void PurchaseOrderStore::Close() {
    // An id of 0 means no recordset, so closing twice, or after a half-finished Attach, does
    // nothing further.
    if (lines_ > 0) connection_.RecordsetClose(lines_);
    if (header_ > 0) connection_.RecordsetClose(header_);
    lines_ = 0;
    header_ = 0;
    locked_ = false;
}

PurchaseOrderStore::SaveResult PurchaseOrderStore::Fail(std::string text, std::string caption) {
    // Returns kFailed so that a caller can report and leave in one statement. A later failure
    // replaces the message.
    failure_ = PurchaseOrderMessage{std::move(text), std::move(caption)};
    return SaveResult::kFailed;
}

PurchaseOrderStore::SaveResult PurchaseOrderStore::FailAndUndo(Undo& undo, std::string text) {
    // Steps run last to first, so each meets the data as it was just after its own write. The text
    // is passed by value and was read before this point, so closing recordsets during the undo
    // cannot lose it.
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) (*step)();
    // Clearing keeps the steps from running twice and releases what they hold, such as the
    // purchases recordset.
    undo.clear();
    return Fail(std::move(text), kDatabaseError);
}

std::string PurchaseOrderStore::LastError(int recordset) {
    std::string text;
    // The error belongs to one recordset, so it has to be read before that recordset is closed or
    // its id reset.
    connection_.RecordsetGetLastError(recordset, text);
    return text;
}

// ---- Opening -----------------------------------------------------------------

bool PurchaseOrderStore::Attach(const std::string& number, int& error) {
    // Any order held before is dropped first, even if the new one then cannot be opened.
    Close();
    int id = 0;
    if (!connection_.CreateRecordset(id)) {
        // The codes count down from 6 as the opening gets further, so the number Open shows tells
        // which step failed.
        error = 6;
        return false;
    }
    // Stored at once, so that Close can release it if a later step fails.
    lines_ = id;
    if (!connection_.RecordsetAddFilterColumn(lines_, S(lines::kIdentityOrderNo), "=", number, 0,
                                              0) ||
        !connection_.RecordsetOpen(lines_, S(lines::kTable))) {
        error = 5;
        Close();
        return false;
    }
    // An order without a single line row is treated as not found.
    if (!connection_.RecordsetMoveFirst(lines_)) {
        error = 4;
        Close();
        return false;
    }
    if (!connection_.CreateRecordset(id)) {
        error = 3;
        Close();
        return false;
    }
    header_ = id;
    if (!connection_.RecordsetAddFilterColumn(header_, S(header::kIdentityOrderNo), "=", number,
                                              0, 0) ||
        !connection_.RecordsetOpen(header_, S(header::kTable))) {
        error = 2;
        Close();
        return false;
    }
    if (!connection_.RecordsetMoveFirst(header_)) {
        error = 1;
        Close();
        return false;
    }
    // A refused lock is not an error here: the order stays attached and Open reports it as
    // read-only.
    locked_ = connection_.RecordsetLockAll(lines_) == 1;
    return true;
}

PurchaseOrderStore::OpenResult PurchaseOrderStore::Open(const std::string& number,
                                                        PurchaseOrder& order) {
    failure_.reset();
    int error = 0;
    if (!Attach(number, error)) {
        failure_ = PurchaseOrderMessage{
            error == 1 ? "Error retrieving order (1)"
                       : "Error retrieving invoice (" + std::to_string(error) + ")",
            "Error"};
        return OpenResult::kFailed;
    }
    // Filled separately and then moved over the caller's order, so a failed open leaves that order
    // untouched and no lines of an earlier one remain.
    PurchaseOrder loaded;
    const auto get = [this](int set, std::string_view column) {
        std::string value;
        connection_.RecordsetGetFieldValue(set, S(column), value);
        return value;
    };
    loaded.order_number = number;
    loaded.order_date = get(header_, header::kSDate);
    loaded.supplier_number = get(header_, header::kIdentitySupplierNo);
    loaded.ship_code = get(header_, header::kShipCode);
    loaded.ship_company = get(header_, header::kShipCompany);
    loaded.shipping_charge = get(header_, header::kShippingCharge);
    loaded.tracking_number = get(header_, header::kTrackingNo);
    for (bool row = connection_.RecordsetMoveFirst(lines_); row;
         row = connection_.RecordsetMoveNext(lines_)) {
        PurchaseOrderLine line;
        line.item_number = get(lines_, lines::kIdentityItemNo);
        line.order_quantity = get(lines_, lines::kOrderQuantity);
        line.received_quantity = get(lines_, lines::kReceivedQuantity);
        line.unit_price = get(lines_, lines::kUnitPrice);
        // The order rows are not the source of the description; it comes from the inventory. A
        // line whose item is gone is still loaded, without one.
        model::ScopedRecordset item(connection_);
        if (item.Filter(model::inventory::kIdentityItemNo, "=", line.item_number) &&
            item.Open(model::inventory::kTable) && item.MoveFirst()) {
            line.description = item.Get(model::inventory::kItemDescription);
        }
        loaded.lines.push_back(std::move(line));
    }
    order = std::move(loaded);
    // The order has been handed over in full by now, so read-only comes with both the data and a
    // warning.
    if (!locked_) {
        failure_ =
            PurchaseOrderMessage{"Cannot lock order, will be open in read-only mode.", "Warning"};
        return OpenResult::kReadOnly;
    }
    return OpenResult::kEditable;
}

std::vector<PurchaseOrderStore::StoredLine> PurchaseOrderStore::ReadStoredLines() {
    // Leaves the held set's cursor past the last row; SaveExisting moves to the first row again
    // before it writes.
    std::vector<StoredLine> stored;
    const auto get = [this](std::string_view column) {
        std::string value;
        connection_.RecordsetGetFieldValue(lines_, S(column), value);
        return value;
    };
    for (bool row = connection_.RecordsetMoveFirst(lines_); row;
         row = connection_.RecordsetMoveNext(lines_)) {
        stored.push_back(StoredLine{get(lines::kIdentityItemNo), get(lines::kOrderQuantity),
                                    get(lines::kReceivedQuantity), get(lines::kUnitPrice),
                                    get(lines::kReceivedInFull), get(lines::kIdentityEmployeeNo)});
    }
    return stored;
}

// ---- Saving ------------------------------------------------------------------

PurchaseOrderStore::SaveResult PurchaseOrderStore::Save(PurchaseOrder& order,
                                                        const std::string& today) {
    failure_.reset();
    // An empty order number is what marks an order as new. SaveNew fills it in on success, so the
    // next Save of the same object takes the other path.
    if (order.order_number.empty()) return SaveNew(order, today);
    if (!IsOpen()) {
        return Fail("Cannot save current invoice...Please click on New or Edit Invoice first!",
                    "Database error");
    }
    // A read-only order ends here without a message, before anything is written.
    if (!locked_) return SaveResult::kNothingToSave;
    return SaveExisting(order, today);
}

bool PurchaseOrderStore::WriteLine(int set, const PurchaseOrder& order, const std::string& number,
                                   const PurchaseOrderLine& line) {
    // Needs a name of its own because the table below holds pointers, which must stay valid until
    // the loop ends.
    const std::string in_full = ReceivedInFull(line);
    const std::pair<std::string_view, const std::string*> values[] = {
        {lines::kIdentityOrderNo, &number},
        {lines::kIdentitySupplierNo, &order.supplier_number},
        {lines::kSDate, &order.order_date},
        {lines::kIdentityEmployeeNo, &employee_number_},
        {lines::kIdentityItemNo, &line.item_number},
        {lines::kOrderQuantity, &line.order_quantity},
        {lines::kReceivedQuantity, &line.received_quantity},
        {lines::kUnitPrice, &line.unit_price},
        {lines::kReceivedInFull, &in_full},
    };
    // Writes into the current row of `set`, so the caller must have moved to a row or added one.
    // It stops at the first refused column; nothing reaches the table until Commit.
    for (const auto& [column, value] : values) {
        if (!connection_.RecordsetSetFieldValue(set, S(column), *value)) return false;
    }
    return true;
}

PurchaseOrderStore::SaveResult PurchaseOrderStore::SaveNew(PurchaseOrder& order,
                                                           const std::string& today) {
    // Checked first, so an order without lines neither closes the held order nor uses up a number.
    if (order.lines.empty()) return SaveResult::kNothingToSave;
    Close();
    model::ScopedRecordset rows(connection_);
    if (!rows.Created()) return Fail("Error saving new invoice (1)", "Database error");
    if (!rows.Filter(lines::kIdentityOrderNo, "=", kNewOrder) || !rows.Open(lines::kTable)) {
        return Fail("Error saving new invoice (2)", "Database error");
    }
    model::ScopedRecordset head(connection_);
    if (!head.Created()) return Fail("Error saving new invoice (3)", "Database error");
    if (!head.Filter(header::kIdentityOrderNo, "=", kNewOrder) || !head.Open(header::kTable)) {
        return Fail("Error saving new invoice (4)", "Database error");
    }
    // Issued only after both sets are open, so a failure to open them does not cost a number.
    const std::optional<std::string> number = IssueOrderNumber();
    if (!number) return Fail("Error generating a new Order#", "Database error");

    for (const PurchaseOrderLine& line : order.lines) {
        // A failure here needs no undo, because no row has been committed yet.
        if (!rows.AddRow() || !WriteLine(rows.Id(), order, *number, line)) {
            return Fail(LastError(rows.Id()), kDatabaseError);
        }
    }
    const std::string empty;
    const std::pair<std::string_view, const std::string*> values[] = {
        {header::kIdentityOrderNo, &*number},
        {header::kIdentitySupplierNo, &order.supplier_number},
        {header::kIdentityEmployeeNo, &employee_number_},
        {header::kSDate, &order.order_date},
        {header::kPaymentType, &empty},
        {header::kPaymentNo, &empty},
        {header::kPaymentName, &empty},
        {header::kPaymentExpDate, &empty},
        {header::kShipCode, &order.ship_code},
        {header::kShipCompany, &order.ship_company},
        {header::kShippingCharge, &order.shipping_charge},
        {header::kTrackingNo, &order.tracking_number},
    };
    bool ok = head.AddRow();
    for (const auto& [column, value] : values) {
        // After the first failure the remaining columns are skipped, so LastError still describes
        // the one that failed.
        if (ok) ok = head.Set(column, *value);
    }
    if (!ok) return Fail(LastError(head.Id()), kDatabaseError);

    // The header goes in first; a later failure takes it out again.
    Undo undo;
    if (!Commit(head.Id(), Step::kHeader)) return Fail(LastError(head.Id()), kDatabaseError);
    // The number is captured by value, since the step may run after other local values have
    // changed or gone.
    undo.emplace_back([this, n = *number] { RemoveRows(header::kTable, n); });
    if (!Commit(rows.Id(), Step::kLines)) return FailAndUndo(undo, LastError(rows.Id()));
    undo.emplace_back([this, n = *number] { RemoveRows(lines::kTable, n); });

    // With no stored lines to compare against, everything received on the order counts as new.
    // Receive has already undone the commits and set the message when it returns false.
    if (!Receive(order, *number, {}, today, undo)) return SaveResult::kFailed;
    // Set only once every write has succeeded, so after a failure the order still counts as new
    // and can be saved again.
    order.order_number = *number;
    int error = 0;
    // Takes hold of the saved order for further editing. The order is stored by now, so the
    // outcome of this does not change the result.
    Attach(order.order_number, error);
    return SaveResult::kSaved;
}

PurchaseOrderStore::SaveResult PurchaseOrderStore::SaveExisting(PurchaseOrder& order,
                                                                const std::string& today) {
    const std::string number = order.order_number;
    // Must be read before the rows are overwritten: these values are what receiving is compared
    // with and what an undo puts back.
    const std::vector<StoredLine> stored = ReadStoredLines();
    const auto get_header = [this](std::string_view column) {
        std::string value;
        connection_.RecordsetGetFieldValue(header_, S(column), value);
        return value;
    };
    // The header's values before the edit, copied so that they survive the closing of the held
    // set.
    const std::vector<std::pair<std::string_view, std::string>> stored_header = {
        {header::kShipCode, get_header(header::kShipCode)},
        {header::kShipCompany, get_header(header::kShipCompany)},
        {header::kShippingCharge, get_header(header::kShippingCharge)},
        {header::kTrackingNo, get_header(header::kTrackingNo)},
    };
    // Edits made to the held sets are dropped by opening them anew.
    const auto discard = [this, &number](std::string text) {
        int error = 0;
        // Attach resets the recordset ids, but the reason was passed in by value beforehand, so
        // the message is kept.
        Attach(number, error);
        return Fail(std::move(text), kDatabaseError);
    };

    // The lines go over the stored rows in order; rows beyond them are added,
    // stored rows beyond the last line deleted.
    bool row = connection_.RecordsetMoveFirst(lines_);
    // With 3 stored rows and 5 lines, three rows are overwritten and two added. Once `row` turns
    // false it stays false, and each further line gets a row of its own.
    for (const PurchaseOrderLine& line : order.lines) {
        if (!row && !connection_.RecordsetAddRow(lines_)) return discard(LastError(lines_));
        if (!WriteLine(lines_, order, number, line)) return discard(LastError(lines_));
        if (row) row = connection_.RecordsetMoveNext(lines_);
    }
    // With 3 stored rows and 1 line this runs twice. Deleting from the end leaves the rows just
    // overwritten alone.
    for (size_t surplus = stored.size(); surplus > order.lines.size(); --surplus) {
        int direction = 0;
        if (!connection_.RecordsetMoveLast(lines_) ||
            !connection_.RecordsetDeleteCurrentRow(lines_, direction)) {
            return discard(LastError(lines_));
        }
    }
    // Only these four header columns are rewritten, and they are the same four that stored_header
    // can restore.
    const std::pair<std::string_view, const std::string*> carried[] = {
        {header::kShipCode, &order.ship_code},
        {header::kShipCompany, &order.ship_company},
        {header::kShippingCharge, &order.shipping_charge},
        {header::kTrackingNo, &order.tracking_number},
    };
    for (const auto& [column, value] : carried) {
        if (!connection_.RecordsetSetFieldValue(header_, S(column), *value)) {
            return discard(LastError(header_));
        }
    }

    Undo undo;
    // The first commit of this save, so a failure only has to drop the pending edits.
    if (!Commit(lines_, Step::kLines)) return discard(LastError(lines_));
    undo.emplace_back([this, order, stored] { RestoreLines(order, stored); });
    if (!Commit(header_, Step::kHeader)) {
        // Read before the undo, because RestoreLines closes the held sets and header_ would then
        // be 0.
        const std::string reason = LastError(header_);
        FailAndUndo(undo, reason);
        return discard(reason);
    }
    undo.emplace_back([this, number, stored_header] {
        model::ScopedRecordset head(connection_);
        if (head.Filter(header::kIdentityOrderNo, "=", number) && head.Open(header::kTable) &&
            head.MoveFirst()) {
            for (const auto& [column, value] : stored_header) head.Set(column, value);
            head.Update();
        }
    });
    // Undoing re-opens the held sets; the failure text survives it.
    undo.insert(undo.begin(), [this, number] {
        int error = 0;
        Attach(number, error);
    });
    // The stored lines let Receive book only the difference from the last save.
    if (!Receive(order, number, stored, today, undo)) return SaveResult::kFailed;
    int error = 0;
    // Opens the sets anew, so that they show the saved rows and hold the lock for the next edit.
    Attach(number, error);
    return SaveResult::kSaved;
}

void PurchaseOrderStore::RestoreLines(const PurchaseOrder& order,
                                      const std::vector<StoredLine>& stored) {
    // The held set is closed first so that its locks do not stand in the way.
    Close();
    model::ScopedRecordset rows(connection_);
    if (!rows.Filter(lines::kIdentityOrderNo, "=", order.order_number) ||
        !rows.Open(lines::kTable)) {
        return;
    }
    // The rows are replaced as a whole instead of matched one by one, since the failed save may
    // have added or removed some. The deletion and the old rows go out together in the Update at
    // the end.
    connection_.RecordsetDeleteAll(rows.Id());
    for (const StoredLine& line : stored) {
        if (!rows.AddRow()) return;
        // The employee and the received-in-full mark come from the stored rows, not from this
        // store or a new calculation, so each line gets back the values it had.
        const std::pair<std::string_view, const std::string*> values[] = {
            {lines::kIdentityOrderNo, &order.order_number},
            {lines::kIdentitySupplierNo, &order.supplier_number},
            {lines::kSDate, &order.order_date},
            {lines::kIdentityEmployeeNo, &line.employee_number},
            {lines::kIdentityItemNo, &line.item_number},
            {lines::kOrderQuantity, &line.order_quantity},
            {lines::kReceivedQuantity, &line.received_quantity},
            {lines::kUnitPrice, &line.unit_price},
            {lines::kReceivedInFull, &line.received_in_full},
        };
        for (const auto& [column, value] : values) rows.Set(column, *value);
    }
    rows.Update();
}

void PurchaseOrderStore::RemoveRows(std::string_view table, const std::string& number) {
    model::ScopedRecordset rows(connection_);
    // The order number column named for the lines table is used for the header table as well, so
    // this serves only tables that share that column.
    if (!rows.Filter(lines::kIdentityOrderNo, "=", number) || !rows.Open(table)) return;
    int count = 0;
    connection_.RecordsetGetRowCount(rows.Id(), count);
    // With no rows found there is nothing to delete and no update is sent.
    if (count > 0 && connection_.RecordsetDeleteAll(rows.Id())) rows.Update();
}

// ---- Receiving ---------------------------------------------------------------

bool PurchaseOrderStore::Receive(const PurchaseOrder& order, const std::string& number,
                                 const std::vector<StoredLine>& stored, const std::string& today,
                                 Undo& undo) {
    // Stops at the first step that fails. Each step runs the undo list and sets the message itself
    // before returning false, so the callers only pass the failure on.
    return WritePurchases(order, number, stored, today, undo) && WritePrices(order, undo) &&
           MoveStock(order, stored, undo);
}

bool PurchaseOrderStore::WritePurchases(const PurchaseOrder& order, const std::string& number,
                                        const std::vector<StoredLine>& stored,
                                        const std::string& today, Undo& undo) {
    // What was received, by item and unit cost: now on the order less stored.
    using Key = std::pair<std::string, std::string>;
    // Going from 3 to 5 received at the same cost gives one change of 2. If the cost of 3 received
    // units changes from 2.00 to 2.50, the result is 3 at 2.50 and -3 at 2.00, which moves the
    // purchase to the new cost.
    std::vector<std::pair<Key, long long>> changes;
    for (const PurchaseOrderLine& line : order.lines) {
        AddTo(changes, Key{line.item_number, line.unit_price},
              model::TextToInteger(line.received_quantity));
    }
    for (const StoredLine& line : stored) {
        AddTo(changes, Key{line.item_number, line.unit_price},
              -model::TextToInteger(line.received_quantity));
    }
    // Shared because the undo step below needs this same recordset after the function has
    // returned.
    auto rows = std::make_shared<model::ScopedRecordset>(connection_);
    // Opened with a date that matches no row, so the set holds only what is added here.
    if (!rows->Filter(model::purchases::kSDate, "=", kNewOrder) ||
        !rows->Open(model::purchases::kTable)) {
        FailAndUndo(undo, LastError(rows->Id()));
        return false;
    }
    bool any = false;
    for (const auto& [key, quantity] : changes) {
        // Entries that cancel out leave no purchase row, so saving an order again unchanged books
        // nothing twice.
        if (quantity == 0) continue;
        const std::string text = std::to_string(quantity);
        if (!rows->AddRow() || !rows->Set(model::purchases::kSDate, today) ||
            !rows->Set(model::purchases::kIdentityItemNo, key.first) ||
            !rows->Set(model::purchases::kQuantity, text) ||
            !rows->Set(model::purchases::kUnitCost, key.second) ||
            !rows->Set(model::purchases::kIdentityOrderNo, number) ||
            !rows->Set(model::purchases::kIdentitySupplierNo, order.supplier_number)) {
            FailAndUndo(undo, LastError(rows->Id()));
            return false;
        }
        any = true;
    }
    // Nothing was added, so there is neither a commit nor an undo step.
    if (!any) return true;
    if (!Commit(rows->Id(), Step::kPurchases)) {
        FailAndUndo(undo, LastError(rows->Id()));
        return false;
    }
    undo.emplace_back([this, rows] {
        // The set started empty, so deleting all its rows takes out exactly the purchases of this
        // save.
        if (connection_.RecordsetDeleteAll(rows->Id())) rows->Update();
    });
    return true;
}

bool PurchaseOrderStore::WritePrices(const PurchaseOrder& order, Undo& undo) {
    namespace vendors = model::item_suppliers;
    // The price each received item was last bought at, in the order met.
    struct Price {
        std::string item;
        std::string price;
        bool stored = false;  // written into the item's existing row
    };
    std::vector<Price> prices;
    for (const PurchaseOrderLine& line : order.lines) {
        // Looks at the whole received quantity, not the change since the last save, so correcting
        // only the cost of goods already received also reaches the supplier's price.
        if (model::TextToInteger(line.received_quantity) <= 0) continue;
        auto known = std::find_if(prices.begin(), prices.end(),
                                  [&](const Price& p) { return p.item == line.item_number; });
        if (known != prices.end()) {
            // When an item is on several lines, the last one wins: 2.00 and then 2.50 stores 2.50.
            known->price = line.unit_price;
        } else {
            prices.push_back(Price{line.item_number, line.unit_price});
        }
    }
    if (prices.empty()) return true;

    model::ScopedRecordset rows(connection_);
    if (!rows.Filter(vendors::kIdentitySupplierNo, "=", order.supplier_number) ||
        !rows.Open(vendors::kTable)) {
        FailAndUndo(undo, LastError(rows.Id()));
        return false;
    }
    // The price each changed row had; nothing for a row added.
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
        const std::string item = rows.Get(vendors::kIdentityItemNo);
        auto price = std::find_if(prices.begin(), prices.end(),
                                  [&](const Price& p) { return p.item == item && !p.stored; });
        if (price == prices.end()) continue;
        // Marked even if the price turns out to be the same, so that the loop below does not add a
        // second row for the item.
        price->stored = true;  // the item's first row holds its price
        const std::string old = rows.Get(vendors::kPrice);
        // An unchanged price is neither written nor listed in `before`, so an undo leaves that row
        // alone.
        if (old == price->price) continue;
        if (!rows.Set(vendors::kPrice, price->price)) {
            FailAndUndo(undo, LastError(rows.Id()));
            return false;
        }
        before.emplace_back(item, old);
    }
    // What is left are received items the supplier had no row for yet; each gets a new one.
    for (const Price& price : prices) {
        if (price.stored) continue;
        if (!rows.AddRow() || !rows.Set(vendors::kIdentityItemNo, price.item) ||
            !rows.Set(vendors::kIdentitySupplierNo, order.supplier_number) ||
            !rows.Set(vendors::kPrice, price.price) || !rows.Set(vendors::kDiscontinued, "N")) {
            FailAndUndo(undo, LastError(rows.Id()));
            return false;
        }
        before.emplace_back(price.item, std::nullopt);
    }
    // All prices were already right, so there is nothing to commit or to undo.
    if (before.empty()) return true;
    if (!Commit(rows.Id(), Step::kPrices)) {
        FailAndUndo(undo, LastError(rows.Id()));
        return false;
    }
    // Works on a fresh recordset, as `rows` is gone by the time the step runs. Supplier and old
    // prices are therefore copied in.
    undo.emplace_back([this, before, supplier = order.supplier_number] {
        model::ScopedRecordset undo_rows(connection_);
        if (!undo_rows.Filter(vendors::kIdentitySupplierNo, "=", supplier) ||
            !undo_rows.Open(vendors::kTable)) {
            return;
        }
        std::vector<std::string> done;
        for (bool row = undo_rows.MoveFirst(); row; row = undo_rows.MoveNext()) {
            const std::string item = undo_rows.Get(vendors::kIdentityItemNo);
            // Only the first row of an item was changed, so further rows of the same item are left
            // as they are.
            if (std::find(done.begin(), done.end(), item) != done.end()) continue;
            for (const auto& [changed, old] : before) {
                if (changed != item) continue;
                int direction = 0;
                // An old price is put back; no old price means that the save added the row, so it
                // is deleted.
                if (old) {
                    undo_rows.Set(vendors::kPrice, *old);
                } else {
                    connection_.RecordsetDeleteCurrentRow(undo_rows.Id(), direction);
                }
                done.push_back(item);
            }
        }
        undo_rows.Update();
    });
    return true;
}

bool PurchaseOrderStore::MoveStock(const PurchaseOrder& order,
                                   const std::vector<StoredLine>& stored, Undo& undo) {
    // Summed by item alone, because stock does not depend on cost. Lines with 3 and 2 received
    // against 4 stored raise the stock by 1, and a line removed from the order takes its received
    // quantity out again.
    std::vector<std::pair<std::string, long long>> deltas;
    for (const PurchaseOrderLine& line : order.lines) {
        AddTo(deltas, line.item_number, model::TextToInteger(line.received_quantity));
    }
    for (const StoredLine& line : stored) {
        AddTo(deltas, line.item_number, -model::TextToInteger(line.received_quantity));
    }
    for (const auto& [item, delta] : deltas) {
        if (delta == 0) continue;
        // The adjustment can fail because the row stays locked or because the item is missing. The
        // lookup tells them apart: only an item shown to be absent is skipped, while a lookup that
        // fails itself counts as a failure.
        if (!AdjustStock(item, delta)) {
            model::ScopedRecordset exists(connection_);
            if (exists.Filter(model::inventory::kIdentityItemNo, "=", item) &&
                exists.Open(model::inventory::kTable) && !exists.MoveFirst()) {
                continue;  // an item no longer in the catalogue has no stock to move
            }
            FailAndUndo(undo, "The stock of item " + item +
                                  " could not be updated, so the order was not saved. Please "
                                  "try again.");
            return false;
        }
        // Added item by item, so if the third adjustment fails, the first two are reversed along
        // with the earlier commits.
        undo.emplace_back([this, item, delta] { AdjustStock(item, -delta); });
    }
    return true;
}

// ---- The writes tests can make fail --------------------------------------------

std::optional<std::string> PurchaseOrderStore::IssueOrderNumber() {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        // An attempt that brings no number is repeated after the pause; the caller gets nullopt
        // only when all tries are used up.
        if (auto number = model::NextIdentityNumber(connection_, "IDENTITYORDERNO")) {
            return number;
        }
        std::this_thread::sleep_for(kLockPause);
    }
    return std::nullopt;
}

bool PurchaseOrderStore::Commit(int recordset, Step) {
    // Only a return of 1 counts as success. The step plays no part in the write itself.
    return connection_.RecordsetUpdate(recordset) == 1;
}

bool PurchaseOrderStore::AdjustStock(const std::string& item_number, long long delta) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        // Stops at the first success, so the amount is applied once. The undo in MoveStock calls
        // this with the sign reversed and gets the same retries.
        if (model::AdjustInventory(connection_, item_number, delta)) return true;
        std::this_thread::sleep_for(kLockPause);
    }
    return false;
}

}  // namespace varnly::backoffice
