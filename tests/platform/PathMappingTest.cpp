/*
 * Checks how MapPath turns drive-letter paths into native ones below a root folder, and which
 * environment variables supply that root once VARNLY_ROOT is unset.
 */
#include "platform/PathMapping.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/TempRoot.h"

namespace varnly::platform {
namespace {

// The drive letter is lowered but the rest keeps its case. A path without a slash after the colon
// still starts at the drive's folder.
TEST(PathMapping, MapsDriveLettersUnderTheRootAndKeepsNativePaths) {
    varnly::testing::TempRoot root;
    const std::string r = root.Path();
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"c:\\varnly\\varnly.ini", r + "/c/varnly/varnly.ini"},
        {"C:\\QDMTRANS\\VARNLY.rs", r + "/c/QDMTRANS/VARNLY.rs"},
        {"d:", r + "/d/"},
        {"e:data\\x.qdb", r + "/e/data/x.qdb"},
        {"/var/lib/shop/varnly.qdb", "/var/lib/shop/varnly.qdb"},
        {"shop\\varnly.qdb", "shop/varnly.qdb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapPath(c.given), c.expected) << c.given;
    }
}

TEST(PathMapping, FallsBackToXdgDataHomeThenHome) {
    varnly::testing::TempRoot root;  // restores VARNLY_ROOT when done
    ::unsetenv("VARNLY_ROOT");
    ::setenv("XDG_DATA_HOME", "/xdg/", 1);
    // The slash that ends XDG_DATA_HOME must not be doubled in the result.
    EXPECT_EQ(MapPath("c:\\varnly"), "/xdg/varnly/c/varnly");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/clerk", 1);
    EXPECT_EQ(DataRoot(), "/home/clerk/.local/share/varnly");
}

}  // namespace
}  // namespace varnly::platform
