#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "sales/Layaway.h"

namespace varnly::model {
class ScopedRecordset;
}

namespace varnly::sales {

// Stores a layaway: its layaway_header row (once, at the first save), one
// layaway row per item line and one layaway_payments row per payment line,
// every layaway row dated with the day of the save. Delivered goods leave the
// stock: each save lowers an item's stock by what is now delivered of it less
// what was stored as delivered, so saving again moves nothing twice.
//
// A save is whole or nothing. The first save issues the number, commits the
// header, the lines and the payments, then moves the stock; any failure
// removes what was written, puts back stock already moved and leaves the
// layaway new (an issued number is not reused). A later save rewrites the
// stored rows in place (surplus rows removed from the end, missing ones
// added); a failure puts the rows read before the save back and the stock as
// it was. Each save's writes form one commit group, so that a crash in the
// middle keeps all of them or none.
class LayawaySaver {
public:
    enum class Result {
        kStored,   // in the database; a new layaway now carries its number
        kNoItems,  // no item lines: nothing written
        kFailed,   // nothing changed in the database
    };

    // `employee_number` is stamped into the layaway rows; `today` (YYYYMMDD)
    // dates them.
    LayawaySaver(dbaccess::DatabaseConnection& connection, std::string employee_number,
                 std::string today);
    virtual ~LayawaySaver();
    LayawaySaver(const LayawaySaver&) = delete;
    LayawaySaver& operator=(const LayawaySaver&) = delete;

    Result Save(Layaway& layaway);

protected:
    // The writes of a save, in the order they happen. Tests override them to
    // make one fail.
    virtual std::optional<std::string> IssueLayawayNumber();
    enum class Commit { kHeader, kItems, kPayments };
    virtual bool CommitRows(model::ScopedRecordset& rows, Commit which);
    virtual bool AdjustStock(const std::string& item_number, long long delta);

    dbaccess::DatabaseConnection& connection_;

private:
    // A row as column -> value pairs, written in order.
    using Row = std::vector<std::pair<std::string, std::string>>;
    // Whole units delivered, by item number.
    using Deliveries = std::map<std::string, long long>;

    Result SaveNew(Layaway& layaway);
    Result SaveStored(const Layaway& layaway);
    std::vector<Row> ItemRows(const Layaway& layaway, const std::string& number) const;
    std::vector<Row> PaymentRows(const Layaway& layaway, const std::string& number) const;
    // Appends `rows` to a set that is open.
    static bool AddRows(model::ScopedRecordset& set, const std::vector<Row>& rows);
    // Makes the stored rows of `table` carrying `number` equal to `rows`;
    // commits through CommitRows(which) or, without one, directly.
    bool Rewrite(std::string_view table, const std::string& number,
                 const std::vector<Row>& rows, std::optional<Commit> which);
    // Every stored row of `table` carrying `number`, with the values of
    // `columns`; nothing when the table cannot be opened.
    std::optional<std::vector<Row>> ReadRows(std::string_view table, const std::string& number,
                                             std::span<const std::string_view> columns);
    bool RemoveRows(std::string_view table, const std::string& number);
    // Lowers each item's stock by now - before; false (with the moves undone)
    // when one fails. Items no longer in the inventory are passed over.
    bool MoveStock(const Deliveries& before, const Deliveries& now);

    std::string employee_number_;
    std::string today_;
};

}  // namespace varnly::sales
