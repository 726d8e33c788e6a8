// Commit groups: several changes stored as one commit. (Kills and failed
// writes in a grouped sale are swept in CrashSweepTest.)

#include <algorithm>

#include "platform/FileSystem.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine::testing {
namespace {

using platform::File;

// Checks when changes made between BeginCommitGroup and EndCommitGroup become visible, undone or
// stored. Each test starts from a customers table opened in shared mode, so a second engine can
// open the same database beside the first. AddCustomers makes one update per call, and that call
// is the unit that can fail inside a group. Ids then turns the table into one string, so a single
// comparison covers both the rows and their key index.
class CommitGroupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 1, "FIRST");
        AddCustomersTable(engine_);
    }

    // Adds customers in one RecordsetUpdate; an empty name is refused (a key
    // column), failing the whole update.
    static bool AddCustomers(StorageEngine& engine, const std::vector<std::pair<std::string, std::string>>& rows) {
        // The filter id = -1 matches no customer, so the recordset opens empty and the update
        // carries only the rows added here.
        int rs = 0;
        bool ok = engine.CreateRecordset(rs) && engine.RecordsetAddFilterColumn(rs, "id", "=", "-1", 0, 0) &&
                  engine.RecordsetOpen(rs, "customers");
        for (const auto& [id, name] : rows) {
            // An empty name is never set, so the row reaches RecordsetUpdate with that key column
            // blank. Once ok is false the remaining calls are skipped, but the recordset is still
            // closed.
            ok = ok && engine.RecordsetAddRow(rs) && engine.RecordsetSetFieldValue(rs, "id", id.c_str()) &&
                 (name.empty() || engine.RecordsetSetFieldValue(rs, "name", name.c_str()));
        }
        ok = ok && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    // The ids of every customer, by a walk and checked by a key select.
    static std::string Ids(StorageEngine& engine) {
        int rs = 0;
        std::string ids;
        if (!engine.CreateRecordset(rs) || !engine.RecordsetOpen(rs, "customers")) {
            return "<cannot open>";
        }
        std::vector<std::string> found;
        for (int more = engine.RecordsetMoveFirst(rs); more; more = engine.RecordsetMoveNext(rs)) {
            std::string id;
            engine.RecordsetGetFieldValue(rs, "id", id);
            found.push_back(id);
        }
        engine.RecordsetClose(rs);
        // The sort compares text, which makes the result independent of walk order; "10" would
        // come before "2", so expected strings must follow text order.
        std::sort(found.begin(), found.end());
        for (const std::string& id : found) {
            int key = 0;
            int count = 0;
            const bool by_key = engine.CreateRecordset(key) && engine.RecordsetAddFilterColumn(key, "id", "=", id.c_str(), 0, 0) &&
                                engine.RecordsetOpen(key, "customers") && engine.RecordsetGetRowCount(key, count) && count == 1;
            engine.RecordsetClose(key);
            // A row that the walk finds but the key select does not find exactly once gets a
            // marker, so an index out of step with the data fails the comparison.
            ids += (ids.empty() ? "" : " ") + id + (by_key ? "" : "<not by key>");
        }
        return ids;
    }

    StorageEngine other_;
};

TEST_F(CommitGroupTest, ChangesAreSeenAtOnceHereAndElsewhereOnlyWhenTheGroupEnds) {
    Open(other_, 1, "SECOND");
    ASSERT_TRUE(AddCustomers(engine_, {{"1", "Ada"}}));
    ASSERT_EQ(engine_.BeginCommitGroup(), 1);
    ASSERT_TRUE(AddCustomers(engine_, {{"2", "Bo"}}));
    ASSERT_TRUE(AddCustomers(engine_, {{"3", "Cy"}, {"4", "Di"}}));
    EXPECT_EQ(Ids(engine_), "1 2 3 4");
    EXPECT_EQ(Ids(other_), "1") << "another engine sees nothing of an open group";
    // The refused row 9 must leave no trace, because the same insert has to succeed once the group
    // has ended.
    EXPECT_FALSE(AddCustomers(other_, {{"9", "Ed"}})) << "the group holds the writer lock";
    EXPECT_EQ(other_.BeginCommitGroup(), 0);
    EXPECT_EQ(LastError(other_),
              "BeginCommitGroup: The database is busy with a change of another process; retry again.");
    ASSERT_EQ(engine_.EndCommitGroup(), 1);
    EXPECT_EQ(Ids(other_), "1 2 3 4");
    EXPECT_TRUE(AddCustomers(other_, {{"9", "Ed"}}));
    EXPECT_EQ(Ids(engine_), "1 2 3 4 9");
}

TEST_F(CommitGroupTest, AFailedChangeInsideUndoesOnlyItself) {
    for (const int shared : {1, 0}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        engine_.CloseDatabase();
        // Each pass creates the database anew, so the exclusive pass does not meet the rows of the
        // shared one.
        ASSERT_EQ(engine_.Create(data_path_.c_str()), 1);
        Open(engine_, shared);
        AddCustomersTable(engine_);
        // Row 0 is committed before the group and row 1 inside it, so an undo reaching too far
        // back would show as a missing 0 or 1.
        ASSERT_TRUE(AddCustomers(engine_, {{"0", "Zed"}}));
        ASSERT_EQ(engine_.BeginCommitGroup(), 1);
        ASSERT_TRUE(AddCustomers(engine_, {{"1", "Ada"}}));
        // The second row's blank key fails the update after its first row
        // was written (over the pages the change before wrote).
        EXPECT_FALSE(AddCustomers(engine_, {{"2", "Bo"}, {"3", ""}}));
        EXPECT_EQ(Ids(engine_), "0 1");
        ASSERT_TRUE(AddCustomers(engine_, {{"4", "Di"}}));
        ASSERT_EQ(engine_.EndCommitGroup(), 1);
        EXPECT_EQ(Ids(engine_), "0 1 4");
        engine_.CloseDatabase();
        // Reopening shows that the files hold the result, not just the engine's memory.
        Open(engine_, 0);
        EXPECT_EQ(Ids(engine_), "0 1 4");
    }
}

TEST_F(CommitGroupTest, AGroupThatCannotBeStoredLeavesNothingOfIt) {
    ASSERT_TRUE(AddCustomers(engine_, {{"1", "Ada"}}));
    ASSERT_EQ(engine_.BeginCommitGroup(), 1);
    ASSERT_EQ(engine_.BeginCommitGroup(), 1) << "groups nest";
    ASSERT_TRUE(AddCustomers(engine_, {{"2", "Bo"}}));
    // The inner end reports success but stores nothing for good: row 2 still disappears when the
    // outer end fails.
    ASSERT_EQ(engine_.EndCommitGroup(), 1);
    ASSERT_TRUE(AddCustomers(engine_, {{"3", "Cy"}}));
    // The log refuses the group's commit (a full disk).
    File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".qwl") == 0;
    });
    EXPECT_EQ(engine_.EndCommitGroup(), 0);
    // The hook is set on the File class, not on one engine, so it must be cleared before later
    // commits can write their log.
    File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(LastError(engine_), "EndCommitGroup: Disk-Write error");
    EXPECT_EQ(Ids(engine_), "1");
    // A failed end still closes the group, so a second call finds none open and the changes must
    // be made again.
    EXPECT_EQ(engine_.EndCommitGroup(), 0);
    EXPECT_EQ(LastError(engine_), "EndCommitGroup: No commit group is open");
    ASSERT_TRUE(AddCustomers(engine_, {{"5", "Eve"}}));
    // Closing with a group open drops it, as a crash would.
    ASSERT_EQ(engine_.BeginCommitGroup(), 1);
    ASSERT_TRUE(AddCustomers(engine_, {{"6", "Flo"}}));
    engine_.CloseDatabase();
    Open(engine_, 0);
    EXPECT_EQ(Ids(engine_), "1 5");
}

}  // namespace
}  // namespace varnly::engine::testing
