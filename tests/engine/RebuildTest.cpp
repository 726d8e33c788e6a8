/*
 * Checks that a rebuild writes a compact copy of the data, definition and index files and puts it
 * in place of the old ones without losing readable rows. The tests fill a customers table through
 * recordsets, close the engine, rebuild by path and reopen, since an open database is refused.
 * Results are compared both as rows read through the engine and as raw bytes at fixed offsets.
 * Damaged input is made by overwriting bytes in the closed files, and failed writes by a fault
 * hook that must be removed again before the database is used further.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Fields.h"
#include "platform/FileSystem.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;
using testing::FieldAt;
using testing::ReadFileBytes;

constexpr int kCustomerLength = 41;  // id 11 + name 20 + city 10

// Starts each test with an empty customers table in an engine opened exclusively. Helpers that
// read or change rows need the engine open; raw file access and Rebuild need it closed.
class RebuildTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        AddCustomersTable(engine_);
    }

    // Adds customers through a recordset, one update run.
    void AddCustomers(const std::vector<std::vector<std::string>>& rows) {
        int id = 0;
        ASSERT_EQ(engine_.CreateRecordset(id), 1);
        // No customer has id -1, so the recordset opens empty and holds only the rows added here,
        // however many the table already has.
        ASSERT_EQ(engine_.RecordsetAddFilterColumn(id, "id", "=", "-1", 0, 0), 1);
        ASSERT_EQ(engine_.RecordsetOpen(id, "customers"), 1);
        for (const auto& row : rows) {
            ASSERT_EQ(engine_.RecordsetAddRow(id), 1);
            ASSERT_EQ(engine_.RecordsetSetFieldValue(id, "id", row[0].c_str()), 1);
            ASSERT_EQ(engine_.RecordsetSetFieldValue(id, "name", row[1].c_str()), 1);
            ASSERT_EQ(engine_.RecordsetSetFieldValue(id, "city", row[2].c_str()), 1);
        }
        ASSERT_EQ(engine_.RecordsetUpdate(id), 1);
        engine_.RecordsetClose(id);
    }

    // Sets one column of the customer with this id and updates.
    void SetCustomer(const std::string& customer, const char* column, const std::string& value) {
        // Works on the row the recordset stands on right after opening, so the id must belong to
        // an existing customer.
        int id = 0;
        ASSERT_EQ(engine_.CreateRecordset(id), 1);
        ASSERT_EQ(engine_.RecordsetAddFilterColumn(id, "id", "=", customer.c_str(), 0, 0), 1);
        ASSERT_EQ(engine_.RecordsetOpen(id, "customers"), 1);
        ASSERT_EQ(engine_.RecordsetSetFieldValue(id, column, value.c_str()), 1);
        ASSERT_EQ(engine_.RecordsetUpdate(id), 1);
        engine_.RecordsetClose(id);
    }

    // "id:name:city" of every row of a full scan, oldest first.
    std::vector<std::string> Customers(const char* extra_column = nullptr) {
        // The row count bounds the loop, so the result of moving past the last row does not
        // matter. Without an extra column the null entry is skipped, giving "1:Ada:Leeds"; with
        // "notes" it gives "1:Ada:Leeds:first".
        std::vector<std::string> out;
        int id = 0;
        EXPECT_EQ(engine_.CreateRecordset(id), 1);
        EXPECT_EQ(engine_.RecordsetOpen(id, "customers"), 1);
        int count = 0;
        engine_.RecordsetGetRowCount(id, count);
        for (int n = 0; n < count; ++n) {
            std::string row;
            for (const char* column : {"id", "name", "city", extra_column}) {
                if (column == nullptr) {
                    continue;
                }
                std::string value;
                EXPECT_EQ(engine_.RecordsetGetFieldValue(id, column, value), 1);
                row += (row.empty() ? "" : ":") + value;
            }
            out.push_back(row);
            engine_.RecordsetMoveNext(id);
        }
        engine_.RecordsetClose(id);
        return out;
    }

    // Reopens whatever the outcome and hands back the result of the rebuild, so a caller can
    // assert on it and then go on reading rows.
    int RebuildClosed() {
        engine_.CloseDatabase();
        const int result = engine_.Rebuild(data_path_.c_str());
        Open(engine_, 0);
        return result;
    }

    // Joins the bytes of the three database files, so one comparison shows whether any of them
    // changed.
    std::string FilesSnapshot() {
        return ReadFileBytes(data_path_) + "|" + ReadFileBytes(DefinitionPath()) + "|" +
               ReadFileBytes(IndexPath());
    }
};

TEST_F(RebuildTest, DropsSupersededCopiesAndKeepsTheChainOrder) {
    AddCustomers({{"1", "Ada", "Leeds"}, {"2", "Bo", "York"}, {"3", "Cy", "Bath"}});
    // Two superseded copies: each grows past its space once a column is added.
    ASSERT_EQ(engine_.AppendColumn("customers", "notes", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    // A rewritten record no longer fits in its old 41 bytes of data and goes to the end of the
    // file. The live copies then stand in the order 2, 1, 3, with the old copies of 1 and 3
    // between and before them.
    SetCustomer("1", "notes", "first");
    SetCustomer("3", "notes", "third");
    const std::vector<std::string> before = Customers("notes");

    ASSERT_EQ(RebuildClosed(), 1) << LastError(engine_);
    EXPECT_EQ(Customers("notes"), before);

    engine_.CloseDatabase();
    const std::string data = ReadFileBytes(data_path_);
    // The header takes 89 bytes and the data 41 + 10, so a record is 140 bytes long, the records
    // start at 0, 140 and 280, and the file must be 420 bytes long.
    const size_t record = 89 + kCustomerLength + 10;
    ASSERT_EQ(data.size(), 3 * record) << "three records, each at the full record length";
    // Each record is written as new: its update count is back to 0, its length covers the appended
    // column, and its link names the record before it, so the three links read -1, 0 and 140.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(FieldAt(data, i * record + 67, 11), "0") << "update count";
        EXPECT_EQ(FieldAt(data, i * record + 78, 11), std::to_string(kCustomerLength + 10));
        EXPECT_EQ(FieldAt(data, i * record + 43, 11), i == 0 ? "-1" : std::to_string((i - 1) * record));
    }
    // Records come out in their old file order: 2 was never rewritten, so it is first.
    EXPECT_EQ(data.substr(89, 11), "2          ");
    EXPECT_EQ(data.substr(89 + kCustomerLength, 10), std::string(10, ' ')) << "appended column blank";
    // The definition has to name the last record of the new file, at 280, because its old offset
    // is no longer valid after the copies were dropped.
    EXPECT_EQ(FieldAt(ReadFileBytes(DefinitionPath()), 8906 + 55, 11), std::to_string(2 * record));
    EXPECT_FALSE(platform::FileExists(root_.File("Rebuilt.qdb")));
    EXPECT_FALSE(platform::FileExists(root_.File("offsets.qof")));
}

TEST_F(RebuildTest, EveryIndexEntryPointsAtALiveRecordOfTheNewFile) {
    AddCustomers({{"1", "Ada", "Leeds"}, {"2", "Bo", "York"}, {"3", "Cy", "Bath"}});
    SetCustomer("2", "name", "Bob");  // the old key entry "Bo" is only marked removed
    ASSERT_EQ(RebuildClosed(), 1) << LastError(engine_);

    std::vector<std::string> keys;
    IndexCursor cursor;
    RecordHeader header;
    std::string data;
    ErrorText error;
    // Goes through the whole index in key order, follows each payload to its record and works out
    // that record's keys from its data. An entry carried over with an old offset would fail to
    // read or lead to a record without that key.
    for (bool more = engine_.Index().First(cursor); more; more = engine_.Index().Next(cursor)) {
        keys.push_back(cursor.key);
        ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header, data, cursor.payload,
                                                         kCustomerLength, error))
            << error.Text();
        EXPECT_TRUE(header.IsLive());
        const std::vector<std::string> own = RecordStore::KeyEntries(
            [&] {
                TableDefinition definition;
                int64_t offset = 0;
                engine_.GetTableDef("customers", definition, offset);
                return definition;
            }(),
            data);
        EXPECT_NE(std::find(own.begin(), own.end(), cursor.key), own.end()) << cursor.key;
    }
    EXPECT_EQ(keys.size(), 6u) << "two keys for each of three records, no removed entry";
    // The name column is 20 wide, so the old key ends in "Bo" and 18 blanks. The blanks matter,
    // since the new key for "Bob" starts with the same letters.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "customersnameBo" + std::string(18, ' ')), 0);
}

TEST_F(RebuildTest, MarkerTextInsideAValueIsNotARecord) {
    // The name field starts 89 + 11 = 100 bytes into the first record, so marker text stands there
    // where no record begins. Splitting the file at each marker found would yield a false record.
    AddCustomers({{"1", "[QDM123]customers", "[qdm123]"}, {"2", "Bo", "York"}});
    const std::vector<std::string> before = Customers();
    ASSERT_EQ(RebuildClosed(), 1) << LastError(engine_);
    EXPECT_EQ(Customers(), before);
    engine_.CloseDatabase();
    EXPECT_EQ(ReadFileBytes(data_path_).size(), 2u * (89 + kCustomerLength));
}

TEST_F(RebuildTest, RecordsThatCannotBeReadAreCountedAndLeftOut) {
    // Three records of 130 bytes start at 0, 130 and 260. The cut at 2 * 130 + 100 = 360 leaves
    // the third one its whole header but only 11 of its 41 data bytes.
    constexpr size_t kRecord = 89 + kCustomerLength;
    const struct {
        const char* damage;
        size_t at;             // where in the data file the bytes go
        std::string bytes;     // written there; empty: the file is cut there
        int unreadable;
        std::vector<std::string> kept;
    } cases[] = {
        {"none", 0, "[QDM123]", 0, {"1:Ada:Leeds", "2:Bo:York", "3:Cy:Bath"}},
        {"the second record's table name", kRecord + 10, "custXmers", 1,
         {"1:Ada:Leeds", "3:Cy:Bath"}},
        {"the second record's length", kRecord + 78, "99999999999", 1,
         {"1:Ada:Leeds", "3:Cy:Bath"}},
        {"the file cut inside the third record", 2 * kRecord + 100, "", 1,
         {"1:Ada:Leeds", "2:Bo:York"}},
        {"the second record's marker", kRecord, "[QDX123]", 1, {"1:Ada:Leeds", "3:Cy:Bath"}},
        {"the first record's marker", 0, "QDM123]", 1, {"2:Bo:York", "3:Cy:Bath"}},
        {"the last record's marker", 2 * kRecord + 1, "XDM", 1, {"1:Ada:Leeds", "2:Bo:York"}},
        {"the second record's deleted flag", kRecord + 54, "?", 1, {"1:Ada:Leeds", "3:Cy:Bath"}},
    };
    AddCustomers({{"1", "Ada", "Leeds"}, {"2", "Bo", "York"}, {"3", "Cy", "Bath"}});
    engine_.CloseDatabase();
    const std::string intact = ReadFileBytes(data_path_);
    const std::string definitions = ReadFileBytes(DefinitionPath());
    const std::string index = ReadFileBytes(IndexPath());
    for (const auto& c : cases) {
        std::string data = intact;
        if (c.bytes.empty()) {
            data.resize(c.at);
        } else {
            data.replace(c.at, c.bytes.size(), c.bytes);
        }
        // The previous rebuild replaced the three files, so each case puts them back to the same
        // starting state. Each stream is a temporary that closes at the end of its statement, so
        // the bytes are in the file before the rebuild reads it.
        std::ofstream(data_path_, std::ios::binary | std::ios::trunc) << data;
        std::ofstream(DefinitionPath(), std::ios::binary | std::ios::trunc) << definitions;
        std::ofstream(IndexPath(), std::ios::binary | std::ios::trunc) << index;

        // Unreadable records do not make the rebuild fail; they are reported through the separate
        // count.
        ASSERT_EQ(engine_.Rebuild(data_path_.c_str()), 1) << c.damage << ": " << LastError(engine_);
        EXPECT_EQ(engine_.LastRebuildUnreadable(), c.unreadable) << c.damage;
        Open(engine_, 0);
        // Losing the middle record must not cut the chain: the scan still gets from the third
        // record to the first.
        EXPECT_EQ(Customers(), c.kept) << c.damage;
        engine_.CloseDatabase();
    }
}

TEST_F(RebuildTest, DroppedColumnsLeaveRecordsAndDefinitions) {
    AddCustomers({{"1", "Ada", "Leeds"}});
    engine_.CloseDatabase();
    {
        // Opening for both reading and writing keeps the rest of the file, and the enclosing block
        // closes the stream so that the flag is on disk before the rebuild starts.
        std::fstream file(DefinitionPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8906 + 12342 + 1);  // the dropped flag of "name"
        file.put('Y');
    }
    ASSERT_EQ(engine_.Rebuild(data_path_.c_str()), 1) << LastError(engine_);
    Open(engine_, 0);
    TableDefinition definition;
    int64_t offset = 0;
    ASSERT_EQ(engine_.GetTableDef("customers", definition, offset), 1);
    // Without the 20 bytes of "name" the record shrinks from 41 to 21, and "city" moves up from
    // the third column to the second, at index 1, together with its caption.
    EXPECT_EQ(definition.ColumnCount(), 2);
    EXPECT_EQ(definition.RecordLength(), 21);
    EXPECT_EQ(definition.ColumnName(1), "city");
    EXPECT_EQ(definition.Column(1).caption, "city");
    engine_.CloseDatabase();
    EXPECT_EQ(ReadFileBytes(data_path_).substr(89), "1          Leeds     ");
}

TEST_F(RebuildTest, RefusesAnOpenDatabaseAndReplacesLeftoversOfAFailedRun) {
    AddCustomers({{"1", "Ada", "Leeds"}});
    // The same engine still has the database open here, and that alone is enough for the refusal.
    EXPECT_EQ(engine_.Rebuild(data_path_.c_str()), 0);
    EXPECT_EQ(LastError(engine_), "Rebuild: Specified database is open by another process");
    engine_.CloseDatabase();

    // Files of a run that never reached its switch are no block: verify names
    // them, the next rebuild removes them and makes its own.
    std::ofstream(root_.File("Rebuilt.qdb")) << "left from a failed run";
    std::ofstream(root_.File("offsets.qof")) << "left from a failed run";
    DatabaseVerifier verifier;
    const auto findings = verifier.Verify(data_path_);
    ASSERT_TRUE(findings);
    // One finding for each of the two leftover files, and nothing wrong with the database itself.
    ASSERT_EQ(findings->size(), 2u);
    EXPECT_NE((*findings)[0].find("leftover file of a rebuild"), std::string::npos) << (*findings)[0];
    EXPECT_EQ(engine_.Rebuild(data_path_.c_str()), 1) << LastError(engine_);
    EXPECT_FALSE(platform::FileExists(root_.File("Rebuilt.qdb")));
    EXPECT_FALSE(platform::FileExists(root_.File("offsets.qof")));
    Open(engine_, 0);
    EXPECT_EQ(Customers(), (std::vector<std::string>{"1:Ada:Leeds"}));
}

TEST_F(RebuildTest, ASwitchWhoseUndoingFailsIsCompletedByTheNextOpen) {
    AddCustomers({{"1", "Ada", "Leeds"}, {"2", "Bob", "York"}});
    const std::vector<std::string> rows = Customers();
    engine_.CloseDatabase();
    // The second exchange fails, and so does every exchange after it: the
    // first cannot be undone.
    int exchanges = 0;
    // An offset of -2 marks an exchange of files here. The counter goes up only when the
    // conditions before it hold, so calls for the .qsw file are not counted; the first exchange
    // goes through and later ones fail.
    platform::File::SetWriteFaultHook([&](const std::string& path, int64_t offset, size_t) {
        return offset == -2 && path.find("Rebuilt.q") != std::string::npos &&
               !path.ends_with(".qsw") && ++exchanges >= 2;
    });
    EXPECT_EQ(engine_.Rebuild(data_path_.c_str()), 0);
    // The hook refers to a local variable and would also make the completing exchanges fail, so it
    // has to go before the database is opened again.
    platform::File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(LastError(engine_), "Rebuild: Disk-Write error");
    // One exchange has been made and not undone, so the old and new files are mixed. The next open
    // needs the files that are still here to complete the switch.
    for (const char* kept : {"Rebuilt.qdb", "Rebuilt.qdf", "Rebuilt.qix", "Rebuilt.qsw"}) {
        EXPECT_TRUE(platform::FileExists(root_.File(kept))) << kept << " must not be deleted";
    }
    DatabaseVerifier verifier;
    const auto findings = verifier.Verify(data_path_);
    ASSERT_TRUE(findings);
    EXPECT_FALSE(findings->empty()) << "verify names the interrupted rebuild";
    // This open finishes the switch before the rows are read; afterwards the rows must be the same
    // and the files of the rebuild gone.
    Open(engine_, 0);
    EXPECT_EQ(Customers(), rows);
    for (const char* gone : {"Rebuilt.qdb", "Rebuilt.qdf", "Rebuilt.qix", "Rebuilt.qsw", "offsets.qof"}) {
        EXPECT_FALSE(platform::FileExists(root_.File(gone))) << gone;
    }
}

TEST_F(RebuildTest, FailureHalfWayLeavesTheOldDatabaseExactlyAsItWas) {
    // Makes 10,000 rows with ids 1 to 10000 in runs of 500. The table has to be this large for the
    // new index to need more than one of its large writes.
    for (int batch = 0; batch < 20; ++batch) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 500; ++i) {
            const std::string n = std::to_string(batch * 500 + i + 1);
            rows.push_back({n, "name" + n, "city"});
        }
        AddCustomers(rows);
    }
    const std::vector<std::string> before_rows = Customers();
    engine_.CloseDatabase();
    const std::string before = FilesSnapshot();

    // A write fails in the new data file, the new index (half-way through its
    // entries: the empty root comes first, then the pages in 1 MB writes) or
    // the new definition file.
    const struct {
        const char* file;
        // Counted from 1 among the writes to that file. For the index, 3 lets the empty root and
        // the first block of pages through and fails on the next block.
        int failing_write;
    } faults[] = {{"Rebuilt.qdb", 1}, {"Rebuilt.qix", 3}, {"Rebuilt.qdf", 2}};
    for (const auto& fault : faults) {
        int writes = 0;
        // The equality makes exactly one write fail, so the clean-up after it is not disturbed.
        // The counter is new for each fault and is captured by reference, which is why the hook is
        // removed within the same round.
        platform::File::SetWriteFaultHook([&](const std::string& path, int64_t, size_t) {
            return path.ends_with(fault.file) && ++writes == fault.failing_write;
        });
        EXPECT_EQ(engine_.Rebuild(data_path_.c_str()), 0) << fault.file;
        platform::File::SetWriteFaultHook(nullptr);
        EXPECT_EQ(LastError(engine_), "Rebuild: Disk-Write error") << fault.file;
        // Comparing bytes is stricter than comparing rows, and it also proves that the next fault
        // starts from the same unchanged database.
        EXPECT_EQ(FilesSnapshot(), before) << fault.file;
        for (const char* leftover : {"Rebuilt.qdb", "Rebuilt.qdf", "Rebuilt.qix", "offsets.qof"}) {
            EXPECT_FALSE(platform::FileExists(root_.File(leftover))) << fault.file << leftover;
        }
    }
    Open(engine_, 0);
    EXPECT_EQ(Customers(), before_rows);
}

}  // namespace
}  // namespace varnly::engine
