/*
 * Writes a known byte pattern through SequentialWriter and reads the file back to prove that
 * nothing is lost, moved or repeated. One test mixes Write and Reserve behind bytes that were
 * already in the file; the other makes a write fail through a hook on File. In both, data passes
 * through the writer first, and Finish gives the final verdict.
 */
#include "platform/SequentialWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempRoot.h"

namespace varnly::platform {
namespace {

// Byte n of the expected file.
char ByteAt(size_t n) { return static_cast<char>('a' + n % 23); }

// The pattern repeats after 23 bytes, so a piece landing at a wrong offset shows up unless it is
// off by a multiple of 23.
std::string Expected(size_t from, size_t n) {
    std::string bytes(n, ' ');
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = ByteAt(from + i);
    }
    return bytes;
}

class SequentialWriterTest : public ::testing::Test {
protected:
    std::string Contents(File& file) {
        std::string bytes(static_cast<size_t>(file.Length()), '\0');
        EXPECT_TRUE(file.ReadAt(0, bytes.data(), bytes.size()));
        return bytes;
    }

    varnly::testing::TempRoot root_;
};

TEST_F(SequentialWriterTest, WritesFromItsStartKeepingWhatLiesBefore) {
    // Pieces of many sizes, some across block edges, through
    // both Write and Reserve; a short file and one past several blocks.
    for (const size_t total : {size_t{5000}, 10 * SequentialWriter::kBlockSize + 12345}) {
        std::optional<File> file = File::Create(root_.File("index.qix"), File::Access::Exclusive);
        ASSERT_TRUE(file);
        const size_t start = 2720;
        ASSERT_TRUE(file->WriteAt(0, Expected(0, start).data(), start));
        SequentialWriter writer(*file, static_cast<int64_t>(start));
        size_t at = start;
        // Sizes run 1, 4, 13, 40 and so on, wrapping so that they stay within 1 to kMaxReserve,
        // the most the test asks of Reserve.
        for (size_t piece = 1; at < total; piece = piece * 3 % SequentialWriter::kMaxReserve + 1) {
            const size_t n = std::min(piece, total - at);
            if (piece % 2 == 0) {
                ASSERT_TRUE(writer.Write(Expected(at, n).data(), n));
            } else {
                char* room = writer.Reserve(n);
                ASSERT_NE(room, nullptr);
                const std::string bytes = Expected(at, n);
                std::copy(bytes.begin(), bytes.end(), room);
            }
            at += n;
            ASSERT_EQ(writer.End(), static_cast<int64_t>(at));
        }
        ASSERT_TRUE(writer.Finish());
        EXPECT_EQ(file->Length(), static_cast<int64_t>(total));
        // Compared inside EXPECT_TRUE so that a mismatch prints the total, not the whole contents.
        EXPECT_TRUE(Contents(*file) == Expected(0, total)) << total;
    }
}

TEST_F(SequentialWriterTest, AFailedBlockFailsTheWriterAndEverythingAfter) {
    std::optional<File> file = File::Create(root_.File("data.qdb"), File::Access::Exclusive);
    int writes = 0;
    // Only writes to data.qdb are counted, because the path is tested before the counter is
    // raised.
    File::SetWriteFaultHook([&](const std::string& path, int64_t, size_t) {
        return path.ends_with("data.qdb") && ++writes == 2;
    });
    SequentialWriter writer(*file, 0);
    const std::string block = Expected(0, SequentialWriter::kMaxReserve);
    bool failed = false;
    for (int i = 0; i < 40 && !failed; ++i) {
        failed = !writer.Write(block.data(), block.size());
    }
    // The hook holds a reference to the local counter, so it must be removed before the test
    // returns.
    File::SetWriteFaultHook(nullptr);
    EXPECT_TRUE(failed) << "the second block's write fails";
    EXPECT_EQ(writer.Reserve(10), nullptr);
    EXPECT_FALSE(writer.Finish());
}

}  // namespace
}  // namespace varnly::platform
