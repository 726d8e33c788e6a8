/*
 * Turns a return held in memory into database rows and stock movements. Save first checks the
 * lines against their receipts, then issues a number, adds and commits the rows, moves the stock
 * and ends the commit group; the invoice object is changed only after all of that has succeeded.
 * Each failing step undoes the committed steps before it and leaves its reason in failure_, which
 * the next Save clears. The number ties the header row to its line rows and is also the key by
 * which they are removed.
 */
#include "sales/ReturnSaver.h"

#include <map>

#include "model/RecordOperations.h"
#include "model/ReturnsHeaderTable.h"
#include "model/ReturnsTable.h"
#include "model/ScopedCommitGroup.h"
#include "model/ScopedRecordset.h"
#include "sales/LockRetries.h"
#include "sales/ReturnReceipt.h"

namespace varnly::sales {

namespace rows = model::returns;
namespace header = model::returns_header;

namespace {

// A filter value no stored row carries, so that a set opened with it starts
// empty and only receives the rows added to it.
constexpr const char* kNewOrder = "NEWORDER";
// Slack for sums of decimal quantities, so that returning exactly what is left is not refused over
// a rounding residue.
constexpr double kTolerance = 1e-6;

std::string S(std::string_view name) { return std::string(name); }

}  // namespace

ReturnSaver::ReturnSaver(dbaccess::DatabaseConnection& connection, std::string employee_number,
                         std::string today)
    : connection_(connection),
      employee_number_(std::move(employee_number)),
      today_(std::move(today)) {}

ReturnSaver::~ReturnSaver() = default;

// Returns kFailed so that a caller can record the reason and leave Save in one statement.
ReturnSaver::Result ReturnSaver::Fail(std::string text, std::string caption) {
    failure_ = Notice{std::move(text), std::move(caption)};
    return Result::kFailed;
}

std::string ReturnSaver::LastError(model::ScopedRecordset& set) {
    std::string text;
    connection_.RecordsetGetLastError(set.Id(), text);
    return text;
}

ReturnSaver::Result ReturnSaver::Save(ReturnInvoice& invoice) {
    failure_.reset();
    // Tested before the empty check, so an unchanged return without lines reports nothing to store
    // and gives no warning.
    if (!invoice.IsChanged())
        return Result::kNothingToStore;
    if (invoice.lines.empty()) {
        return Fail(
            "Invoice contains no items. Please add items before attempting to save "
            "again, or click New Invoice to start a new invoice",
            "Warning");
    }

    model::ScopedRecordset head(connection_);
    model::ScopedRecordset lines(connection_);
    if (!head.Created() || !lines.Created())
        return Fail("Error retrieving invoice", "Error");
    if (!head.Filter(header::kIdentityReturnNo, "=", kNewOrder) || !head.Open(header::kTable) ||
        !lines.Filter(rows::kIdentityReturnNo, "=", kNewOrder) || !lines.Open(rows::kTable)) {
        return Fail("Saving error", "Error");
    }

    // Points into invoice.lines, which must not be resized while these pointers are in use. Lines
    // with a negative quantity are left out here and so get no receipt check, no row and no stock
    // movement; a quantity of 0 still gets a row.
    std::vector<const ReturnLine*> stored;
    for (const ReturnLine& line : invoice.lines) {
        if (model::TextToNumber(line.quantity) >= 0)
            stored.push_back(&line);
    }
    // Done before the number is issued, so that a refused return uses up no number and has nothing
    // to undo.
    if (auto refused = CheckReceipts(stored)) {
        failure_ = std::move(refused);
        return Result::kFailed;
    }
    // Every write of the return, undoing ones included, is one commit: a
    // crash in the middle keeps none of it.
    model::ScopedCommitGroup group(connection_);
    const std::optional<std::string> number = IssueReturnNumber();
    if (!number)
        return Fail("Error generating a new Order#", "Database error");
    // The rows need the issued number, which is why they are added only now. They are stored by
    // CommitRows further down, so a failure here has no committed rows to remove.
    if (!AddLineRows(lines, stored, invoice, *number)) {
        return Fail(LastError(lines), "Database Error");
    }

    if (!AddHeaderRow(head, invoice, *number) || !CommitRows(head, Commit::kHeader)) {
        RemoveRows(header::kTable, *number);
        return Fail("Error creating return Order header", "Database error");
    }
    // The header is already committed at this point, so a failure has to remove both kinds of
    // rows. The error text is fetched before the deletes make further calls on the connection.
    if (!CommitRows(lines, Commit::kLines)) {
        const std::string reason = LastError(lines);
        RemoveRows(rows::kTable, *number);
        RemoveRows(header::kTable, *number);
        return Fail(reason, "Database Error");
    }

    // The rows are in: now the stock moves, all of it or none.
    std::vector<std::pair<std::string, long long>> moved;
    for (const ReturnLine* line : stored) {
        // Stock moves in whole units: a quantity of 2.5 raises it by 2, and 0.5 gives 0 and is
        // skipped although its row is stored.
        const long long delta = model::TextToInteger(line->quantity);
        if (delta == 0)
            continue;
        if (!AdjustStock(line->identityitemno, delta)) {
            // Only items whose stock did move are in the list, so the one that failed is not
            // reversed. If two items went up by 2 and 1 and the third fails, the first two get -2
            // and -1.
            for (const auto& [item, done] : moved)
                AdjustStock(item, -done);
            RemoveRows(rows::kTable, *number);
            RemoveRows(header::kTable, *number);
            return Fail("The stock of item " + line->identityitemno +
                            " could not be updated, so the return was not saved. Please try "
                            "again.",
                        "Database Error");
        }
        moved.emplace_back(line->identityitemno, delta);
    }
    if (!group.End()) {
        std::string reason;
        connection_.GetLastErrorText(reason);
        return Fail(reason, "Database Error");
    }

    // Reached only once the commit group has ended well. Changing the invoice any earlier would
    // leave a failed return looking stored and read-only, with no way to try again.
    invoice.return_number = *number;
    invoice.return_date = today_;
    invoice.employee_number = employee_number_;
    invoice.note.clear();
    invoice.read_only = true;
    invoice.modified = false;
    return Result::kStored;
}

std::optional<Notice> ReturnSaver::CheckReceipts(const std::vector<const ReturnLine*>& lines) {
    // Lines are grouped by invoice and item number, because several lines may draw on the same
    // receipt. Two lines of 2 units against 3 remaining would each pass alone, but together they
    // ask for 4 and are refused.
    std::map<std::pair<long long, long long>, std::pair<const ReturnLine*, double>> asked;
    for (const ReturnLine* line : lines) {
        if (line->identityinvoiceno.empty())
            continue;
        auto& entry = asked[{model::TextToInteger(line->identityinvoiceno),
                             model::TextToInteger(line->identityitemno)}];
        // A new map entry starts with a null pointer and a sum of 0. The first line of a group
        // then supplies the texts for the lookup and the message.
        if (!entry.first)
            entry.first = line;
        entry.second += model::TextToNumber(line->quantity);
    }
    for (const auto& [key, entry] : asked) {
        const ReturnLine& line = *entry.first;
        // Pending is 0 because entry.second already holds everything this return asks for; passing
        // those lines as pending too would count them twice.
        const double remaining =
            RemainingReturnable(connection_, line.identityinvoiceno, line.identityitemno, 0);
        if (entry.second > remaining + kTolerance) {
            return Notice{
                line.itemdescription + ": " + RemainingMessage(remaining, line.identityinvoiceno),
                "Warning"};
        }
    }
    return std::nullopt;
}

bool ReturnSaver::AddLineRows(model::ScopedRecordset& set,
                              const std::vector<const ReturnLine*>& lines,
                              const ReturnInvoice& invoice, const std::string& number) {
    // Each row with its fields in one call (one request to a server); empty
    // values are left blank.
    for (const ReturnLine* line : lines) {
        // The table points at the strings instead of copying them. They belong to the line, the
        // invoice, this object or the caller, and all outlive the loop pass.
        const std::pair<std::string_view, const std::string*> values[] = {
            {rows::kIdentityInvoiceNo, &line->identityinvoiceno},
            {rows::kIdentityItemNo, &line->identityitemno},
            {rows::kIdentityEmployeeNo, &employee_number_},
            {rows::kReturnedQuantity, &line->quantity},
            {rows::kUnitPrice, &line->unitprice},
            {rows::kTaxRate, &line->taxrate},
            {rows::kDiscountAmount, &line->discountamount},
            {rows::kIdentityReturnNo, &number},
            {rows::kSDate, &today_},
            {rows::kIdentityCustomerNo, &invoice.customer_number},
        };
        dbaccess::FieldValues fields;
        for (const auto& [column, value] : values) {
            if (!value->empty())
                fields.emplace_back(column, *value);
        }
        if (!set.Created() || !connection_.RecordsetAddRowWithFields(set.Id(), fields))
            return false;
    }
    return true;
}

bool ReturnSaver::AddHeaderRow(model::ScopedRecordset& head, const ReturnInvoice& invoice,
                               const std::string& number) {
    // A customer that is not found is stored under the name "Walk-in Customer", so the header row
    // carries a name either way.
    const auto customer = model::GetCustomer(connection_, invoice.customer_number);
    const std::string first = customer ? customer->first_name : "Walk-in";
    const std::string last = customer ? customer->last_name : "Customer";
    return head.Created() &&
           connection_.RecordsetAddRowWithFields(head.Id(), {{S(header::kIdentityReturnNo), number},
                                                             {S(header::kCustomerFName), first},
                                                             {S(header::kCustomerLName), last},
                                                             {S(header::kActive), "Y"}});
}

bool ReturnSaver::RemoveRows(std::string_view table, const std::string& number) {
    // The same column name serves both tables, so the header table and the line table must both
    // call their return number column this.
    return model::DeleteRowsWhere(connection_, table, rows::kIdentityReturnNo, number);
}

std::optional<std::string> ReturnSaver::IssueReturnNumber() {
    return IssueNumberWithRetries(connection_, "IDENTITYRETURNNO");
}

// The second argument is ignored here; it tells an override which of the two commits is being
// made.
bool ReturnSaver::CommitRows(model::ScopedRecordset& set, Commit) {
    return set.Update();
}

// A positive delta raises the stock; Save passes a negative one to put a movement back.
bool ReturnSaver::AdjustStock(const std::string& item_number, long long delta) {
    return AdjustStockWithRetries(connection_, item_number, delta);
}

}  // namespace varnly::sales
