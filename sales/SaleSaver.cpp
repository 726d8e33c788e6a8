#include "sales/SaleSaver.h"

#include <map>

#include "model/InventoryTable.h"
#include "model/InvoiceDetailTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/RecordOperations.h"
#include "model/ScopedCommitGroup.h"
#include "model/ScopedRecordset.h"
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

SaleSaver::Result SaleSaver::Fail(std::string text, std::string caption) {
    failure_ = SaleMessage{std::move(text), std::move(caption)};
    return Result::kFailed;
}

std::string SaleSaver::LastError(model::ScopedRecordset& rows) {
    std::string text;
    connection_.RecordsetGetLastError(rows.Id(), text);
    return text;
}

SaleSaver::Result SaleSaver::Save(Sale& sale, const AskPayment& ask_payment) {
    failure_.reset();
    if (!sale.IsChanged() || sale.lines.empty()) return Result::kNothingToStore;

    model::ScopedRecordset details(connection_);
    if (!details.Created()) return Fail("Error saving new invoice (1)", "Database error");
    if (!details.Filter(S(detail::kIdentityInvoiceNo), "=", kNewOrder) ||
        !details.Open(S(detail::kTable))) {
        return Fail("Error saving new invoice (2)", "Database error");
    }
    model::ScopedRecordset head(connection_);
    if (!head.Created()) return Fail("Error saving new invoice (3)", "Database error");
    if (!head.Filter(S(header::kIdentityInvoiceNo), "=", kNewOrder) || !head.Open(S(header::kTable))) {
        return Fail("Error saving new invoice (4)", "Database error");
    }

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
    if (!WriteRows(details, head, stored, rows, *number, total)) {
        return Fail(failure_ ? failure_->text : std::string(), "Database Error");
    }
    if (!CommitRows(head, Commit::kHeader)) {
        const std::string reason = LastError(head);
        RemoveRows(S(header::kTable), *number);
        return Fail(reason, "Database Error");
    }
    if (!CommitRows(details, Commit::kLines)) {
        const std::string reason = LastError(details);
        RemoveRows(S(detail::kTable), *number);
        RemoveRows(S(header::kTable), *number);
        return Fail(reason, "Database Error");
    }

    // The rows are in: now the stock moves, all of it or none.
    std::vector<std::pair<std::string, long long>> moved;
    for (const DetailRow& row : rows) {
        if (!row.item_exists) continue;  // nothing left to lower
        const long long delta = -model::TextToInteger(row.line->orderquantity);
        if (delta == 0) continue;
        if (!AdjustStock(row.line->identityitemno, delta)) {
            for (const auto& [item, done] : moved) AdjustStock(item, -done);
            RemoveRows(S(detail::kTable), *number);
            RemoveRows(S(header::kTable), *number);
            return Fail("The stock of item " + row.line->identityitemno +
                            " could not be updated, so the invoice was not saved. Please try "
                            "again.",
                        "Database Error");
        }
        moved.emplace_back(row.line->identityitemno, delta);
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
    // Each item's and each group's row is read once per save.
    std::map<std::string, std::pair<bool, std::string>> item_groups;
    std::map<std::string, std::optional<std::string>> group_percents;
    std::vector<DetailRow> rows;
    for (const SaleLine& line : sale.lines) {
        if (model::TextToNumber(line.orderquantity) < 0) continue;
        DetailRow row;
        row.line = &line;
        auto item = item_groups.find(line.identityitemno);
        if (item == item_groups.end()) {
            std::vector<std::string> group;
            const bool found = connection_.LookUpFields(
                S(model::inventory::kTable), S(model::inventory::kIdentityItemNo),
                line.identityitemno, {S(model::inventory::kIdentitySalesTaxNo)}, group);
            item = item_groups
                       .emplace(line.identityitemno,
                                std::make_pair(found, found ? group.front() : std::string()))
                       .first;
        }
        row.item_exists = item->second.first;
        const std::string& group = item->second.second;
        std::optional<std::string> percent;
        if (!group.empty()) {
            auto known = group_percents.find(group);
            if (known == group_percents.end()) {
                std::vector<std::string> read;
                std::optional<std::string> found;
                if (connection_.LookUpFields(S(model::taxgroup::kTable),
                                             S(model::taxgroup::kIdentitySalesTaxNo), group,
                                             {S(model::taxgroup::kPercent)}, read)) {
                    found = read.front();
                }
                known = group_percents.emplace(group, found).first;
            }
            percent = known->second;
        }
        if (percent) {
            row.taxrate = *percent;
            row.identitysalestaxno = group;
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

bool SaleSaver::WriteRows(model::ScopedRecordset& details, model::ScopedRecordset& head,
                          const Sale& sale, const std::vector<DetailRow>& rows,
                          const std::string& number, const std::string& total) {
    // Each row is added with all its fields in one call (one request to a
    // server); a line's empty values are left blank.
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
        if (!details.Created() || !connection_.RecordsetAddRowWithFields(details.Id(), fields)) {
            failure_ = SaleMessage{LastError(details), {}};
            return false;
        }
    }
    const dbaccess::FieldValues fields = {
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
    };
    if (!head.Created() || !connection_.RecordsetAddRowWithFields(head.Id(), fields)) {
        failure_ = SaleMessage{LastError(head), {}};
        return false;
    }
    return true;
}

bool SaleSaver::RemoveRows(const std::string& table, const std::string& number) {
    return model::DeleteRowsWhere(connection_, table, detail::kIdentityInvoiceNo, number);
}

std::optional<std::string> SaleSaver::IssueInvoiceNumber() {
    return IssueNumberWithRetries(connection_, "IDENTITYINVOICENO");
}

bool SaleSaver::CommitRows(model::ScopedRecordset& rows, Commit) { return rows.Update(); }

bool SaleSaver::AdjustStock(const std::string& item_number, long long delta) {
    return AdjustStockWithRetries(connection_, item_number, delta);
}

}  // namespace varnly::sales
