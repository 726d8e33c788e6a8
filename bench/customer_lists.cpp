// Measures the customer screens' lists on a shop of realistic size: the
// customer page over 50,000 customers, and the payment, refund and credit
// histories over a year of sales, each through the recordset operations the
// grid uses (open, row count, a page of rows, the last page, a jump to the
// middle as a thumb drag does).
//
//   customer_lists [--customers N] [--invoices N] [--reps N]
//
// A history over one month is timed beside the same history over the whole
// year: the month's open reads only that month's rows through the sdate key,
// so it costs a fraction of the year's. Every figure is the median wall-clock
// time in milliseconds; the database lives in a temporary folder, removed at
// the end.
#include <clocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "Stopwatch.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/Schema.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace {

using varnly::bench::Stopwatch;
using varnly::dbaccess::DatabaseConnection;
using varnly::model::ScopedRecordset;

constexpr int kRowsPerPage = 25;

struct Options {
    int customers = 50000;
    int invoices = 100000;
    int reps = 5;
};

bool Fail(const char* what) {
    std::fprintf(stderr, "customer_lists: %s failed\n", what);
    return false;
}

// Day 0 to 364 of 2024 as YYYYMMDD.
std::string Day(int day) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (day >= kDays[month]) day -= kDays[month++];
    char text[32];
    std::snprintf(text, sizeof text, "2024%02d%02d", month + 1, day + 1);
    return text;
}

// Adds `count` rows to `table`, committed every 1000, with `fill` setting
// row n's columns.
// `key` is the table's number column: the set opens on no row.
template <typename Fill>
bool Load(DatabaseConnection& c, const char* table, const char* key, int count, Fill fill) {
    for (int first = 0; first < count; first += 1000) {
        ScopedRecordset rows(c);
        if (!rows.Filter(key, "=", "-1") || !rows.Open(table)) return Fail(table);
        for (int n = first; n < std::min(count, first + 1000); ++n) {
            if (!rows.AddRow()) return Fail("AddRow");
            fill(rows, n);
        }
        if (!rows.Update()) return Fail("Update");
    }
    return true;
}

bool Build(DatabaseConnection& c, const std::string& path, const Options& o) {
    if (!c.Create(path) || !c.OpenDatabase(path, "BENCH")) return Fail("Create");
    varnly::model::EnsureSchema(c, true);
    const bool loaded =
        Load(c, "customers", "identitycustomerno", o.customers,
             [](ScopedRecordset& r, int n) {
                 const std::string id = std::to_string(n + 1);
                 r.Set("identitycustomerno", id);
                 r.Set("customerfname", "First" + id);
                 r.Set("customerlname", "Last" + std::to_string((n * 7919) % 50000));
                 r.Set("customercity", "City" + std::to_string(n % 300));
                 r.Set("customerstate", "CA");
                 r.Set("customertelephone", "(555) 123-4567");
                 r.Set("customeraddress", id + " Main St");
                 r.Set("Active", "Y");
             }) &&
        Load(c, "invoice_header", "identityinvoiceno", o.invoices,
             [&](ScopedRecordset& r, int n) {
                 r.Set("identityinvoiceno", std::to_string(n + 1));
                 r.Set("identitycustomerno", std::to_string(n % o.customers));
                 r.Set("sdate", Day(n * 365 / o.invoices));
                 r.Set("paymentamount", varnly::model::StoredMoney(10 + n % 9000 / 100.0));
                 r.Set("paymentby", "CASH");
             }) &&
        Load(c, "refunds", "identityrefundno", o.invoices / 50,
             [&](ScopedRecordset& r, int n) {
                 r.Set("identityrefundno", std::to_string(n + 1));
                 r.Set("sdate", Day(n * 365 / (o.invoices / 50)));
                 r.Set("refundamount", "5.00");
                 r.Set("refundreason", "Returned");
             }) &&
        Load(c, "credits", "identitycreditno", o.invoices / 50, [&](ScopedRecordset& r, int n) {
            r.Set("identitycreditno", std::to_string(n + 1));
            r.Set("identitycustomerno", std::to_string(n % o.customers + 1));
            r.Set("sdate", Day(n * 365 / (o.invoices / 50)));
            r.Set("creditamount", "25.00");
        });
    return loaded;
}

// Reads a page of rows forwards (or backwards) from the current row, as the
// grid fills its page.
int ReadPage(DatabaseConnection& c, int id, const std::vector<const char*>& columns, bool back) {
    int read = 0;
    std::string value;
    int bookmark = 0;
    do {
        c.RecordsetGetBookmark(id, bookmark);
        for (const char* column : columns) c.RecordsetGetFieldValue(id, column, value);
        ++read;
    } while (read < kRowsPerPage && (back ? c.RecordsetMovePrev(id) : c.RecordsetMoveNext(id)));
    return read;
}

struct Workload {
    const char* name;
    const char* table;
    std::vector<const char*> columns;
    std::string start;  // empty: no filter (the customer page)
    std::string end;
};

// One open of the list as the screen does it: the first page, then the last
// page and a page from the middle as scrolling does. Returns the row count.
int OpenAndScroll(DatabaseConnection& c, const Workload& w, Stopwatch& open, Stopwatch& scroll) {
    ScopedRecordset rows(c);
    open.Start();
    if (!w.start.empty()) {
        rows.Filter("sdate", ">=", w.start);
        rows.Filter("sdate", "<=", w.end);
    }
    int count = 0;
    if (!rows.Open(w.table) || !c.RecordsetGetRowCount(rows.Id(), count)) {
        open.Stop();
        Fail(w.name);
        return -1;
    }
    if (rows.MoveFirst()) ReadPage(c, rows.Id(), w.columns, false);
    open.Stop();
    scroll.Start();
    if (c.RecordsetMoveLast(rows.Id())) ReadPage(c, rows.Id(), w.columns, true);
    if (count > 0 && c.RecordsetSetBookmark(rows.Id(), count / 2 + 1)) {
        ReadPage(c, rows.Id(), w.columns, false);
    }
    scroll.Stop();
    return count;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--customers") == 0) o.customers = value;
        else if (std::strcmp(argv[i], "--invoices") == 0) o.invoices = value;
        else if (std::strcmp(argv[i], "--reps") == 0) o.reps = value;
        else {
            std::fprintf(stderr, "usage: customer_lists [--customers N] [--invoices N] [--reps N]\n");
            return 2;
        }
    }
    if (o.customers < 1 || o.invoices < 50 || o.reps < 1) {
        std::fprintf(stderr, "customer_lists: --customers >= 1, --invoices >= 50, --reps >= 1\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr && *tmp ? tmp : "/tmp") /
        ("customer_lists_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "shop.qdb").string();
    int status = 0;
    {
        DatabaseConnection c;
        std::fprintf(stderr, "loading %d customers and %d sales...\n", o.customers, o.invoices);
        if (!Build(c, path, o)) {
            status = 1;
        } else {
            const std::vector<Workload> workloads = {
                {"customer page", "customers",
                 {"customerfname", "customerlname", "customercity", "customerstate",
                  "customertelephone", "customeraddress"}, "", ""},
                {"payments, year", "invoice_header",
                 {"sdate", "identityinvoiceno", "paymentamount", "paymentby"}, "19700101", "20241231"},
                {"payments, March", "invoice_header",
                 {"sdate", "identityinvoiceno", "paymentamount", "paymentby"}, "20240301", "20240331"},
                {"refunds, year", "refunds", {"sdate", "refundamount", "refundreason"}, "19700101",
                 "20241231"},
                {"credits, year", "credits", {"sdate", "identitycustomerno", "creditamount",
                                              "creditreason"}, "19700101", "20241231"},
                {"credits, March", "credits", {"sdate", "identitycustomerno", "creditamount",
                                               "creditreason"}, "20240301", "20240331"},
            };
            std::printf("%-18s %8s %12s %12s\n", "list", "rows", "open_ms", "scroll_ms");
            for (const Workload& w : workloads) {
                std::vector<double> opens;
                std::vector<double> scrolls;
                int count = 0;
                for (int rep = 0; rep < o.reps; ++rep) {
                    Stopwatch open;
                    Stopwatch scroll;
                    count = OpenAndScroll(c, w, open, scroll);
                    opens.push_back(open.Milliseconds());
                    scrolls.push_back(scroll.Milliseconds());
                }
                if (count < 0) status = 1;
                std::printf("%-18s %8d %12.2f %12.2f\n", w.name, count, Median(opens), Median(scrolls));
            }
        }
    }
    std::filesystem::remove_all(folder);
    return status;
}
