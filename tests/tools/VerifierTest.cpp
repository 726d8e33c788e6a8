/*
 * Builds a small three-record database with the storage engine, damages its closed files in one
 * chosen way, and compares the findings of DatabaseVerifier with an exact list. The fixture's
 * constructor creates, fills and closes the database; its methods then change the data, definition
 * and index files behind the engine's back. A table of Damage entries drives one parameterised
 * test, which makes a new fixture per entry. A separate test covers databases the verifier
 * refuses, where Verify returns no list at all instead of an empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "engine/IndexFile.h"
#include "engine/RecordHeader.h"
#include "engine/StorageEngine.h"
#include "engine/TableDefinition.h"
#include "engine/Verifier.h"
#include "tests/support/TempRoot.h"

namespace varnly::engine {
namespace {

using namespace format;

// customers: id (integer, key), name (text 20, key), city (text 10): records
// of 41 bytes, so record k of the table starts at 130 k.
constexpr int64_t kStride = 89 + 41;

// After construction the data file holds Ann at 0, Bob (deleted) at 130 and Cid at 260. The
// table's last-record field is the head of the chain and points at 260; previous links lead from
// there through 130 to 0.
class VerifierFixture {
public:
    VerifierFixture() {
        StorageEngine engine;
        EXPECT_EQ(engine.Create(data_path.c_str()), 1);
        EXPECT_EQ(engine.OpenDatabase(data_path.c_str(), "verifier", 0, 0, 0), 1);
        EXPECT_EQ(engine.AppendTable("customers"), 1);
        // id is appended with 8 but takes 11 of the 41 data bytes, which is what name and city
        // leave (41 - 20 - 10); IdKey pads to that width.
        EXPECT_EQ(engine.AppendColumn("customers", "id", 3, 8, 0, 0, 0, 1, 0, 0, nullptr), 1);
        EXPECT_EQ(engine.AppendColumn("customers", "name", 4, 20, 20, 0, 0, 1, 0, 0, nullptr), 1);
        EXPECT_EQ(engine.AppendColumn("customers", "city", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
        int id = 0;
        EXPECT_EQ(engine.CreateRecordset(id), 1);
        EXPECT_EQ(engine.RecordsetOpen(id, "customers"), 1);
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            EXPECT_EQ(engine.RecordsetAddRow(id), 1);
            // The first letter gives the id: 'A' becomes 1, 'B' 2 and 'C' 3, so IdKey(2) is Bob's
            // key.
            EXPECT_EQ(
                engine.RecordsetSetFieldValue(id, "id", std::to_string(name[0] - 'A' + 1).c_str()),
                1);
            EXPECT_EQ(engine.RecordsetSetFieldValue(id, "name", name), 1);
            EXPECT_EQ(engine.RecordsetSetFieldValue(id, "city", "Oslo"), 1);
        }
        EXPECT_EQ(engine.RecordsetUpdate(id), 1);
        EXPECT_EQ(engine.RecordsetClose(id), 1);
        // Bob, in the middle of the chain, is deleted and stays in it.
        EXPECT_EQ(engine.CreateRecordset(id), 1);
        // The filter is set before the open, so Bob is the current row and can be deleted without
        // moving to it.
        EXPECT_EQ(engine.RecordsetAddFilterColumn(id, "name", "=", "Bob", 0, 0), 1);
        EXPECT_EQ(engine.RecordsetOpen(id, "customers"), 1);
        int direction = 0;
        EXPECT_EQ(engine.RecordsetDeleteCurrentRow(id, direction), 1);
        EXPECT_EQ(engine.RecordsetUpdate(id), 1);
        EXPECT_EQ(engine.CloseDatabase(), 1);
    }

    RecordHeader Header(int64_t offset) const {
        RecordHeader header;
        // A failed assertion in Read leaves only Read, so a header is returned even then, with the
        // test already marked as failed.
        Read(data_path, offset, header.Bytes(), RecordHeader::kSize);
        return header;
    }
    void WriteHeader(int64_t offset, const RecordHeader& header) const {
        Write(data_path, offset, header.Bytes(), RecordHeader::kSize);
    }
    TableDefinition Definition() const {
        TableDefinition definition;
        Read(DefinitionPath(), TableDefinitionOffset(0), definition.Bytes(),
             TableDefinition::kSize);
        return definition;
    }
    void WriteDefinition(const TableDefinition& definition) const {
        Write(DefinitionPath(), TableDefinitionOffset(0), definition.Bytes(),
              TableDefinition::kSize);
    }
    void InsertEntry(const std::string& key, int64_t payload) const {
        IndexFile index;
        ASSERT_TRUE(index.OpenIndexFile(StorageEngine::IndexPath(data_path), false));
        ASSERT_TRUE(index.Insert(key, payload));
    }
    // Replaces the first occurrence of `from` in the index file's bytes.
    void PatchIndex(const std::string& from, const std::string& to) const {
        const std::string path = StorageEngine::IndexPath(data_path);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // The replacement is written over the old bytes in place, so `to` needs the length of
        // `from`; otherwise it would overrun what follows or leave a tail of the old key.
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos);
        Write(path, static_cast<int64_t>(at), to.data(), to.size());
    }
    std::string DefinitionPath() const { return StorageEngine::DefinitionPath(data_path); }

    testing::TempRoot root;
    // data_path is built from root, so root has to stay declared first; both are ready before the
    // constructor body runs.
    std::string data_path = root.File("shop.qdb");

private:
    // Returns void because gtest's ASSERT macros need that, hence the output buffer. Reaching the
    // end of the file before n bytes fails the assertion.
    static void Read(const std::string& path, int64_t offset, char* bytes, size_t n) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(offset);
        in.read(bytes, static_cast<std::streamsize>(n));
        ASSERT_TRUE(in.good());
    }
    static void Write(const std::string& path, int64_t offset, const char* bytes, size_t n) {
        // Opening for input and output keeps the existing content; output alone would truncate the
        // file and lose the bytes around the patch.
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(offset);
        out.write(bytes, static_cast<std::streamsize>(n));
        ASSERT_TRUE(out.good());
    }
};

// One way to break a fresh fixture. The name becomes part of the test's name, so it has to be
// unique and hold only letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(VerifierFixture&)> apply;
    std::vector<std::string> expected;  // exactly these findings, in order
};

std::string IdKey(int id) {
    return "customersid" + PadLeft(std::to_string(id), 11);
}

// Findings come in the order of the verifier's work: the walk along the chain, then the index
// entries, then the live records, as LiveRecordOfUnknownTable shows. The record at 130 is never
// listed as missing from the chain or index, because it is deleted. DataFileCutShort leaves 100 of
// the last record's 130 bytes: its 89-byte header and 11 data bytes.
const Damage kDamages[] = {
    {"None", [](VerifierFixture&) {}, {}},
    {"KeyByteOverwrittenInIndex",
     [](VerifierFixture& f) { f.PatchIndex("customersnameAnn", "customersnameQnn"); },
     {"index: entry \"customersnameQnn\" points at the record at 0, which does not hold that value",
      "table customers: live record at 0 has no index entry \"customersnameAnn\""}},
    {"EntryForDeletedRecord",
     [](VerifierFixture& f) { f.InsertEntry(IdKey(2), kStride); },
     {"index: entry \"customersid          2\" points at the deleted record at 130"}},
    {"EntryBetweenHeaders",
     [](VerifierFixture& f) { f.InsertEntry(IdKey(1), 5); },
     {"index: entry \"customersid          1\" points at 5, which is not a record header"}},
    {"EntryOfNoKeyColumn",
     [](VerifierFixture& f) { f.InsertEntry("customerscityOslo", 0); },
     {"index: entry \"customerscityOslo\" (record 0) names no key column of any table"}},
    {"ChainHeadBetweenHeaders",
     [](VerifierFixture& f) {
         TableDefinition definition = f.Definition();
         // Offset 5 lies inside the first 89-byte header. The walk cannot start there, so both
         // live records are reported as unreached.
         definition.SetLastRecord(5);
         f.WriteDefinition(definition);
     },
     {"table customers: the chain head points at 5, which is not a record header",
      "table customers: live record at 0 is not on the table's chain",
      "table customers: live record at 260 is not on the table's chain"}},
    {"ChainHeadSkipsNewestRecord",
     [](VerifierFixture& f) {
         TableDefinition definition = f.Definition();
         // Starting at 130, the walk still reaches 0 through Bob's link, so only the newest record
         // is missed.
         definition.SetLastRecord(kStride);
         f.WriteDefinition(definition);
     },
     {"table customers: live record at 260 is not on the table's chain"}},
    {"PreviousLinkPointsForward",
     [](VerifierFixture& f) {
         RecordHeader header = f.Header(0);
         // The walk has passed 260, 130 and 0 before it meets this link, so no live record is
         // missing. Links have to lead to lower offsets; following this one would go round in a
         // circle.
         header.SetPrevious(2 * kStride);
         f.WriteHeader(0, header);
     },
     {"table customers: the record at 0 points forward to 260"}},
    {"PreviousLinkNotANumber",
     [](VerifierFixture& f) {
         RecordHeader header = f.Header(kStride);
         // The text goes straight into the field, since SetPrevious is for numbers. The walk
         // breaks off at Bob and leaves Ann's record at 0 unreached.
         WriteTextField(header.Bytes() + kRecPrevious, kNumberWidth, "x1");
         f.WriteHeader(kStride, header);
     },
     {"table customers: the record at 130 has a previous-record field that is not a number",
      "table customers: live record at 0 is not on the table's chain"}},
    {"LiveRecordOfUnknownTable",
     [](VerifierFixture& f) {
         RecordHeader header = f.Header(2 * kStride);
         // The chain head and Cid's two index entries still lead to this record, so one changed
         // name gives five findings. The walk stops at 260 and does not get to 0.
         WriteTextField(header.Bytes() + kRecTableName, kNameWidth, "ghost");
         f.WriteHeader(2 * kStride, header);
     },
     {"table customers: the chain head points at 260, a record of table \"ghost\"",
      "index: entry \"customersid          3\" points at 260, a record of table \"ghost\"",
      "index: entry \"customersnameCid\" points at 260, a record of table \"ghost\"",
      "table customers: live record at 0 is not on the table's chain",
      "data file: live record at 260 belongs to table \"ghost\", which is not in the catalogue"}},
    {"RecordLengthNotTheColumnSum",
     [](VerifierFixture& f) {
         TableDefinition definition = f.Definition();
         // With no other finding expected, the records must still be located at 130 and 260
         // despite the wrong length.
         definition.SetRecordLength(40);
         f.WriteDefinition(definition);
     },
     {"table customers: record length 40 is not the sum of its column lengths (41)"}},
    {"DataFileCutShort",
     [](VerifierFixture& f) { std::filesystem::resize_file(f.data_path, 2 * kStride + 100); },
     {"data file: record at 260 holds 41 data bytes but the file ends at 360"}},
};

// gtest finds this function by argument-dependent lookup and prints the name of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// The leading :: is needed: inside varnly, a plain testing means the project's own namespace,
// which holds TempRoot, and not gtest's.
class VerifierTest : public ::testing::TestWithParam<Damage> {};

TEST_P(VerifierTest, ReportsEachInconsistency) {
    VerifierFixture fixture;
    GetParam().apply(fixture);
    DatabaseVerifier verifier;
    const auto findings = verifier.Verify(fixture.data_path);
    // No value means the check could not be made. Stopping here also keeps the next line from
    // dereferencing an empty optional.
    ASSERT_TRUE(findings.has_value()) << verifier.Error();
    EXPECT_EQ(*findings, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Damages, VerifierTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerifierRefusal, MissingOrOpenDatabasesAreNotChecked) {
    VerifierFixture fixture;
    DatabaseVerifier verifier;
    EXPECT_FALSE(verifier.Verify(fixture.root.File("other.qdb")).has_value());
    EXPECT_NE(verifier.Error().find("other.qdb does not exist"), std::string::npos);

    StorageEngine engine;
    ASSERT_EQ(engine.OpenDatabase(fixture.data_path.c_str(), "holder", 0, 0, 0), 1);
    EXPECT_FALSE(verifier.Verify(fixture.data_path).has_value());
    EXPECT_NE(verifier.Error().find("may be open in another program"), std::string::npos);
    ASSERT_EQ(engine.CloseDatabase(), 1);
    // The optional equals an empty vector only if it holds one, so another refusal would fail
    // here. The verifier is the same object, so its earlier refusals must not carry over.
    EXPECT_EQ(verifier.Verify(fixture.data_path), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnly::engine
