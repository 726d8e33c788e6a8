#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/PurchaseOrder.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

// Loads and stores purchase orders the way the Purchase Order screen does:
// one purchase_order_header row and one purchase_order row per line; the
// stock of each line's item raised by what was received; one purchases row
// per change of received goods; the vendor's last price in item_suppliers.
//
// A stored order is held open while it is shown: its rows stay in two
// recordsets and its lines are locked, so that a second user can only read
// it. The lock is released by Close (and by the destructor).
//
// A save is stored whole or not at all. The rows are committed first (header,
// lines, purchases, vendor prices, each in one commit); only then does the
// stock move, by the difference between the received quantities now on the
// order and those stored before, item by item. When any step fails, the steps
// done are undone in reverse order, so the tables and the stock are as before
// the save, the order passed in is unchanged, and it can be saved again.
class PurchaseOrderStore {
public:
    enum class OpenResult {
        kEditable,  // loaded, and its lines are locked for this user
        kReadOnly,  // loaded, but another user holds its lines; see Failure()
        kFailed,    // not loaded, nothing held; see Failure()
    };
    enum class SaveResult {
        kSaved,          // stored; a new order carries its number
        kNothingToSave,  // a new order without lines, or an order held read-only
        kFailed,         // nothing changed; see Failure()
    };

    // `employee_number` is stamped into the rows written.
    PurchaseOrderStore(dbaccess::DatabaseConnection& connection, std::string employee_number);
    virtual ~PurchaseOrderStore();
    PurchaseOrderStore(const PurchaseOrderStore&) = delete;
    PurchaseOrderStore& operator=(const PurchaseOrderStore&) = delete;

    // Closes what is held and loads stored order `number` into `order`: the
    // header texts and one line per row, with its item's description (empty
    // when the item is gone). An order without lines cannot be loaded.
    OpenResult Open(const std::string& number, PurchaseOrder& order);

    // Stores `order`: a new order when its number is empty, else the order
    // held open. Purchases rows are dated `today`. After a save the order is
    // held open again (read-only when its lines can no longer be locked, see
    // IsReadOnly()).
    SaveResult Save(PurchaseOrder& order, const std::string& today = model::TodayDateText());

    // Releases the lock and closes the order's recordsets.
    void Close();

    // Whether a stored order is held open.
    bool IsOpen() const { return lines_ > 0 && header_ > 0; }
    // Whether the order held open could not be locked for this user.
    bool IsReadOnly() const { return IsOpen() && !locked_; }

    // Why the last Open or Save failed (or why Open gave read-only).
    const std::optional<PurchaseOrderMessage>& Failure() const { return failure_; }

protected:
    // The writes of a save, in the order they happen. Tests override them to
    // make one fail.
    enum class Step { kHeader, kLines, kPurchases, kPrices };
    virtual std::optional<std::string> IssueOrderNumber();
    virtual bool Commit(int recordset, Step step);
    virtual bool AdjustStock(const std::string& item_number, long long delta);

    dbaccess::DatabaseConnection& connection_;

private:
    // A purchase_order row as stored before a save.
    struct StoredLine {
        std::string item_number;
        std::string order_quantity;
        std::string received_quantity;
        std::string unit_price;
        std::string received_in_full;
        std::string employee_number;
    };
    using Undo = std::vector<std::function<void()>>;

    SaveResult Fail(std::string text, std::string caption);
    SaveResult FailAndUndo(Undo& undo, std::string text);
    std::string LastError(int recordset);
    // Opens the order's two recordsets and locks its lines; false when they
    // cannot be opened or the order has no lines.
    bool Attach(const std::string& number, int& error);
    std::vector<StoredLine> ReadStoredLines();

    SaveResult SaveNew(PurchaseOrder& order, const std::string& today);
    SaveResult SaveExisting(PurchaseOrder& order, const std::string& today);
    // Sets the columns of the current row of the lines recordset `set`.
    bool WriteLine(int set, const PurchaseOrder& order, const std::string& number,
                   const PurchaseOrderLine& line);
    // Purchases rows, vendor prices and stock for a save whose order rows are
    // committed; on failure runs `undo` and returns false.
    bool Receive(const PurchaseOrder& order, const std::string& number,
                 const std::vector<StoredLine>& stored, const std::string& today, Undo& undo);
    bool WritePurchases(const PurchaseOrder& order, const std::string& number,
                        const std::vector<StoredLine>& stored, const std::string& today,
                        Undo& undo);
    bool WritePrices(const PurchaseOrder& order, Undo& undo);
    bool MoveStock(const PurchaseOrder& order, const std::vector<StoredLine>& stored, Undo& undo);
    // Puts a stored order's lines back as they were (used to undo a save).
    void RestoreLines(const PurchaseOrder& order, const std::vector<StoredLine>& stored);
    // Deletes every row of `table` carrying the order number.
    void RemoveRows(std::string_view table, const std::string& number);

    std::string employee_number_;
    int lines_ = 0;
    int header_ = 0;
    bool locked_ = false;
    std::optional<PurchaseOrderMessage> failure_;
};

}  // namespace varnly::backoffice
