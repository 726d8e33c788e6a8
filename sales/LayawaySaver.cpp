/*
 * Stores a layaway's rows and books the change in its delivered units against stock. A new layaway
 * gets an issued number and a header, item and payment rows; a stored one has its item and payment
 * rows rewritten and its header left alone. Both paths run their writes inside a commit group and,
 * when a write step fails, put the earlier rows back themselves. Stock moves last, so a failed row
 * write has no stock change to undo. The caller's layaway changes only by receiving its number
 * after a successful first save.
 */
#include "sales/LayawaySaver.h"

#include "model/InventoryTable.h"
#include "model/LayawayHeaderTable.h"
#include "model/LayawayPaymentsTable.h"
#include "model/LayawayTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedCommitGroup.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "sales/LockRetries.h"

namespace varnly::sales {

namespace items = model::layaway;
namespace header = model::layaway_header;
namespace payments = model::layaway_payments;

namespace {

// A filter value no stored row carries, so that a set opened with it starts
// empty and only receives the rows added to it.
constexpr const char* kNewLayaway = "NEWLAYAWAY";

std::string S(std::string_view text) { return std::string(text); }

// The value of `column` in `row`; empty when it has none.
std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& row,
                    std::string_view column) {
    for (const auto& [name, value] : row) {
        if (name == column) return value;
    }
    return {};
}

// The columns a save writes, which a later save reads back to restore them.
constexpr std::string_view kItemColumns[] = {
    items::kIdentityCustomerNo, items::kIdentityLayawayNo,   items::kIdentityItemNo,
    items::kDescription,        items::kQuantity,            items::kDeliveredQuantity,
    items::kSDate,              items::kUnitPrice,           items::kTaxRate,
    items::kEnteredByEmployeeNo, items::kDelivered,          items::kDeliveredByEmployeeNo,
};
constexpr std::string_view kPaymentColumns[] = {
    payments::kIdentityCustomerNo, payments::kIdentityLayawayNo, payments::kIdentityEmployeeNo,
    payments::kPaymentType,        payments::kPaymentAmount,     payments::kSDate,
    payments::kActive,
};

bool ItemExists(dbaccess::DatabaseConnection& connection, const std::string& item_number) {
    model::ScopedRecordset item(connection);
    return item.Filter(model::inventory::kIdentityItemNo, "=", item_number) &&
           item.Open(model::inventory::kTable) && item.MoveFirst();
}

}  // namespace

LayawaySaver::LayawaySaver(dbaccess::DatabaseConnection& connection, std::string employee_number,
                           std::string today)
    : connection_(connection),
      employee_number_(std::move(employee_number)),
      today_(std::move(today)) {}

LayawaySaver::~LayawaySaver() = default;

LayawaySaver::Result LayawaySaver::Save(Layaway& layaway) {
    if (layaway.items.empty()) return Result::kNoItems;
    return layaway.IsNew() ? SaveNew(layaway) : SaveStored(layaway);
}

LayawaySaver::Result LayawaySaver::SaveNew(Layaway& layaway) {
    model::ScopedRecordset head(connection_);
    model::ScopedRecordset lines(connection_);
    // Both sets are opened before a number is issued, so a failure here writes nothing and uses up
    // no number.
    if (!head.Filter(header::kIdentityLayawayNo, "=", kNewLayaway) || !head.Open(header::kTable) ||
        !lines.Filter(items::kIdentityLayawayNo, "=", kNewLayaway) || !lines.Open(items::kTable)) {
        return Result::kFailed;
    }
    // Every write of the layaway, undoing ones included, is one commit.
    model::ScopedCommitGroup group(connection_);
    const std::optional<std::string> number = IssueLayawayNumber();
    if (!number) return Result::kFailed;

    // The header takes the names from the customer's record, not from the layaway; they stay empty
    // when no record is found.
    const auto customer = model::GetCustomer(connection_, layaway.customer_number);
    const Row header_row = {
        {S(header::kIdentityCustomerNo), layaway.customer_number},
        {S(header::kCustomerFname), customer ? customer->first_name : std::string()},
        {S(header::kCustomerLname), customer ? customer->last_name : std::string()},
        {S(header::kIdentityLayawayNo), *number},
        {S(header::kActive), "Y"},
    };
    // Removes by the new number from all three tables, in reverse order of writing, so the same
    // undo serves whichever step failed. It returns kFailed so that callers can return its result
    // directly.
    const auto remove_all = [&] {
        RemoveRows(payments::kTable, *number);
        RemoveRows(items::kTable, *number);
        RemoveRows(header::kTable, *number);
        return Result::kFailed;
    };
    if (!AddRows(head, {header_row}) || !CommitRows(head, Commit::kHeader)) return remove_all();
    if (!AddRows(lines, ItemRows(layaway, *number)) || !CommitRows(lines, Commit::kItems)) {
        return remove_all();
    }
    // The payments table is opened only when there is something to add, now under the issued
    // number instead of the placeholder.
    if (!layaway.payments.empty()) {
        model::ScopedRecordset paid(connection_);
        if (!paid.Filter(payments::kIdentityLayawayNo, "=", *number) ||
            !paid.Open(payments::kTable) || !AddRows(paid, PaymentRows(layaway, *number)) ||
            !CommitRows(paid, Commit::kPayments)) {
            return remove_all();
        }
    }
    Deliveries delivered;
    for (const LayawayItem& item : layaway.items) {
        // Summed per item because several lines can hold the same one: lines with 2 and 1
        // delivered units make a single stock change of 3.
        delivered[item.identityitemno] += model::TextToInteger(item.deliveredquantity);
    }
    // A new layaway has nothing booked yet, so the empty first map makes its delivered units leave
    // stock in full.
    if (!MoveStock({}, delivered)) return remove_all();
    if (!group.End()) return Result::kFailed;
    // Set only once the group has ended, so after a failure the layaway is unchanged and a retry
    // goes through SaveNew again.
    layaway.number = *number;
    return Result::kStored;
}

LayawaySaver::Result LayawaySaver::SaveStored(const Layaway& layaway) {
    const std::string& number = layaway.number;
    // Read before the first write, because these rows serve both as the state to restore and as
    // the earlier delivered quantities for the stock change.
    const auto stored_items = ReadRows(items::kTable, number, kItemColumns);
    const auto stored_payments = ReadRows(payments::kTable, number, kPaymentColumns);
    // A layaway without payments gives an empty list, which is fine; only a table that cannot be
    // opened gives no value.
    if (!stored_items || !stored_payments) return Result::kFailed;
    model::ScopedCommitGroup group(connection_);

    // Rewrites both tables even if only the first was touched; putting the payments' own values
    // back changes nothing. Without a Commit value, Rewrite updates the set directly instead of
    // going through CommitRows.
    const auto restore = [&] {
        Rewrite(items::kTable, number, *stored_items, std::nullopt);
        Rewrite(payments::kTable, number, *stored_payments, std::nullopt);
        return Result::kFailed;
    };
    if (!Rewrite(items::kTable, number, ItemRows(layaway, number), Commit::kItems)) {
        return restore();
    }
    if (!Rewrite(payments::kTable, number, PaymentRows(layaway, number), Commit::kPayments)) {
        return restore();
    }
    // Taken from the rows just read, not from the layaway as it was loaded, so the difference
    // matches what the table held before this save.
    Deliveries before;
    for (const Row& row : *stored_items) {
        before[ValueOf(row, items::kIdentityItemNo)] +=
            model::TextToInteger(ValueOf(row, items::kDeliveredQuantity));
    }
    Deliveries now;
    for (const LayawayItem& item : layaway.items) {
        now[item.identityitemno] += model::TextToInteger(item.deliveredquantity);
    }
    if (!MoveStock(before, now)) return restore();
    if (!group.End()) return Result::kFailed;
    return Result::kStored;
}

std::vector<LayawaySaver::Row> LayawaySaver::ItemRows(const Layaway& layaway,
                                                     const std::string& number) const {
    std::vector<Row> rows;
    for (const LayawayItem& item : layaway.items) {
        // Each save stamps all lines with today's date and the saving employee, including lines
        // that did not change. A column added here belongs in kItemColumns too, or a restore would
        // not bring back its old value.
        rows.push_back({
            {S(items::kIdentityCustomerNo), layaway.customer_number},
            {S(items::kIdentityLayawayNo), number},
            {S(items::kIdentityItemNo), item.identityitemno},
            {S(items::kDescription), item.description},
            {S(items::kQuantity), item.quantity},
            {S(items::kDeliveredQuantity), item.deliveredquantity},
            {S(items::kSDate), today_},
            {S(items::kUnitPrice), item.unitprice},
            {S(items::kTaxRate), item.taxrate},
            {S(items::kEnteredByEmployeeNo), employee_number_},
            {S(items::kDelivered), "N"},
            {S(items::kDeliveredByEmployeeNo), employee_number_},
        });
    }
    return rows;
}

std::vector<LayawaySaver::Row> LayawaySaver::PaymentRows(const Layaway& layaway,
                                                        const std::string& number) const {
    std::vector<Row> rows;
    for (const LayawayPayment& payment : layaway.payments) {
        // Unlike item lines, payments keep their own date and employee, and deleted ones are
        // written with their "N". New columns belong in kPaymentColumns as well.
        rows.push_back({
            {S(payments::kIdentityCustomerNo), layaway.customer_number},
            {S(payments::kIdentityLayawayNo), number},
            {S(payments::kIdentityEmployeeNo), payment.identityemployeeno},
            {S(payments::kPaymentType), payment.paymenttype},
            {S(payments::kPaymentAmount), payment.paymentamount},
            {S(payments::kSDate), payment.sdate},
            {S(payments::kActive), payment.active},
        });
    }
    return rows;
}

// Stops at the first failure and leaves the rows added so far to the caller's undo.
bool LayawaySaver::AddRows(model::ScopedRecordset& set, const std::vector<Row>& rows) {
    // Each row with its fields in one call (one request to a server).
    for (const Row& row : rows) {
        if (!set.Created() || !set.Connection().RecordsetAddRowWithFields(set.Id(), row)) {
            return false;
        }
    }
    return true;
}

// Makes the layaway's rows in the table equal to the given ones by position. With 3 stored and 2
// given, the last is deleted and two are overwritten; with 1 stored and 3 given, one is
// overwritten and two are added. The item table's column name filters every table passed in, so
// they have to name their layaway number alike.
bool LayawaySaver::Rewrite(std::string_view table, const std::string& number,
                           const std::vector<Row>& rows, std::optional<Commit> which) {
    model::ScopedRecordset set(connection_);
    if (!set.Filter(items::kIdentityLayawayNo, "=", number) || !set.Open(table)) return false;
    size_t stored = 0;
    for (bool more = set.MoveFirst(); more; more = set.MoveNext()) ++stored;
    for (; stored > rows.size(); --stored) {
        int direction = 0;
        // Going to the last row before each delete takes the surplus from the end, so the
        // remaining rows keep their order and still line up with rows.
        if (!connection_.RecordsetMoveLast(set.Id()) ||
            !connection_.RecordsetDeleteCurrentRow(set.Id(), direction)) {
            return false;
        }
    }
    size_t index = 0;
    for (bool more = stored > 0 && set.MoveFirst(); more && index < rows.size();
         more = set.MoveNext(), ++index) {
        if (!connection_.RecordsetSetFields(set.Id(), rows[index])) return false;
    }
    // After the deletes stored is at most rows.size(), so a smaller index means that the walk
    // ended early. Going on would add rows[index] while the row it should have overwritten is
    // still there.
    if (index != stored) return false;
    const std::vector<Row> missing(rows.begin() + static_cast<long>(index), rows.end());
    if (!AddRows(set, missing)) return false;
    return which ? CommitRows(set, *which) : set.Update();
}

std::optional<std::vector<LayawaySaver::Row>> LayawaySaver::ReadRows(
    std::string_view table, const std::string& number,
    std::span<const std::string_view> columns) {
    // No value means that the table could not be opened, while an empty list means that it has no
    // rows for the number.
    model::ScopedRecordset set(connection_);
    if (!set.Filter(items::kIdentityLayawayNo, "=", number) || !set.Open(table)) {
        return std::nullopt;
    }
    std::vector<Row> rows;
    for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
        Row& row = rows.emplace_back();
        // Pairing each value with its column name gives rows that Rewrite can write back as they
        // are.
        for (const std::string_view column : columns) row.emplace_back(S(column), set.Get(column));
    }
    return rows;
}

bool LayawaySaver::RemoveRows(std::string_view table, const std::string& number) {
    return model::DeleteRowsWhere(connection_, table, items::kIdentityLayawayNo, number);
}

// Applies the difference between two sets of delivered quantities to stock, all or nothing as far
// as the undo below succeeds. Items without an inventory row are passed over and do not fail the
// save.
bool LayawaySaver::MoveStock(const Deliveries& before, const Deliveries& now) {
    Deliveries change = now;
    // With 2 delivered before and 5 now, the change is 3. An item missing from now starts at 0
    // through operator[], so 2 before gives -2 and those units go back to stock.
    for (const auto& [item, delivered] : before) change[item] -= delivered;
    std::vector<std::pair<std::string, long long>> moved;
    for (const auto& [item, delivered] : change) {
        if (delivered == 0 || !ItemExists(connection_, item)) continue;
        // Delivered units leave stock, hence the minus: a change of 3 adjusts stock by -3.
        if (!AdjustStock(item, -delivered)) {
            // moved holds the adjustments as applied, so an earlier -3 is undone with +3. The item
            // that just failed is not in the list.
            for (const auto& [done, delta] : moved) AdjustStock(done, -delta);
            return false;
        }
        moved.emplace_back(item, -delivered);
    }
    return true;
}

std::optional<std::string> LayawaySaver::IssueLayawayNumber() {
    return IssueNumberWithRetries(connection_, "IDENTITYLAYAWAYNO");
}

bool LayawaySaver::CommitRows(model::ScopedRecordset& rows, Commit) { return rows.Update(); }

bool LayawaySaver::AdjustStock(const std::string& item_number, long long delta) {
    return AdjustStockWithRetries(connection_, item_number, delta);
}

}  // namespace varnly::sales
