#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "model/TextNumbers.h"
#include "sales/Notice.h"
#include "sales/ReturnInvoice.h"

namespace varnly::model {
class ScopedRecordset;
}

namespace varnly::sales {

// Stores a new return: one returns_header row, one returns row per line, and
// the stock of every item raised by the whole part of its returned quantity.
//
// A return is stored whole or not at all. The return number is issued before
// the rows are written; the header is committed, then the lines, and only when
// both are in does the stock move. When the lines cannot be committed the
// header (and any line that made it) is removed again; when an item's stock
// cannot be raised the stock already moved is put back and the rows are
// removed. All of these writes form one commit group, so that a crash in the
// middle keeps the whole return or nothing of it. Every failure leaves the
// return in memory as it was, for another try; an issued number that ends up
// unused is not reused.
//
// Lines taken back with a receipt are checked once more against what their
// sale can still take back, so that two screens cannot together return more
// than was sold.
class ReturnSaver {
public:
    enum class Result {
        kStored,          // in the database; the return shows its number, read-only
        kNothingToStore,  // unchanged or not new: nothing written
        kFailed,          // nothing stored; see Failure()
    };

    // `employee_number` is stamped into every row; `today` (YYYYMMDD) is the
    // date the return is stored with.
    ReturnSaver(dbaccess::DatabaseConnection& connection, std::string employee_number,
                std::string today = model::TodayDateText());
    virtual ~ReturnSaver();
    ReturnSaver(const ReturnSaver&) = delete;
    ReturnSaver& operator=(const ReturnSaver&) = delete;

    // Stores `invoice` when it is changed and not read-only. On kStored it
    // carries its number, the date, the employee and an empty note, and is
    // read-only and unmodified; otherwise it is untouched.
    Result Save(ReturnInvoice& invoice);

    // Why the last Save failed; nothing after a success.
    const std::optional<Notice>& Failure() const { return failure_; }

protected:
    // The writes of a save, in the order they happen. Tests override them to
    // make one fail.
    virtual std::optional<std::string> IssueReturnNumber();
    enum class Commit { kHeader, kLines };
    virtual bool CommitRows(model::ScopedRecordset& rows, Commit which);
    virtual bool AdjustStock(const std::string& item_number, long long delta);

    dbaccess::DatabaseConnection& connection_;

private:
    Result Fail(std::string text, std::string caption);
    // A receipt line group that asks for more than its sale can give back.
    std::optional<Notice> CheckReceipts(const std::vector<const ReturnLine*>& lines);
    bool AddLineRows(model::ScopedRecordset& rows, const std::vector<const ReturnLine*>& lines,
                     const ReturnInvoice& invoice, const std::string& number);
    bool AddHeaderRow(model::ScopedRecordset& header, const ReturnInvoice& invoice,
                      const std::string& number);
    // Deletes every row of `table` carrying the return number.
    bool RemoveRows(std::string_view table, const std::string& number);
    std::string LastError(model::ScopedRecordset& rows);

    std::string employee_number_;
    std::string today_;
    std::optional<Notice> failure_;
};

}  // namespace varnly::sales
