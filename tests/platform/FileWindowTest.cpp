#include "platform/FileWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempRoot.h"

namespace varnly::platform {
namespace {

constexpr size_t kSpan = 64 << 10;
constexpr size_t kOverlap = 4 << 10;

// Byte n of the test file.
char ByteAt(int64_t n) { return static_cast<char>('a' + n % 23); }

class FileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = File::Create(root_.File("data.qdb"), File::Access::Exclusive);
        ASSERT_TRUE(file_);
        Append(3 * kSpan + 100);
    }

    void Append(size_t n) {
        const int64_t start = file_->Length();
        std::string bytes(n, ' ');
        for (size_t i = 0; i < n; ++i) {
            bytes[i] = ByteAt(start + static_cast<int64_t>(i));
        }
        ASSERT_TRUE(file_->WriteAt(start, bytes.data(), bytes.size()));
    }

    // The bytes seen through the window equal the file's.
    static bool Shows(const char* view, int64_t offset, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (view == nullptr || view[i] != ByteAt(offset + static_cast<int64_t>(i))) {
                return false;
            }
        }
        return true;
    }

    varnly::testing::TempRoot root_;
    std::optional<File> file_;
};

TEST_F(FileWindowTest, ShowsTheFileInPlaceAndWithinTheLimitOnly) {
    FileWindow window(kSpan, kOverlap);
    const int64_t length = file_->Length();
    EXPECT_EQ(window.Held(0, 1), nullptr) << "nothing is mapped before the first view";

    EXPECT_TRUE(Shows(window.View(*file_, kSpan + 10, 50, length), kSpan + 10, 50));
    // The window covers its span and the overlap past it, nothing before.
    EXPECT_TRUE(Shows(window.Held(kSpan, kSpan + kOverlap), kSpan, kSpan + kOverlap));
    EXPECT_EQ(window.Held(kSpan - 1, 2), nullptr);
    EXPECT_EQ(window.Held(2 * kSpan + kOverlap - 1, 2), nullptr);

    // A read straddling a span boundary gets a window holding all of it.
    const int64_t across = 3 * kSpan - 20;
    EXPECT_TRUE(Shows(window.View(*file_, across, 60, length), across, 60));

    EXPECT_EQ(window.View(*file_, length - 10, 11, length), nullptr) << "past the limit";
    EXPECT_EQ(window.View(*file_, 10, 10, 15), nullptr) << "the limit, not the file, decides";
    EXPECT_EQ(window.View(*file_, -1, 10, length), nullptr);
    EXPECT_TRUE(Shows(window.View(*file_, length - 10, 10, length), length - 10, 10));

    window.Release();
    EXPECT_EQ(window.Held(length - 10, 10), nullptr);
}

TEST_F(FileWindowTest, SeesWritesAndGrowthOfTheFile) {
    FileWindow window(kSpan, kOverlap);
    const int64_t length = file_->Length();
    const char* view = window.View(*file_, 3 * kSpan, 100, length);
    ASSERT_TRUE(Shows(view, 3 * kSpan, 100));
    ASSERT_TRUE(file_->WriteAt(3 * kSpan + 5, "#", 1));
    EXPECT_EQ(window.Held(3 * kSpan + 5, 1)[0], '#') << "the mapping shares the page cache";

    // Bytes appended after the window was made are shown once the limit allows.
    Append(200);
    EXPECT_EQ(window.Held(length, 10), nullptr);
    EXPECT_TRUE(Shows(window.View(*file_, length, 200, length + 200), length, 200));
}

TEST_F(FileWindowTest, KeepsUpToItsLimitOfWindowsDroppingTheLeastRecentlyUsed) {
    FileWindow window(kSpan, kOverlap, 2);
    const int64_t length = file_->Length();
    ASSERT_NE(window.View(*file_, 10, 10, length), nullptr);
    // Past the first window's overlap, so in the second window only.
    const int64_t second = kSpan + kOverlap + 10;
    const int64_t third = 2 * kSpan + kOverlap + 10;
    ASSERT_NE(window.View(*file_, second, 10, length), nullptr);
    EXPECT_EQ(window.Held(10, 10), nullptr) << "Held looks at the window used last only";
    EXPECT_TRUE(Shows(window.Find(10, 10), 10, 10)) << "the first window stays mapped";

    // The first window was used last, so the second gives way to a third.
    ASSERT_TRUE(Shows(window.View(*file_, third, 10, length), third, 10));
    EXPECT_EQ(window.Find(second, 10), nullptr);
    EXPECT_TRUE(Shows(window.Find(20, 10), 20, 10));
    EXPECT_TRUE(Shows(window.Find(third + 10, 10), third + 10, 10));

    window.Release();
    EXPECT_EQ(window.Find(20, 10), nullptr);
}

}  // namespace
}  // namespace varnly::platform
