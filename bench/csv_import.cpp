// Importing a catalogue from CSV: qdmtool's import of N inventory rows (parse,
// check, convert and write, one commit) against SQLite loading the same parsed
// rows with a prepared insert in one transaction into a table with an index on
// each of our key columns. Both run in one process on the same generated rows.
//
//   build/bench/csv_import [--rows N]

#include <sqlite3.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/RetailData.h"
#include "bench/Stopwatch.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/Schema.h"
#include "tools/CsvReader.h"
#include "tools/CsvWriter.h"
#include "tools/TableImport.h"
#include "tools/TableNames.h"

namespace {

using varnly::bench::RetailData;
using varnly::bench::Row;
using varnly::bench::Stopwatch;

// Writes the inventory column names as the header row, then the rows in blocks of up to 1000. With
// 2500 items the blocks start at 0, 1000 and 2000, and the last asks for 500. SqliteLoad relies on
// the header being there, since it skips record 0.
std::string CatalogueCsv(const RetailData& data) {
    std::ostringstream out;
    varnly::tools::CsvWriter csv(out);
    std::vector<std::string> header;
    for (const auto& column : RetailData::Inventory().columns) header.emplace_back(column.name);
    csv.WriteRow(header);
    std::vector<Row> rows;
    for (int first = 0; first < data.ItemCount(); first += 1000) {
        // The loop below writes everything in rows after each call, so this relies on the call
        // replacing the vector's contents rather than adding to them.
        data.InventoryRows(first, std::min(1000, data.ItemCount() - first), rows);
        for (const Row& row : rows) csv.WriteRow(row);
    }
    return out.str();
}

// Returns the milliseconds taken, or -1 for any failure, which main recognises by its sign.
// Creating the database and its schema happens before the clock starts, and disconnecting after it
// stops.
double OurImport(const std::string& folder, const std::string& csv) {
    const std::string path = folder + "/import.qdb";
    varnly::dbaccess::DatabaseConnection connection;
    if (!connection.Create(path) || !connection.OpenDatabase(path, "BENCHIMPORT")) return -1;
    varnly::model::EnsureSchema(connection, true);
    // Corresponds to synchronous=NORMAL on the SQLite side, so that the two commits are compared
    // at a similar level of durability.
    connection.SetDurability(varnly::engine::Durability::kNormal);
    varnly::engine::TableDefinition definition;
    if (varnly::tools::ReadTableDefinition(path, "inventory", definition) !=
        varnly::tools::TableLookup::kFound) {
        return -1;
    }
    Stopwatch timer;
    timer.Start();
    // The import is handed the raw CSV text, so parsing falls inside the timed span here, while
    // SqliteLoad parses before its clock starts.
    varnly::tools::TableImport import(connection, "inventory", definition);
    const bool ok = import.Run(csv, std::nullopt);
    timer.Stop();
    if (!ok) {
        std::fprintf(stderr, "import failed: %s\n", import.Error().c_str());
        return -1;
    }
    connection.Disconnect();
    return timer.Milliseconds();
}

double SqliteLoad(const std::string& folder, const std::string& csv) {
    varnly::tools::CsvReader reader;
    const auto records = reader.Read(csv);  // parsed before the clock starts
    if (!records) return -1;
    sqlite3* db = nullptr;
    const std::string path = folder + "/import.sqlite";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
    const auto& columns = RetailData::Inventory().columns;
    std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE inventory (";
    std::string insert = "INSERT INTO inventory VALUES (";
    for (size_t c = 0; c < columns.size(); ++c) {
        // This test of the column type is repeated where the values are bound; the two must agree,
        // or integers would be bound to TEXT columns.
        sql += std::string(c ? ", " : "") + columns[c].name + (columns[c].type == 3 ? " INTEGER" : " TEXT");
        // Builds one placeholder per column: three columns give "INSERT INTO inventory VALUES (?,
        // ?, ?)".
        insert += c ? ", ?" : "?";
    }
    sql += ");";
    insert += ")";
    // The indexes exist before the first insert, so the timed load includes the cost of keeping
    // them up to date.
    for (const auto& column : columns) {
        if (column.key) {
            sql += std::string("CREATE INDEX inventory_") + column.name + " ON inventory (" +
                   column.name + ");";
        }
    }
    // The result isn't looked at here. If the table could not be created, preparing the insert
    // fails and leaves statement null, which makes ok false below.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    Stopwatch timer;
    timer.Start();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
    // Without an explicit transaction SQLite would commit after every insert, and the load would
    // measure commits instead of inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = statement != nullptr;
    for (size_t r = 1; ok && r < records->size(); ++r) {
        const auto& fields = (*records)[r].fields;
        for (size_t c = 0; c < columns.size(); ++c) {
            const int at = static_cast<int>(c) + 1;
            if (columns[c].type == 3) {
                sqlite3_bind_int64(statement, at, std::atoll(fields[c].c_str()));
            } else {
                // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds
                // because records owns the fields and outlives the statement.
                sqlite3_bind_text(statement, at, fields[c].data(),
                                  static_cast<int>(fields[c].size()), SQLITE_STATIC);
            }
        }
        ok = sqlite3_step(statement) == SQLITE_DONE;
        // A statement that has been stepped must be reset before new values can be bound to it for
        // the next row.
        sqlite3_reset(statement);
    }
    // Commits only if every insert succeeded; otherwise closing the connection rolls the open
    // transaction back. The commit is part of the timed work.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(statement);
    timer.Stop();
    sqlite3_close(db);
    return ok ? timer.Milliseconds() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    // The figures are printed with a decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    int rows = 100000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0) rows = std::atoi(argv[++i]);
    }
    const char* tmp = std::getenv("TMPDIR");
    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const std::string folder = std::string(tmp ? tmp : "/tmp") + "/csv_import." +
                               std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    setenv("VARNLY_ROOT", folder.c_str(), 1);

    const RetailData data(rows);
    const std::string csv = CatalogueCsv(data);
    std::fprintf(stderr, "%d rows, %zu bytes of CSV\n", rows, csv.size());
    const double ours = OurImport(folder, csv);
    const double sqlite = SqliteLoad(folder, csv);
    std::filesystem::remove_all(folder);
    if (ours < 0 || sqlite < 0) {
        std::fprintf(stderr, "a load failed\n");
        return 1;
    }
    // A ratio above 1 means our import was slower: 150 ms against 100 ms prints 1.50.
    std::printf("workload,engine_ms,sqlite_ms,ratio\nimport,%.1f,%.1f,%.2f\n", ours, sqlite,
                ours / sqlite);
    return 0;
}
