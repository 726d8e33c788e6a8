/*
 * Runs the benchmark workloads on the engine through its recordset calls, which return 1 on
 * success. Create() builds the tables and opens the database, and it stays open between workloads;
 * Rebuild(), CommitSmall() and Verify() close it and open it again themselves. Each workload times
 * its calls with a Stopwatch, counts rows and, where values are to be compared, feeds them to a
 * Digest. Every failure ends the workload and is reported in its result, mostly through Fail(),
 * which also closes the recordset in use.
 */
#include "bench/EngineTarget.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#if __has_include("engine/Verifier.h")
#include "engine/Verifier.h"
// Defined only when the verifier's header exists, so the benchmark also builds without it;
// Verify() then reports that it has none.
#define VARNLY_BENCH_HAS_VERIFIER 1
#endif

namespace varnly::bench {

namespace {

// Rows added before each RecordsetUpdate() while loading.
constexpr int kBatchRows = 1000;
constexpr int kSortedRowsRead = 100;
constexpr const char* kWorkName = "enginebench";

// The order counts: Digest chains the values within a row, so the same fields read in another
// order would give another digest.
const std::vector<const char*> kItemFields = {"identityitemno", "scancode", "itemdescription",
                                              "unitprice", "currentinventory"};
const std::vector<const char*> kLineFields = {"identityinvoiceno", "identityitemno",
                                              "orderquantity", "itemtotal"};

// Takes each character as unsigned char because std::tolower is undefined for negative values
// other than EOF. Sort() uses it so that differences of case do not change the digest.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// SQLite runs in WAL mode with synchronous=NORMAL: commits all or nothing,
// without waiting for the disk. Ours does the same.
EngineTarget::EngineTarget(std::string data_path) : data_path_(std::move(data_path)) {
    engine_.SetDurability(engine::Durability::kNormal);
}

EngineTarget::~EngineTarget() { engine_.CloseDatabase(); }

// Records the failure in result and returns false, so callers can write "return Fail(...)".
// Recordset 0 means there is none. The recordset's own error text is preferred and the engine's
// last error is the fallback. The recordset is closed here, so callers must not use or close it
// again.
bool EngineTarget::Fail(WorkloadResult& result, const char* what, int recordset) {
    std::string text;
    if (recordset != 0) {
        // The text has to be fetched before the recordset is closed below.
        engine_.RecordsetGetLastError(recordset, text);
    }
    if (text.empty()) {
        engine_.GetLastErrorText(text);
    }
    result.ok = false;
    result.error = std::string(what) + ": " + text;
    if (recordset != 0) {
        engine_.RecordsetClose(recordset);
    }
    return false;
}

bool EngineTarget::Open(std::string& error) {
    if (engine_.OpenDatabase(data_path_.c_str(), kWorkName, 0, 0, 0) == 1) {
        return true;
    }
    engine_.GetLastErrorText(error);
    return false;
}

// Creates the data file, opens it, adds the four tables column by column and stores the first
// invoice number. It stops at the first failure with the engine's text in error.
bool EngineTarget::Create(std::string& error) {
    if (engine_.Create(data_path_.c_str()) != 1 || !Open(error)) {
        engine_.GetLastErrorText(error);
        return false;
    }
    // The loading and reading workloads use the first two tables; the header and key tables serve
    // CommitSmall().
    for (const TableShape* table : {&RetailData::Inventory(), &RetailData::InvoiceDetail(),
                                    &RetailData::InvoiceHeader(), &RetailData::IdentityKeys()}) {
        if (engine_.AppendTable(table->name) != 1) {
            engine_.GetLastErrorText(error);
            return false;
        }
        for (const ColumnShape& column : table->columns) {
            if (engine_.AppendColumn(table->name, column.name, column.type, column.display_width,
                                     column.length, 0, 0, column.key ? 1 : 0, 0, 0, nullptr) != 1) {
                engine_.GetLastErrorText(error);
                return false;
            }
        }
    }
    // Puts in the one identitykeys row that CommitSmall() looks up and raises for each sale. The
    // && chain stops at the first call that fails.
    int rs = 0;
    const bool keyed = engine_.CreateRecordset(rs) == 1 && engine_.RecordsetOpen(rs, "identitykeys") == 1 &&
                       engine_.RecordsetAddRow(rs) == 1 &&
                       engine_.RecordsetSetFieldValue(rs, "keyname", RetailData::kInvoiceKey) == 1 &&
                       engine_.RecordsetSetFieldValue(rs, "keyvalue", RetailData::kFirstInvoiceNumber) == 1 &&
                       engine_.RecordsetUpdate(rs) == 1;
    engine_.RecordsetClose(rs);
    if (!keyed) {
        engine_.GetLastErrorText(error);
    }
    return keyed;
}

// Loads one table through a single recordset. rows is a pointer to the RetailData method that
// makes the rows, so both tables share this code. The timer runs only around engine calls, which
// keeps the making of test data out of the figure.
bool EngineTarget::LoadTable(const TableShape& table, int row_count, const RetailData& data,
                             RowSource rows, Stopwatch& timer, WorkloadResult& result) {
    std::vector<Row> batch;
    int rs = 0;
    timer.Start();
    if (engine_.CreateRecordset(rs) != 1) {
        return Fail(result, "CreateRecordset");
    }
    if (engine_.RecordsetOpen(rs, table.name) != 1) {
        return Fail(result, "RecordsetOpen", rs);
    }
    timer.Stop();
    for (int first = 0; first < row_count; first += kBatchRows) {
        // The last batch may be shorter: 2500 rows are loaded as 1000, 1000 and 500.
        const int count = std::min(kBatchRows, row_count - first);
        (data.*rows)(first, count, batch);
        timer.Start();
        for (const Row& row : batch) {
            if (engine_.RecordsetAddRow(rs) != 1) {
                return Fail(result, "RecordsetAddRow", rs);
            }
            // Relies on each row's values standing in the same order as the table's columns.
            for (size_t c = 0; c < table.columns.size(); ++c) {
                if (engine_.RecordsetSetFieldValue(rs, table.columns[c].name, row[c].c_str()) != 1) {
                    return Fail(result, "RecordsetSetFieldValue", rs);
                }
            }
        }
        // One update stores the whole batch, so the cost of storing is spread over its rows.
        if (engine_.RecordsetUpdate(rs) != 1) {
            return Fail(result, "RecordsetUpdate", rs);
        }
        timer.Stop();
        result.rows += count;
    }
    timer.Start();
    const bool closed = engine_.RecordsetClose(rs) == 1;
    timer.Stop();
    // Fail() is given no recordset here, since closing it is the very step that failed.
    return closed || Fail(result, "RecordsetClose");
}

WorkloadResult EngineTarget::Load(const RetailData& data) {
    WorkloadResult result;
    Stopwatch timer;
    // The invoice lines are loaded only if the inventory went in; result.rows and the timer run on
    // over both tables.
    if (LoadTable(RetailData::Inventory(), data.ItemCount(), data, &RetailData::InventoryRows,
                  timer, result)) {
        LoadTable(RetailData::InvoiceDetail(), data.InvoiceLineCount(), data,
                  &RetailData::InvoiceLines, timer, result);
    }
    result.ms = timer.Milliseconds();
    return result;
}

// Opens a filtered recordset, reads the given fields of every matching row and closes it again.
// Rows and digest are added to what the caller passes in, so one result can span many lookups.
// False means that Fail() has filled in the result and the caller should stop.
bool EngineTarget::ReadMatches(const char* table, const std::vector<Filter>& filters,
                               const std::vector<const char*>& fields, WorkloadResult& result,
                               Digest& digest) {
    int rs = 0;
    if (engine_.CreateRecordset(rs) != 1) {
        return Fail(result, "CreateRecordset");
    }
    // The filters are added before the table is opened, so the recordset opens with the matching
    // rows only.
    for (const Filter& filter : filters) {
        if (engine_.RecordsetAddFilterColumn(rs, filter.column, filter.op, filter.value.c_str(), 0,
                                             0) != 1) {
            return Fail(result, "RecordsetAddFilterColumn", rs);
        }
    }
    if (engine_.RecordsetOpen(rs, table) != 1) {
        return Fail(result, "RecordsetOpen", rs);
    }
    int count = 0;
    if (engine_.RecordsetGetRowCount(rs, count) != 1) {
        return Fail(result, "RecordsetGetRowCount", rs);
    }
    std::string value;
    // The loop reads before it moves, so an empty recordset has to be kept out. No match is not a
    // failure; it just adds no rows.
    if (count > 0) {
        do {
            for (const char* field : fields) {
                if (engine_.RecordsetGetFieldValue(rs, field, value) != 1) {
                    return Fail(result, "RecordsetGetFieldValue", rs);
                }
                digest.Value(value);
            }
            digest.EndRow();
            ++result.rows;
        } while (engine_.RecordsetMoveNext(rs) == 1);
    }
    return engine_.RecordsetClose(rs) == 1 || Fail(result, "RecordsetClose");
}

// Each item gets a recordset of its own, so the time includes creating, filtering, opening and
// closing it. Item 42 becomes the filter identityitemno = "42".
WorkloadResult EngineTarget::KeyLookup(const std::vector<int>& items) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    for (const int item : items) {
        if (!ReadMatches("inventory", {{"identityitemno", "=", std::to_string(item)}}, kItemFields,
                         result, digest)) {
            break;
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// Reads the same fields as KeyLookup(), so the two differ in the column searched. A scancode found
// on several rows adds them all.
WorkloadResult EngineTarget::ScanLookup(const std::vector<std::string>& scancodes) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    for (const std::string& code : scancodes) {
        if (!ReadMatches("inventory", {{"scancode", "=", code}}, kItemFields, result, digest)) {
            break;
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// Every day is one lookup that may return many lines; their order does not matter, because Digest
// sums the rows.
WorkloadResult EngineTarget::DayLines(const std::vector<std::string>& days) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    for (const std::string& day : days) {
        if (!ReadMatches("invoice_detail", {{"sdate", "=", day}}, kLineFields, result, digest)) {
            break;
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// Opens the whole inventory, sorts it by description and reads the first rows. In the chain below
// each failure closes the recordset through Fail(), so only the last branch has one left to close.
WorkloadResult EngineTarget::Sort() {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    timer.Start();
    int rs = 0;
    std::string item;
    std::string description;
    if (engine_.CreateRecordset(rs) != 1) {
        Fail(result, "CreateRecordset");
    } else if (engine_.RecordsetOpen(rs, "inventory") != 1) {
        Fail(result, "RecordsetOpen", rs);
    } else if (engine_.RecordsetSort(rs, "itemdescription", 1) != 1) {
        Fail(result, "RecordsetSort", rs);
    } else if (engine_.RecordsetMoveFirst(rs) != 1) {
        Fail(result, "RecordsetMoveFirst", rs);
    } else {
        // Rows of equal descriptions may come in any order: only the
        // descriptions, in order, go into the digest.
        do {
            // The item number is read as part of the timed work but kept out of the digest.
            if (engine_.RecordsetGetFieldValue(rs, "identityitemno", item) != 1 ||
                engine_.RecordsetGetFieldValue(rs, "itemdescription", description) != 1) {
                Fail(result, "RecordsetGetFieldValue", rs);
                break;
            }
            digest.Value(Lower(description));
            // The row limit is tested first, so there is no move beyond the last row wanted.
            ++result.rows;
        } while (result.rows < kSortedRowsRead && engine_.RecordsetMoveNext(rs) == 1);
        // After a failed read Fail() has already closed the recordset, so it must not be closed a
        // second time.
        if (result.ok && engine_.RecordsetClose(rs) != 1) {
            Fail(result, "RecordsetClose");
        }
    }
    timer.Stop();
    // All descriptions are closed off as one digest row. Ended one by one they would only be
    // summed, and a wrong order would go unnoticed.
    digest.EndRow();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// Opens one recordset per run, sets the new quantity in each of its rows and stores them with a
// single update, which makes one commit per run.
WorkloadResult EngineTarget::Update(const std::vector<UpdateRun>& runs, int round) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    std::string item;
    timer.Start();
    for (const UpdateRun& run : runs) {
        int rs = 0;
        if (engine_.CreateRecordset(rs) != 1) {
            Fail(result, "CreateRecordset");
            break;
        }
        const std::string first = std::to_string(run.first);
        const std::string last = std::to_string(run.last);
        // Both ends belong to the run: 101 to 200 covers a hundred items.
        if (engine_.RecordsetAddFilterColumn(rs, "identityitemno", ">=", first.c_str(), 0, 0) != 1 ||
            engine_.RecordsetAddFilterColumn(rs, "identityitemno", "<=", last.c_str(), 0, 0) != 1) {
            Fail(result, "RecordsetAddFilterColumn", rs);
            break;
        }
        if (engine_.RecordsetOpen(rs, "inventory") != 1) {
            Fail(result, "RecordsetOpen", rs);
            break;
        }
        int count = 0;
        engine_.RecordsetGetRowCount(rs, count);
        if (count > 0) {
            do {
                if (engine_.RecordsetGetFieldValue(rs, "identityitemno", item) != 1) {
                    Fail(result, "RecordsetGetFieldValue", rs);
                    break;
                }
                // The quantity is worked out from the round and the item number, not from the
                // stock now stored.
                const std::string quantity = RetailData::UpdatedQuantity(round, std::stoi(item));
                if (engine_.RecordsetSetFieldValue(rs, "currentinventory", quantity.c_str()) != 1) {
                    Fail(result, "RecordsetSetFieldValue", rs);
                    break;
                }
                // The digest takes the values written; they are not read back.
                digest.Value(item);
                digest.Value(quantity);
                digest.EndRow();
                ++result.rows;
            } while (engine_.RecordsetMoveNext(rs) == 1);
        }
        // A break inside the row loop leaves only that loop; this one ends the runs, before
        // anything of the failed run is updated.
        if (!result.ok) {
            break;
        }
        if (engine_.RecordsetUpdate(rs) != 1) {
            Fail(result, "RecordsetUpdate", rs);
            break;
        }
        if (engine_.RecordsetClose(rs) != 1) {
            Fail(result, "RecordsetClose");
            break;
        }
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// The database is closed for the rebuild and opened again afterwards; both steps count in the
// time.
WorkloadResult EngineTarget::Rebuild() {
    WorkloadResult result;
    Stopwatch timer;
    std::string error;
    timer.Start();
    engine_.CloseDatabase();
    if (engine_.Rebuild(data_path_.c_str()) != 1) {
        Fail(result, "Rebuild");
    }
    // It is reopened even after a failed rebuild, since later workloads expect an open database.
    // The first error is kept.
    if (!Open(error) && result.ok) {
        result.ok = false;
        result.error = "OpenDatabase: " + error;
    }
    timer.Stop();
    result.ms = timer.Milliseconds();
    return result;
}

// Returns an open recordset of the rows where column equals value, or 0 on failure. The caller has
// to close it. A recordset that fails to open is closed here, so Fail() called with 0 falls back
// to the engine's error text.
int EngineTarget::OpenWhere(const char* table, const char* column, const std::string& value) {
    int rs = 0;
    if (engine_.CreateRecordset(rs) != 1) {
        return 0;
    }
    if (engine_.RecordsetAddFilterColumn(rs, column, "=", value.c_str(), 0, 0) != 1 ||
        engine_.RecordsetOpen(rs, table) != 1) {
        engine_.RecordsetClose(rs);
        return 0;
    }
    return rs;
}

// Adds change to a whole number in the first row and hands the new value back in now. It serves
// the invoice number as well as the stock: "41" with 1 gives "42", "7" with -1 gives "6". Without
// a row it returns false. It leaves the recordset open for the caller.
bool EngineTarget::AddToStock(int rs, const char* column, long long change, std::string& now) {
    std::string text;
    // The row is locked before its value is read and unlocked after the update, so the new value
    // rests on what was read under the lock.
    if (engine_.RecordsetMoveFirst(rs) != 1 || engine_.RecordsetLockCurrentRecord(rs) != 1 ||
        engine_.RecordsetGetFieldValue(rs, column, text) != 1) {
        return false;
    }
    // strtoll reads the leading whole number, and text without one counts as 0.
    now = std::to_string(std::strtoll(text.c_str(), nullptr, 10) + change);
    return engine_.RecordsetSetFieldValue(rs, column, now.c_str()) == 1 &&
           engine_.RecordsetUpdate(rs) == 1 && engine_.RecordsetUnlockCurrentRecord(rs) == 1;
}

// Plays sales of three items each, and each sale is one commit group. Closing and reopening the
// database to change durability, before and after the sales, stays outside the timing.
WorkloadResult EngineTarget::CommitSmall(const std::vector<int>& sale_items, bool full) {
    WorkloadResult result;
    Digest digest;
    Stopwatch timer;
    std::string error;
    // The durability setting takes effect when the database opens.
    engine_.CloseDatabase();
    engine_.SetDurability(full ? engine::Durability::kFull : engine::Durability::kNormal);
    if (!Open(error)) {
        result.ok = false;
        result.error = "OpenDatabase: " + error;
        return result;
    }
    timer.Start();
    std::string number;
    std::string stock;
    // Only full groups of three are sold: seven items make two sales, and the seventh is left out.
    for (size_t first = 0; first + 3 <= sale_items.size() && result.ok; first += 3) {
        // As the register does: one commit group around the sale's six commits.
        if (engine_.BeginCommitGroup() != 1) {
            Fail(result, "commit group", 0);
            break;
        }
        // The invoice number, committed on its own.
        int rs = OpenWhere("identitykeys", "keyname", RetailData::kInvoiceKey);
        // The raised value is itself the sale's invoice number, used for the header and the lines
        // below.
        if (rs == 0 || !AddToStock(rs, "keyvalue", 1, number)) {
            Fail(result, "identity key", rs);
            break;
        }
        engine_.RecordsetClose(rs);
        digest.Value(number);
        // Each item's stock, committed at once.
        for (size_t i = first; i < first + 3; ++i) {
            rs = OpenWhere("inventory", "identityitemno", std::to_string(sale_items[i]));
            if (rs == 0 || !AddToStock(rs, "currentinventory", -1, stock)) {
                Fail(result, "stock", rs);
                break;
            }
            engine_.RecordsetClose(rs);
            // The digest row of a sale holds its invoice number and the three new stock values, so
            // both databases must count alike to match.
            digest.Value(stock);
        }
        digest.EndRow();
        // The header set, then the lines set.
        rs = OpenWhere("invoice_header", "identityinvoiceno", "-1");
        // This recordset, opened on number -1, serves only to add the new header; no row is read
        // from it.
        const bool header = rs != 0 && engine_.RecordsetAddRow(rs) == 1 &&
                            engine_.RecordsetSetFieldValue(rs, "identityinvoiceno", number.c_str()) == 1 &&
                            engine_.RecordsetSetFieldValue(rs, "sdate", RetailData::kSaleDay) == 1 &&
                            engine_.RecordsetSetFieldValue(rs, "invoicetotal", "29.97") == 1 &&
                            engine_.RecordsetUpdate(rs) == 1;
        // A stock failure breaks only out of the item loop above, so result.ok is tested here to
        // end the sales as well.
        if (!header || !result.ok) {
            Fail(result, "header", rs);
            break;
        }
        engine_.RecordsetClose(rs);
        rs = OpenWhere("invoice_detail", "identityinvoiceno", "-1");
        // The three line rows are collected first and stored by the one RecordsetUpdate() after
        // the loop.
        bool lines = rs != 0;
        for (size_t i = first; i < first + 3 && lines; ++i) {
            const std::string item = std::to_string(sale_items[i]);
            lines = engine_.RecordsetAddRow(rs) == 1 &&
                    engine_.RecordsetSetFieldValue(rs, "identityinvoiceno", number.c_str()) == 1 &&
                    engine_.RecordsetSetFieldValue(rs, "identityitemno", item.c_str()) == 1 &&
                    engine_.RecordsetSetFieldValue(rs, "sdate", RetailData::kSaleDay) == 1 &&
                    engine_.RecordsetSetFieldValue(rs, "orderquantity", "1") == 1 &&
                    engine_.RecordsetSetFieldValue(rs, "itemtotal", "9.99") == 1;
        }
        if (!lines || engine_.RecordsetUpdate(rs) != 1) {
            Fail(result, "lines", rs);
            break;
        }
        engine_.RecordsetClose(rs);
        if (engine_.EndCommitGroup() != 1) {
            Fail(result, "commit group", 0);
            break;
        }
        // One key row, three stock rows, one header and three lines make 8.
        result.rows += 8;
    }
    timer.Stop();
    // Returns to normal durability whatever the run used, so the workloads that follow are
    // measured under the usual setting.
    engine_.CloseDatabase();
    engine_.SetDurability(engine::Durability::kNormal);
    if (!Open(error) && result.ok) {
        result.ok = false;
        result.error = "OpenDatabase: " + error;
    }
    result.ms = timer.Milliseconds();
    result.digest = digest.Total();
    return result;
}

// Closes the database while the verifier works on its files, then opens it again. The result is
// false when the verifier could not run or the database did not reopen; findings alone do not make
// it false.
bool EngineTarget::Verify(std::vector<std::string>& findings, std::string& error) {
#ifdef VARNLY_BENCH_HAS_VERIFIER
    engine_.CloseDatabase();
    engine::DatabaseVerifier verifier;
    const auto found = verifier.Verify(data_path_);
    // Reopened before the outcome is looked at, so a failed check also leaves the database open
    // for further work.
    const bool reopened = Open(error);
    if (!found) {
        // Replaces any text from Open(), so the caller learns why the check itself failed.
        error = verifier.Error();
        return false;
    }
    findings.insert(findings.end(), found->begin(), found->end());
    return reopened;
#else
    (void)findings;
    error = "no database verifier in this build";
    return false;
#endif
}

}  // namespace varnly::bench
