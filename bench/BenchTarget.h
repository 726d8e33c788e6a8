#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/RetailData.h"

namespace varnly::bench {

// What one workload on one database came to.
struct WorkloadResult {
    double ms = 0;
    bool ok = true;
    std::string error;   // set when ok is false
    int64_t rows = 0;    // rows read or written
    uint64_t digest = 0; // fingerprint of what was read, compared across databases
};

// One database under test. Each workload does the same logical work on the
// same data whatever the database; only the time is the database's own.
// Create() and Verify() are not timed.
class BenchTarget {
public:
    virtual ~BenchTarget() = default;

    virtual const char* Name() const = 0;
    // Creates the database with both tables empty; false with error set on failure.
    virtual bool Create(std::string& error) = 0;

    // Both tables, in batches of 1000 rows.
    virtual WorkloadResult Load(const RetailData& data) = 0;
    // One inventory row per item number, five fields read.
    virtual WorkloadResult KeyLookup(const std::vector<int>& items) = 0;
    // Inventory rows by the scancode, which is not a key; five fields read.
    virtual WorkloadResult ScanLookup(const std::vector<std::string>& scancodes) = 0;
    // Every invoice line of each day, four fields read.
    virtual WorkloadResult DayLines(const std::vector<std::string>& days) = 0;
    // The first 100 inventory rows by description, ignoring case.
    virtual WorkloadResult Sort() = 0;
    // currentinventory of every item of the runs, one commit per run.
    virtual WorkloadResult Update(const std::vector<UpdateRun>& runs, int round) = 0;
    // Compacts the whole database.
    virtual WorkloadResult Rebuild() = 0;
    // One sale per three items: the next invoice number from identitykeys,
    // the stock of each item lowered by one, a header row and three line
    // rows. Ours commits as the register does (number, each stock change,
    // header set, lines set, all in one commit group); SQLite in one
    // transaction per sale. full asks
    // for commits that survive a power cut (synchronous=FULL in SQLite).
    virtual WorkloadResult CommitSmall(const std::vector<int>& sale_items, bool full) = 0;

    // Checks the database's files; findings are appended, false when the check
    // could not run. Databases without a checker report nothing.
    virtual bool Verify(std::vector<std::string>& /*findings*/, std::string& /*error*/) {
        return true;
    }
};

}  // namespace varnly::bench
