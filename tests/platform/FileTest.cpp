/*
 * Tests file handles with their open modes, byte range locks, positioned writes and injected write
 * faults, then the helpers for temporary files and folders. Competition for a file is tried
 * between handles of one process and also from a forked child, because both must be kept out. Each
 * test works in its own temporary root. The write fault hook belongs to the class and not to a
 * handle, so a test that sets it must clear it again.
 */
#include "platform/File.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/TempRoot.h"

namespace varnly::platform {
namespace {

using Access = File::Access;

class FileTest : public ::testing::Test {
protected:
    // A file of `size` bytes of 'x'.
    std::string MakeFile(const std::string& name, size_t size) {
        const std::string path = root_.File(name);
        // The handle is closed when the function returns, which releases the exclusive hold so
        // that the test can open the path itself.
        std::optional<File> file = File::Create(path, Access::Exclusive);
        EXPECT_TRUE(file);
        const std::string bytes(size, 'x');
        EXPECT_TRUE(file->WriteAt(0, bytes.data(), bytes.size()));
        return path;
    }

    // Runs `probe` in a child process; returns its exit status.
    template <typename Probe>
    int InChild(Probe probe) {
        const pid_t pid = ::fork();
        // The child leaves through _exit, so it does not run the fixture's destructors or the rest
        // of the test program. The probe's result must fit an exit status, 0 to 255.
        if (pid == 0) {
            ::_exit(probe());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that was killed gives -1, which no real exit status can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    varnly::testing::TempRoot root_;
};

TEST_F(FileTest, ExclusiveOpenRefusesEveryOtherOpenerAndSharedOnesCoexist) {
    const std::string path = MakeFile("a.qdb", 10);
    {
        std::optional<File> first = File::Open(path, Access::Exclusive);
        ASSERT_TRUE(first);
        EXPECT_FALSE(File::Open(path, Access::Exclusive));
        EXPECT_FALSE(File::Open(path, Access::Shared));
        // Create must not truncate a file that someone else holds.
        EXPECT_FALSE(File::Create(path, Access::Exclusive));
        // The length is still 10, so the refused Create left the content alone.
        EXPECT_EQ(first->Length(), 10);
        // The probe returns 1 if the open succeeds, so 0 means that another process is refused as
        // well.
        EXPECT_EQ(InChild([&] { return File::Open(path, Access::Shared) ? 1 : 0; }), 0);
    }
    // Works only because the exclusive handle went out of scope with the block above.
    std::optional<File> one = File::Open(path, Access::Shared);
    std::optional<File> two = File::Open(path, Access::Shared);
    EXPECT_TRUE(one && two);
    EXPECT_FALSE(File::Open(path, Access::Exclusive));
}

TEST_F(FileTest, ByteRangeLocksExcludeOtherHandlesAtOnce) {
    const std::string path = MakeFile("locks.qdb", 200);
    std::optional<File> holder = File::Open(path, Access::Shared);
    std::optional<File> other = File::Open(path, Access::Shared);
    ASSERT_TRUE(holder && other);

    // The file has 200 bytes and the range would end at 150 + 89 = 239.
    EXPECT_FALSE(holder->TryLock(150, 89)) << "a range past the end of the file cannot be locked";
    // Covers bytes 100 to 188, inside the file.
    ASSERT_TRUE(holder->TryLock(100, 89));
    EXPECT_FALSE(holder->IsLockedByOther(100, 89)) << "one's own lock is not someone else's";
    EXPECT_TRUE(other->IsLockedByOther(150, 10));
    // Bytes 0 to 99 end right before the locked range; neighbouring ranges do not clash.
    EXPECT_FALSE(other->IsLockedByOther(0, 100));
    EXPECT_FALSE(other->TryLock(120, 5));
    // The child opens a handle of its own, since those of the parent are inherited through the
    // fork and would not stand for another opener.
    EXPECT_EQ(InChild([&] {
                  std::optional<File> child = File::Open(path, Access::Shared);
                  return child && !child->TryLock(100, 89) && child->IsLockedByOther(100, 1) ? 0 : 1;
              }),
              0);

    ASSERT_TRUE(holder->Unlock(100, 89));
    EXPECT_TRUE(other->TryLock(120, 5));
    other->Close();  // closing drops the locks of the handle
    EXPECT_TRUE(holder->TryLock(100, 89));
}

TEST_F(FileTest, ReadsWritesAndAppendsAtOffsets) {
    const std::string path = MakeFile("rw.qdb", 0);
    std::optional<File> file = File::Open(path, Access::Shared);
    std::optional<File> other = File::Open(path, Access::Shared);
    int64_t at = -1;
    ASSERT_TRUE(file->Append("hello", 5, &at));
    EXPECT_EQ(at, 0);
    // The second handle has written nothing yet, but its append lands at 5: the end is that of the
    // file, not a position kept by the handle.
    ASSERT_TRUE(other->Append("world", 5, &at));
    EXPECT_EQ(at, 5);
    ASSERT_TRUE(file->WriteAt(1, "E", 1));
    ASSERT_TRUE(file->Append("!", 1, &at));
    EXPECT_EQ(at, 10) << "an append after a positioned write still goes to the end";

    char buffer[16] = {};
    ASSERT_TRUE(other->ReadAt(0, buffer, 11));
    EXPECT_EQ(std::string(buffer, 11), "hEllowor" "ld!");
    // ReadAt is all or nothing: 8 + 5 = 13 passes the length of 11, so it fails. ReadSomeAt below
    // accepts the short read and returns the count.
    EXPECT_FALSE(other->ReadAt(8, buffer, 5)) << "the file ends after 3 bytes";
    EXPECT_EQ(other->ReadSomeAt(8, buffer, 5), 3);
    EXPECT_EQ(other->Length(), 11);
}

// More pieces than one call takes, of which one is empty: all land side by side.
TEST_F(FileTest, PiecesAreWrittenSideBySide) {
    const std::string path = MakeFile("pieces.qdb", 4);
    std::optional<File> file = File::Open(path, Access::Exclusive);
    std::vector<std::string> texts;
    // The pieces go in at offset 1, so the first of the four x bytes stays and the rest are
    // overwritten.
    std::string expected = "x";
    for (int i = 0; i < 200; ++i) {
        texts.push_back(i == 7 ? "" : std::to_string(i) + ",");
        expected += texts.back();
    }
    // The views point into the strings of texts, so they are made only after the loop; growing the
    // vector later would leave them dangling.
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    ASSERT_TRUE(file->WriteStoredPieces(1, pieces));
    std::string read(expected.size(), '\0');
    ASSERT_TRUE(file->ReadAt(0, read.data(), read.size()));
    EXPECT_EQ(read, expected);

    // Fails only a write of 3 bytes at offset 0, the sum of "ab" and "c". Asked piece by piece,
    // the hook would see 2 and 1 and let both through.
    File::SetWriteFaultHook([](const std::string&, int64_t offset, size_t n) { return offset == 0 && n == 3; });
    EXPECT_FALSE(file->WriteStoredPieces(0, {"ab", "c"})) << "the hook is asked for the whole range";
    File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(file->Length(), static_cast<int64_t>(expected.size()));
}

TEST_F(FileTest, WriteFaultHookFailsChosenWritesWithoutWriting) {
    const std::string path = MakeFile("fault.qdb", 4);
    std::optional<File> file = File::Open(path, Access::Exclusive);
    // The hook is given the path of each write, so a fault can be limited to one file.
    File::SetWriteFaultHook([](const std::string& p, int64_t, size_t) {
        return p.find("fault.qdb") != std::string::npos;
    });
    EXPECT_FALSE(file->WriteAt(0, "ab", 2));
    // The pointer for the resulting offset may be null when the caller does not need it.
    EXPECT_FALSE(file->Append("ab", 2, nullptr));
    File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(file->Length(), 4);
    EXPECT_TRUE(file->WriteAt(0, "ab", 2));
}

TEST_F(FileTest, TempFilesGetUniqueNamesWithThePrefixInTmp) {
    const std::string a = CreateUniqueTempFile("rs", ".rs");
    const std::string b = CreateUniqueTempFile("rs", ".rs");
    EXPECT_NE(a, b);
    // A reverse search limited to position 0 succeeds only when the name starts with this prefix.
    EXPECT_EQ(a.rfind(root_.Path() + "/tmp/rs", 0), 0u) << a;
    EXPECT_EQ(a.substr(a.size() - 3), ".rs");
    EXPECT_TRUE(FileExists(a));
    EXPECT_TRUE(RemoveFile(a));
    EXPECT_FALSE(FileExists(a));
}

TEST_F(FileTest, FolderCopyRenameAndExchange) {
    // Missing parent folders are created too. This has to come before the files below, which are
    // placed in x.
    ASSERT_TRUE(MakeFolder(root_.File("x/y/z")));
    EXPECT_TRUE(MakeFolder(root_.File("x/y/z"))) << "an existing folder is fine";
    const std::string a = MakeFile("x/a", 3);
    const std::string b = MakeFile("x/b", 7);
    ASSERT_TRUE(CopyFile(a, root_.File("x/c")));
    ASSERT_TRUE(ExchangeFiles(a, b));
    // The contents have changed places: a had 3 bytes and b had 7.
    EXPECT_EQ(File::Open(a, Access::Shared)->Length(), 7);
    EXPECT_EQ(File::Open(b, Access::Shared)->Length(), 3);
    // The target exists and is replaced: a goes from 7 bytes to the 3 of the copy made before the
    // exchange.
    ASSERT_TRUE(RenameFile(root_.File("x/c"), a));
    EXPECT_EQ(File::Open(a, Access::Shared)->Length(), 3);
}

}  // namespace
}  // namespace varnly::platform
