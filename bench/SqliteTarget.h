#pragma once

#include <string>
#include <vector>

#include "bench/BenchTarget.h"
#include "bench/Stopwatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace varnly::bench {

// The SQLite peer: a file database in WAL mode with synchronous=NORMAL, the
// same tables with an index on each of our key columns and none elsewhere,
// prepared statements and one transaction per batch.
class SqliteTarget : public BenchTarget {
public:
    explicit SqliteTarget(std::string path);
    ~SqliteTarget() override;
    SqliteTarget(const SqliteTarget&) = delete;
    SqliteTarget& operator=(const SqliteTarget&) = delete;

    // The version of the SQLite library in use.
    static const char* Version();

    const char* Name() const override { return "sqlite"; }
    bool Create(std::string& error) override;
    WorkloadResult Load(const RetailData& data) override;
    WorkloadResult KeyLookup(const std::vector<int>& items) override;
    WorkloadResult ScanLookup(const std::vector<std::string>& scancodes) override;
    WorkloadResult DayLines(const std::vector<std::string>& days) override;
    WorkloadResult Sort() override;
    WorkloadResult Update(const std::vector<UpdateRun>& runs, int round) override;
    WorkloadResult Rebuild() override;
    WorkloadResult CommitSmall(const std::vector<int>& sale_items, bool full) override;

private:
    class Statement;
    using RowSource = void (RetailData::*)(int first, int count, std::vector<Row>& out) const;

    bool Exec(const char* sql, WorkloadResult& result);
    bool Fail(WorkloadResult& result, const char* what);
    bool LoadTable(const TableShape& table, int row_count, const RetailData& data,
                   RowSource rows, Stopwatch& timer, WorkloadResult& result);

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace varnly::bench
