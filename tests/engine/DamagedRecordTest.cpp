// A record whose header is neither a live nor a deleted record (its marker or
// its deleted flag garbled) makes every read that reaches it fail with the
// damaged-file text: a scan, a key look-up that reads records, a field read,
// a sort.
// None of them may pass over it as if the table were shorter.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/PathMapping.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;
using testing::ReadFileBytes;

constexpr size_t kRecord = 89 + 41;  // header + id 11, name 20, city 10

class DamagedRecordTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        AddCustomersTable(engine_);
        int rs = 0;
        ASSERT_EQ(engine_.CreateRecordset(rs), 1);
        ASSERT_EQ(engine_.RecordsetOpen(rs, "customers"), 1);
        for (const char* name : {"Ada", "Bo", "Cy"}) {
            ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
            engine_.RecordsetSetFieldValue(rs, "id", std::to_string(name[0] - 'A' + 1).c_str());
            engine_.RecordsetSetFieldValue(rs, "name", name);
            engine_.RecordsetSetFieldValue(rs, "city", "York");
        }
        ASSERT_EQ(engine_.RecordsetUpdate(rs), 1);
        engine_.CloseDatabase();
        intact_ = ReadFileBytes(data_path_);
        ASSERT_EQ(intact_.size(), 3 * kRecord);
        verify_on_teardown_ = false;
    }

    // The data file with bytes put at an offset, opened.
    void Damage(size_t at, const std::string& bytes) {
        engine_.CloseDatabase();
        std::string data = intact_;
        data.replace(at, bytes.size(), bytes);
        std::ofstream(data_path_, std::ios::binary | std::ios::trunc) << data;
        Open(engine_, 0);
    }

    std::string Damaged(const char* operation) const {
        return std::string(operation) + ": " + platform::MapPath(data_path_) +
               " is damaged; run qdmtool verify";
    }

    // Opens customers with (column, op, value) conditions; 1 or 0 as the open.
    int OpenWith(std::initializer_list<std::array<const char*, 3>> conditions) {
        engine_.RecordsetClose(rs_);
        engine_.CreateRecordset(rs_);
        for (const auto& c : conditions) {
            EXPECT_EQ(engine_.RecordsetAddFilterColumn(rs_, c[0], c[1], c[2], 0, 0), 1);
        }
        return engine_.RecordsetOpen(rs_, "customers");
    }

    std::string Error() {
        std::string text;
        engine_.RecordsetGetLastError(rs_, text);
        return text;
    }

    std::string Name() {
        std::string value;
        return engine_.RecordsetGetFieldValue(rs_, "name", value) == 1 ? value : "(" + Error() + ")";
    }

    std::string intact_;
    int rs_ = 0;
};

TEST_F(DamagedRecordTest, EveryReadThatReachesTheRecordReportsADamagedFile) {
    const struct {
        const char* damage;
        size_t at;
        std::string bytes;
        std::string finding;  // what verify says of it
    } cases[] = {
        {"marker", kRecord, "[QDX123]",
         "data file: no record marker at offset 130; the records after it were not walked"},
        {"marker in lower case is sound", kRecord, "[qdm123]", ""},
        {"deleted flag", kRecord + 54, "?", "data file: record at 130 has an invalid deleted flag \"?\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        Damage(c.at, c.bytes);
        if (c.finding.empty()) {
            ASSERT_EQ(OpenWith({}), 1) << Error();
            int count = 0;
            engine_.RecordsetGetRowCount(rs_, count);
            EXPECT_EQ(count, 3);
            continue;
        }
        const std::string open_text = Damaged("RecordsetOpen");
        const std::string read_text = Damaged("ReadDatabaseRecord");

        // Scans walk the chain through the record: all of it or a failure.
        EXPECT_EQ(OpenWith({}), 0);
        EXPECT_EQ(Error(), open_text);
        EXPECT_EQ(OpenWith({{"city", "=", "York"}}), 0);
        EXPECT_EQ(Error(), open_text);

        // A look-up the key decides reads the record only for its fields.
        ASSERT_EQ(OpenWith({{"id", "=", "2"}}), 1) << Error();
        ASSERT_EQ(engine_.RecordsetMoveFirst(rs_), 1);
        EXPECT_EQ(Name(), "(" + read_text + ")");
        // So does a sort of its rows, or of any rows the key gave.
        EXPECT_EQ(engine_.RecordsetSort(rs_, "city", 1), 0);
        EXPECT_EQ(Error(), Damaged("RecordsetSort"));
        ASSERT_EQ(OpenWith({{"name", ">=", "A"}}), 1) << Error();
        EXPECT_EQ(engine_.RecordsetSort(rs_, "city", 1), 0);
        EXPECT_EQ(Error(), Damaged("RecordsetSort"));
        // One with a further condition reads the records it finds.
        EXPECT_EQ(OpenWith({{"name", ">=", "A"}, {"city", "=", "York"}}), 0);
        EXPECT_EQ(Error(), read_text);
        // Records the look-up does not reach stay readable.
        ASSERT_EQ(OpenWith({{"id", "=", "3"}, {"city", "=", "York"}}), 1) << Error();
        EXPECT_EQ(Name(), "Cy");

        engine_.RecordsetClose(rs_);
        engine_.CloseDatabase();
        DatabaseVerifier verifier;
        const auto findings = verifier.Verify(data_path_);
        ASSERT_TRUE(findings) << verifier.Error();
        EXPECT_NE(std::find(findings->begin(), findings->end(), c.finding), findings->end())
            << ::testing::PrintToString(*findings);
    }
}

}  // namespace
}  // namespace varnly::engine
