// Times the same workloads on the same data in our embedded engine and in
// SQLite, alternating between them, and prints the median of each with the
// ratio ours / SQLite. See "Benchmarks" in the README.

#include <clocale>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/EngineTarget.h"
#include "bench/RetailData.h"
#include "bench/SqliteTarget.h"
#include "bench/Stopwatch.h"

namespace fs = std::filesystem;
using namespace varnly::bench;

namespace {

// The values are used as indexes into kWorkloadNames, Options::only, Session::run_times and the
// ratios in main, so a new workload needs a name at the same position. kLoad must stay first,
// because the repetitions start at kLoad + 1, and kWorkloadCount must stay last.
enum Workload {
    kLoad, kKeyLookup, kScanLookup, kDayLines, kSort, kUpdate, kRebuild, kCommitSmall, kCommitSmallFull,
    kWorkloadCount
};
const std::vector<std::string> kWorkloadNames = {"load",    "key_lookup", "scan_lookup",
                                                 "day_lines", "sort",     "update",
                                                 "rebuild", "commit_small", "commit_small_full"};

constexpr int kKeyLookups = 2000;
constexpr int kScanLookups = 50;
constexpr int kDays = 50;
// Each sale takes three items, so main asks for 3 * 2000 = 6000 items for the small commits.
constexpr int kSales = 2000;

// A repetition runs the workloads again on databases already built, while a run builds new
// databases and loads them again. With 3 reps and 2 runs, load is timed twice and every other
// selected workload six times.
struct Options {
    int rows = 100000;
    int reps = 3;
    int runs = 1;
    bool csv = false;
    bool verify = false;
    std::vector<bool> only;  // workloads to run after the load; empty: all
};

// Filled once in main and handed as const to both databases in every run. Both sides must get the
// same inputs, or comparing their row counts and digests would mean nothing.
struct Inputs {
    std::vector<int> items;
    std::vector<std::string> scancodes;
    std::vector<std::string> days;
    std::vector<UpdateRun> runs;
    std::vector<int> sale_items;  // three a sale
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: engine_vs_sqlite [--rows N] [--reps N] [--csv] [--verify]\n"
                 "  --rows N   inventory rows (default 100000); invoice lines are 10 N\n"
                 "  --reps N   repetitions of every workload but load, which builds the\n"
                 "             databases once (default 3)\n"
                 "  --csv      print workload,engine_ms,sqlite_ms,ratio lines and bound,scan_read_ms\n"
                 "             (with --runs: also runs,workload,N,min,median,max ratio lines)\n"
                 "  --verify   check our database's files after every workload (not timed)\n"
                 "  --only A,B run only these workloads after the load (to profile one)\n"
                 "  --runs N   N whole runs, each on fresh databases, and the minimum, median\n"
                 "             and maximum of each workload's ratio over them (default 1)\n");
}

// Returns false for an unknown option, a missing or malformed number, or an unknown workload name;
// main then prints the usage and exits with 2.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads the argument after the current option and moves i past it, so the outer loop
        // doesn't take the number for an option. The target is left alone on failure.
        const auto number = [&](int& target) {
            if (i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // Text after the digits, as in "10k", is refused, and an empty argument parses as 0
            // and fails the lower limit. With the upper limit of 100,000,000 rows, the tenfold
            // number of invoice lines is 1,000,000,000, which still fits in a 32-bit int.
            if (*end != '\0' || value < 1 || value > 100000000) {
                return false;
            }
            target = static_cast<int>(value);
            return true;
        };
        if (arg == "--rows") {
            if (!number(options.rows)) return false;
        } else if (arg == "--reps") {
            if (!number(options.reps)) return false;
        } else if (arg == "--runs") {
            if (!number(options.runs)) return false;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--verify") {
            options.verify = true;
        } else if (arg == "--only" && i + 1 < argc) {
            // Starts from all false, so a second --only replaces the first. Naming load changes
            // nothing, as main always runs it.
            options.only.assign(kWorkloadCount, false);
            // The added comma lets the loop end every name the same way. "sort,update" becomes
            // "sort,update,": commas at 4 and 11 give "sort" and "update", then the search from 12
            // finds nothing and ends. An empty entry, as in "sort,,update", matches no name and is
            // refused.
            std::string list = std::string(argv[++i]) + ",";
            for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
                const auto name = std::find(kWorkloadNames.begin(), kWorkloadNames.end(), list.substr(start, comma - start));
                if (name == kWorkloadNames.end()) {
                    return false;
                }
                options.only[static_cast<size_t>(name - kWorkloadNames.begin())] = true;
            }
        } else {
            return false;
        }
    }
    return true;
}

// The floor of any full scan: reading the whole file once, in order, in 1 MiB blocks.
double ReadFileOnce(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    // Allocated and zeroed before the clock starts, so that only the reading is timed.
    std::vector<char> block(1 << 20);
    Stopwatch timer;
    timer.Start();
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    timer.Stop();
    ::close(fd);
    return timer.Milliseconds();
}

// This is the highest value the process has reached so far and never falls. It can show that a
// step raised the peak, but not how much memory is in use now.
double PeakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Maps a workload number to the call on either database. rep matters only to Update, as its round;
// the two small-commit workloads differ only in the flag they pass, and kRebuild is handled by the
// default case.
WorkloadResult Run(BenchTarget& target, int workload, const RetailData& data,
                   const Inputs& inputs, int rep) {
    switch (workload) {
        case kLoad: return target.Load(data);
        case kKeyLookup: return target.KeyLookup(inputs.items);
        case kScanLookup: return target.ScanLookup(inputs.scancodes);
        case kDayLines: return target.DayLines(inputs.days);
        case kSort: return target.Sort();
        case kUpdate: return target.Update(inputs.runs, rep);
        case kCommitSmall: return target.CommitSmall(inputs.sale_items, false);
        case kCommitSmallFull: return target.CommitSmall(inputs.sale_items, true);
        default: return target.Rebuild();
    }
}

// A fresh folder for the run under $TMPDIR (or /tmp); empty on failure.
std::string MakeWorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/engine_vs_sqlite.XXXXXX";
    // mkdtemp replaces the X characters in place, so on success pattern itself holds the path of
    // the new folder. This is why it is a writable string.
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// The values go straight to snprintf, so strings must be passed as c_str() and integers must match
// their format. Text beyond 511 characters is cut off.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Writes back what the last measurement left dirty in the page cache, so that
// neither database pays for the other's writes. Not timed.
void SettleDisk(const std::string& folder) {
    // syncfs writes back the whole file system that holds the descriptor, so opening the folder is
    // enough to cover both databases' files. If it can't be opened, the step is skipped.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// Runs workloads on both databases and records what they came to.
struct Session {
    // The references must outlive the session. The report is shared by all runs, while the two
    // databases and the timings below belong to a single run.
    BenchReport& report;
    EngineTarget& ours;
    SqliteTarget& sqlite;
    const RetailData& data;
    const Inputs& inputs;
    std::string folder;
    bool verify;

    // This run's timings of each workload, for its ratio among the runs.
    std::vector<std::pair<std::vector<double>, std::vector<double>>> run_times =
        std::vector<std::pair<std::vector<double>, std::vector<double>>>(kWorkloadCount);

    double data_file_mib = 0;
    double rss_before_scan = 0;
    double rss_after_scan = 0;
    int verify_runs = 0;
    int64_t verify_findings = 0;

    // One timing of the workload on each database; `rep` chooses which goes
    // first and the round of updates, `label`/`of` only number the progress.
    void Measure(int workload, int rep, int label, int of) {
        const std::string& name = kWorkloadNames[static_cast<size_t>(workload)];
        // Each scan is preceded by a plain read of our data file, giving the report a lower bound
        // to set beside the scan's time.
        if (workload == kScanLookup) {
            report.AddBound(ReadFileOnce(ours.DataPath()));
            std::error_code ignored;
            data_file_mib = static_cast<double>(fs::file_size(ours.DataPath(), ignored)) /
                            (1024.0 * 1024.0);
            // Taken only on the first repetition: the peak can't fall, so later repetitions would
            // start from whatever the first one reached.
            if (rep == 0) {
                rss_before_scan = PeakRssMib();
            }
        }
        // Alternate which database goes first, so neither always finds the
        // caches as the other left them.
        const bool ours_first = rep % 2 == 0;
        WorkloadResult mine;
        WorkloadResult theirs;
        for (int side = 0; side < 2; ++side) {
            // In repetition 0 ours_first is true, so side 0 runs ours and side 1 SQLite. In
            // repetition 1 it is false, so side 0 runs SQLite and side 1 ours.
            if ((side == 0) == ours_first) {
                mine = Run(ours, workload, data, inputs, rep);
            } else {
                theirs = Run(sqlite, workload, data, inputs, rep);
            }
            SettleDisk(folder);
        }
        // Read after both databases have scanned, so the rise since the earlier reading covers the
        // two together.
        if (workload == kScanLookup && rep == 0) {
            rss_after_scan = PeakRssMib();
        }
        // The report collects timings across all runs, whereas run_times keeps this run's alone,
        // from which main works out one ratio per run.
        report.AddTimes(static_cast<size_t>(workload), mine.ms, theirs.ms);
        run_times[static_cast<size_t>(workload)].first.push_back(mine.ms);
        run_times[static_cast<size_t>(workload)].second.push_back(theirs.ms);
        std::fprintf(stderr, "%d/%d %-12s ours %10.1f ms  sqlite %10.1f ms  rows %lld\n", label, of,
                     name.c_str(), mine.ms, theirs.ms, static_cast<long long>(mine.rows));
        for (const WorkloadResult* result : {&mine, &theirs}) {
            if (!result->ok) {
                report.AddProblem(Format("%s (%s): %s", name.c_str(),
                                         result == &mine ? "ours" : "sqlite", result->error.c_str()));
            }
        }
        // Compared only when both succeeded, as a failure has already been reported above. Equal
        // row counts in this message mean that the digests differed.
        if (mine.ok && theirs.ok && (mine.rows != theirs.rows || mine.digest != theirs.digest)) {
            report.AddProblem(Format("%s: the databases answered differently (ours %lld rows, "
                                     "sqlite %lld rows)",
                                     name.c_str(), static_cast<long long>(mine.rows),
                                     static_cast<long long>(theirs.rows)));
        }
        if (verify) {
            std::vector<std::string> findings;
            std::string error;
            if (!ours.Verify(findings, error)) {
                report.AddProblem(Format("verify after %s: %s", name.c_str(), error.c_str()));
            }
            ++verify_runs;
            verify_findings += static_cast<int64_t>(findings.size());
            // At most five findings are listed for each check, but all are counted: twelve
            // findings give five lines and add 12 to the total.
            for (size_t f = 0; f < findings.size() && f < 5; ++f) {
                report.AddProblem(Format("verify after %s: %s", name.c_str(), findings[f].c_str()));
            }
        }
    }
};

}  // namespace

// Exits with 2 for bad arguments, 1 if setup failed or any problem was reported, and 0 otherwise.
// A failing workload doesn't stop the benchmark; it is recorded and the rest still run.
int main(int argc, char** argv) {
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string work = MakeWorkFolder();
    if (work.empty()) {
        std::fprintf(stderr, "engine_vs_sqlite: cannot create a work folder\n");
        return 1;
    }
    // Every file the engine makes (work files, result sets, sort files) stays in
    // the work folder, which goes at the end.
    std::error_code ignored;
    // Both folders are made, and the environment variables pointed at them, before the first
    // EngineTarget is constructed.
    fs::create_directories(work + "/root", ignored);
    fs::create_directories(work + "/tmp", ignored);
    ::setenv("VARNLY_ROOT", (work + "/root").c_str(), 1);
    ::setenv("TMP", (work + "/tmp").c_str(), 1);

    const RetailData data(options.rows);
    // The values are matched to the fields of Inputs by position, so their order must follow the
    // declaration.
    const Inputs inputs{data.LookupItems(kKeyLookups), data.ScanCodes(kScanLookups),
                        data.Days(kDays), data.UpdateRuns(), data.LookupItems(3 * kSales)};

    BenchReport report(kWorkloadNames);
    // Each workload's ratio in each run (median of ours over median of SQLite's).
    std::vector<std::vector<double>> ratios(kWorkloadCount);
    for (int run = 0; run < options.runs; ++run) {
        const std::string folder = work + "/db" + std::to_string(run);
        fs::create_directories(folder, ignored);
        EngineTarget ours(folder + "/bench.qdb");
        SqliteTarget sqlite(folder + "/bench.sqlite");
        std::string error;
        // SQLite's database is created only if ours was, so error holds the message of the one
        // that failed.
        if (!ours.Create(error) || !sqlite.Create(error)) {
            std::fprintf(stderr, "engine_vs_sqlite: cannot create the databases: %s\n",
                         error.c_str());
            fs::remove_all(work, ignored);
            return 1;
        }
        Session session{report, ours, sqlite, data, inputs, folder, options.verify};
        // Loading is by far the longest workload, so the databases are built
        // once; every other workload is repeated on them.
        session.Measure(kLoad, 0, 1, 1);
        for (int rep = 0; rep < options.reps; ++rep) {
            // Goes through all workloads before repeating any, which spreads the timings of each
            // over the run. Later repetitions work on data that earlier updates and small commits
            // have changed, equally on both sides, so the answers stay comparable.
            for (int w = kLoad + 1; w < kWorkloadCount; ++w) {
                if (!options.only.empty() && !options.only[static_cast<size_t>(w)]) {
                    continue;
                }
                session.Measure(w, rep, rep + 1, options.reps);
            }
        }
        for (int w = 0; w < kWorkloadCount; ++w) {
            const auto& [mine, theirs] = session.run_times[static_cast<size_t>(w)];
            // A workload left out by --only has no timings and gets 0 here. The check below then
            // records no ratio for it and also avoids dividing by zero.
            const double sqlite_ms = mine.empty() ? 0 : BenchReport::Median(theirs);
            if (sqlite_ms > 0) {
                // Medians are taken first and divided afterwards: medians of 30 ms for ours and 20
                // ms for SQLite record 1.5 for this run.
                ratios[static_cast<size_t>(w)].push_back(BenchReport::Median(mine) / sqlite_ms);
            }
        }
        // Taken from the first run only, because the peak memory belongs to the process and later
        // runs would begin with the peak this one left.
        if (run == 0) {
            report.SetScanWorkload(kScanLookup, kScanLookups, session.data_file_mib);
            report.AddNote(Format("Peak RSS (ru_maxrss): %.1f MiB before the first scan_lookup, "
                                  "%.1f MiB after it%s.",
                                  session.rss_before_scan, session.rss_after_scan,
                                  options.verify ? " (the checks of --verify included)" : ""));
        }
        if (options.verify) {
            report.AddNote(Format("Verified our database after %d workloads: %lld findings.",
                                  session.verify_runs,
                                  static_cast<long long>(session.verify_findings)));
        }
        std::error_code removed;
        fs::remove_all(folder, removed);
    }
    fs::remove_all(work, ignored);

    report.SetHeading(Format("Our engine against SQLite %s: %d inventory rows, %d invoice lines, "
                             "loaded once a run, median of %d repetitions of the rest in %d run(s), %u cores",
                             SqliteTarget::Version(), options.rows, data.InvoiceLineCount(),
                             options.reps, options.runs, std::thread::hardware_concurrency()));
    // With --csv, standard output carries only the comma-separated lines; the readable table goes
    // to standard error, and only if there are problems to show.
    if (options.csv) {
        report.PrintCsv(stdout);
        if (report.HasProblems()) {
            report.PrintTable(stderr);
        }
    } else {
        report.PrintTable(stdout);
    }
    // Over several runs: each workload's ratio at its best, middle and worst.
    for (int w = 0; options.runs > 1 && w < kWorkloadCount; ++w) {
        std::vector<double> values = ratios[static_cast<size_t>(w)];
        // Empty for a workload that was never run, where front() and back() would be undefined.
        if (values.empty()) {
            continue;
        }
        // front() and back() are the minimum and maximum only once sorted: ratios of 1.2, 0.9 and
        // 1.0 print 0.9, 1.0 and 1.2.
        std::sort(values.begin(), values.end());
        const char* name = kWorkloadNames[static_cast<size_t>(w)].c_str();
        if (options.csv) {
            std::printf("runs,%s,%d,%.3f,%.3f,%.3f\n", name, options.runs, values.front(),
                        BenchReport::Median(values), values.back());
        } else {
            std::printf("%-18s ratio over %d runs: min %.2f  median %.2f  max %.2f\n", name,
                        options.runs, values.front(), BenchReport::Median(values), values.back());
        }
    }
    return report.HasProblems() ? 1 : 0;
}
