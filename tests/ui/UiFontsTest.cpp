/*
 * Checks that the MS Sans Serif name, in two spellings of its letter case, gives the configured
 * family while another face passes through unchanged. The family is shared state, so setting it
 * changes fonts requested afterwards.
 */
#include "ui/UiFonts.h"

#include <gtest/gtest.h>

namespace varnly::ui {
namespace {

TEST(UiFonts, MsSansSerifMapsToTheConfiguredFace) {
    EXPECT_EQ(FontForFace("Ms Sans Serif", 9).family(), SansSerifFamily());
    EXPECT_EQ(FontForFace("MS SANS SERIF", 10, true).family(), SansSerifFamily());
    EXPECT_EQ(FontForFace("Arial Narrow", 8).family(), "Arial Narrow");

    const QFont bold = StandardFont(10, true);
    EXPECT_EQ(bold.pointSize(), 10);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(StandardFont(9).weight(), QFont::Normal);

    SetSansSerifFamily("Liberation Sans");
    EXPECT_EQ(FontForFace("Ms Sans Serif", 9).family(), "Liberation Sans");
    SetSansSerifFamily("");
    EXPECT_EQ(SansSerifFamily(), "DejaVu Sans");
}

}  // namespace
}  // namespace varnly::ui
