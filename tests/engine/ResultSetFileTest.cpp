#include "engine/ResultSetFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/TempRoot.h"

namespace varnly::engine {
namespace {

// More rows than the block cache holds, so blocks go to the file and come back.
constexpr int kRows = 200000;

ResultRow Generator() { return ResultRow::Make("inventory", 4096, -1, 550, false); }

int64_t OffsetOfRow(int n) { return int64_t{1000} + int64_t{640} * n; }

TEST(ResultSetFileTest, GeneratedRowsReadAsMadeAndKeepChangesThroughTheFile) {
    varnly::testing::TempRoot root;
    std::unique_ptr<ResultSetFile> rows = ResultSetFile::Create();
    ASSERT_TRUE(rows);
    const ResultRow generator = Generator();
    for (int n = 1; n <= kRows; ++n) {
        ASSERT_TRUE(rows->Append(generator, OffsetOfRow(n)));
    }
    // A row made from another row, and a new row, among the generated ones.
    ResultRow other = ResultRow::Make("inventory", 4096, -1, 550, false);
    other.SetSelected(true);
    ASSERT_TRUE(rows->Append(other, 77));
    ASSERT_TRUE(rows->Append(ResultRow::Make("inventory", 4096, -1, 550, true)));
    ASSERT_TRUE(rows->Append(generator, OffsetOfRow(kRows + 3)));
    ASSERT_EQ(rows->RowCount(), kRows + 3);

    // Every 1000th row gets a work copy; writing them all spills blocks to the file.
    for (int n = 1000; n <= kRows; n += 1000) {
        ResultRow row;
        ASSERT_TRUE(rows->Read(n, row));
        row.SetWorkCopy(n);
        ASSERT_TRUE(rows->Write(n, row));
    }
    ASSERT_TRUE(rows->Flush());

    int64_t offset = 0;
    EXPECT_TRUE(rows->PlainRecordOffset(1, offset));
    EXPECT_EQ(offset, OffsetOfRow(1));
    EXPECT_FALSE(rows->PlainRecordOffset(1000, offset)) << "a row written is no longer plain";
    EXPECT_FALSE(rows->PlainRecordOffset(kRows + 1, offset));
    EXPECT_FALSE(rows->PlainRecordOffset(kRows + 2, offset));
    EXPECT_FALSE(rows->PlainRecordOffset(kRows + 4, offset));

    // The first walk makes every row and pushes the blocks out to the file,
    // the second reads them back from it.
    for (int walk = 0; walk < 2; ++walk) {
        for (int n = 1; n <= kRows + 3; ++n) {
            ResultRow row;
            ASSERT_TRUE(rows->Read(n, row)) << n;
            if (n == kRows + 1) {
                EXPECT_TRUE(row.IsSelected());
                EXPECT_EQ(row.RecordOffset(), 77);
                continue;
            }
            if (n == kRows + 2) {
                EXPECT_TRUE(row.IsNew());
                continue;
            }
            const int64_t expected = n == kRows + 3 ? OffsetOfRow(kRows + 3) : OffsetOfRow(n);
            ASSERT_EQ(row.RecordOffset(), expected) << n;
            ASSERT_EQ(row.WorkCopy(), n % 1000 == 0 && n <= kRows ? n : -1) << n;
            ASSERT_EQ(row.TableName(), "inventory");
            ASSERT_FALSE(row.IsNew());
        }
    }

    // Renumbered, rows keep what they hold, and a row once read stays made.
    rows->Reorder({3, 1000, 2});
    ASSERT_EQ(rows->RowCount(), 3);
    ResultRow row;
    ASSERT_TRUE(rows->Read(2, row));
    EXPECT_EQ(row.WorkCopy(), 1000);
    EXPECT_FALSE(rows->PlainRecordOffset(3, offset));
}

TEST(ResultSetFileTest, PlainOffsetsComeOnlyFromAPlainGenerator) {
    varnly::testing::TempRoot root;
    std::unique_ptr<ResultSetFile> rows = ResultSetFile::Create();
    ResultRow marked = Generator();
    marked.SetDeleted(true);
    ASSERT_TRUE(rows->Append(marked, 100));
    ASSERT_TRUE(rows->Append(marked, 200));
    int64_t offset = 0;
    EXPECT_FALSE(rows->PlainRecordOffset(2, offset));
    ResultRow row;
    ASSERT_TRUE(rows->Read(2, row));
    EXPECT_TRUE(row.IsDeleted());
    EXPECT_EQ(row.RecordOffset(), 200);
}

}  // namespace
}  // namespace varnly::engine
