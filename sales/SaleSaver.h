#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Sale.h"

namespace varnly::sales {

// What the payment step is asked to settle: the texts the payment dialog opens
// with.
struct PaymentRequest {
    std::string customer_name;
    std::string date;     // YYYYMMDD
    std::string balance;  // stored form
    std::string amount;   // stored form
};
// Asks the cashier for the payment; nothing when it was cancelled.
using AskPayment = std::function<std::optional<Payment>(const PaymentRequest&)>;

// A message for the cashier.
struct SaleMessage {
    std::string text;
    std::string caption;
};

// The message shown when the amount tendered exceeds the balance.
SaleMessage ChangeMessage(const std::string& balance, const std::string& amount);

// Stores a sale: one invoice_header row, one invoice_detail row per line, and
// the stock of every item lowered by the whole part of its quantity.
//
// The rows, their commits, the stock changes and the commit group's end go as
// one step list (one request to a database server); the items' tax groups and
// rates are read with two more, and the group's begin and the invoice number
// take one request each.
//
// A sale is stored whole or not at all. The invoice number is issued once the
// payment is settled; the header is committed, then the lines, and only when
// both are in does the stock move. When the lines cannot be committed the
// header (and any line that made it) is removed again; when an item's stock
// cannot be lowered the stock already moved is put back and the rows are
// removed. All of these writes form one commit group, so that a crash in
// the middle of a save keeps either the whole sale or nothing of it. Every
// failure leaves the sale in memory as it was, ready for another try; an
// issued number that ends up unused is not reused.
class SaleSaver {
public:
    enum class Result {
        kStored,           // the sale is in the database; its order number is set
        kNothingToStore,   // unchanged or without lines: nothing written
        kFailed,           // nothing stored; see Failure()
    };

    // `employee_number` is stamped into every row written.
    SaleSaver(dbaccess::DatabaseConnection& connection, std::string employee_number);
    virtual ~SaleSaver();
    SaleSaver(const SaleSaver&) = delete;
    SaleSaver& operator=(const SaleSaver&) = delete;

    // Stores `sale` (refreshing its lines' tax rates from the tax groups as
    // they are now). `ask_payment` runs when the total is above 0. On kStored
    // the sale carries its number and payment; otherwise its lines are as
    // before (their rates possibly refreshed) and its order number empty.
    Result Save(Sale& sale, const AskPayment& ask_payment);

    // Why the last Save failed; nothing after a success.
    const std::optional<SaleMessage>& Failure() const { return failure_; }

protected:
    // The writes of a save, in the order they happen. Tests override them to
    // make one fail.
    virtual std::optional<std::string> IssueInvoiceNumber();
    enum class Commit { kHeader, kLines };
    // Appends the step that commits the rows added to the list's set `set`.
    virtual void AddCommit(dbaccess::StepList& steps, int set, Commit which);
    // Appends the step that changes a plain item's stock by `delta`.
    virtual void AddStockChange(dbaccess::StepList& steps, const std::string& item_number,
                                long long delta);
    // Changes an item's stock on its own, trying again while its row is
    // locked: from the change whose step failed on (a group item's, or one
    // whose row another register held), and the changes undone after a
    // failure.
    virtual bool AdjustStock(const std::string& item_number, long long delta);

    dbaccess::DatabaseConnection& connection_;

private:
    // One detail row to be written.
    struct DetailRow {
        const SaleLine* line = nullptr;
        std::string taxrate;
        std::string identitysalestaxno;
        std::string taxamount;
        std::string itemtotal;
        bool item_exists = false;
    };
    // Where the parts of the save stand in its step list.
    struct Plan;

    Result Fail(std::string text, std::string caption);
    std::vector<DetailRow> PrepareRows(Sale& sale);
    Plan PlanWrites(dbaccess::StepList& steps, const Sale& sale,
                    const std::vector<DetailRow>& rows, const std::string& number,
                    const std::string& total);
    // After a step list that failed before its stock changes: undoes what it
    // did and says why.
    Result Recover(const Plan& plan, const dbaccess::StepOutcome& outcome,
                   const std::string& number);
    // The stock changes after the first `done` steps, one by one; on a
    // failure every change made is put back and the rows are removed.
    bool FinishStock(const Plan& plan, size_t done, const std::string& number);
    // Deletes every row of `table` carrying the invoice number.
    bool RemoveRows(const std::string& table, const std::string& number);
    void RemoveSale(const std::string& number);

    std::string employee_number_;
    std::optional<SaleMessage> failure_;
};

}  // namespace varnly::sales
