// Measures what multi-user mode costs: round trips per second of a simple
// request over loopback, and a key_lookup workload (create a recordset, filter
// on the key column with "=", open, read five fields, close) through a
// qdmserver against the same workload in local mode.
//
//   server_vs_local [--rows N] [--lookups N] [--round-trips N]
//
// The server runs in this process on its own thread, on a loopback port the
// system chooses; the client reaches it through TCP exactly as a workstation
// would. Every figure is wall-clock time.
#include <clocale>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "engine/StorageEngine.h"
#include "server/Server.h"
#include "server/ServerOptions.h"

namespace {

using varnly::dbaccess::DatabaseConnection;
using Clock = std::chrono::steady_clock;

constexpr const char* kTable = "inventory";
// The order is tied to BuildDatabase, which fills kFields[f] from values[f + 1]; the key column is
// left out because values[0] holds it.
constexpr const char* kFields[] = {"scancode", "itemdescription", "unitprice", "currentinventory",
                                   "taxgroup"};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fixed pseudo-random sequence, so every run looks up the same items.
class Sequence {
public:
    // Steps a 64-bit linear congruential generator, whose unsigned overflow wraps by definition,
    // and reduces its upper 31 bits to 0 to bound - 1. The low bits of such a generator repeat
    // after short periods, hence the shift. A bound of 0 would divide by zero.
    int Next(int bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(bound));
    }

private:
    uint64_t state_ = 20250101;
};

// Hands the outcome back as a bool, so that callers can chain calls with || and stop at the first
// that answers 0.
bool Check(int result, const char* what) {
    if (!result) {
        std::fprintf(stderr, "server_vs_local: %s failed\n", what);
    }
    return result != 0;
}

bool BuildDatabase(const std::string& path, int rows) {
    DatabaseConnection c;
    // Each step needs the one before it: the file before the table, the table before its columns.
    // The chain ends at the first failure.
    if (!Check(c.Create(path), "Create") || !Check(c.OpenDatabase(path, "BENCH"), "OpenDatabase") ||
        !Check(c.AppendTable(kTable), "AppendTable") ||
        !Check(c.AppendColumn(kTable, "identityitemno", 3, 8, 0, 0, 0, 1, 0, 0), "AppendColumn") ||
        !Check(c.AppendColumn(kTable, "scancode", 4, 20, 20, 0, 0, 0, 0, 0), "AppendColumn") ||
        !Check(c.AppendColumn(kTable, "itemdescription", 4, 40, 40, 0, 0, 0, 0, 0), "AppendColumn") ||
        !Check(c.AppendColumn(kTable, "unitprice", 4, 12, 12, 0, 0, 0, 0, 0), "AppendColumn") ||
        !Check(c.AppendColumn(kTable, "currentinventory", 3, 8, 0, 0, 0, 0, 0, 0), "AppendColumn") ||
        !Check(c.AppendColumn(kTable, "taxgroup", 4, 10, 10, 0, 0, 0, 0, 0), "AppendColumn")) {
        return false;
    }
    constexpr int kBatch = 1000;
    // With 2500 rows the batches start at 1, 1001 and 2001, and the last holds 500.
    for (int first = 1; first <= rows; first += kBatch) {
        int rs = 0;
        // Items are numbered from 1, so the filter on -1 matches no row and the recordset opens
        // empty, ready to take only the new ones.
        if (!Check(c.CreateRecordset(rs), "CreateRecordset") ||
            !Check(c.RecordsetAddFilterColumn(rs, "identityitemno", "=", "-1", 1, 0), "filter") ||
            !Check(c.RecordsetOpen(rs, kTable), "RecordsetOpen")) {
            return false;
        }
        for (int item = first; item < first + kBatch && item <= rows; ++item) {
            // Every value derives from the item number, so each build gives the same data. Item
            // 1234 becomes SC10001234, "Item number 1234", price 234.74 (1234 % 500, then 10 +
            // 1234 % 90), inventory 70 and STATE. Adding 10 keeps the cents at two digits.
            const std::string values[] = {std::to_string(item),
                                          "SC" + std::to_string(10000000 + item),
                                          "Item number " + std::to_string(item),
                                          std::to_string(item % 500) + "." + std::to_string(10 + item % 90),
                                          std::to_string(item % 97),
                                          item % 3 == 0 ? "EXEMPT" : "STATE"};
            if (!Check(c.RecordsetAddRow(rs), "RecordsetAddRow") ||
                !Check(c.RecordsetSetFieldValue(rs, "identityitemno", values[0]), "SetFieldValue")) {
                return false;
            }
            for (size_t f = 0; f < std::size(kFields); ++f) {
                c.RecordsetSetFieldValue(rs, kFields[f], values[f + 1]);
            }
        }
        if (!Check(c.RecordsetUpdate(rs), "RecordsetUpdate") || !Check(c.RecordsetClose(rs), "RecordsetClose")) {
            return false;
        }
    }
    return true;
}

// The key_lookup workload through a connection; returns the seconds taken and
// adds up the bytes read into `digest` so the modes can be compared.
double KeyLookups(DatabaseConnection& c, const std::vector<int>& items, size_t& digest, int& misses) {
    // The time covers creating, filtering, opening, reading and closing each recordset, plus the
    // hashing, which costs the same in each mode.
    const Clock::time_point start = Clock::now();
    std::string value;
    for (int item : items) {
        int rs = 0;
        c.CreateRecordset(rs);
        c.RecordsetAddFilterColumn(rs, "identityitemno", "=", std::to_string(item), 1, 0);
        c.RecordsetOpen(rs, kTable);
        // A miss is only counted; the reads still run, and a read that fails leaves the digest as
        // it was.
        if (!c.RecordsetMoveFirst(rs)) {
            ++misses;
        }
        for (const char* field : kFields) {
            if (c.RecordsetGetFieldValue(rs, field, value)) {
                // Multiplying by 31 first makes the digest depend on the order of the values as
                // well as on the values. std::hash need only agree within one process, which is
                // enough here because all modes run in this one.
                digest = digest * 31 + std::hash<std::string>()(value);
            }
        }
        c.RecordsetClose(rs);
    }
    return Seconds(Clock::now() - start);
}

// The same workload on an engine opened shared, as the server's engines are.
double SharedEngineLookups(const std::string& path, const std::vector<int>& items, size_t& digest) {
    varnly::engine::StorageEngine engine;
    // A failed open returns -1 in place of a time and leaves `digest` untouched.
    if (!engine.OpenDatabase(path.c_str(), "BENCHSHARED", 0, 0, 1)) {
        return -1;
    }
    const Clock::time_point start = Clock::now();
    std::string value;
    for (int item : items) {
        int rs = 0;
        engine.CreateRecordset(rs);
        // The temporary string lives until the end of the full expression, so its pointer stays
        // valid throughout the call.
        engine.RecordsetAddFilterColumn(rs, "identityitemno", "=", std::to_string(item).c_str(), 1, 0);
        engine.RecordsetOpen(rs, kTable);
        engine.RecordsetMoveFirst(rs);
        for (const char* field : kFields) {
            if (engine.RecordsetGetFieldValue(rs, field, value)) {
                digest = digest * 31 + std::hash<std::string>()(value);
            }
        }
        engine.RecordsetClose(rs);
    }
    return Seconds(Clock::now() - start);
}

// Text that is not a number gives 0 from atoi, and anything below 1 becomes 1: "abc" and "-5" both
// give 1. So Sequence::Next never gets a bound of 0 and the rates have work to count.
int ParseCount(const char* text) {
    const int value = std::atoi(text);
    return value > 0 ? value : 1;
}

}  // namespace

// Builds the database, then times the same lookups in local mode, on a shared engine and through
// the server, one after another on the same file. Returns 0 only when the modes read the same
// values and no item was missed.
int main(int argc, char** argv) {
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    int rows = 100000;
    int lookups = 2000;
    int round_trips = 20000;
    // Options are taken in pairs: an unknown name is skipped together with its value, and a last
    // name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            rows = ParseCount(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--lookups") == 0) {
            lookups = ParseCount(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--round-trips") == 0) {
            round_trips = ParseCount(argv[i + 1]);
        }
    }

    // Everything the run writes stays in one temporary folder.
    std::string folder = (std::filesystem::temp_directory_path() / "server_vs_local-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so it needs the string's own writable buffer,
    // and `folder` is right from here on.
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "server_vs_local: cannot create a temporary folder\n");
        return 1;
    }
    // The environment is set before the server's thread starts, since changing it while another
    // thread reads it is a data race.
    std::filesystem::create_directories(folder + "/tmp");
    ::setenv("VARNLY_ROOT", folder.c_str(), 1);
    ::setenv("TMP", (folder + "/tmp").c_str(), 1);
    const std::string path = folder + "/bench.qdb";
    // Failure is assumed until the last step. A break anywhere in the single-pass loop leaves the
    // status at 1 and still reaches the removal of the folder.
    int status = 1;
    do {
        std::printf("building %d rows...\n", rows);
        // Without the flush, a redirected stdout could hold this notice back until long after the
        // build.
        std::fflush(stdout);
        const Clock::time_point built = Clock::now();
        if (!BuildDatabase(path, rows)) {
            break;
        }
        std::printf("built in %.1f s\n", Seconds(Clock::now() - built));

        Sequence sequence;
        std::vector<int> items(static_cast<size_t>(lookups));
        // Drawn once and shared by all modes. The range 1 to `rows` is what BuildDatabase stored,
        // so no lookup should miss; an item may occur twice.
        for (int& item : items) {
            item = 1 + sequence.Next(rows);
        }

        size_t local_digest = 0;
        int local_misses = 0;
        double local_seconds = 0;
        {
            // The block destroys this connection before the shared engine opens the same file.
            DatabaseConnection local;
            if (!Check(local.OpenDatabase(path, "BENCH"), "OpenDatabase")) {
                break;
            }
            local_seconds = KeyLookups(local, items, local_digest, local_misses);
        }
        size_t shared_digest = 0;
        const double shared_seconds = SharedEngineLookups(path, items, shared_digest);

        varnly::server::ServerOptions options;
        options.database = path;
        // Port 0 lets the system pick a free port; the client asks server.Port() for it after
        // Start.
        options.port = 0;
        varnly::server::Server server(std::move(options), nullptr);
        std::string error;
        if (!server.Start(error)) {
            std::fprintf(stderr, "server_vs_local: %s\n", error.c_str());
            break;
        }
        // From here every path must reach the join below, because destroying a joinable
        // std::thread terminates the program. A failed connection therefore does not break out but
        // leaves the times at 0.
        std::thread serving([&server] { server.Run(); });
        double network_seconds = 0;
        double trip_seconds = 0;
        size_t network_digest = 0;
        int network_misses = 0;
        {
            DatabaseConnection remote;
            if (Check(remote.CreateSocketWindow(path, "BENCH", "127.0.0.1", server.Port()), "connect")) {
                // An open recordset answers 1; anything else means a lost request.
                int rs = 0;
                remote.CreateRecordset(rs);
                remote.RecordsetAddFilterColumn(rs, "identityitemno", "=", "1", 1, 0);
                remote.RecordsetOpen(rs, kTable);
                int answered = 0;
                // The recordset is opened before the clock starts, so only the repeated request is
                // timed.
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < round_trips; ++i) {
                    answered += remote.RecordsetIsConnected(rs);
                }
                trip_seconds = Seconds(Clock::now() - start);
                remote.RecordsetClose(rs);
                // The answers are summed: 19997 out of 20000 means three failed. The zeroed time
                // then suppresses the report, though the lookups still run.
                if (answered != round_trips) {
                    std::fprintf(stderr, "server_vs_local: %d of %d round trips failed\n",
                                 round_trips - answered, round_trips);
                    trip_seconds = 0;
                }
                network_seconds = KeyLookups(remote, items, network_digest, network_misses);
            }
        }
        // The client is already destroyed here. The stop request has to precede the join, which
        // waits for Run to return.
        server.RequestStop();
        serving.join();
        // Zero marks a phase that failed, and would also be a divisor below.
        if (network_seconds == 0 || trip_seconds == 0) {
            break;
        }

        std::printf("round trips (RECORDSETISCONNECTED over loopback): %d in %.3f s = %.0f per second\n",
                    round_trips, trip_seconds, round_trips / trip_seconds);
        std::printf("key_lookup, %d lookups over %d rows:\n", lookups, rows);
        std::printf("  local mode (exclusive)    %8.3f s  %8.0f lookups/s\n", local_seconds, lookups / local_seconds);
        std::printf("  engine opened shared      %8.3f s  %8.0f lookups/s\n", shared_seconds, lookups / shared_seconds);
        std::printf("  through the server        %8.3f s  %8.0f lookups/s\n", network_seconds,
                    lookups / network_seconds);
        // Above 1 the server is slower: 3.0 s against 0.5 s prints 6.00 x.
        std::printf("  server / local mode       %8.2f x\n", network_seconds / local_seconds);
        std::printf("  server / shared engine    %8.2f x\n", network_seconds / shared_seconds);
        // The shared engine run counts no misses, so only its digest is compared.
        const bool same = local_digest == network_digest && local_digest == shared_digest &&
                          local_misses == network_misses;
        std::printf("  same values read in every mode: %s (%d misses)\n", same ? "yes" : "NO", local_misses);
        // Misses are tested separately because modes that all missed the same item would still
        // agree.
        status = same && local_misses == 0 ? 0 : 1;
    } while (false);
    // The error_code overload reports a failed removal there instead of throwing, so cleanup
    // cannot change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
