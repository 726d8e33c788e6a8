/*
 * Tests how records are appended to, read from and rewritten in the data file, and what that does
 * to the chain of records and to the key entries in the index. The fixture opens a database with a
 * customers table, and the tests then call the record store directly. An added record is checked
 * from several sides: its offset, the raw bytes of the file, the last-record offset in the table
 * definition and the index entries that lead to it. The expected offsets rest on one sum: an
 * 89-byte header plus 41 bytes of customer data make 130 bytes a record.
 */
#include <gtest/gtest.h>

#include "engine/Fields.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;
using testing::FieldAt;
using testing::ReadFileBytes;

class RecordTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        AddCustomersTable(engine_);
    }

    int64_t Add(const std::string& data) {
        int64_t offset = -1;
        int64_t definition_offset = -1;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a method that returns an offset.
        EXPECT_TRUE(engine_.Records().AddNewRecord(data, &offset, "customers", &definition_offset,
                                                   error_))
            << error_.Text();
        // The place of the customers definition in the definition file; the chain test reads the
        // last-record field 55 bytes behind it.
        EXPECT_EQ(definition_offset, 8906);
        return offset;
    }

    TableDefinition Definition() {
        TableDefinition definition;
        int64_t offset = 0;
        EXPECT_EQ(engine_.GetTableDef("customers", definition, offset), 1);
        return definition;
    }

    // Every record offset of the index entries equal to the key.
    std::vector<int64_t> IndexHits(const std::string& key) {
        std::vector<int64_t> hits;
        IndexCursor cursor;
        // FindEqual may leave the cursor on an entry with another key, and Next runs on past the
        // equal ones, so the key is compared at each step to end the walk.
        for (bool more = engine_.Index().FindEqual(key, cursor);
             more && EqualsIgnoringCase(cursor.key, key); more = engine_.Index().Next(cursor)) {
            hits.push_back(cursor.payload);
        }
        return hits;
    }

    // Filled by the reads and overwritten by the next one; the moving test keeps a header of its
    // own for the old copy.
    RecordHeader header_;
    std::string data_;
    ErrorText error_;
};

TEST_F(RecordTest, AddedRecordsChainBackwardsBehindTheirHeaders) {
    const int64_t first = Add(CustomerData("1", "Ada", "Leeds"));
    const int64_t second = Add(CustomerData("2", "Bo", "York"));
    EXPECT_EQ(first, 0);
    // The first record takes bytes 0 to 129, so the second starts at 130.
    EXPECT_EQ(second, 89 + 41);
    EXPECT_EQ(Definition().LastRecord(), second);

    engine_.CloseDatabase();
    const std::string bytes = ReadFileBytes(data_path_);
    ASSERT_EQ(bytes.size(), 2u * (89 + 41));
    EXPECT_EQ(bytes.substr(0, 9), std::string("[QDM123]\0", 9));
    EXPECT_EQ(bytes[9], '\0');
    EXPECT_EQ(FieldAt(bytes, 10, 33), "customers");
    // The field at 43 holds the offset of the previous record: -1 ends the chain at the first
    // record, and the second one points back to 0. The definition holds the offset of the last
    // record, where a walk backwards has to start.
    EXPECT_EQ(FieldAt(bytes, 43, 11), "-1");
    EXPECT_EQ(bytes[54], 'N');
    EXPECT_EQ(bytes[55], 'N');
    EXPECT_EQ(FieldAt(bytes, 56, 11), "0");
    EXPECT_EQ(FieldAt(bytes, 67, 11), "0");
    // The stored length is the last header field: 78 + 11 = 89, where the data begins.
    EXPECT_EQ(FieldAt(bytes, 78, 11), "41");
    EXPECT_EQ(bytes.substr(89, 41), CustomerData("1", "Ada", "Leeds"));
    EXPECT_EQ(FieldAt(bytes, second + 43, 11), "0");
    EXPECT_EQ(FieldAt(ReadFileBytes(DefinitionPath()), 8906 + 55, 11), std::to_string(second));
}

TEST_F(RecordTest, KeyEntriesNameTableColumnAndPaddedValue) {
    const int64_t offset = Add(CustomerData("5", "Smith", ""));
    // The id is right-aligned in 11 characters, ten blanks and the 5, while the name below is
    // left-aligned and filled up to 20. The second lookup also changes the case, which the index
    // must ignore.
    EXPECT_EQ(IndexHits("customersid" + std::string(10, ' ') + "5"), std::vector<int64_t>{offset});
    EXPECT_EQ(IndexHits("CUSTOMERSNAMEsmith" + std::string(15, ' ')),
              std::vector<int64_t>{offset});
    EXPECT_TRUE(IndexHits("customerscity").empty()) << "city is not a key column";

    TableDefinition definition = Definition();
    const std::vector<std::string> keys =
        RecordStore::KeyEntries(definition, CustomerData("7", std::string(20, 'x'), ""));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], "customersid          7");
    EXPECT_EQ(keys[1], "customersname" + std::string(20, 'x'));
    EXPECT_TRUE(RecordStore::KeyEntries(definition, "7").empty())
        << "a key column beyond the stored length has no entry";
}

TEST_F(RecordTest, LongKeysAreCutToOneHundredCharacters) {
    ASSERT_EQ(engine_.AppendTable("notes"), 1);
    ASSERT_EQ(engine_.AppendColumn("notes", "body", 4, 10, 120, 0, 0, 1, 0, 0, nullptr), 1);
    const std::string body(120, 'b');
    int64_t offset = -1;
    int64_t definition_offset = -1;
    ASSERT_TRUE(engine_.Records().AddNewRecord(body, &offset, "notes", &definition_offset, error_));
    IndexCursor cursor;
    // The full key has 9 + 120 = 129 characters. The search passes it uncut and must still find
    // the entry, which keeps the first 100: notesbody and 91 of the letters.
    ASSERT_TRUE(engine_.Index().FindEqual("notesbody" + body, cursor));
    EXPECT_EQ(cursor.key.size(), 100u);
    EXPECT_EQ(cursor.payload, offset);
}

TEST_F(RecordTest, BlankKeyValueIsRefusedAndNothingIsAppended) {
    // The check is called alone first and then through AddNewRecord, which must refuse with the
    // same text before it writes: the data file is still empty at the end.
    EXPECT_FALSE(engine_.Records().RecordsetAreAllKeysPopulated(
        "customers", CustomerData("1", "   ", "Leeds"), error_));
    EXPECT_EQ(error_.Text(), "RecordsetAreAllKeysPopulated: name cannot be NULL");
    int64_t offset = -1;
    int64_t definition_offset = -1;
    EXPECT_FALSE(engine_.Records().AddNewRecord(CustomerData("1", "   ", "Leeds"), &offset,
                                                "customers", &definition_offset, error_));
    EXPECT_EQ(error_.Text(), "RecordsetAreAllKeysPopulated: name cannot be NULL");
    EXPECT_FALSE(engine_.Records().AddNewRecord("1", &offset, "customers", &definition_offset,
                                                error_));
    EXPECT_EQ(error_.Text(), "RecordsetAreAllKeysPopulated: id cannot be NULL")
        << "the id column does not fit in one byte, so it counts as empty";
    engine_.CloseDatabase();
    EXPECT_EQ(ReadFileBytes(data_path_).size(), 0u);
}

TEST_F(RecordTest, ReadChecksMarkerAndTable) {
    const int64_t offset = Add(CustomerData("1", "Ada", "Leeds"));
    ASSERT_EQ(engine_.AppendTable("other"), 1);

    // The table name matches in another case. The limit of 20 cuts the returned data but not the
    // stored length in the header, which stays 41.
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("CUSTOMERS", header_, data_, offset, 20, error_));
    EXPECT_EQ(data_, CustomerData("1", "Ada", "Leeds").substr(0, 20)) << "cut to the maximum";
    EXPECT_TRUE(header_.IsLive());
    EXPECT_EQ(header_.StoredLength(), 41);

    const struct {
        const char* table;
        int64_t offset;
        const char* error;
    } failures[] = {
        {"customers", 5, "ReadDatabaseRecord: Invalid record offset"},
        {"other", offset, "ReadDatabaseRecord: Record at specified offset is not part of the table"},
        {"customers", 10000, "ReadDatabaseRecord: Error reading record header"},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(engine_.Records().ReadDatabaseRecord(f.table, header_, data_, f.offset, 100,
                                                          error_));
        EXPECT_EQ(error_.Text(), f.error) << f.offset;
    }
}

TEST_F(RecordTest, RewriteOfTheSameLengthStaysInPlace) {
    const int64_t offset = Add(CustomerData("1", "Ada", "Leeds"));
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_, offset, 41, error_));
    // The caller raises the update count; the write stores it as given, so it reads back as 1 and
    // not 2.
    header_.SetUpdateCount(header_.UpdateCount() + 1);
    // In and out: the offset of the old copy on entry, that of the stored record afterwards.
    int64_t where = offset;
    ASSERT_TRUE(engine_.Records().WriteDatabaseRecord(header_, CustomerData("1", "Ada", "Hull"),
                                                      &where, error_))
        << error_.Text();
    EXPECT_EQ(where, offset);
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_, offset, 41, error_));
    EXPECT_EQ(header_.UpdateCount(), 1);
    EXPECT_EQ(data_, CustomerData("1", "Ada", "Hull"));
}

TEST_F(RecordTest, RecordOutgrowingItsSpaceMovesToTheEndOfTheChain) {
    verify_on_teardown_ = false;  // a bare record rewrite leaves the key entries to its caller
    const int64_t old_offset = Add(CustomerData("1", "Ada", "Leeds"));
    const int64_t later = Add(CustomerData("2", "Bo", "York"));
    ASSERT_EQ(engine_.AppendColumn("customers", "notes", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);

    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_, old_offset, 51,
                                                     error_));
    EXPECT_EQ(data_.size(), 41u) << "older records keep their stored length";
    header_.SetUpdateCount(header_.UpdateCount() + 1);
    int64_t where = old_offset;
    const std::string grown = CustomerData("1", "Ada", "Leeds") + "0123456789";
    ASSERT_TRUE(engine_.Records().WriteDatabaseRecord(header_, grown, &where, error_))
        << error_.Text();
    // Two records of 130 bytes come before it, so the moved copy starts at 260. It becomes the end
    // of the chain and must point back to the second record, although the header passed in came
    // from the first one, whose previous offset is -1.
    EXPECT_EQ(where, 2 * (89 + 41));
    EXPECT_EQ(Definition().LastRecord(), where);

    RecordHeader old_header;
    // A limit of 0 still fills in the header, which is enough to see that the old copy is no
    // longer live.
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", old_header, data_, old_offset, 0,
                                                     error_));
    EXPECT_FALSE(old_header.IsLive());
    ASSERT_TRUE(engine_.Records().ReadDatabaseRecord("customers", header_, data_, where, 51, error_));
    EXPECT_TRUE(header_.IsLive());
    EXPECT_EQ(header_.StoredLength(), 51);
    EXPECT_EQ(header_.Previous(), later);
    EXPECT_EQ(header_.UpdateCount(), 1);
    EXPECT_EQ(data_, grown);
}

TEST_F(RecordTest, WriteChecksMarkerAndTable) {
    const int64_t offset = Add(CustomerData("1", "Ada", "Leeds"));
    // The table name comes from the header alone, so no table called other has to exist. With the
    // same header, offset 3 gives the marker error, so the marker is checked before the name.
    RecordHeader other = RecordHeader::ForNewRecord("other", -1, 41);
    int64_t where = offset;
    EXPECT_FALSE(engine_.Records().WriteDatabaseRecord(other, "x", &where, error_));
    EXPECT_EQ(error_.Text(), "WriteDatabaseRecord: Record at specified offset is not part of the table");
    where = 3;
    EXPECT_FALSE(engine_.Records().WriteDatabaseRecord(other, "x", &where, error_));
    EXPECT_EQ(error_.Text(), "WriteDatabaseRecord: Invalid record offset");
}

TEST_F(RecordTest, FailedAppendLeavesTheChainAndFileAsTheyWere) {
    const int64_t first = Add(CustomerData("1", "Ada", "Leeds"));
    // Returning true makes a write fail, here for paths ending in .qdb. The hook is static and
    // would go on failing later writes, so it is cleared before the checks.
    platform::File::SetWriteFaultHook(
        [](const std::string& path, int64_t, size_t) { return path.ends_with(".qdb"); });
    int64_t offset = -1;
    int64_t definition_offset = -1;
    EXPECT_FALSE(engine_.Records().AddNewRecord(CustomerData("2", "Bo", "York"), &offset,
                                                "customers", &definition_offset, error_));
    platform::File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(error_.Text(), "AppendDatabaseRecord: Disk-Write error");
    EXPECT_EQ(Definition().LastRecord(), first);
    IndexCursor cursor;
    // FindEqual may succeed on a neighbouring entry, so a hit counts as a leftover only if it has
    // this very key.
    EXPECT_FALSE(engine_.Index().FindEqual("customersid          2", cursor) &&
                 cursor.key == "customersid          2");
}

}  // namespace
}  // namespace varnly::engine
