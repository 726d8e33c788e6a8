/*
 * Checks what one engine may still do while another holds locks on the same database, both within
 * one process and across a fork. The shared fixture stores one customer and keeps its offset in
 * record_. Its tests take a lock through engine_, try the same operations through other_ or a
 * child process, and in most cases release the lock and try again. Two further tests use the plain
 * engine fixture: one runs a slowed writer process against a reading parent, the other covers
 * exclusive opening and the work file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;

// Two engines with the database open in shared mode, as two registers would.
class SharedLockTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, and the table has to exist before the record. The two
        // engines open under different names because the work file of a name cannot be shared.
        EngineTest::SetUp();
        Open(engine_, 1, "FIRST");
        AddCustomersTable(engine_);
        int64_t definition_offset = 0;
        ASSERT_TRUE(engine_.Records().AddNewRecord(CustomerData("1", "Ada", "Leeds"), &record_,
                                                   "customers", &definition_offset, error_));
        Open(other_, 1, "SECOND");
    }

    // What a second engine in a child process can do while this one holds its
    // locks: one bit per operation that succeeded.
    int ChildAttempts() {
        // The child builds its own engine instead of using the inherited engine_, so its requests
        // really come from another process. It leaves through _exit, which runs no destructors of
        // the copied fixture and flushes no copied output buffers.
        const pid_t pid = ::fork();
        if (pid == 0) {
            StorageEngine engine;
            // The four bits add up to 15 at most, so an exit status of 100 can only mean that the
            // open failed.
            if (!engine.OpenDatabase(data_path_.c_str(), "CHILD", 0, 0, 1)) {
                ::_exit(100);
            }
            ErrorText error;
            RecordHeader header;
            std::string data;
            int succeeded = 0;
            succeeded |= engine.Records().LockRecordHeader(record_) ? 1 : 0;
            // Reading needs no lock to be granted, so this bit is expected even while the parent
            // holds the record header.
            succeeded |= engine.Records().ReadDatabaseRecord("customers", header, data, record_,
                                                             41, error)
                             ? 2
                             : 0;
            succeeded |= engine.LockTableDefinition("customers") ? 4 : 0;
            succeeded |= engine.Index().LockRoot() ? 8 : 0;
            ::_exit(succeeded);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which matches no expected mask.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static void AddCustomer(StorageEngine& engine, const char* id, const char* name) {
        // The city is left unset and reads back as blanks. The assertions end only this helper,
        // not the calling test, so the caller goes on after a failure here.
        int rs = 0;
        ASSERT_EQ(engine.CreateRecordset(rs), 1);
        ASSERT_EQ(engine.RecordsetOpen(rs, "customers"), 1);
        ASSERT_EQ(engine.RecordsetAddRow(rs), 1);
        ASSERT_EQ(engine.RecordsetSetFieldValue(rs, "id", id), 1);
        ASSERT_EQ(engine.RecordsetSetFieldValue(rs, "name", name), 1);
        ASSERT_EQ(engine.RecordsetUpdate(rs), 1);
        ASSERT_EQ(engine.RecordsetClose(rs), 1);
    }

    StorageEngine other_;
    int64_t record_ = -1;
    ErrorText error_;
    RecordHeader header_;
    std::string data_;
};

TEST_F(SharedLockTest, HeldRecordHeaderRefusesLocksAndWritesOfOthersButNotReads) {
    ASSERT_TRUE(engine_.Records().LockRecordHeader(record_));
    EXPECT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_, record_, 41, error_))
        << "the holder still reads its own record";

    EXPECT_FALSE(other_.Records().LockRecordHeader(record_));
    EXPECT_TRUE(other_.Records().ReadDatabaseRecord("customers", header_, data_, record_, 41, error_))
        << "others read the last committed version";
    RecordHeader header = RecordHeader::ForNewRecord("customers", -1, 41);
    // Pointing at the stored record makes this a rewrite of the locked record. The expected error
    // shows that the write already stops at reading its header.
    int64_t where = record_;
    EXPECT_FALSE(other_.Records().WriteDatabaseRecord(header, CustomerData("1", "X", "Y"), &where,
                                                      error_));
    EXPECT_EQ(error_.Text(), "WriteDatabaseRecord: Error reading record header");

    // The same lock request that was refused above now succeeds, so the refusal came from the held
    // lock and not from the offset or the second engine.
    ASSERT_TRUE(engine_.Records().UnlockRecordHeader(record_));
    EXPECT_TRUE(other_.Records().ReadDatabaseRecord("customers", header_, data_, record_, 41, error_));
    EXPECT_TRUE(other_.Records().LockRecordHeader(record_));
}

TEST_F(SharedLockTest, HeldTableDefinitionRefusesColumnsAndRecordsOfOthers) {
    ASSERT_EQ(engine_.LockTableDefinition("customers"), 1);
    EXPECT_EQ(other_.LockTableDefinition("customers"), 0);
    // Appending a column changes the definition, and adding a record moves the chain head kept in
    // it, so both have to be refused while another engine holds the definition.
    EXPECT_EQ(other_.AppendColumn("customers", "notes", 4, 5, 5, 0, 0, 0, 0, 0, nullptr), 0);
    int64_t offset = -1;
    int64_t definition_offset = -1;
    EXPECT_FALSE(other_.Records().AddNewRecord(CustomerData("2", "Bo", "York"), &offset,
                                               "customers", &definition_offset, error_));
    ASSERT_EQ(engine_.UnlockTableDefinition("customers"), 1);

    // The first engine sees the chain head the second one moved, so its own
    // record links to it instead of losing it. Both add through recordsets,
    // as the application does.
    AddCustomer(other_, "2", "Bo");
    TableDefinition definition;
    ASSERT_EQ(other_.GetTableDef("customers", definition, definition_offset), 1);
    // This is the offset of Bo's record as the second engine left it. Cy's record must name it as
    // its predecessor; a stale chain head in engine_ would link past Bo and drop that row from
    // scans.
    const int64_t second = definition.LastRecord();
    AddCustomer(engine_, "3", "Cy");
    ASSERT_EQ(engine_.GetTableDef("customers", definition, definition_offset), 1);
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_,
                                                     definition.LastRecord(), 41, error_));
    EXPECT_EQ(header_.Previous(), second);
    EXPECT_EQ(data_, CustomerData("3", "Cy", ""));
}

TEST_F(SharedLockTest, HeldIndexRootRefusesOtherUpdateRunsButNotReaders) {
    ASSERT_TRUE(engine_.Index().LockRoot());
    EXPECT_FALSE(other_.Index().LockRoot());
    // The root lock keeps out a second update run only. Both the other engine and the holder
    // itself can still position a cursor.
    IndexCursor cursor;
    EXPECT_TRUE(other_.Index().First(cursor));
    EXPECT_TRUE(engine_.Index().First(cursor));
    ASSERT_TRUE(engine_.Index().UnlockRoot());
    EXPECT_TRUE(other_.Index().LockRoot());
}

TEST_F(SharedLockTest, AnotherProcessIsRefusedEveryHeldRangeAtOnce) {
    // The first run is the control: with nothing held the child gets 1 + 2 + 4 + 8 = 15. Without
    // it, a child that fails for some other reason could look like one refused by locks.
    EXPECT_EQ(ChildAttempts(), 1 | 2 | 4 | 8) << "nothing is held yet";
    ASSERT_TRUE(engine_.Records().LockRecordHeader(record_));
    ASSERT_EQ(engine_.LockTableDefinition("customers"), 1);
    ASSERT_TRUE(engine_.Index().LockRoot());
    // The record header, table definition and index root are now held together, so bits 1, 4 and 8
    // drop out and 2 remains.
    EXPECT_EQ(ChildAttempts(), 2) << "only the read goes through";
}

// Another process adds rows (splitting index pages as the tree grows) and
// rewrites existing ones while this one looks them up by key and scans the
// table: every look-up finds its row, every scan every row.
TEST_F(EngineTest, ReadersOfOneProcessNeverMeetHalfAChangeOfAnother) {
    constexpr int kRows = 20;
    // Shared mode is needed here, since the writer process opens the same database while this
    // engine stays open.
    Open(engine_, 1, "READER");
    AddCustomersTable(engine_);
    int rs = 0;
    ASSERT_EQ(engine_.CreateRecordset(rs), 1);
    ASSERT_EQ(engine_.RecordsetOpen(rs, "customers"), 1);
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        engine_.RecordsetSetFieldValue(rs, "id", std::to_string(i).c_str());
        engine_.RecordsetSetFieldValue(rs, "name", ("name" + std::to_string(i)).c_str());
    }
    // One update stores the 20 rows, and it must come before the fork so that the writer and the
    // reader start from the same committed rows.
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1);
    engine_.RecordsetClose(rs);

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Each write of the writer takes a while, so that its changes stay
        // half applied long enough for a reader to meet them.
        platform::File::SetWriteFaultHook([](const std::string&, int64_t, size_t) {
            ::usleep(200);
            return false;
        });
        // The delay hook was set after the fork, so it slows this process only. It returns false,
        // which lets the write go ahead.
        StorageEngine engine;
        engine.SetDurability(Durability::kNormal);
        if (!engine.OpenDatabase(data_path_.c_str(), "WRITER", 0, 0, 1)) {
            ::_exit(100);
        }
        int failed = 0;
        for (int i = 1; i <= 300; ++i) {
            int id = 0;
            engine.CreateRecordset(id);
            // Rounds cycle through the original rows: i = 1 picks id 2, i = 19 picks id 20 and i =
            // 20 picks id 1. Only the city changes, so the ids and names the reader searches for
            // stay valid throughout.
            engine.RecordsetAddFilterColumn(id, "id", "=", std::to_string(1 + i % kRows).c_str(), 0, 0);
            if (engine.RecordsetOpen(id, "customers") == 1 && engine.RecordsetMoveFirst(id) == 1) {
                engine.RecordsetSetFieldValue(id, "city", ("c" + std::to_string(i)).c_str());
            }
            engine.RecordsetAddRow(id);
            // Added rows get ids 1001 to 1300 and names starting with "added", so they match none
            // of the reader's filters and are not counted by its scans. The changed city and the
            // new row go into the same update.
            engine.RecordsetSetFieldValue(id, "id", std::to_string(1000 + i).c_str());
            engine.RecordsetSetFieldValue(id, "name", ("added" + std::to_string(1000 + i)).c_str());
            failed += engine.RecordsetUpdate(id) == 1 ? 0 : 1;
            engine.RecordsetClose(id);
        }
        // _exit runs no destructors, so the engine has to be closed by hand.
        engine.CloseDatabase();
        ::_exit(failed == 0 ? 0 : 1);
    }

    int lookups = 0;
    int missed = 0;
    int short_scans = 0;
    int status = 0;
    // waitpid with WNOHANG returns 0 while the writer runs, so the loop lasts as long as the
    // writer does. The upper bound keeps a hanging writer from blocking the test.
    for (int i = 0; i < 200000 && ::waitpid(writer, &status, WNOHANG) == 0; ++i) {
        const int k = 1 + i % kRows;
        int id = 0;
        engine_.CreateRecordset(id);
        // Each fifth round scans the table; the others look up one row, by id for even i and by
        // name for odd i. For example, i = 7 searches for "name8" and i = 8 for id 9.
        const bool scan = i % 5 == 0;
        if (!scan) {
            engine_.RecordsetAddFilterColumn(id, i % 2 == 0 ? "id" : "name", "=",
                                             (i % 2 == 0 ? std::to_string(k) : "name" + std::to_string(k)).c_str(), 0, 0);
        }
        int count = 0;
        const bool opened = engine_.RecordsetOpen(id, "customers") == 1 &&
                            engine_.RecordsetGetRowCount(id, count) == 1;
        std::string name;
        if (scan) {
            int seen = 0;
            for (int more = engine_.RecordsetMoveFirst(id); opened && more == 1;
                 more = engine_.RecordsetMoveNext(id)) {
                seen += engine_.RecordsetGetFieldValue(id, "name", name) == 1 && name.starts_with("name") ? 1 : 0;
            }
            // Any count other than 20 is a failure, so a row met twice is caught as well as a
            // missing one.
            short_scans += seen == kRows ? 0 : 1;
        } else {
            ++lookups;
            // A look-up counts as found only with exactly one row carrying the expected name, so
            // an index entry leading to a wrong or doubled record is a miss.
            const bool found = opened && count == 1 && engine_.RecordsetMoveFirst(id) == 1 &&
                               engine_.RecordsetGetFieldValue(id, "name", name) == 1 &&
                               name == "name" + std::to_string(k);
            missed += found ? 0 : 1;
        }
        engine_.RecordsetClose(id);
    }
    // If the loop ended because the writer finished, it is already reaped, this call does not
    // return 0 and the status from the loop stands. A writer still running is killed, and the
    // check below then fails because it did not exit by itself.
    if (::waitpid(writer, &status, WNOHANG) == 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every change of the writer committed";
    // Guards against passing with nothing tested, should the writer end before the first look-up.
    EXPECT_GT(lookups, 0);
    EXPECT_EQ(missed, 0) << "of " << lookups << " look-ups";
    EXPECT_EQ(short_scans, 0);
}

TEST_F(EngineTest, ExclusiveOpenRefusesEverySecondOpener) {
    Open(engine_, 0, "FIRST");
    StorageEngine other;
    // The last argument chooses the mode, 0 for exclusive and 1 for shared; an exclusive holder
    // refuses both.
    EXPECT_EQ(other.OpenDatabase(data_path_.c_str(), "SECOND", 0, 0, 0), 0);
    EXPECT_EQ(LastError(other), "OpenDatabase: Could not open database file");
    EXPECT_EQ(other.OpenDatabase(data_path_.c_str(), "SECOND", 0, 0, 1), 0);
    // The table does not exist, yet the call reports success, because no lock is attempted in this
    // mode.
    EXPECT_EQ(engine_.LockTableDefinition("anything"), 1) << "exclusive mode never locks";

    engine_.CloseDatabase();
    Open(engine_, 1, "FIRST");
    EXPECT_EQ(other.OpenDatabase(data_path_.c_str(), "FIRST", 0, 0, 1), 0)
        << "the work file is always exclusive";
    EXPECT_EQ(LastError(other), "OpenDatabase: Unable to create a write file");
    // With FIRST open in shared mode, an exclusive open still fails, while a shared one under its
    // own name succeeds. The same engine object is used after each refusal, so a failed open must
    // leave it usable.
    EXPECT_EQ(other.OpenDatabase(data_path_.c_str(), "SECOND", 0, 0, 0), 0);
    EXPECT_EQ(other.OpenDatabase(data_path_.c_str(), "SECOND", 0, 0, 1), 1);
}

}  // namespace
}  // namespace varnly::engine
