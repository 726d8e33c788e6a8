/*
 * Runs the benchmark workloads on a SQLite database through one connection, which Create opens and
 * the destructor closes. Create must come first, since it builds the tables, indexes and invoice
 * counter the workloads use; Load then fills inventory and invoice lines. A workload prepares its
 * statements inside the timed part, binds and runs them for each input, and feeds what it read or
 * wrote into a digest. Errors go through Fail into the WorkloadResult, whose ok flag also ends the
 * loops. Statements are local objects, so they are finalized before the connection closes.
 */
#include "bench/SqliteTarget.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "bench/Digest.h"
#include "bench/Stopwatch.h"

namespace varnly::bench {

namespace {

// Rows generated at a time by LoadTable, and also the size of each of its transactions.
constexpr int kBatchRows = 1000;

std::string Text(sqlite3_stmt* statement, int column) {
    // SQLite owns this buffer and may free it on the next step or reset, so the text is copied.
    // NULL becomes an empty string, which makes the two look alike in a digest.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// A prepared statement, finalized when it goes.
class SqliteTarget::Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        // On failure the message stays with the connection, so the caller should check Ok and call
        // Fail before using the connection again.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            statement_ = nullptr;
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return statement_ != nullptr; }
    sqlite3_stmt* Get() const { return statement_; }

    // Runs the statement to its end, adding the columns of every row to the
    // digest; false on an error.
    bool ReadAll(Digest& digest, int64_t& rows) {
        const int columns = sqlite3_column_count(statement_);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                digest.Value(Text(statement_, c));
            }
            digest.EndRow();
            ++rows;
        }
        // The statement must be reset before new values can be bound. The outcome is already in
        // rc, so the reset's own result is not needed.
        sqlite3_reset(statement_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

const char* SqliteTarget::Version() { return sqlite3_libversion(); }

SqliteTarget::SqliteTarget(std::string path) : path_(std::move(path)) {}

// Closing a null handle does nothing, so this also works when Create was never called.
SqliteTarget::~SqliteTarget() { sqlite3_close(db_); }

bool SqliteTarget::Fail(WorkloadResult& result, const char* what) {
    result.ok = false;
    // The message describes the connection's latest call, so Fail must run before any other SQLite
    // call. It returns false so that callers can return it directly.
    result.error = std::string(what) + ": " + sqlite3_errmsg(db_);
    return false;
}

bool SqliteTarget::Exec(const char* sql, WorkloadResult& result) {
    // The text may hold several statements; they run in order up to the first error. The SQL
    // itself becomes the label of the error.
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(result, sql);
}

bool SqliteTarget::Create(std::string& error) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that carries the message and that the
        // destructor closes. It is null only when SQLite could not allocate one.
        error = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    // In WAL mode NORMAL does not sync the log at every commit. This is the setting CommitSmall
    // returns to when it ends.
    std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    for (const TableShape* table : {&RetailData::Inventory(), &RetailData::InvoiceDetail(),
                                    &RetailData::InvoiceHeader(), &RetailData::IdentityKeys()}) {
        // CREATE TABLE fails if the table already exists, so the path must not name a database
        // filled earlier.
        sql += std::string("CREATE TABLE ") + table->name + " (";
        for (size_t c = 0; c < table->columns.size(); ++c) {
            sql += std::string(c > 0 ? ", " : "") + table->columns[c].name +
                   (table->columns[c].type == 3 ? " INTEGER" : " TEXT");
        }
        sql += ");";
        for (const ColumnShape& column : table->columns) {
            if (column.key) {
                // The index is not unique, so repeated key values are accepted. Table and column
                // name together keep index names distinct across tables.
                sql += std::string("CREATE INDEX ") + table->name + "_" + column.name + " ON " +
                       table->name + " (" + column.name + ");";
            }
        }
    }
    // CommitSmall adds one before using the counter, so the first sale is number 500000001.
    sql += std::string("INSERT INTO identitykeys (keyname, keyvalue) VALUES ('") + RetailData::kInvoiceKey +
           "', " + RetailData::kFirstInvoiceNumber + ");";
    WorkloadResult result;
    if (!Exec(sql.c_str(), result)) {
        error = result.error;
        return false;
    }
    return true;
}

WorkloadResult SqliteTarget::CommitSmall(const std::vector<int>& sale_items, bool full) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    // SQLite refuses to change this setting inside a transaction, so it happens before the first
    // BEGIN, and outside the timed part. FULL syncs the log at every commit.
    if (!Exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", result)) {
        return result;
    }
    timer.Start();
    Statement read_key(db_, "SELECT keyvalue FROM identitykeys WHERE keyname = ?");
    Statement write_key(db_, "UPDATE identitykeys SET keyvalue = ? WHERE keyname = ?");
    Statement read_stock(db_, "SELECT currentinventory FROM inventory WHERE identityitemno = ?");
    Statement write_stock(db_, "UPDATE inventory SET currentinventory = ? WHERE identityitemno = ?");
    Statement header(db_, "INSERT INTO invoice_header (identityinvoiceno, sdate, invoicetotal) VALUES (?, ?, ?)");
    Statement line(db_, "INSERT INTO invoice_detail (identityinvoiceno, identityitemno, sdate, orderquantity, "
                        "itemtotal) VALUES (?, ?, ?, ?, ?)");
    for (const Statement* s : {&read_key, &write_key, &read_stock, &write_stock, &header, &line}) {
        if (!s->Ok()) {
            Fail(result, "prepare");
            timer.Stop();
            return result;
        }
    }
    // Runs a statement to its end; the first column of its row, if any, in *value.
    const auto step = [&](const Statement& s, std::string* value) {
        // A SELECT needs a second step to reach its end after the one expected row; a further row
        // would make this return false. The reset ends the read and frees the statement for new
        // bindings.
        int rc = sqlite3_step(s.Get());
        if (rc == SQLITE_ROW && value != nullptr) {
            *value = Text(s.Get(), 0);
            rc = sqlite3_step(s.Get());
        }
        sqlite3_reset(s.Get());
        return rc == SQLITE_DONE;
    };
    std::string text;
    // Each sale takes three items and a remainder is skipped: 7 items make two sales. Adding to
    // first, rather than subtracting from size(), avoids unsigned wraparound on short lists.
    for (size_t first = 0; first + 3 <= sale_items.size() && result.ok; first += 3) {
        if (!Exec("BEGIN", result)) {
            break;
        }
        // SQLITE_STATIC spares a copy and is valid here because the constant lives as long as the
        // program.
        sqlite3_bind_text(read_key.Get(), 1, RetailData::kInvoiceKey, -1, SQLITE_STATIC);
        bool ok = step(read_key, &text);
        const long long number = std::strtoll(text.c_str(), nullptr, 10) + 1;
        sqlite3_bind_int64(write_key.Get(), 1, number);
        sqlite3_bind_text(write_key.Get(), 2, RetailData::kInvoiceKey, -1, SQLITE_STATIC);
        // Once a step has failed, the && keeps the later ones from running, and the sale ends in
        // the rollback below.
        ok = ok && step(write_key, nullptr);
        digest.Value(std::to_string(number));
        // Reads each item's stock and writes it back one lower, so "100" becomes "99". Items are
        // handled one after another, so an item listed twice in a sale is lowered twice.
        for (size_t i = first; i < first + 3 && ok; ++i) {
            sqlite3_bind_int64(read_stock.Get(), 1, sale_items[i]);
            ok = step(read_stock, &text);
            const std::string stock = std::to_string(std::strtoll(text.c_str(), nullptr, 10) - 1);
            // The string ends with this iteration while the binding stays on the statement, so
            // SQLite makes its own copy.
            sqlite3_bind_text(write_stock.Get(), 1, stock.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(write_stock.Get(), 2, sale_items[i]);
            ok = ok && step(write_stock, nullptr);
            digest.Value(stock);
        }
        digest.EndRow();
        sqlite3_bind_int64(header.Get(), 1, number);
        sqlite3_bind_text(header.Get(), 2, RetailData::kSaleDay, -1, SQLITE_STATIC);
        sqlite3_bind_text(header.Get(), 3, "29.97", -1, SQLITE_STATIC);
        ok = ok && step(header, nullptr);
        for (size_t i = first; i < first + 3 && ok; ++i) {
            sqlite3_bind_int64(line.Get(), 1, number);
            sqlite3_bind_int64(line.Get(), 2, sale_items[i]);
            sqlite3_bind_text(line.Get(), 3, RetailData::kSaleDay, -1, SQLITE_STATIC);
            sqlite3_bind_text(line.Get(), 4, "1", -1, SQLITE_STATIC);
            sqlite3_bind_text(line.Get(), 5, "9.99", -1, SQLITE_STATIC);
            ok = step(line, nullptr);
        }
        if (!ok) {
            // The error is recorded before the rollback, which would replace the connection's
            // message.
            Fail(result, "sale");
            Exec("ROLLBACK", result);
            break;
        }
        if (!Exec("COMMIT", result)) {
            break;
        }
        // One counter update, three stock updates, one header and three lines make 8 rows, counted
        // only after the commit.
        result.rows += 8;
    }
    timer.Stop();
    // Puts back the setting from Create, so later workloads are not run with FULL.
    Exec("PRAGMA synchronous=NORMAL", result);
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

bool SqliteTarget::LoadTable(const TableShape& table, int row_count, const RetailData& data,
                             RowSource rows, Stopwatch& timer, WorkloadResult& result) {
    // Without a column list the values go in by position, so a generated row must follow the
    // column order Create used.
    std::string sql = std::string("INSERT INTO ") + table.name + " VALUES (";
    for (size_t c = 0; c < table.columns.size(); ++c) {
        sql += c > 0 ? ", ?" : "?";
    }
    sql += ")";
    timer.Start();
    Statement insert(db_, sql);
    // The timer is stopped here and after each batch, so generating rows is not counted as
    // database time.
    timer.Stop();
    if (!insert.Ok()) {
        return Fail(result, "prepare INSERT");
    }
    std::vector<Row> batch;
    for (int first = 0; first < row_count; first += kBatchRows) {
        // The last batch may be short: 2500 rows load as 1000, 1000 and 500.
        const int count = std::min(kBatchRows, row_count - first);
        (data.*rows)(first, count, batch);
        timer.Start();
        if (!Exec("BEGIN", result)) {
            return false;
        }
        for (const Row& row : batch) {
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const int at = static_cast<int>(c) + 1;
                if (table.columns[c].type == 3) {
                    // std::stoll throws on empty or non-numeric text, so a type 3 column needs a
                    // number in every row.
                    sqlite3_bind_int64(insert.Get(), at, std::stoll(row[c]));
                } else {
                    // No copy is needed, because the batch stays unchanged until the row has been
                    // stepped, and every parameter is bound again for the next row.
                    sqlite3_bind_text(insert.Get(), at, row[c].data(), static_cast<int>(row[c].size()),
                                      SQLITE_STATIC);
                }
            }
            if (sqlite3_step(insert.Get()) != SQLITE_DONE) {
                return Fail(result, "INSERT");
            }
            // A statement that has been stepped rejects new bindings until it is reset.
            sqlite3_reset(insert.Get());
        }
        if (!Exec("COMMIT", result)) {
            return false;
        }
        timer.Stop();
        result.rows += count;
    }
    return true;
}

WorkloadResult SqliteTarget::Load(const RetailData& data) {
    WorkloadResult result;
    Stopwatch timer;
    // Both tables share one timer and one result, so 1000 items report 11000 rows. Invoice lines
    // are loaded only if the inventory succeeded; a failure in the second call is already in
    // result.
    if (LoadTable(RetailData::Inventory(), data.ItemCount(), data, &RetailData::InventoryRows,
                  timer, result)) {
        LoadTable(RetailData::InvoiceDetail(), data.InvoiceLineCount(), data,
                  &RetailData::InvoiceLines, timer, result);
    }
    result.ms = timer.Milliseconds();
    return result;
}

WorkloadResult SqliteTarget::KeyLookup(const std::vector<int>& items) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    Statement select(db_,
                     "SELECT identityitemno, scancode, itemdescription, unitprice, currentinventory "
                     "FROM inventory WHERE identityitemno = ?");
    if (!select.Ok()) {
        // The failure clears result.ok, which skips the loop, while the time and digest are still
        // filled in below.
        Fail(result, "prepare SELECT");
    }
    for (size_t n = 0; result.ok && n < items.size(); ++n) {
        sqlite3_bind_int64(select.Get(), 1, items[n]);
        // Rows are added to the running total. An item that is not found adds none and is no
        // error.
        if (!select.ReadAll(digest, result.rows)) {
            Fail(result, "SELECT");
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

WorkloadResult SqliteTarget::ScanLookup(const std::vector<std::string>& scancodes) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    Statement select(db_,
                     "SELECT identityitemno, scancode, itemdescription, unitprice, currentinventory "
                     "FROM inventory WHERE scancode = ?");
    if (!select.Ok()) {
        Fail(result, "prepare SELECT");
    }
    for (size_t n = 0; result.ok && n < scancodes.size(); ++n) {
        sqlite3_bind_text(select.Get(), 1, scancodes[n].c_str(), -1, SQLITE_STATIC);
        // Scancodes are not guaranteed unique, so one code may return several rows.
        if (!select.ReadAll(digest, result.rows)) {
            Fail(result, "SELECT");
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

WorkloadResult SqliteTarget::DayLines(const std::vector<std::string>& days) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    Statement select(db_,
                     "SELECT identityinvoiceno, identityitemno, orderquantity, itemtotal "
                     "FROM invoice_detail WHERE sdate = ?");
    if (!select.Ok()) {
        Fail(result, "prepare SELECT");
    }
    for (size_t n = 0; result.ok && n < days.size(); ++n) {
        sqlite3_bind_text(select.Get(), 1, days[n].c_str(), -1, SQLITE_STATIC);
        // Each day returns many rows: 1000 items make 10000 lines, about 27 a day.
        if (!select.ReadAll(digest, result.rows)) {
            Fail(result, "SELECT");
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

WorkloadResult SqliteTarget::Sort() {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    // Our engine orders text ignoring case; the index on itemdescription keeps
    // the default binary order, so this sort cannot use it.
    Statement select(db_,
                     "SELECT identityitemno, itemdescription FROM inventory "
                     "ORDER BY itemdescription COLLATE NOCASE LIMIT 100");
    if (!select.Ok()) {
        Fail(result, "prepare SELECT");
    } else {
        int rc = SQLITE_ROW;
        std::string item;
        std::string description;
        while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
            item = Text(select.Get(), 0);
            description = Text(select.Get(), 1);
            // Descriptions that differ only in case tie under NOCASE and may come in either order.
            // Digesting the lowercase text, and leaving the item number out, keeps the digest
            // independent of how ties fall.
            digest.Value(Lower(description));
            ++result.rows;
        }
        if (rc != SQLITE_DONE) {
            Fail(result, "SELECT");
        }
    }
    timer.Stop();
    // Called once after the loop, so the whole sorted list counts as a single digest row.
    digest.EndRow();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

WorkloadResult SqliteTarget::Update(const std::vector<UpdateRun>& runs, int round) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    Statement update(db_, "UPDATE inventory SET currentinventory = ? WHERE identityitemno = ?");
    if (!update.Ok()) {
        Fail(result, "prepare UPDATE");
    }
    for (size_t r = 0; result.ok && r < runs.size(); ++r) {
        // Each run is one transaction, so its items are committed together.
        if (!Exec("BEGIN", result)) {
            break;
        }
        for (int item = runs[r].first; item <= runs[r].last; ++item) {
            const std::string quantity = RetailData::UpdatedQuantity(round, item);
            sqlite3_bind_text(update.Get(), 1, quantity.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(update.Get(), 2, item);
            if (sqlite3_step(update.Get()) != SQLITE_DONE) {
                Fail(result, "UPDATE");
                break;
            }
            sqlite3_reset(update.Get());
            // An UPDATE that matches no row still succeeds, so the change count decides what is
            // reported: a missing item adds nothing to the digest or the row count. It must be
            // read before another statement changes data.
            for (int changed = sqlite3_changes(db_); changed > 0; --changed) {
                digest.Value(std::to_string(item));
                digest.Value(quantity);
                digest.EndRow();
                ++result.rows;
            }
        }
        // The break above leaves only the inner loop, so result.ok is tested first to keep a
        // failed run from being committed.
        if (!result.ok || !Exec("COMMIT", result)) {
            break;
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

WorkloadResult SqliteTarget::Rebuild() {
    WorkloadResult result;
    Stopwatch timer;
    timer.Start();
    // VACUUM fails inside a transaction or while other statements are running, so earlier
    // workloads must have finished theirs. It returns no data, so only the time and any error are
    // reported.
    Exec("VACUUM", result);
    timer.Stop();
    result.ms = timer.Milliseconds();
    return result;
}

}  // namespace varnly::bench
