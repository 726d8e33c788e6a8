#include "sales/SaleSaver.h"

#include <map>

#include "model/InventoryTable.h"
#include "model/InvoiceDetailTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedCommitGroup.h"
#include "model/TaxGroupTable.h"
#include "model/TextNumbers.h"
#include "sales/LockRetries.h"
#include "sales/SaleTotals.h"

namespace varnly::sales {

namespace detail = model::invoice_detail;
namespace header = model::invoice_header;

namespace {

// A filter value no stored row carries, so that a set opened with it starts
// empty and only receives the rows added to it.
constexpr const char* kNewOrder = "NEWORDER";

std::string S(std::string_view name) { return std::string(name); }

// Reads `columns` of the row of `table` where `column` equals each key of
// `rows`, all in one step list, into the key's value; a row that is not
// there, or that could not be read, stays nothing.
void LookUpAll(dbaccess::DatabaseConnection& connection, const std::string& table,
               const std::string& column, const std::vector<std::string>& columns,
               std::map<std::string, std::optional<std::vector<std::string>>>& rows) {
    dbaccess::StepList steps;
    for (const auto& [key, read] : rows) steps.LookUp(table, column, key, columns);
    dbaccess::StepOutcome outcome;
    connection.RunSteps(steps, outcome);
    size_t step = 0;
    for (auto& [key, read] : rows) {
        if (step >= outcome.done) break;
        const std::vector<std::string>& results = outcome.results[step++];
        if (results.size() == columns.size() + 1 && results.front() == "1") {
            read.emplace(results.begin() + 1, results.end());
        }
    }
}

}  // namespace

SaleMessage ChangeMessage(const std::string& balance, const std::string& amount) {
    const double change = model::TextToNumber(amount) - model::TextToNumber(balance);
    return {"Original Balance: " + balance + "\nPayment Amount: " + amount +
                "\nChange Amount: " + model::StoredMoney(change) + "\n\nThank You!",
            "Payment Information..."};
}

SaleSaver::SaleSaver(dbaccess::DatabaseConnection& connection, std::string employee_number)
    : connection_(connection), employee_number_(std::move(employee_number)) {}

SaleSaver::~SaleSaver() = default;

// Where the parts of the save stand in its step list: each part is the
// steps from its first index up to the next part's.
struct SaleSaver::Plan {
    size_t details_open = 0;
    size_t header_open = 0;
    size_t header_commit = 0;
    size_t lines_commit = 0;
    size_t stock = 0;
    // Each stock change in the list and the index after its steps.
    struct Change {
        std::string item;
        long long delta = 0;
        size_t end = 0;
    };
    std::vector<Change> changes;
};

SaleSaver::Result SaleSaver::Fail(std::string text, std::string caption) {
    failure_ = SaleMessage{std::move(text), std::move(caption)};
    return Result::kFailed;
}

SaleSaver::Result SaleSaver::Save(Sale& sale, const AskPayment& ask_payment) {
    failure_.reset();
    if (!sale.IsChanged() || sale.lines.empty()) return Result::kNothingToStore;

    const std::vector<DetailRow> rows = PrepareRows(sale);
    const SaleTotals totals = ComputeSaleTotals(sale.lines, sale.taxable, sale.payment.amount);
    const std::string total = model::StoredMoney(totals.total);
    Payment payment;
    if (totals.total > 0) {
        const auto paid = ask_payment(
            PaymentRequest{sale.ShownCustomerName(), sale.order_date, total, total});
        if (!paid) {
            return Fail("Invoice will not be saved unless a full payment is made", "Error");
        }
        payment = *paid;
    }

    // Every write of the sale, undoing ones included, reaches the disk as one
    // commit: a crash in the middle keeps none of it.
    model::ScopedCommitGroup group(connection_);
    const std::optional<std::string> number = IssueInvoiceNumber();
    if (!number) return Fail("Error generating a new Order#", "Database error");

    // Held back so that a failure below leaves the sale as it was.
    Sale stored = sale;
    stored.payment = payment;
    dbaccess::StepList steps;
    const Plan plan = PlanWrites(steps, stored, rows, *number, total);
    // The list ends the group itself when it gets that far.
    std::optional<size_t> group_end;
    if (group.Started()) group_end = steps.EndGroup();
    dbaccess::StepOutcome outcome;
    const bool ran = connection_.RunSteps(steps, outcome);
    if (group_end && outcome.done >= *group_end) group.EndedElsewhere();
    if (!ran) {
        // The group's end failed: nothing of the sale is stored.
        if (group_end && outcome.done == *group_end) return Fail(outcome.error, "Database Error");
        if (outcome.done < plan.stock) return Recover(plan, outcome, *number);
        // A stock change failed (a group item's, whose components move
        // instead, or a row locked by another register): the rest are made
        // one by one.
        if (!FinishStock(plan, outcome.done, *number)) return Result::kFailed;
    }
    if (!group.End()) {
        std::string reason;
        connection_.GetLastErrorText(reason);
        return Fail(reason, "Database Error");
    }

    sale.payment = payment;
    sale.order_number = *number;
    return Result::kStored;
}

std::vector<SaleSaver::DetailRow> SaleSaver::PrepareRows(Sale& sale) {
    ComputeSaleTotals(sale.lines, sale.taxable, sale.payment.amount);
    // Each item's and each group's row is read once per save, all items in
    // one go and then all their groups.
    std::vector<const SaleLine*> lines;
    for (const SaleLine& line : sale.lines) {
        if (model::TextToNumber(line.orderquantity) >= 0) lines.push_back(&line);
    }
    std::map<std::string, std::optional<std::vector<std::string>>> items;
    for (const SaleLine* line : lines) items.emplace(line->identityitemno, std::nullopt);
    LookUpAll(connection_, S(model::inventory::kTable), S(model::inventory::kIdentityItemNo),
              {S(model::inventory::kIdentitySalesTaxNo)}, items);
    std::map<std::string, std::optional<std::vector<std::string>>> percents;
    for (const auto& [item, read] : items) {
        if (read && !read->front().empty()) percents.emplace(read->front(), std::nullopt);
    }
    LookUpAll(connection_, S(model::taxgroup::kTable), S(model::taxgroup::kIdentitySalesTaxNo),
              {S(model::taxgroup::kPercent)}, percents);

    std::vector<DetailRow> rows;
    for (const SaleLine* line : lines) {
        DetailRow row;
        row.line = line;
        const std::optional<std::vector<std::string>>& item = items.at(line->identityitemno);
        row.item_exists = item.has_value();
        if (item) {
            const std::string& group = item->front();
            const auto percent = percents.find(group);
            if (percent != percents.end() && percent->second) {
                row.taxrate = percent->second->front();
                row.identitysalestaxno = group;
            }
        }
        rows.push_back(row);
    }
    // The lines carry the current rates from now on, as the rows do.
    for (const DetailRow& row : rows) {
        if (!row.identitysalestaxno.empty()) {
            ApplyTaxGroupToLines(sale.lines, row.line->identityitemno, row.identitysalestaxno,
                                 row.taxrate);
        }
    }
    for (DetailRow& row : rows) {
        const StoredRow values =
            StoredRowValues(row.line->orderquantity, row.line->unitprice,
                            row.line->discountamount,
                            row.identitysalestaxno.empty() ? nullptr : &row.taxrate);
        row.taxamount = values.taxamount;
        row.itemtotal = values.itemtotal;
    }
    return rows;
}

SaleSaver::Plan SaleSaver::PlanWrites(dbaccess::StepList& steps, const Sale& sale,
                                      const std::vector<DetailRow>& rows,
                                      const std::string& number, const std::string& total) {
    Plan plan;
    plan.details_open = steps.Size();
    const int details = steps.Open(S(detail::kTable), {{S(detail::kIdentityInvoiceNo), "=", kNewOrder}});
    plan.header_open = steps.Size();
    const int head = steps.Open(S(header::kTable), {{S(header::kIdentityInvoiceNo), "=", kNewOrder}});

    // Each row is added with all its fields in one step; a line's empty
    // values are left blank.
    for (const DetailRow& row : rows) {
        const SaleLine& line = *row.line;
        const std::pair<std::string_view, const std::string*> values[] = {
            {detail::kIdentityInvoiceNo, &number},
            {detail::kIdentityItemNo, &line.identityitemno},
            {detail::kOrderQuantity, &line.orderquantity},
            {detail::kUnitPrice, &line.unitprice},
            {detail::kDiscountPercent, &line.discountpercent},
            {detail::kDiscountAmount, &line.discountamount},
            {detail::kSalespersonNo, &line.salespersonno},
            {detail::kTaxRate, &row.taxrate},
            {detail::kIdentitySalesTaxNo, &row.identitysalestaxno},
            {detail::kTaxAmount, &row.taxamount},
            {detail::kItemTotal, &row.itemtotal},
            {detail::kSDate, &sale.order_date},
            {detail::kIdentityCustomerNo, &sale.customer_number},
            {detail::kIdentityEmployeeNo, &employee_number_},
        };
        dbaccess::FieldValues fields;
        for (const auto& [column, value] : values) {
            if (!value->empty()) fields.emplace_back(column, *value);
        }
        steps.AddRow(details, std::move(fields));
    }
    steps.AddRow(head, {
                           {S(header::kSDate), sale.order_date},
                           {S(header::kIdentityInvoiceNo), number},
                           {S(header::kIdentityEmployeeNo), employee_number_},
                           {S(header::kIdentityCustomerNo), sale.customer_number},
                           {S(header::kInvoiceTotal), total},
                           {S(header::kPaymentAmount), total},
                           {S(header::kPaymentBy), sale.payment.method},
                           {S(header::kPaymentId), sale.payment.id},
                           {S(header::kPaymentExpDate), sale.payment.expiration_date},
                           {S(header::kNote), sale.note},
                       });

    // The header is committed, then the lines, and only then the stock moves.
    plan.header_commit = steps.Size();
    AddCommit(steps, head, Commit::kHeader);
    plan.lines_commit = steps.Size();
    AddCommit(steps, details, Commit::kLines);
    plan.stock = steps.Size();
    for (const DetailRow& row : rows) {
        if (!row.item_exists) continue;  // nothing left to lower
        const long long delta = -model::TextToInteger(row.line->orderquantity);
        if (delta == 0) continue;
        Plan::Change change{row.line->identityitemno, delta, 0};
        AddStockChange(steps, change.item, delta);
        change.end = steps.Size();
        plan.changes.push_back(change);
    }
    return plan;
}

SaleSaver::Result SaleSaver::Recover(const Plan& plan, const dbaccess::StepOutcome& outcome,
                                     const std::string& number) {
    const size_t failed = outcome.done;
    if (failed == plan.details_open) return Fail("Error saving new invoice (2)", "Database error");
    if (failed == plan.header_open) return Fail("Error saving new invoice (4)", "Database error");
    // Before the header's commit nothing is stored: the rows added were
    // dropped with the list's sets.
    if (failed < plan.header_commit) return Fail(outcome.error, "Database Error");
    if (failed < plan.lines_commit) {
        RemoveRows(S(header::kTable), number);
        return Fail(outcome.error, "Database Error");
    }
    RemoveSale(number);
    return Fail(outcome.error, "Database Error");
}

bool SaleSaver::FinishStock(const Plan& plan, size_t done, const std::string& number) {
    std::vector<std::pair<std::string, long long>> moved;
    for (const Plan::Change& change : plan.changes) {
        if (change.end <= done) {
            moved.emplace_back(change.item, change.delta);
            continue;
        }
        if (!AdjustStock(change.item, change.delta)) {
            for (const auto& [item, delta] : moved) AdjustStock(item, -delta);
            RemoveSale(number);
            Fail("The stock of item " + change.item +
                     " could not be updated, so the invoice was not saved. Please try again.",
                 "Database Error");
            return false;
        }
        moved.emplace_back(change.item, change.delta);
    }
    return true;
}

bool SaleSaver::RemoveRows(const std::string& table, const std::string& number) {
    return model::DeleteRowsWhere(connection_, table, detail::kIdentityInvoiceNo, number);
}

void SaleSaver::RemoveSale(const std::string& number) {
    RemoveRows(S(detail::kTable), number);
    RemoveRows(S(header::kTable), number);
}

std::optional<std::string> SaleSaver::IssueInvoiceNumber() {
    return IssueNumberWithRetries(connection_, "IDENTITYINVOICENO");
}

void SaleSaver::AddCommit(dbaccess::StepList& steps, int set, Commit) { steps.Update(set); }

void SaleSaver::AddStockChange(dbaccess::StepList& steps, const std::string& item_number,
                               long long delta) {
    model::AddPlainStockChange(steps, item_number, delta);
}

bool SaleSaver::AdjustStock(const std::string& item_number, long long delta) {
    return AdjustStockWithRetries(connection_, item_number, delta);
}

}  // namespace varnly::sales
