#pragma once

#include <string>
#include <vector>

#include "bench/BenchTarget.h"
#include "bench/Digest.h"
#include "bench/Stopwatch.h"
#include "engine/StorageEngine.h"

namespace varnly::bench {

// Our embedded engine, opened exclusively and used only through its recordset
// operations, the way the application reads and writes its tables.
class EngineTarget : public BenchTarget {
public:
    // data_path: the native path of the data file to create.
    explicit EngineTarget(std::string data_path);
    ~EngineTarget() override;

    const char* Name() const override { return "engine"; }
    bool Create(std::string& error) override;
    WorkloadResult Load(const RetailData& data) override;
    WorkloadResult KeyLookup(const std::vector<int>& items) override;
    WorkloadResult ScanLookup(const std::vector<std::string>& scancodes) override;
    WorkloadResult DayLines(const std::vector<std::string>& days) override;
    WorkloadResult Sort() override;
    WorkloadResult Update(const std::vector<UpdateRun>& runs, int round) override;
    WorkloadResult Rebuild() override;
    WorkloadResult CommitSmall(const std::vector<int>& sale_items, bool full) override;
    bool Verify(std::vector<std::string>& findings, std::string& error) override;

    const std::string& DataPath() const { return data_path_; }

private:
    // A recordset of the table's rows where column = value; 0 on failure.
    int OpenWhere(const char* table, const char* column, const std::string& value);
    // Locks the recordset's first row, adds change to the number in column,
    // commits and unlocks; now receives the new value.
    bool AddToStock(int rs, const char* column, long long change, std::string& now);
    struct Filter {
        const char* column;
        const char* op;
        std::string value;
    };
    using RowSource = void (RetailData::*)(int first, int count, std::vector<Row>& out) const;

    bool Open(std::string& error);
    bool LoadTable(const TableShape& table, int row_count, const RetailData& data,
                   RowSource rows, Stopwatch& timer, WorkloadResult& result);
    // Opens a recordset on the table with the filters, adds the fields of every
    // row to the digest and closes it.
    bool ReadMatches(const char* table, const std::vector<Filter>& filters,
                     const std::vector<const char*>& fields, WorkloadResult& result,
                     Digest& digest);
    // Sets result.ok to false with the engine's or the recordset's last error.
    bool Fail(WorkloadResult& result, const char* what, int recordset = 0);

    std::string data_path_;
    engine::StorageEngine engine_;
};

}  // namespace varnly::bench
