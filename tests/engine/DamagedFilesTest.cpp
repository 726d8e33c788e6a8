// A damaged database must never crash the engine, hang it or make it take
// unbounded memory: each damaged copy (truncated, random bytes, crafted
// lengths, offsets and links) is opened, scanned, searched by key, written
// and verified in a forked child with a memory limit and an alarm.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "platform/FileSystem.h"
#include "tests/engine/EngineTestSupport.h"

// Under AddressSanitizer a cap on the address space would stop the
// sanitizer itself, which reserves terabytes of it: the allocator caps each
// allocation at the same 1 GB instead, failing it as a full address space would.
#if defined(__SANITIZE_ADDRESS__)
#define VARNLY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The call
// sits in its own nested #if because a preprocessor without __has_feature could not parse it.
#define VARNLY_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef VARNLY_ADDRESS_SANITIZER
// The sanitizer runtime looks this function up by name at start-up, so it needs C linkage and must
// stay outside the namespaces.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=1024:allocator_may_return_null=1";
}
#endif

namespace varnly::engine::testing {
namespace {

constexpr int64_t kTableDefinition = 8906;  // the first table's definition

// One change to one of the three files. A negative offset cuts the file to `length` and ignores
// `bytes`; any other offset overwrites in place.
struct Damage {
    std::string what;
    std::string file;  // "qdb", "qdf" or "qix"
    int64_t offset;    // -1: truncate to `length`
    std::string bytes;
    int64_t length = 0;
};

// A number as the definition and data files store it: decimal text filled up with NULs to 11
// bytes. 2147483647 takes ten digits and one NUL; text longer than 11 characters would be cut.
std::string NumberField(long long value) {
    std::string field = std::to_string(value);
    field.resize(11, '\0');
    return field;
}

// The index file holds binary integers instead of text, so these two copy the value in the byte
// order of the machine running the test.
std::string Int64Bytes(int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }
std::string Int32Bytes(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

class DamagedFilesTest : public EngineTest {
protected:
    // Builds the 40-row database once per test and keeps its files in memory. The database is
    // closed before they are read back, so that the copies are complete.
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        AddCustomersTable(engine_);
        int rs = 0;
        ASSERT_EQ(engine_.CreateRecordset(rs), 1);
        ASSERT_EQ(engine_.RecordsetOpen(rs, "customers"), 1);
        for (int i = 1; i <= 40; ++i) {
            ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
            engine_.RecordsetSetFieldValue(rs, "id", std::to_string(i).c_str());
            engine_.RecordsetSetFieldValue(rs, "name", ("name" + std::to_string(i)).c_str());
            engine_.RecordsetSetFieldValue(rs, "city", "York");
        }
        ASSERT_EQ(engine_.RecordsetUpdate(rs), 1);
        engine_.CloseDatabase();
        verify_on_teardown_ = false;
        for (const char* extension : {"qdb", "qdf", "qix"}) {
            pristine_[extension] = ReadFileBytes(PathOf(extension));
        }
        // Exercise scans before it writes, so the undamaged run yields the 40 names without the
        // row it adds itself.
        ASSERT_TRUE(Exercise(&pristine_names_));
        ASSERT_EQ(pristine_names_.size(), 40u);
        // That run changed a city and added a row, so the files are put back; empty bytes at
        // offset 0 alter nothing.
        Apply({"none", "qdb", 0, ""});
    }

    std::string PathOf(const std::string& extension) const { return root_.File("shop." + extension); }

    // Rewrites all three files from the pristine copies, so no damage or edit of an earlier run
    // carries over. Only a truncation changes a file's size: an overwrite is clipped at the end,
    // and one that starts past the end does nothing.
    void Apply(const Damage& damage) {
        for (const auto& [extension, bytes] : pristine_) {
            std::string copy = bytes;
            if (extension == damage.file) {
                if (damage.offset < 0) {
                    copy.resize(static_cast<size_t>(std::min<int64_t>(damage.length, static_cast<int64_t>(copy.size()))));
                } else if (damage.offset < static_cast<int64_t>(copy.size())) {
                    copy.replace(static_cast<size_t>(damage.offset),
                                 std::min(damage.bytes.size(), copy.size() - static_cast<size_t>(damage.offset)),
                                 damage.bytes.substr(0, copy.size() - static_cast<size_t>(damage.offset)));
                }
            }
            std::ofstream(PathOf(extension), std::ios::binary | std::ios::trunc) << copy;
        }
        // Whatever an earlier run left in this file belongs to other contents of the database, so
        // each copy starts without it.
        platform::RemoveFile(root_.File("shop.qwl"));
    }

    // What every caller does with a database: each step may fail, none may
    // crash, hang or grow without bound. Answers whether a full scan read
    // every name without a failure (and which, in order).
    bool Exercise(std::vector<std::string>* names = nullptr) {
        StorageEngine engine;
        engine.SetDurability(Durability::kNormal);
        bool scanned = false;
        if (engine.OpenDatabase(data_path_.c_str(), "FUZZ", 0, 0, 0) == 1) {
            // The unfiltered pass comes first and is the one that fills `names`. The others search
            // by the key columns id and name, then by city, which is no key.
            for (const char* filter : {"", "id", "name", "city"}) {
                int rs = 0;
                engine.CreateRecordset(rs);
                if (*filter != '\0') {
                    engine.RecordsetAddFilterColumn(rs, filter, ">=", "1", 0, 0);
                }
                if (engine.RecordsetOpen(rs, "customers") == 1) {
                    std::string value;
                    // Starts false for a filtered pass and then stays false, so only the
                    // unfiltered scan can set `scanned`. A scan that finds no rows leaves it true,
                    // which is why ExpectSurvives also compares the names.
                    bool read_all = *filter == '\0';
                    // The table has 40 rows; the cap of 1000 ends a walk that damaged links keep
                    // feeding with rows.
                    for (int more = engine.RecordsetMoveFirst(rs), n = 0; more && n < 1000;
                         more = engine.RecordsetMoveNext(rs), ++n) {
                        read_all = engine.RecordsetGetFieldValue(rs, "name", value) == 1 && read_all;
                        if (*filter == '\0' && names != nullptr) {
                            names->push_back(value);
                        }
                    }
                    scanned = scanned || read_all;
                    engine.RecordsetSort(rs, "name", 1);
                }
                engine.RecordsetClose(rs);
            }
            // The writes follow the scans, so the names collected are those from before any
            // change: first an update of a row found by key, then an append.
            int rs = 0;
            engine.CreateRecordset(rs);
            engine.RecordsetAddFilterColumn(rs, "id", "=", "7", 0, 0);
            if (engine.RecordsetOpen(rs, "customers") == 1 && engine.RecordsetMoveFirst(rs) == 1) {
                engine.RecordsetSetFieldValue(rs, "city", "Hull");
                engine.RecordsetUpdate(rs);
            }
            engine.RecordsetClose(rs);
            engine.CreateRecordset(rs);
            if (engine.RecordsetOpen(rs, "customers") == 1 && engine.RecordsetAddRow(rs) == 1) {
                engine.RecordsetSetFieldValue(rs, "id", "99");
                engine.RecordsetSetFieldValue(rs, "name", "new");
                engine.RecordsetUpdate(rs);
            }
            engine.RecordsetClose(rs);
            engine.CloseDatabase();
        }
        // Runs even when the open failed, since the verifier must survive the same damage. After a
        // successful open it sees the files as the edits above left them.
        DatabaseVerifier verifier;
        const auto findings = verifier.Verify(data_path_);
        return scanned && findings && findings->empty();
    }

    // Runs Exercise in a child with 1 GB of address space (of allocations
    // under AddressSanitizer) and 20 seconds.
    // whole_or_failed: the damage cannot leave a correct shorter table, so a
    // scan that succeeds on a database verify finds clean must read every
    // row the undamaged database holds.
    void ExpectSurvives(const Damage& damage, bool whole_or_failed = false) {
        // The damage is applied before the fork, and the limits are set in the child alone, so the
        // test process keeps its own.
        Apply(damage);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
#ifndef VARNLY_ADDRESS_SANITIZER
            rlimit memory{size_t{1} << 30, size_t{1} << 30};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            ::alarm(20);
            // Every path leaves through _exit, so the child never runs the fixture's destructors
            // on the temporary root its parent still uses. An escaping exception counts as a
            // failure, with exit code 3.
            try {
                std::vector<std::string> names;
                if (Exercise(&names) && whole_or_failed && names != pristine_names_) {
                    std::fprintf(stderr, "%s: %zu of %zu rows read without a failure\n", damage.what.c_str(),
                                 names.size(), pristine_names_.size());
                    ::_exit(4);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: exception %s\n", damage.what.c_str(), e.what());
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        // The wait has no limit of its own; the child's alarm bounds it. SIGALRM is not handled,
        // so it kills the child and is reported as "hung". Exit code 0 includes a database that
        // was refused.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << damage.what << ": "
            << (WIFSIGNALED(status) ? (WTERMSIG(status) == SIGALRM ? "hung" : strsignal(WTERMSIG(status)))
                                    : "exit " + std::to_string(WEXITSTATUS(status)));
    }

    std::map<std::string, std::string> pristine_;
    std::vector<std::string> pristine_names_;
};

TEST_F(DamagedFilesTest, CraftedLengthsOffsetsAndLinks) {
    const int64_t def = kTableDefinition;
    const int64_t second_page = 2720;
    // A data record takes 130 bytes, 89 of them header. Offset 43 is the first record's link and
    // 78 its stored length, the last 11 header bytes. A length of -89 cancels the header, so a
    // walk adding both would stand still; 95 points into the first record's fields and 200 into
    // the middle of the second record.
    const std::vector<Damage> damages = {
        {"column length -50", "qdf", def + 6600, NumberField(-50)},
        {"column length huge", "qdf", def + 6600 + 11, NumberField(2147483647)},
        {"record length huge", "qdf", def + 44, NumberField(2147483647)},
        {"record length negative", "qdf", def + 44, NumberField(-7)},
        {"column count 500", "qdf", def + 33, NumberField(500)},
        {"column count -3", "qdf", def + 33, NumberField(-3)},
        {"table count huge", "qdf", 0, NumberField(2147483647)},
        {"table count negative", "qdf", 0, NumberField(-1)},
        {"chain head past the end", "qdf", def + 55, NumberField(2000000000)},
        {"chain head inside a record", "qdf", def + 55, NumberField(95)},
        {"record stored length huge", "qdb", 78, NumberField(2147483647)},
        {"record stored length negative", "qdb", 78, NumberField(-89)},
        {"first record links to itself", "qdb", 43, NumberField(0)},
        {"record links forward", "qdb", 43, NumberField(200)},
        {"root count huge", "qix", 24, Int32Bytes(1000000)},
        {"root count negative", "qix", 24, Int32Bytes(-4)},
        {"root child is the root", "qix", 32 + 120, Int64Bytes(0)},
        {"root child past the end", "qix", 32 + 120, Int64Bytes(int64_t{1} << 40)},
        {"leaf links to itself", "qix", second_page + 16, Int64Bytes(second_page)},
        {"leaf links back to itself", "qix", second_page + 8, Int64Bytes(second_page)},
        {"leaf next past the end", "qix", second_page + 16, Int64Bytes(int64_t{1} << 40)},
        {"key without a NUL", "qix", second_page + 32 + 128 + 4, std::string(124, 'k')},
    };
    for (const Damage& damage : damages) {
        ExpectSurvives(damage);
    }
}

TEST_F(DamagedFilesTest, TruncationsAndRandomBytes) {
    std::vector<Damage> damages;
    for (const auto& [extension, bytes] : pristine_) {
        const auto size = static_cast<int64_t>(bytes.size());
        // The data file is 40 * 130 = 5200 bytes, so half (2600) and three quarters (3900) end
        // exactly after 20 and 30 whole records. Such a cut looks like a sound shorter table,
        // which the `true` below refuses to accept.
        for (const int64_t keep : {int64_t{0}, int64_t{50}, size / 3, size / 2, size * 3 / 4, size - 50, size - 1}) {
            ExpectSurvives({"truncated " + extension + " to " + std::to_string(keep), extension, -1, "", keep},
                           true);
        }
    }
    // The fixed seed gives the same 60 damages on each run, 20 per file, so a failure can be
    // repeated.
    std::mt19937 random(2024);
    for (int i = 0; i < 60; ++i) {
        const char* extension = i % 3 == 0 ? "qdb" : i % 3 == 1 ? "qdf" : "qix";
        const auto size = static_cast<uint32_t>(pristine_[extension].size());
        std::string bytes(1 + random() % 16, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        // Up to 16 bytes may start at the file's last byte; Apply then drops those that would lie
        // past the end.
        const int64_t at = random() % size;
        damages.push_back({"random bytes in " + std::string(extension) + " at " + std::to_string(at), extension, at, bytes});
    }
    for (const Damage& damage : damages) {
        ExpectSurvives(damage);
    }
}

}  // namespace
}  // namespace varnly::engine::testing
