#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace varnly::bench {

// Collects the timings of every repetition and prints their medians, either
// as a table for people or as CSV lines for scripts.
class BenchReport {
public:
    explicit BenchReport(std::vector<std::string> workloads);

    void AddTimes(size_t workload, double engine_ms, double sqlite_ms);
    void AddBound(double read_ms) { bound_ms_.push_back(read_ms); }
    // Something that makes the figures doubtful (a failure, differing answers).
    void AddProblem(std::string text) { problems_.push_back(std::move(text)); }
    void AddNote(std::string text) { notes_.push_back(std::move(text)); }
    bool HasProblems() const { return !problems_.empty(); }

    // The setting printed above the table.
    void SetHeading(std::string heading) { heading_ = std::move(heading); }
    // Lets the table show the bound per scan beside the scan workload.
    void SetScanWorkload(size_t workload, int scans_per_run, double data_file_mib);

    // workload,engine_ms,sqlite_ms,ratio per workload, then bound,scan_read_ms.
    void PrintCsv(std::FILE* out) const;
    void PrintTable(std::FILE* out) const;

    static double Median(std::vector<double> values);

private:
    struct Times {
        std::vector<double> engine_ms;
        std::vector<double> sqlite_ms;
    };

    std::vector<std::string> workloads_;
    std::vector<Times> times_;
    std::vector<double> bound_ms_;
    std::vector<std::string> problems_;
    std::vector<std::string> notes_;
    std::string heading_;
    size_t scan_workload_ = SIZE_MAX;
    int scans_per_run_ = 1;
    double data_file_mib_ = 0;
};

}  // namespace varnly::bench
