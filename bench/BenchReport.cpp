/*
 * Gathers timings per workload and prints their medians with the ratio of engine to SQLite.
 * Workloads are known by their index in the list given to the constructor, and times_ runs
 * parallel to that list. The timings have to be added before printing, since the medians are
 * worked out on each print.
 */
#include "bench/BenchReport.h"

#include <algorithm>

namespace varnly::bench {

// times_ takes its size from the member, not from the parameter, which has already been moved
// from. This relies on workloads_ being declared before times_.
BenchReport::BenchReport(std::vector<std::string> workloads)
    : workloads_(std::move(workloads)), times_(workloads_.size()) {}

// The index is not checked; it must be below the number of workloads.
void BenchReport::AddTimes(size_t workload, double engine_ms, double sqlite_ms) {
    times_[workload].engine_ms.push_back(engine_ms);
    times_[workload].sqlite_ms.push_back(sqlite_ms);
}

void BenchReport::SetScanWorkload(size_t workload, int scans_per_run, double data_file_mib) {
    scan_workload_ = workload;
    // PrintTable() divides by this, so it is kept at 1 or more.
    scans_per_run_ = std::max(scans_per_run, 1);
    data_file_mib_ = data_file_mib;
}

// Sorts its own copy, so the caller's order stays. 3, 1, 2 gives 2; 4, 1, 3, 2 gives (2 + 3) / 2 =
// 2.5; an empty list gives 0.
double BenchReport::Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BenchReport::PrintCsv(std::FILE* out) const {
    for (size_t w = 0; w < workloads_.size(); ++w) {
        const double engine = Median(times_[w].engine_ms);
        const double sqlite = Median(times_[w].sqlite_ms);
        // A SQLite median of 0, as when no times were added, prints the ratio 0 instead of
        // dividing by zero.
        std::fprintf(out, "%s,%.3f,%.3f,%.3f\n", workloads_[w].c_str(), engine, sqlite,
                     sqlite > 0 ? engine / sqlite : 0.0);
    }
    std::fprintf(out, "bound,%.3f\n", Median(bound_ms_));
}

void BenchReport::PrintTable(std::FILE* out) const {
    if (!heading_.empty()) {
        std::fprintf(out, "%s\n\n", heading_.c_str());
    }
    std::fprintf(out, "%-12s %12s %12s %12s\n", "workload", "ours ms", "sqlite ms", "ours/sqlite");
    for (size_t w = 0; w < workloads_.size(); ++w) {
        const double engine = Median(times_[w].engine_ms);
        const double sqlite = Median(times_[w].sqlite_ms);
        std::fprintf(out, "%-12s %12.1f %12.1f %12.2f", workloads_[w].c_str(), engine, sqlite,
                     sqlite > 0 ? engine / sqlite : 0.0);
        // scan_workload_ starts as SIZE_MAX, which matches no index, so the extra figures appear
        // only after SetScanWorkload(). A median of 500 ms at 50 scans per run prints as 10.00 ms
        // per scan.
        if (w == scan_workload_) {
            const double bound = Median(bound_ms_);
            std::fprintf(out, "   per scan: ours %.2f ms, read bound %.2f ms (%.1f MiB data file)",
                         engine / scans_per_run_, bound, data_file_mib_);
        }
        std::fprintf(out, "\n");
    }
    if (!notes_.empty()) {
        std::fprintf(out, "\n");
    }
    for (const std::string& note : notes_) {
        std::fprintf(out, "%s\n", note.c_str());
    }
    if (!problems_.empty()) {
        std::fprintf(out, "\nProblems:\n");
        for (const std::string& problem : problems_) {
            std::fprintf(out, "  %s\n", problem.c_str());
        }
    }
}

}  // namespace varnly::bench
