// Engines that share a database keep the table definitions, index pages and
// records they read in memory for as long as nobody else committed. A commit
// of another engine (in this process or another, or replayed after its
// writer died) and a change of their own that is undone must each leave
// nothing stale behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/File.h"
#include "tests/engine/RecordsetTestSupport.h"

namespace varnly::engine {
namespace {

using testing::Condition;
using testing::RecordsetTest;
using Names = std::vector<std::string>;

class SharedCacheTest : public RecordsetTest {
public:
    using Change = std::function<bool(StorageEngine&)>;

    void SetUp() override {
        shared_mode_ = 1;
        RecordsetTest::SetUp();
        AddItems({{"1", "Ann", "York"}, {"2", "Bob", "Bath"}});
        Open(other_, 1, "SECOND");
    }

    void TearDown() override {
        other_.CloseDatabase();
        RecordsetTest::TearDown();
    }

    // Reads through every cache this engine has: the definition, index pages
    // of both key columns, the chain, and a record the recordset keeps.
    void Warm() {
        TableDefinition definition;
        int64_t offset = 0;
        ASSERT_EQ(engine_.GetTableDef("items", definition, offset), 1);
        EXPECT_EQ(OpenNames({{"id", "=", "1"}}), Names{"Ann"});
        EXPECT_EQ(OpenNames({{"name", "=", "Ann"}}), Names{"Ann"});
        EXPECT_EQ(OpenNames({}), (Names{"Ann", "Bob"}));
        kept_ = OpenItems({{"id", "=", "1"}});
        ASSERT_EQ(engine_.RecordsetMoveFirst(kept_), 1);
        EXPECT_EQ(Get(kept_, "city"), "York");
    }

    Names OpenNames(const std::vector<Condition>& conditions) {
        const int rs = OpenItems(conditions);
        Names names = Walk(rs);
        EXPECT_EQ(engine_.RecordsetClose(rs), 1);
        return names;
    }

    // Runs the change on an engine of its own in a child process. With
    // die_applying, the child ends as its commit reaches the database files
    // (logged, but not applied: the next engine to read replays it).
    void InChild(const Change& change, bool die_applying) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            StorageEngine engine;
            engine.SetDurability(Durability::kFull);  // nothing written before the commit
            if (!engine.OpenDatabase(data_path_.c_str(), "CHILD", 0, 0, 1)) {
                ::_exit(2);
            }
            if (die_applying) {
                platform::File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
                    if (path.ends_with(".qdb") || path.ends_with(".qdf") || path.ends_with(".qix")) {
                        ::_exit(0);
                    }
                    return false;
                });
            }
            const bool ok = change(engine);
            platform::File::SetWriteFaultHook(nullptr);
            engine.CloseDatabase();
            ::_exit(ok && !die_applying ? 0 : 3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    static bool AddRow(StorageEngine& engine, const char* id, const char* name) {
        int rs = 0;
        return engine.CreateRecordset(rs) && engine.RecordsetAddFilterColumn(rs, "id", "=", "0", 0, 0) &&
               engine.RecordsetOpen(rs, "items") && engine.RecordsetAddRow(rs) &&
               engine.RecordsetSetFieldValue(rs, "id", id) && engine.RecordsetSetFieldValue(rs, "name", name) &&
               engine.RecordsetUpdate(rs) && engine.RecordsetClose(rs);
    }

    // Sets a column of the row with the id.
    static bool SetField(StorageEngine& engine, const char* id, const char* column, const char* value) {
        int rs = 0;
        return engine.CreateRecordset(rs) && engine.RecordsetAddFilterColumn(rs, "id", "=", id, 0, 0) &&
               engine.RecordsetOpen(rs, "items") && engine.RecordsetMoveFirst(rs) &&
               engine.RecordsetSetFieldValue(rs, column, value) && engine.RecordsetUpdate(rs) &&
               engine.RecordsetClose(rs);
    }

    StorageEngine& Mine() { return engine_; }
    // A field of the row the recordset opened by Warm stands on.
    std::string Kept(const char* column) { return Get(kept_, column); }
    // A field of the row with the id, through a recordset of its own.
    std::string FieldOf(const char* id, const char* column) {
        const int rs = OpenItems({{"id", "=", id}});
        EXPECT_EQ(engine_.RecordsetMoveFirst(rs), 1);
        std::string value = Get(rs, column);
        EXPECT_EQ(engine_.RecordsetClose(rs), 1);
        return value;
    }

    StorageEngine other_;
    int kept_ = 0;
};

// What another engine commits (one commit), and what this one must see of
// it afterwards. `kept_` still stands on Ann's row: its fields are read anew.
struct CommitCase {
    const char* what;
    std::function<bool(StorageEngine&)> change;
    std::function<void(SharedCacheTest&)> check;
};

const std::vector<CommitCase>& CommitCases() {
    static const std::vector<CommitCase> cases = {
        {"a column appended",
         [](StorageEngine& e) { return e.AppendColumn("items", "note", 4, 8, 8, 0, 0, 0, 0, 0, nullptr) == 1; },
         [](SharedCacheTest& t) {
             TableDefinition definition;
             int64_t offset = 0;
             ASSERT_EQ(t.Mine().GetTableDef("items", definition, offset), 1);
             EXPECT_EQ(definition.ColumnCount(), 6);
             ASSERT_TRUE(SharedCacheTest::SetField(t.Mine(), "2", "note", "mine"));
             EXPECT_EQ(t.FieldOf("2", "note"), "mine");
         }},
        {"a row added",
         [](StorageEngine& e) { return SharedCacheTest::AddRow(e, "3", "Cy"); },
         [](SharedCacheTest& t) {
             EXPECT_EQ(t.OpenNames({{"id", "=", "3"}}), Names{"Cy"});
             EXPECT_EQ(t.OpenNames({}), (Names{"Ann", "Bob", "Cy"}));
             // This engine's own next row follows Cy in the chain.
             ASSERT_TRUE(SharedCacheTest::AddRow(t.Mine(), "4", "Dee"));
             EXPECT_EQ(t.OpenNames({}), (Names{"Ann", "Bob", "Cy", "Dee"}));
         }},
        {"a key changed",
         [](StorageEngine& e) { return SharedCacheTest::SetField(e, "1", "name", "Abe"); },
         [](SharedCacheTest& t) {
             EXPECT_EQ(t.OpenNames({{"name", "=", "Ann"}}), Names{});
             EXPECT_EQ(t.OpenNames({{"name", "=", "Abe"}}), Names{"Abe"});
             EXPECT_EQ(t.Kept("name"), "Abe");
         }},
        {"a field rewritten in place",
         [](StorageEngine& e) { return SharedCacheTest::SetField(e, "1", "city", "Hull"); },
         [](SharedCacheTest& t) { EXPECT_EQ(t.Kept("city"), "Hull"); }},
    };
    return cases;
}

// Who commits: another engine of this process, an engine of another
// process, or one of another process that dies applying its commit to the
// files (logged, not yet applied: this engine replays it before it reads).
enum class Committer { kThisProcess, kAnotherProcess, kDeadWriter };

class SharedCacheCommitTest : public SharedCacheTest,
                              public ::testing::WithParamInterface<std::tuple<Committer, size_t>> {};

TEST_P(SharedCacheCommitTest, ThisEngineSeesWhatAnotherCommitted) {
    const auto [committer, index] = GetParam();
    const CommitCase& c = CommitCases()[index];
    SCOPED_TRACE(c.what);
    Warm();
    if (committer == Committer::kThisProcess) {
        ASSERT_TRUE(c.change(other_)) << LastError(other_);
    } else {
        InChild(c.change, committer == Committer::kDeadWriter);
    }
    c.check(*this);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Committer, size_t>>& info) {
    static const char* const kCommitters[] = {"ThisProcess", "AnotherProcess", "DeadWriter"};
    return std::string(kCommitters[static_cast<int>(std::get<0>(info.param))]) + "_" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedCacheCommitTest,
                         ::testing::Combine(::testing::Values(Committer::kThisProcess, Committer::kAnotherProcess,
                                                              Committer::kDeadWriter),
                                            ::testing::Range(size_t{0}, size_t{4})),
                         CaseName);

// A change whose commit fails leaves nothing in this engine's memory: not
// the index entries, chain head or record it wrote, outside a group or at
// the end of one.
TEST_F(SharedCacheTest, AnUndoneChangeLeavesNothingBehind) {
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "a group" : "a change");
        Warm();
        platform::File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
            return path.ends_with(".qwl");
        });
        if (grouped) {
            ASSERT_EQ(engine_.BeginCommitGroup(), 1);
            EXPECT_TRUE(AddRow(engine_, "9", "Zed"));
            EXPECT_TRUE(SetField(engine_, "1", "city", "Hull"));
            EXPECT_EQ(engine_.EndCommitGroup(), 0);
        } else {
            EXPECT_FALSE(AddRow(engine_, "9", "Zed"));
        }
        platform::File::SetWriteFaultHook(nullptr);
        EXPECT_EQ(OpenNames({{"id", "=", "9"}}), Names{});
        EXPECT_EQ(OpenNames({{"name", "=", "Zed"}}), Names{});
        EXPECT_EQ(OpenNames({}), (Names{"Ann", "Bob"}));
        EXPECT_EQ(Get(kept_, "city"), "York");
        engine_.RecordsetClose(kept_);
    }
    // The next change of each engine links to what is really there.
    ASSERT_TRUE(AddRow(other_, "3", "Cy"));
    ASSERT_TRUE(AddRow(engine_, "4", "Dee"));
    EXPECT_EQ(OpenNames({}), (Names{"Ann", "Bob", "Cy", "Dee"}));
    EXPECT_EQ(OpenNames({{"id", "=", "3"}}), Names{"Cy"});
}

}  // namespace
}  // namespace varnly::engine
