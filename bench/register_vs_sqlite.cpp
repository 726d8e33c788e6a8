// The register's two moments that a cashier waits for, against the same work
// in SQLite on the same data in the same run:
//   scan  a scan code typed or scanned to the line shown: LookUpScanCode, an
//         equality filter on inventory.scancode, which is not a key column,
//         so the table is walked (SQLite: the same SELECT on an unindexed
//         column);
//   save  a 10-line sale stored: SaleSaver with its invoice number, header,
//         lines, tax refresh and stock updates in one commit group (SQLite:
//         the same reads, inserts and updates in one transaction), at
//         matching guarantees: our Durability=full (the default) against
//         journal WAL with synchronous FULL, both surviving a power cut, and
//         Durability=normal against WAL with synchronous NORMAL, both all or
//         nothing against a killed process.
//   daily report  the figures of one day's closing report (ComputeDailyClosing:
//         the day's rows of invoice_detail, purchases, returns, refunds,
//         invoice_header and layaway_payments through equality filters on
//         the key column sdate, summed; SQLite: the same SELECTs on indexed
//         sdate columns, summed by the same code).
// Scan and save run locally and, for our engine, again through a qdmserver
// on loopback (the SQLite figures stay local); the daily report runs locally.
//
//   register_vs_sqlite [--items N] [--scans N] [--saves N] [--reports N] [--keep DIR]
//                      [--only full|normal]
//
// --keep DIR keeps the databases in DIR, and a later run with the same --items
// reuses them instead of loading again (the saves of each run stay in them).
// --only full|normal runs nothing but our local saves at that durability (to
// profile them) and prints their median.
//
// The shop has N items (100,000) and 10 N sale lines (1,000,000).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/EngineTarget.h"
#include "bench/RetailData.h"
#include "bench/SqliteTarget.h"
#include "bench/Stopwatch.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/Schema.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "reports/DailyClosing.h"
#include "sales/ItemLookup.h"
#include "sales/SaleSaver.h"
#include "server/Server.h"
#include "server/ServerOptions.h"

namespace {

namespace fs = std::filesystem;
using namespace varnly;
using bench::RetailData;
using bench::Stopwatch;

// Both save loops step through the item list in blocks of this size, and main draws saves *
// kLinesPerSale items, so 20 saves need 200. The header INSERT in SqliteRegister::Save carries the
// literal total 107.40, ten times its line total of 10.74, and so depends on this value too.
constexpr int kLinesPerSale = 10;
// Group number and percentage, held as text because they are spliced into SQL for SQLite and
// handed to Set for our engine. Both databases get the same three groups from here.
const char* kTaxGroups[][2] = {{"1", "7.5"}, {"2", "8.25"}, {"3", "5"}};

// The defaults stand for whatever the command line leaves out; ParseOptions lets only values above
// zero into the four numbers.
struct Options {
    int items = 100000;
    int scans = 20;
    int saves = 20;
    int reports = 10;
    // A folder whose databases stay for the next run, which skips the load
    // when they are there (made with the same --items).
    std::string keep;
    // "full" or "normal": only our local saves at that durability.
    std::string only;
};

// The sale of one save: ten random items, one unit each.
sales::Sale SaleOf(const std::vector<int>& items, size_t first) {
    // Reads items[first] to items[first + 9] without a check; the loop in RunEngine only passes a
    // start that leaves ten items.
    sales::Sale sale;
    sale.customer_number = "0";
    sale.order_date = "20260314";
    sale.employee_number = "1";
    sale.note = "No Note";
    // Stays empty here, as the callback that RunEngine gives to Save supplies the payment once the
    // amount is asked for.
    sale.payment = {};
    sale.modified = true;
    for (int i = 0; i < kLinesPerSale; ++i) {
        const std::string item = std::to_string(items[first + i]);
        sale.lines.push_back(
            sales::MakeSaleLine({item, "", "ITEM", "1", "9.99", "1", "7.5", "0", ""}));
    }
    return sale;
}

// Our engine's side of both workloads, on a connection local or remote.
struct EngineTimes {
    // One entry per attempt, in order, whether it succeeded or not.
    std::vector<double> scan_ms;
    std::vector<double> save_ms;
    // Empty when all went well. A later failure overwrites an earlier one, and main turns any text
    // here into exit code 1.
    std::string problem;
};

// Runs all scans first and then the saves, on a connection the caller has opened and keeps. An
// empty list of codes gives a run of saves only, which is how main measures the normal durability.
// Fewer than ten items give no save at all.
EngineTimes RunEngine(dbaccess::DatabaseConnection& connection,
                      const std::vector<std::string>& codes, const std::vector<int>& items) {
    EngineTimes times;
    for (const std::string& code : codes) {
        Stopwatch timer;
        timer.Start();
        const auto found = sales::LookUpScanCode(connection, code);
        timer.Stop();
        times.scan_ms.push_back(timer.Milliseconds());
        // A miss is reported but does not end the run, and its time stays among the measurements.
        if (!found) times.problem = "scan code " + code + " not found";
    }
    // Answers at once with exactly the amount asked for, in cash, so no waiting for a person gets
    // into the measured time.
    const auto pay = [](const sales::PaymentRequest& request) {
        return sales::Payment{request.amount, "CASH", "", ""};
    };
    for (size_t first = 0; first + kLinesPerSale <= items.size(); first += kLinesPerSale) {
        // The sale and the saver are built before the clock starts, so only Save itself is
        // measured.
        sales::Sale sale = SaleOf(items, first);
        sales::SaleSaver saver(connection, "1");
        Stopwatch timer;
        timer.Start();
        const auto result = saver.Save(sale, pay);
        timer.Stop();
        times.save_ms.push_back(timer.Milliseconds());
        if (result != sales::SaleSaver::Result::kStored) {
            // Failure() is tested before it is read, so a failed save without details still leaves
            // the text "save failed: ".
            times.problem = "save failed: " + (saver.Failure() ? saver.Failure()->text : "");
        }
    }
    return times;
}

// SQLite's side.
class SqliteRegister {
public:
    // synchronous: "FULL" or "NORMAL".
    SqliteRegister(const std::string& path, const char* synchronous) {
        sqlite3_open(path.c_str(), &db_);
        Exec((std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") + synchronous + ";").c_str());
        // Main opens the same file three times in one run, and a kept file again in later runs, so
        // each statement must be harmless when repeated. The invoice counter is seeded with 0 only
        // while its table is empty; the first Save raises it to 1 and later runs count on from
        // where it stands. The tables inventory and invoice_detail are not made here and must
        // already be in the file.
        Exec(
             "CREATE TABLE IF NOT EXISTS identitykeys (keyname TEXT, keyvalue INTEGER);"
             "CREATE INDEX IF NOT EXISTS identitykeys_keyname ON identitykeys (keyname);"
             "INSERT INTO identitykeys SELECT 'IDENTITYINVOICENO', 0"
             " WHERE NOT EXISTS (SELECT 1 FROM identitykeys);"
             "CREATE TABLE IF NOT EXISTS taxgroup (identitysalestaxno INTEGER, groupname TEXT,"
             " percent TEXT);"
             "CREATE INDEX IF NOT EXISTS taxgroup_no ON taxgroup (identitysalestaxno);"
             "CREATE TABLE IF NOT EXISTS invoice_header (identityinvoiceno INTEGER,"
             " identityemployeeno INTEGER, identitycustomerno INTEGER, sdate TEXT,"
             " invoicetotal TEXT, paymentamount TEXT, paymentby TEXT, paymentid TEXT,"
             " paymentexpdate TEXT, Note TEXT);"
             "CREATE INDEX IF NOT EXISTS invoice_header_no ON invoice_header (identityinvoiceno);"
             "CREATE INDEX IF NOT EXISTS invoice_header_sdate ON invoice_header (sdate);"
             // The other tables of the daily report, empty as in our database.
             "CREATE TABLE IF NOT EXISTS purchases (sdate TEXT, identityitemno INTEGER,"
             " quantity TEXT, unitcost TEXT);"
             "CREATE INDEX IF NOT EXISTS purchases_sdate ON purchases (sdate);"
             "CREATE TABLE IF NOT EXISTS returns (identityreturnno INTEGER, sdate TEXT,"
             " returnedquantity TEXT, unitprice TEXT, taxrate TEXT, discountamount TEXT);"
             "CREATE INDEX IF NOT EXISTS returns_sdate ON returns (sdate);"
             "CREATE TABLE IF NOT EXISTS refunds (identityrefundno INTEGER, sdate TEXT,"
             " refundamount TEXT);"
             "CREATE INDEX IF NOT EXISTS refunds_sdate ON refunds (sdate);"
             "CREATE TABLE IF NOT EXISTS layaway_payments (identitylayawayno INTEGER, sdate TEXT,"
             " paymentamount TEXT, paymenttype TEXT, active TEXT);"
             "CREATE INDEX IF NOT EXISTS layaway_payments_sdate ON layaway_payments (sdate);");
        for (const auto& group : kTaxGroups) {
            // For the first group this becomes INSERT INTO taxgroup SELECT 1, 'G', '7.5' WHERE NOT
            // EXISTS (...): the number goes in unquoted as an integer, the percentage quoted as
            // text. A group that is already there is left as it is.
            Exec((std::string("INSERT INTO taxgroup SELECT ") + group[0] + ", 'G', '" + group[1] +
                  "' WHERE NOT EXISTS (SELECT 1 FROM taxgroup WHERE identitysalestaxno = " +
                  group[0] + ");")
                     .c_str());
        }
    }
    ~SqliteRegister() {
        // The statements must go before the connection, because sqlite3_close refuses to close
        // while one is still alive. Slots that were never used hold null, which sqlite3_finalize
        // accepts.
        for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    // Returns the milliseconds taken and reports a hit through found. LIMIT 1 ends the walk at the
    // first match, so the time depends on how far down the table the item sits, and a miss costs a
    // full walk.
    double Scan(const std::string& code, bool& found) {
        static const char* sql =
            "SELECT identityitemno, itemdescription, unitprice, identitysalestaxno FROM inventory "
            "WHERE scancode = ? LIMIT 1";
        Stopwatch timer;
        timer.Start();
        // Inside the timed part, but only the first scan pays for compiling the statement; later
        // ones get it from the slot.
        sqlite3_stmt* statement = Prepared(0, sql);
        sqlite3_bind_text(statement, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(statement) == SQLITE_ROW;
        if (found) {
            // The values are thrown away; reading them makes SQLite deliver the text of each
            // column, as a caller showing the line would need.
            for (int c = 0; c < 4; ++c) sqlite3_column_text(statement, c);
        }
        // Ends the read, so the statement holds no snapshot open and can be bound to the next
        // code.
        sqlite3_reset(statement);
        timer.Stop();
        return timer.Milliseconds();
    }

    // Stores one sale in a single transaction and returns the milliseconds, with success in ok.
    // The first failing step turns ok false, the guarded steps after it are skipped, and the
    // transaction is rolled back. As in SaleOf, ten items must exist from first on.
    double Save(const std::vector<int>& items, size_t first, bool& ok) {
        Stopwatch timer;
        timer.Start();
        // IMMEDIATE takes the write lock at the start instead of at the first write. The counter
        // is raised first and read back within the same transaction, so a counter at 41 gives this
        // sale the number 42 and no other writer can get the same one.
        ok = Exec("BEGIN IMMEDIATE;") &&
             Exec("UPDATE identitykeys SET keyvalue = keyvalue + 1 WHERE keyname = "
                  "'IDENTITYINVOICENO';");
        sqlite3_stmt* number = Prepared(1, "SELECT keyvalue FROM identitykeys WHERE keyname = "
                                           "'IDENTITYINVOICENO'");
        ok = ok && sqlite3_step(number) == SQLITE_ROW;
        const long long invoice = sqlite3_column_int64(number, 0);
        sqlite3_reset(number);
        sqlite3_stmt* group = Prepared(2, "SELECT identitysalestaxno FROM inventory WHERE "
                                          "identityitemno = ?");
        sqlite3_stmt* percent = Prepared(3, "SELECT percent FROM taxgroup WHERE "
                                            "identitysalestaxno = ?");
        // The amounts are fixed text: 9.99 at 7.5 percent is 0.749, rounded to 0.75, and 9.99 +
        // 0.75 makes the 10.74. Only the invoice, the item, the rate and the tax group change from
        // line to line; the rate looked up is stored but not used in a calculation.
        sqlite3_stmt* line = Prepared(
            4, "INSERT INTO invoice_detail (identityinvoiceno, identityitemno, orderquantity, "
               "unitprice, discountpercent, discountamount, taxrate, identitysalestaxno, "
               "taxamount, itemtotal, sdate, identitycustomerno, identityemployeeno) VALUES "
               "(?, ?, '1', '9.99', '0', '0.00', ?, ?, '0.75', '10.74', '20260314', 0, 1)");
        sqlite3_stmt* stock = Prepared(
            5, "UPDATE inventory SET currentinventory = currentinventory - 1 WHERE "
               "identityitemno = ?");
        for (int i = 0; ok && i < kLinesPerSale; ++i) {
            const int item = items[first + i];
            sqlite3_bind_int(group, 1, item);
            // These values stand when the item or its tax group is not found. A failed lookup does
            // not fail the sale; the line is then stored with an empty rate or group 0.
            std::string rate;
            long long tax_group = 0;
            if (sqlite3_step(group) == SQLITE_ROW) {
                tax_group = sqlite3_column_int64(group, 0);
                sqlite3_bind_int64(percent, 1, tax_group);
                if (sqlite3_step(percent) == SQLITE_ROW) {
                    // Copied into rate before the reset below, since SQLite's pointer is good only
                    // until the statement is stepped or reset.
                    rate = reinterpret_cast<const char*>(sqlite3_column_text(percent, 0));
                }
                sqlite3_reset(percent);
            }
            sqlite3_reset(group);
            sqlite3_bind_int64(line, 1, invoice);
            sqlite3_bind_int(line, 2, item);
            sqlite3_bind_text(line, 3, rate.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(line, 4, tax_group);
            ok = sqlite3_step(line) == SQLITE_DONE;
            // A statement that has been stepped must be reset before it takes new values. Bindings
            // outlive the reset, but all four are set anew in each round.
            sqlite3_reset(line);
        }
        sqlite3_stmt* header = Prepared(
            6, "INSERT INTO invoice_header (identityinvoiceno, identityemployeeno, "
               "identitycustomerno, sdate, invoicetotal, paymentamount, paymentby, paymentid, "
               "paymentexpdate, Note) VALUES (?, 1, 0, '20260314', '107.40', '107.40', 'CASH', "
               "'', '', 'No Note')");
        sqlite3_bind_int64(header, 1, invoice);
        ok = ok && sqlite3_step(header) == SQLITE_DONE;
        sqlite3_reset(header);
        // Runs once per line, so an item that occurs twice in the sale loses two units. An UPDATE
        // that matches no row still ends in SQLITE_DONE and counts as success.
        for (int i = 0; ok && i < kLinesPerSale; ++i) {
            sqlite3_bind_int(stock, 1, items[first + i]);
            ok = sqlite3_step(stock) == SQLITE_DONE;
            sqlite3_reset(stock);
        }
        // Must be copied before the ROLLBACK, as the next successful call replaces the
        // connection's message.
        if (!ok) error_ = sqlite3_errmsg(db_);
        // Exec stands first so that the transaction is ended in either case; with ok on the left,
        // a failed sale would leave it open. The ok at the end keeps the result false after a
        // rollback that worked.
        ok = Exec(ok ? "COMMIT;" : "ROLLBACK;") && ok;
        // The clock stops after the COMMIT, because that is where the cost of the chosen
        // synchronous level falls.
        timer.Stop();
        return timer.Milliseconds();
    }

    // The same sums as ComputeDailyClosing, read with the same text-to-number
    // rules.
    double DailyReport(const std::string& day, reports::DailyClosingFigures& f) {
        Stopwatch timer;
        timer.Start();
        // The sums below are built with +=, so whatever the caller's object held must go first.
        f = {};
        using model::TextToNumber;
        // Runs one SELECT for the day and calls add for each row. The first argument, n, is a
        // reader: n(2) is the third column as a number, with NULL read like an empty text. The
        // second is the statement itself, for a column that is needed as text. Both may be used
        // only during the call.
        const auto rows = [&](size_t slot, const char* sql, auto&& add) {
            sqlite3_stmt* statement = Prepared(slot, sql);
            sqlite3_bind_text(statement, 1, day.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                add([statement](int c) {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    return TextToNumber(text ? reinterpret_cast<const char*>(text) : "");
                }, statement);
            }
            sqlite3_reset(statement);
        };
        // Slots 10 to 15 keep clear of 0 in Scan and 1 to 6 in Save, since Prepared tells
        // statements apart by slot alone.
        rows(10, "SELECT orderquantity, unitprice, discountamount, taxamount FROM invoice_detail "
                 "WHERE sdate = ?",
             [&f](auto n, sqlite3_stmt*) {
                 // Two units at 9.99 with a discount of 0.50 add 19.48 to the sales; the tax is
                 // summed separately and is not part of that figure.
                 f.sales += n(0) * n(1) - n(2);
                 f.taxes += n(3);
             });
        rows(11, "SELECT quantity, unitcost FROM purchases WHERE sdate = ?",
             [&f](auto n, sqlite3_stmt*) { f.purchases += n(0) * n(1); });
        rows(12, "SELECT returnedquantity, unitprice, discountamount, taxrate FROM returns "
                 "WHERE sdate = ?",
             [&f](auto n, sqlite3_stmt*) {
                 // No tax amount is stored with a return, so it is worked out from the rate: 20.00
                 // after discount at 7.5 percent adds 20.00 to the returns and 1.50 to the
                 // refunded taxes.
                 const double amount = n(0) * n(1) - n(2);
                 f.returns += amount;
                 f.refunded_taxes += amount * n(3) * 0.01;
             });
        rows(13, "SELECT refundamount FROM refunds WHERE sdate = ?",
             [&f](auto n, sqlite3_stmt*) { f.refunds += n(0); });
        rows(14, "SELECT paymentamount FROM invoice_header WHERE sdate = ?",
             [&f](auto n, sqlite3_stmt*) { f.payments += n(0); });
        rows(15, "SELECT paymentamount, paymenttype FROM layaway_payments WHERE sdate = ? AND "
                 "upper(active) = 'Y'",
             [&f](auto n, sqlite3_stmt* statement) {
                 const unsigned char* text = sqlite3_column_text(statement, 1);
                 const std::string type = text ? reinterpret_cast<const char*>(text) : "";
                 // A list of payment type and sum, in the order in which the types first appear; a
                 // NULL type counts as the empty one.
                 auto& sums = f.layaway_payments;
                 auto found = std::find_if(sums.begin(), sums.end(),
                                           [&type](const auto& sum) { return sum.first == type; });
                 const double before = found == sums.end() ? 0 : found->second;
                 // The running sum goes through its display text and back after every row, so
                 // digits that DisplayMoney drops do not carry into the next addition. Adding
                 // everything first and cutting once could give another figure.
                 const double cut = TextToNumber(model::DisplayMoney(before + n(0)));
                 if (found == sums.end()) {
                     sums.emplace_back(type, cut);
                 } else {
                     found->second = cut;
                 }
             });
        timer.Stop();
        return timer.Milliseconds();
    }

    // What the last failed save met.
    const std::string& LastError() const { return error_; }

private:
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Compiles a statement on first use and hands out the same one afterwards. Only the slot is
    // looked at, so a slot must belong to one SQL text: a different text for a filled slot would
    // be ignored. A failed compile leaves the slot null and is tried again on the next call.
    sqlite3_stmt* Prepared(size_t slot, const char* sql) {
        // Growing to a higher slot fills the ones between with null, which marks them as not
        // compiled yet.
        if (statements_.size() <= slot) statements_.resize(slot + 1, nullptr);
        if (!statements_[slot]) sqlite3_prepare_v2(db_, sql, -1, &statements_[slot], nullptr);
        return statements_[slot];
    }

    // Owned, together with the statements below; the destructor releases both.
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    std::string error_;
};

// Reads the arguments as pairs of name and value and returns false for an unknown name or an
// unusable value, on which main prints the usage.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            options.keep = argv[i + 1];
            continue;
        }
        if (std::strcmp(argv[i], "--only") == 0) {
            options.only = argv[i + 1];
            if (options.only != "full" && options.only != "normal") return false;
            continue;
        }
        // atoi gives 0 for text that is no number, so one test turns away words, zero and negative
        // values alike.
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0) return false;
        if (std::strcmp(argv[i], "--items") == 0) {
            options.items = value;
        } else if (std::strcmp(argv[i], "--scans") == 0) {
            options.scans = value;
        } else if (std::strcmp(argv[i], "--saves") == 0) {
            options.saves = value;
        } else if (std::strcmp(argv[i], "--reports") == 0) {
            options.reports = value;
        } else {
            return false;
        }
    }
    // The program name plus whole pairs makes an odd count. A lone "--items" gives argc 2: the
    // loop never looks at it, and it is rejected here.
    return argc % 2 == 1;
}

// Makes a fresh folder under TMPDIR, or under /tmp when that is unset or empty. An empty result
// means failure.
std::string MakeWorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/register_vs_sqlite.XXXXXX";
    // mkdtemp writes the final name over the X's in place, so pattern itself is the path
    // afterwards.
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Prints both medians and ours divided by SQLite's: 6 ms against 4 ms shows 1.50, so above 1 our
// engine is the slower one. A SQLite median of zero prints 0.00 instead of dividing by it.
void Print(const char* what, const std::vector<double>& engine, const std::vector<double>& sqlite) {
    const double ours = bench::BenchReport::Median(engine);
    const double theirs = bench::BenchReport::Median(sqlite);
    std::printf("%-30s %10.3f ms %10.3f ms %8.2f\n", what, ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: register_vs_sqlite [--items N] [--scans N] [--saves N] [--reports N] [--keep DIR] [--only full|normal]\n");
        return 2;
    }
    std::error_code ignored;
    if (!options.keep.empty()) fs::create_directories(options.keep, ignored);
    const std::string work = options.keep.empty() ? MakeWorkFolder() : options.keep;
    if (work.empty()) return 1;
    // VARNLY_ROOT and TMP are pointed at these two folders, so what is written there lies inside
    // the work folder and goes when that is removed.
    fs::create_directories(work + "/root", ignored);
    fs::create_directories(work + "/tmp", ignored);
    ::setenv("VARNLY_ROOT", (work + "/root").c_str(), 1);
    ::setenv("TMP", (work + "/tmp").c_str(), 1);
    const std::string ours = work + "/shop.qdb";
    const std::string theirs = work + "/shop.sqlite";

    // Needed even when the databases are reused, because the scan codes, items and days asked for
    // below are drawn from it. It depends on the item count, and so the reuse does too.
    const RetailData data(options.items);
    // With the default count the mark is called built-100000; a run with another count does not
    // find its own mark and loads again.
    const std::string built_mark = work + "/built-" + std::to_string(options.items);
    const bool reuse = !options.keep.empty() && fs::exists(built_mark);
    if (!reuse) {
        fs::remove(ours, ignored);
        fs::remove(theirs, ignored);
        std::printf("loading %d items and %d sale lines into both databases...\n", data.ItemCount(),
                    data.InvoiceLineCount());
    }
    if (!reuse) {
        bench::EngineTarget engine(ours);
        bench::SqliteTarget sqlite(theirs);
        std::string error;
        if (!engine.Create(error) || !sqlite.Create(error) || !engine.Load(data).ok ||
            !sqlite.Load(data).ok) {
            std::fprintf(stderr, "register_vs_sqlite: cannot build the databases %s\n",
                         error.c_str());
            return 1;
        }
    }
    if (!reuse) {
        // The rest of the retail schema, the counters and the tax groups.
        dbaccess::DatabaseConnection connection;
        if (!connection.OpenDatabase(ours, "BENCH")) return 1;
        model::EnsureSchema(connection, false);
        for (const auto& group : kTaxGroups) {
            model::ScopedRecordset taxes(connection);
            // The groups are numbered 1 to 3, so this filter matches none of them and the
            // recordset opens without rows, just to take the new one.
            taxes.Filter("identitysalestaxno", "=", "0");
            taxes.Open("taxgroup");
            taxes.AddRow();
            taxes.Set("identitysalestaxno", group[0]);
            taxes.Set("percent", group[1]);
            taxes.Update();
        }
        // Written last, after the load, the schema and the tax groups, so a run that broke off
        // earlier leaves no mark for its databases.
        if (!options.keep.empty()) std::ofstream(built_mark) << options.items << '\n';
    }

    // Drawn once and used for every run below, so both engines look up the same codes and sell the
    // same items in the same order.
    const std::vector<std::string> codes = data.ScanCodes(options.scans);
    const std::vector<int> items = data.LookupItems(options.saves * kLinesPerSale);
    if (!options.only.empty()) {
        dbaccess::DatabaseConnection connection;
        if (options.only == "normal") connection.SetDurability(engine::Durability::kNormal);
        connection.OpenDatabase(ours, "BENCH");
        // The empty list skips the scans, which leaves nothing but saves to profile.
        const EngineTimes times = RunEngine(connection, {}, items);
        std::printf("save 10 lines %s (local): %.3f ms, median of %d\n", options.only.c_str(),
                    bench::BenchReport::Median(times.save_ms), options.saves);
        if (!times.problem.empty()) std::printf("problem: %s\n", times.problem.c_str());
        return times.problem.empty() ? 0 : 1;
    }
    EngineTimes local;
    EngineTimes local_normal;
    {
        // Each run has its connection in a block of its own, so no local connection is left on the
        // database when the server takes it over.
        dbaccess::DatabaseConnection connection;
        connection.OpenDatabase(ours, "BENCH");
        local = RunEngine(connection, codes, items);
    }
    {
        dbaccess::DatabaseConnection connection;
        connection.SetDurability(engine::Durability::kNormal);
        connection.OpenDatabase(ours, "BENCH");
        local_normal = RunEngine(connection, {}, items);
    }
    std::vector<double> sqlite_scan, sqlite_save, sqlite_save_normal;
    std::string sqlite_problem;
    for (const char* synchronous : {"FULL", "NORMAL"}) {
        SqliteRegister sqlite(theirs, synchronous);
        const bool full = std::strcmp(synchronous, "FULL") == 0;
        // Scans are timed only in the first round, because the synchronous level bears on writes
        // and not on reads.
        for (const std::string& code : full ? codes : std::vector<std::string>{}) {
            bool found = false;
            sqlite_scan.push_back(sqlite.Scan(code, found));
        }
        for (size_t first = 0; first + kLinesPerSale <= items.size(); first += kLinesPerSale) {
            bool ok = false;
            (full ? sqlite_save : sqlite_save_normal).push_back(sqlite.Save(items, first, ok));
            // A failed transaction costs next to nothing: timing one would
            // compare our save against no work at all.
            if (!ok && sqlite_problem.empty()) {
                // Only the first failure is kept, with the level at which it happened.
                sqlite_problem = std::string("SQLite save failed (synchronous=") + synchronous +
                                 "): " + sqlite.LastError();
            }
        }
    }

    // The daily report of random days, the same days on both sides; the
    // figures must agree.
    std::vector<double> engine_report, sqlite_report;
    std::string report_problem;
    {
        // Has to come before the server part. In a freshly built folder both databases have gone
        // through the same two rounds of saves by now, while the server round adds sales to ours
        // alone and would make the sums for that day differ.
        dbaccess::DatabaseConnection connection;
        connection.OpenDatabase(ours, "BENCH");
        SqliteRegister sqlite(theirs, "FULL");
        for (const std::string& day : data.Days(options.reports)) {
            Stopwatch timer;
            timer.Start();
            const reports::DailyClosingFigures figures = reports::ComputeDailyClosing(connection, day);
            timer.Stop();
            engine_report.push_back(timer.Milliseconds());
            reports::DailyClosingFigures same;
            sqlite_report.push_back(sqlite.DailyReport(day, same));
            // Compares the lines of the report and not the raw sums, so a difference in the last
            // bits of a double counts only if it shows in a line.
            if (reports::DailyClosingLines(figures) != reports::DailyClosingLines(same)) {
                report_problem = "the daily report of " + day + " differs from SQLite's sums";
            }
        }
    }

    server::ServerOptions server_options;
    server_options.database = ours;
    // Port 0 lets the system choose a free port; the client below asks for it through
    // server.Port().
    server_options.port = 0;
    server::Server server(std::move(server_options), nullptr);
    std::string error;
    EngineTimes remote;
    // Start comes before the thread, so the port is known when the client connects. If it fails,
    // the local results are still printed and the reason is listed as a problem.
    if (server.Start(error)) {
        // Run occupies this thread until the stop is requested, while the main thread plays the
        // client.
        std::thread serving([&server] { server.Run(); });
        {
            // The block closes the client's connection before the server is told to stop.
            dbaccess::DatabaseConnection connection;
            if (connection.CreateSocketWindow(ours, "BENCH", "127.0.0.1", server.Port())) {
                remote = RunEngine(connection, codes, items);
            } else {
                remote.problem = "cannot connect to the server";
            }
        }
        // The request must come before the join, which would otherwise wait for a Run that has no
        // reason to return. The join is needed on every path here, since destroying a running
        // std::thread ends the program.
        server.RequestStop();
        serving.join();
    } else {
        remote.problem = error;
    }

    std::printf("\n%d items, %d sale lines; medians of %d scans and %d saves of %d lines\n",
                data.ItemCount(), data.InvoiceLineCount(), options.scans, options.saves,
                kLinesPerSale);
    std::printf("%-30s %13s %13s %8s\n", "workload", "engine", "sqlite", "ratio");
    std::printf("(saves: full = ours Durability=full against SQLite WAL synchronous=FULL;\n"
                " normal = Durability=normal against WAL synchronous=NORMAL)\n");
    Print("scan (local)", local.scan_ms, sqlite_scan);
    Print("save 10 lines full (local)", local.save_ms, sqlite_save);
    Print("save 10 lines normal (local)", local_normal.save_ms, sqlite_save_normal);
    Print("daily report (local)", engine_report, sqlite_report);
    Print("scan (qdmserver)", remote.scan_ms, sqlite_scan);
    Print("save 10 lines full (qdmserver)", remote.save_ms, sqlite_save);
    // With the default million lines this prints 2739, as a guide to how many rows one daily
    // report sums.
    std::printf("(a day of the year holds about %d sale lines)\n", data.InvoiceLineCount() / 365);
    for (const std::string& problem :
         {local.problem, local_normal.problem, remote.problem, report_problem, sqlite_problem}) {
        if (!problem.empty()) std::printf("problem: %s\n", problem.c_str());
    }
    // Only the temporary folder is removed; one named with --keep stays for the next run.
    if (options.keep.empty()) fs::remove_all(work, ignored);
    // The exit code is 0 only when no part reported a problem, so a script can rely on it without
    // reading the table.
    return local.problem.empty() && local_normal.problem.empty() && remote.problem.empty() &&
                   report_problem.empty() && sqlite_problem.empty()
               ? 0
               : 1;
}
