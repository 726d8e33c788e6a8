#include "controls/EntryFieldLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace varnly::controls {
namespace {

// Every character 10 pixels wide.
const TextWidthFunction kTenEach = [](std::string_view text) { return static_cast<int>(text.size()) * 10; };

const std::string kTwenty = "abcdefghijklmnopqrst";

TEST(EntryFieldLayout, AShortTextIsDrawnWholeFromItsStart) {
    EntryFieldLayout layout;
    layout.SetFirstVisible(2);
    EXPECT_EQ(layout.Arrange("abc", 3, 100, kTenEach), 3);
    EXPECT_EQ(layout.FirstVisible(), 0);
    EXPECT_EQ(layout.LastVisible(), 2);
    EXPECT_EQ(layout.CaretX("abc", 3, kTenEach), 30);

    EXPECT_EQ(layout.Arrange("", 0, 100, kTenEach), 0);
    EXPECT_EQ(layout.LastVisible(), -1);
    // A caret outside the text goes to 0.
    EXPECT_EQ(layout.Arrange("abc", 7, 100, kTenEach), 0);
}

TEST(EntryFieldLayout, ScrollingKeepsTheCaretInView) {
    EntryFieldLayout layout;
    layout.Arrange(kTwenty, 0, 55, kTenEach);
    EXPECT_EQ(layout.FirstVisible(), 0);
    EXPECT_EQ(layout.LastVisible(), 4);

    // The caret goes to the end: the run before it that fits starts at 15.
    layout.CaretMovedRight(20);
    EXPECT_TRUE(layout.ScrollNeeded());
    EXPECT_EQ(layout.Arrange(kTwenty, 20, 55, kTenEach), 20);
    EXPECT_FALSE(layout.ScrollNeeded());
    EXPECT_EQ(layout.FirstVisible(), 15);
    EXPECT_EQ(layout.LastVisible(), 19);
    EXPECT_EQ(layout.CaretX(kTwenty, 20, kTenEach), 50);

    // Within the visible run nothing scrolls.
    layout.CaretMovedRight(18);
    layout.CaretMovedLeft(16);
    EXPECT_FALSE(layout.ScrollNeeded());
    EXPECT_EQ(layout.FirstVisible(), 15);

    // Left of the first visible character: it follows the caret.
    layout.CaretMovedLeft(14);
    layout.Arrange(kTwenty, 14, 55, kTenEach);
    EXPECT_EQ(layout.FirstVisible(), 14);
    EXPECT_EQ(layout.LastVisible(), 18);
    EXPECT_EQ(layout.CaretX(kTwenty, 14, kTenEach), 0);
}

TEST(EntryFieldLayout, APendingClickPlacesTheCaretFromTheFirstVisibleCharacter) {
    const struct {
        int first, x, caret;
    } cases[] = {
        {0, 0, 0},      // the first character's width reaches 0 at once
        {0, 10, 0},     // its right edge
        {0, 11, 1},
        {15, 12, 16},
        {15, 1000, 20}, // clamped to the inner width, which no character reaches
        {0, 1000, 5},   // the sixth character is cut off; its edge is past 55
    };
    for (const auto& c : cases) {
        EntryFieldLayout layout;
        layout.SetFirstVisible(c.first);
        layout.SetPendingClick(c.x);
        EXPECT_EQ(layout.Arrange(kTwenty, 3, 55, kTenEach), c.caret) << c.first << " " << c.x;
        EXPECT_EQ(layout.PendingClick(), -1);
    }
}

}  // namespace
}  // namespace varnly::controls
