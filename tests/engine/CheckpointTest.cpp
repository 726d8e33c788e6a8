// Exclusive mode keeps committed bytes in memory until a checkpoint writes
// them into the files: meanwhile every read (mapped scans included) sees the
// committed bytes, a kill loses no commit, and a checkpoint on the way or at
// close brings the files up to date; what the engine keeps of the records it
// read never outlives a change that is not stored.

#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine::testing {
namespace {

class CheckpointTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        AddCustomersTable(engine_);
    }

    // Adds customers first .. last (name "name<id>", city "old") in one update.
    static bool AddCustomers(StorageEngine& engine, int first, int last) {
        int rs = 0;
        bool ok = engine.CreateRecordset(rs) && engine.RecordsetAddFilterColumn(rs, "id", "=", "-1", 0, 0) &&
                  engine.RecordsetOpen(rs, "customers");
        for (int id = first; ok && id <= last; ++id) {
            ok = engine.RecordsetAddRow(rs) && engine.RecordsetSetFieldValue(rs, "id", std::to_string(id).c_str()) &&
                 engine.RecordsetSetFieldValue(rs, "name", ("name" + std::to_string(id)).c_str()) &&
                 engine.RecordsetSetFieldValue(rs, "city", "old");
        }
        ok = ok && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    static bool SetCity(StorageEngine& engine, int id, const char* city) {
        int rs = 0;
        const bool ok = engine.CreateRecordset(rs) &&
                        engine.RecordsetAddFilterColumn(rs, "id", "=", std::to_string(id).c_str(), 0, 0) &&
                        engine.RecordsetOpen(rs, "customers") && engine.RecordsetMoveFirst(rs) &&
                        engine.RecordsetSetFieldValue(rs, "city", city) && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    // How many rows a full scan finds with city = the text (city is no key
    // column, so the data file is walked, through mapped windows).
    static int CountCity(StorageEngine& engine, const char* city) {
        int rs = 0;
        int count = -1;
        if (!engine.CreateRecordset(rs) || !engine.RecordsetAddFilterColumn(rs, "city", "=", city, 0, 0) ||
            !engine.RecordsetOpen(rs, "customers") || !engine.RecordsetGetRowCount(rs, count)) {
            count = -1;
        }
        engine.RecordsetClose(rs);
        return count;
    }

    static bool FoundByKey(StorageEngine& engine, int id) {
        int rs = 0;
        int count = 0;
        const bool found = engine.CreateRecordset(rs) &&
                           engine.RecordsetAddFilterColumn(rs, "id", "=", std::to_string(id).c_str(), 0, 0) &&
                           engine.RecordsetOpen(rs, "customers") && engine.RecordsetGetRowCount(rs, count) &&
                           count == 1;
        engine.RecordsetClose(rs);
        return found;
    }

    static std::string CityOf(StorageEngine& engine, int id) {
        int rs = 0;
        std::string city = "<none>";
        if (engine.CreateRecordset(rs) &&
            engine.RecordsetAddFilterColumn(rs, "id", "=", std::to_string(id).c_str(), 0, 0) &&
            engine.RecordsetOpen(rs, "customers") && engine.RecordsetMoveFirst(rs)) {
            engine.RecordsetGetFieldValue(rs, "city", city);
        }
        engine.RecordsetClose(rs);
        return city;
    }

    static size_t Occurrences(const std::string& bytes, const std::string& text) {
        size_t count = 0;
        for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(CheckpointTest, ReadsSeeCommittedBytesThatTheFilesDoNotHoldYet) {
    ASSERT_TRUE(AddCustomers(engine_, 1, 400));
    engine_.CloseDatabase();  // a checkpoint: the files hold the rows
    Open(engine_, 0);
    // Rewrites in place of records spread over the file, one commit each.
    for (int id = 5; id <= 400; id += 50) {
        ASSERT_TRUE(SetCity(engine_, id, "new"));
    }
    ASSERT_TRUE(AddCustomers(engine_, 401, 410));
    ASSERT_EQ(Occurrences(ReadFileBytes(data_path_), "new       "), 0u)
        << "the files were meant to lag behind the commits here";

    EXPECT_EQ(CountCity(engine_, "new"), 8);
    EXPECT_EQ(CountCity(engine_, "old"), 400 - 8 + 10);
    EXPECT_TRUE(FoundByKey(engine_, 405)) << "index pages held in memory are read too";
    // A second change over bytes that wait in memory.
    ASSERT_TRUE(SetCity(engine_, 55, "newer"));
    EXPECT_EQ(CountCity(engine_, "new"), 7);
    EXPECT_EQ(CountCity(engine_, "newer"), 1);

    engine_.CloseDatabase();
    EXPECT_EQ(Occurrences(ReadFileBytes(data_path_), "new       "), 7u) << "the close applies them";
    Open(engine_, 0);
    EXPECT_EQ(CountCity(engine_, "new"), 7);
    EXPECT_TRUE(FoundByKey(engine_, 410));
}

TEST_F(CheckpointTest, AKillLosesNoCommitThatWaitedInMemory) {
    // Enough commits that the log passes its checkpoint size on the way, and
    // more after that checkpoint; then the process dies without closing.
    engine_.CloseDatabase();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StorageEngine engine;
        engine.SetDurability(Durability::kNormal);
        bool ok = engine.OpenDatabase(data_path_.c_str(), "KILLED", 0, 0, 0) == 1;
        for (int id = 1; ok && id <= 1200; ++id) {
            ok = AddCustomers(engine, id, id) && (id % 3 != 0 || SetCity(engine, id, "new"));
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Open(engine_, 0);
    EXPECT_EQ(CountCity(engine_, "new"), 400);
    EXPECT_EQ(CountCity(engine_, "old"), 800);
    for (const int id : {1, 600, 1200}) {
        EXPECT_TRUE(FoundByKey(engine_, id)) << id;
    }
}

TEST_F(CheckpointTest, ARecordReadInAGroupThatIsNotStoredIsReadAgainAsCommitted) {
    ASSERT_TRUE(AddCustomers(engine_, 1, 3));
    ASSERT_EQ(engine_.BeginCommitGroup(), 1);
    ASSERT_TRUE(SetCity(engine_, 2, "new"));
    ASSERT_EQ(CityOf(engine_, 2), "new");
    // The log refuses the group's commit (a full disk).
    platform::File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".qwl") == 0;
    });
    EXPECT_EQ(engine_.EndCommitGroup(), 0);
    platform::File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(CityOf(engine_, 2), "old");
    EXPECT_EQ(CountCity(engine_, "old"), 3);
}

}  // namespace
}  // namespace varnly::engine::testing
