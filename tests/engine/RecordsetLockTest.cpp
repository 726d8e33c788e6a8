#include <gtest/gtest.h>

#include "platform/File.h"
#include "tests/engine/RecordsetTestSupport.h"

namespace varnly::engine {
namespace {

using testing::RecordsetTest;

// Two engines with the database open in shared mode, as two registers would
// have it. `theirs` is the other engine's recordset, opened before any lock is
// taken so that it holds every record.
class RecordsetLockTest : public RecordsetTest {
protected:
    void SetUp() override {
        shared_mode_ = 1;
        RecordsetTest::SetUp();
        AddItems({{"1", "Ann"}, {"2", "Bob"}, {"3", "Cy"}});
        Open(other_, 1, "SECOND");
        theirs_ = OpenItemsOn(other_);
        ASSERT_EQ(RowCount(other_, theirs_), 3);
        mine_ = OpenItems();
    }

    // Whether the other engine can lock row n's record (and lets go again).
    bool TheyCanLock(int n) {
        EXPECT_EQ(other_.RecordsetSetBookmark(theirs_, n), 1) << Error(other_, theirs_);
        if (other_.RecordsetLockCurrentRecord(theirs_) == 0) {
            EXPECT_EQ(Error(other_, theirs_), "RecordsetLockCurrentRecord: Unable to lock current record");
            return false;
        }
        EXPECT_EQ(other_.RecordsetUnlockCurrentRecord(theirs_), 1);
        return true;
    }
    std::vector<bool> TheyCanLockEach() { return {TheyCanLock(1), TheyCanLock(2), TheyCanLock(3)}; }

    // Whether the other engine can read row n's name.
    bool TheyCanRead(int n) {
        EXPECT_EQ(other_.RecordsetSetBookmark(theirs_, n), 1);
        std::string value;
        return other_.RecordsetGetFieldValue(theirs_, "name", value) == 1;
    }

    StorageEngine other_;
    int theirs_ = 0;
    int mine_ = 0;
};

using Flags = std::vector<bool>;

TEST_F(RecordsetLockTest, AnEditLocksTheRecordUntilTheUpdateRun) {
    ASSERT_EQ(engine_.RecordsetSetBookmark(mine_, 2), 1);
    Set(mine_, "city", "Leeds");
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, false, true}));
    ASSERT_TRUE(TheyCanRead(2)) << Error(other_, theirs_);
    EXPECT_EQ(GetOn(other_, theirs_, "city"), "") << "the last committed version";
    EXPECT_EQ(WalkOn(other_, OpenItemsOn(other_)), (std::vector<std::string>{"Ann", "Bob", "Cy"}))
        << "their scan keeps the locked record";

    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, true}));
    ASSERT_TRUE(TheyCanRead(2));
    EXPECT_EQ(GetOn(other_, theirs_, "city"), "Leeds");
}

TEST_F(RecordsetLockTest, ADeletionLocksTheRecordUntilTheUpdateRun) {
    ASSERT_EQ(engine_.RecordsetSetBookmark(mine_, 3), 1);
    int direction = 0;
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(mine_, direction), 1);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, false}));
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    EXPECT_TRUE(TheyCanLock(3));
    EXPECT_EQ(WalkOn(other_, OpenItemsOn(other_)), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(RecordsetLockTest, ARequestedLockOutlivesTheUpdateRunUntilUnlocked) {
    ASSERT_EQ(engine_.RecordsetLockCurrentRecord(mine_), 1) << Error(mine_);
    EXPECT_EQ(TheyCanLockEach(), (Flags{false, true, true}));
    Set(mine_, "city", "Hull");
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    EXPECT_FALSE(TheyCanLock(1));
    ASSERT_EQ(engine_.RecordsetUnlockCurrentRecord(mine_), 1);
    EXPECT_TRUE(TheyCanLock(1));
    ASSERT_TRUE(TheyCanRead(1));
    EXPECT_EQ(GetOn(other_, theirs_, "city"), "Hull");

    // Their lock refuses my edit at once.
    ASSERT_EQ(other_.RecordsetSetBookmark(theirs_, 1), 1);
    ASSERT_EQ(other_.RecordsetLockCurrentRecord(theirs_), 1);
    EXPECT_EQ(engine_.RecordsetLockCurrentRecord(mine_), 0);
    EXPECT_EQ(engine_.RecordsetSetFieldValue(mine_, "city", "York"), 0);
    EXPECT_EQ(Error(mine_), "RecordsetSetFieldValue: Unable to lock requested record");
}

TEST_F(RecordsetLockTest, LockAllAndUnlockAll) {
    ASSERT_EQ(engine_.RecordsetSetBookmark(mine_, 2), 1);
    Set(mine_, "city", "Leeds");  // an edit lock, which UnlockAll leaves to the update run
    ASSERT_EQ(engine_.RecordsetLockAll(mine_), 1) << Error(mine_);
    EXPECT_EQ(TheyCanLockEach(), (Flags{false, false, false}));
    ASSERT_EQ(engine_.RecordsetUnlockAll(mine_), 1);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, false, true}));
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, true}));
}

TEST_F(RecordsetLockTest, ClosingOrReopeningReleasesEveryLock) {
    ASSERT_EQ(engine_.RecordsetLockAll(mine_), 1);
    ASSERT_EQ(engine_.RecordsetClose(mine_), 1);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, true}));

    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 3), 1);
    Set(rs, "city", "Unsaved");
    ASSERT_EQ(engine_.RecordsetLockAll(rs), 1);
    ASSERT_EQ(engine_.RecordsetOpen(rs, "items"), 1);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, true}));
    ASSERT_TRUE(TheyCanRead(3));
    EXPECT_EQ(GetOn(other_, theirs_, "city"), "");

    // Sorted and read only at its first row, then closed.
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 2), 1);
    ASSERT_EQ(engine_.RecordsetLockCurrentRecord(rs), 1);
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 0), 1) << Error(rs);
    EXPECT_EQ(Get(rs, "name"), "Cy");
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, false, true}));
    ASSERT_EQ(engine_.RecordsetClose(rs), 1);
    EXPECT_EQ(TheyCanLockEach(), (Flags{true, true, true}));
}

TEST_F(RecordsetLockTest, SortingKeepsARowWhoseRecordIsLockedElsewhere) {
    ASSERT_EQ(engine_.RecordsetSetBookmark(mine_, 3), 1);
    Set(mine_, "city", "Leeds");
    ASSERT_EQ(other_.RecordsetSort(theirs_, "name", 0), 1) << Error(other_, theirs_);
    EXPECT_EQ(RowCount(other_, theirs_), 3);
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    EXPECT_EQ(WalkOn(other_, theirs_), (std::vector<std::string>{"Cy", "Bob", "Ann"}))
        << "sorted by the committed names";
}

// Scans read the shared file through mapped windows that stay from one scan
// to the next: they must show what the other engine wrote in place and
// appended since, and nothing of a change it undid.
TEST_F(RecordsetLockTest, TheirScansShowOurCommittedChangesAndNothingOfAnUndoneOne) {
    using Names = std::vector<std::string>;
    const auto their_scan = [&] { return WalkOn(other_, OpenItemsOn(other_, {{"city", "=", "Leeds"}})); };
    EXPECT_EQ(their_scan(), Names{});
    ASSERT_EQ(engine_.RecordsetSetBookmark(mine_, 2), 1);
    Set(mine_, "city", "Leeds");
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);
    AddItems({{"4", "Dee", "Leeds"}});
    EXPECT_EQ(their_scan(), (Names{"Bob", "Dee"}));

    // Many records appended, then the index write fails: the change is undone.
    int rs = 0;
    ASSERT_EQ(engine_.CreateRecordset(rs), 1);
    ASSERT_EQ(engine_.RecordsetOpen(rs, "items"), 1) << Error(rs);
    for (int n = 5; n < 400; ++n) {
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        Set(rs, "id", std::to_string(n));
        Set(rs, "name", "Row " + std::to_string(n));
        Set(rs, "city", "Leeds");
    }
    platform::File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
        return path.ends_with(".qix");
    });
    EXPECT_EQ(engine_.RecordsetUpdate(rs), 0);
    platform::File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(their_scan(), (Names{"Bob", "Dee"}));
    AddItems({{"500", "Eve", "Leeds"}});
    EXPECT_EQ(their_scan(), (Names{"Bob", "Dee", "Eve"}));
}

// A kept lock must go with a record that the update run moved, or it would
// protect only the superseded copy.
TEST_F(RecordsetLockTest, ARequestedLockFollowsARecordTheUpdateRunMoved) {
    ASSERT_EQ(engine_.AppendColumn("items", "note", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    ASSERT_EQ(engine_.RecordsetOpen(mine_, "items"), 1);
    ASSERT_EQ(engine_.RecordsetLockCurrentRecord(mine_), 1);
    Set(mine_, "note", "moved");
    ASSERT_EQ(engine_.RecordsetUpdate(mine_), 1) << Error(mine_);

    const int fresh = OpenItemsOn(other_);
    EXPECT_EQ(WalkOn(other_, fresh), (std::vector<std::string>{"Bob", "Cy", "Ann"}));
    EXPECT_EQ(WalkOn(other_, fresh, "note"), (std::vector<std::string>{"", "", "moved"}));
    ASSERT_EQ(other_.RecordsetSetBookmark(fresh, 3), 1);
    EXPECT_EQ(other_.RecordsetLockCurrentRecord(fresh), 0) << "the moved record is still locked";
    ASSERT_EQ(engine_.RecordsetUnlockCurrentRecord(mine_), 1);
    EXPECT_EQ(other_.RecordsetLockCurrentRecord(fresh), 1);
}

}  // namespace
}  // namespace varnly::engine
