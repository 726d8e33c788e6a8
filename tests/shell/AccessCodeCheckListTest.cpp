/*
 * Drives the check list's selection, scrolling and check marks without any window and compares the
 * selected row and top row with worked-out positions. The cases start from twelve rows with five
 * visible, so the top row can range from 0 to 7. Within a case each step builds on the state the
 * previous one left.
 */
#include "shell/AccessCodeCheckList.h"

#include <gtest/gtest.h>

namespace varnly::shell {
namespace {

// Twelve rows of which five are visible.
AccessCodeCheckList TwelveRowsFiveVisible() {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(i));
    AccessCodeCheckList list(names);
    list.SetVisibleRows(5);
    return list;
}

TEST(AccessCodeCheckList, UpAndDownScrollByOneRowAtTheWindowsEnds) {
    AccessCodeCheckList list = TwelveRowsFiveVisible();
    ASSERT_EQ(list.Selected(), 0);
    EXPECT_TRUE(list.NeedsScrolling());
    list.MoveUp();
    EXPECT_EQ(list.Selected(), 0) << "nothing above the first row";
    for (int i = 0; i < 4; ++i) list.MoveDown();
    EXPECT_EQ(list.Selected(), 4);
    EXPECT_EQ(list.TopRow(), 0);
    // Row 5 lies just below the window of rows 0 to 4, so the top becomes 5 - 5 + 1 = 1.
    list.MoveDown();
    EXPECT_EQ(list.Selected(), 5);
    EXPECT_EQ(list.TopRow(), 1) << "one row scrolled at the bottom";
    // Ten more moves would reach row 15; the selection stops at 11 and the top at 12 - 5 = 7.
    for (int i = 0; i < 10; ++i) list.MoveDown();
    EXPECT_EQ(list.Selected(), 11);
    EXPECT_EQ(list.TopRow(), 7);
    EXPECT_EQ(list.LastVisibleRow(), 11);
    // Rows 11 to 7 are all inside the window, so four moves up scroll nothing; the fifth leaves
    // it.
    for (int i = 0; i < 4; ++i) list.MoveUp();
    EXPECT_EQ(list.TopRow(), 7);
    list.MoveUp();
    EXPECT_EQ(list.Selected(), 6);
    EXPECT_EQ(list.TopRow(), 6) << "one row scrolled at the top";
}

TEST(AccessCodeCheckList, PageKeysGoToTheWindowsEdgeThenScrollAPage) {
    AccessCodeCheckList list = TwelveRowsFiveVisible();
    struct Step {
        // A member function pointer lets one loop mix both keys.
        void (AccessCodeCheckList::*key)();
        int selected;
        int top;
    };
    // The steps must run in order. From 9 a page down would be 14, cut to 11; from 2 a page up
    // would be -3, cut to 0.
    const Step steps[] = {
        {&AccessCodeCheckList::PageDown, 4, 0},   // to the last visible row
        {&AccessCodeCheckList::PageDown, 9, 5},   // a page further
        {&AccessCodeCheckList::PageDown, 11, 7},  // the window stops at the end
        {&AccessCodeCheckList::PageDown, 11, 7},
        {&AccessCodeCheckList::PageUp, 7, 7},     // to the top row
        {&AccessCodeCheckList::PageUp, 2, 2},
        {&AccessCodeCheckList::PageUp, 0, 0},     // the window stops at the start
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        (list.*steps[i].key)();
        EXPECT_EQ(list.Selected(), steps[i].selected) << "step " << i;
        EXPECT_EQ(list.TopRow(), steps[i].top) << "step " << i;
    }
}

TEST(AccessCodeCheckList, ClicksSelectAndToggleOnlyOnTheBoxSpaceTogglesTheSelection) {
    AccessCodeCheckList list = TwelveRowsFiveVisible();
    // The second argument says whether the click hit the box.
    list.Click(3, false);
    EXPECT_EQ(list.Selected(), 3);
    EXPECT_FALSE(list.IsChecked(3));
    list.Click(2, true);
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_TRUE(list.IsChecked(2));
    list.ToggleSelected();
    EXPECT_FALSE(list.IsChecked(2));
    list.ToggleSelected();
    list.Click(40, true);
    EXPECT_EQ(list.Selected(), 2) << "a row out of range is ignored";
    list.SetAllChecked(true);
    for (int row = 0; row < list.RowCount(); ++row) EXPECT_TRUE(list.IsChecked(row));
    list.SetAllChecked(false);
    for (int row = 0; row < list.RowCount(); ++row) EXPECT_FALSE(list.IsChecked(row));
}

TEST(AccessCodeCheckList, WheelMovesOneRowPerWholeNotchAndKeepsTheRest) {
    AccessCodeCheckList list = TwelveRowsFiveVisible();
    list.Wheel(-3 * AccessCodeCheckList::kWheelNotch);
    EXPECT_EQ(list.Selected(), 3);
    // Positive turns move up. 60 is half a notch and is kept until the next 60 completes it.
    list.Wheel(60);
    EXPECT_EQ(list.Selected(), 3) << "half a notch moves nothing yet";
    list.Wheel(60);
    EXPECT_EQ(list.Selected(), 2) << "the second half completes the notch";
    list.Wheel(-7 * AccessCodeCheckList::kWheelNotch);
    EXPECT_EQ(list.Selected(), 9);
    EXPECT_EQ(list.TopRow(), 5);
}

TEST(AccessCodeCheckList, ShrinkingTheWindowKeepsTheSelectionVisible) {
    AccessCodeCheckList list = TwelveRowsFiveVisible();
    list.Click(4, false);
    // A window of two rows that ends at the selected row 4 starts at row 3.
    list.SetVisibleRows(2);
    EXPECT_EQ(list.TopRow(), 3);
    // With room for all twelve rows the top must return to 0.
    list.SetVisibleRows(20);
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_FALSE(list.NeedsScrolling());
    // A list without rows has no selection, shown as -1, and the moves must leave it so.
    AccessCodeCheckList empty;
    empty.MoveDown();
    empty.PageDown();
    empty.ToggleSelected();
    EXPECT_EQ(empty.Selected(), -1);
}

}  // namespace
}  // namespace varnly::shell
