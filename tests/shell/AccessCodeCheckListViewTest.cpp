/*
 * Sends key, mouse and wheel events to the list view and reads the outcome back from the list it
 * holds, which covers the path from an event to a changed row. Heights and arrow positions come
 * from the view itself, so the tests do not depend on the font. Each test gets a fresh view.
 */
#include "shell/AccessCodeCheckListView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "WidgetDriver.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::PressKey;
using varnly::testing::Wheel;

class AccessCodeCheckListViewTest : public ::testing::Test {
protected:
    // Twenty rows in a view six rows high.
    void SetUp() override {
        std::vector<std::string> names;
        for (int i = 0; i < 20; ++i) names.push_back("Permission" + std::to_string(i));
        view_.SetRows(names);
        // The extra half row makes the height 6.5 rows, which must count as 6.
        view_.resize(200, view_.RowHeight() * 6 + view_.RowHeight() / 2);
        // Qt delivers a hidden widget's pending resize event when it is shown, so the view learns
        // its height here.
        view_.show();
    }
    const AccessCodeCheckList& List() const { return view_.List(); }

    AccessCodeCheckListView view_;
};

TEST_F(AccessCodeCheckListViewTest, KeysMoveTheSelectionAndSpaceToggles) {
    ASSERT_EQ(List().VisibleRows(), 6) << "only whole rows count";
    ASSERT_TRUE(List().NeedsScrolling());
    PressKey(&view_, Qt::Key_Down);
    PressKey(&view_, Qt::Key_Space);
    EXPECT_EQ(List().Selected(), 1);
    EXPECT_TRUE(List().IsChecked(1));
    PressKey(&view_, Qt::Key_PageDown);
    EXPECT_EQ(List().Selected(), 5);
    // From row 5 a page of six leads to 11, and the top to 11 - 6 + 1 = 6.
    PressKey(&view_, Qt::Key_PageDown);
    EXPECT_EQ(List().Selected(), 11);
    EXPECT_EQ(List().TopRow(), 6);
    // Up goes to row 10 without scrolling, so PageUp then stops at the top row 6 instead of going
    // a page back.
    PressKey(&view_, Qt::Key_Up);
    PressKey(&view_, Qt::Key_PageUp);
    EXPECT_EQ(List().Selected(), 6);
    PressKey(&view_, Qt::Key_Space);
    EXPECT_TRUE(List().IsChecked(6));
}

TEST_F(AccessCodeCheckListViewTest, ClickOnTheBoxTogglesClickOnTheNameOnlySelects) {
    const QRect third = view_.RowRect(2);
    Click(&view_, QPoint(60, third.center().y()));
    EXPECT_EQ(List().Selected(), 2);
    EXPECT_FALSE(List().IsChecked(2));
    // x = 7 falls on the box, while 60 above falls on the name.
    Click(&view_, QPoint(7, view_.RowRect(3).center().y()));
    EXPECT_EQ(List().Selected(), 3);
    EXPECT_TRUE(List().IsChecked(3));
}

TEST_F(AccessCodeCheckListViewTest, EachWheelNotchMovesOneRow) {
    Wheel(&view_, -3);
    EXPECT_EQ(List().Selected(), 3);
    Wheel(&view_, 1);
    EXPECT_EQ(List().Selected(), 2);
}

TEST_F(AccessCodeCheckListViewTest, HeldArrowRepeatsUntilReleased) {
    const QRect down = view_.DownArrowRect();
    ASSERT_EQ(down.width(), AccessCodeCheckListView::kArrowWidth);
    // QRect::right() is left + width - 1, so a button flush with the edge ends at width - 1.
    EXPECT_EQ(down.right(), view_.width() - 1);
    EXPECT_EQ(view_.RowRect(0).width(), view_.width() - AccessCodeCheckListView::kArrowWidth);
    QTest::mousePress(&view_, Qt::LeftButton, Qt::NoModifier, down.center());
    EXPECT_EQ(List().Selected(), 1) << "the press moves at once";
    EXPECT_TRUE(view_.IsRepeating());
    // The wait below runs the event loop, which the repeat needs; its 10 second limit keeps a view
    // that never repeats from hanging the test.
    QElapsedTimer waited;
    waited.start();
    while (List().Selected() < 3 && waited.elapsed() < 10000) QTest::qWait(20);
    EXPECT_GE(List().Selected(), 3) << "holding the arrow repeats the move";
    QTest::mouseRelease(&view_, Qt::LeftButton, Qt::NoModifier, down.center());
    EXPECT_FALSE(view_.IsRepeating());
    const int released_at = List().Selected();
    // Two repeat periods give a repeat that is still running time to show itself.
    QTest::qWait(2 * AccessCodeCheckListView::kRepeatMs);
    EXPECT_EQ(List().Selected(), released_at);

    Click(&view_, view_.UpArrowRect().center());
    EXPECT_EQ(List().Selected(), released_at - 1);
}

TEST_F(AccessCodeCheckListViewTest, BothArrowButtonsAreDrawnAsButtonsNotSolidSquares) {
    const QImage image = view_.grab().toImage();
    // Taking the face colour from the palette keeps the check independent of the theme.
    const QColor face = view_.palette().button().color();
    for (const QRect& button : {view_.UpArrowRect(), view_.DownArrowRect()}) {
        ASSERT_FALSE(button.isEmpty());
        // Inside the outline, away from the triangle in the middle.
        EXPECT_EQ(image.pixelColor(button.topLeft() + QPoint(3, 3)), face) << button.y();
    }
}

TEST_F(AccessCodeCheckListViewTest, NoArrowsWhenEveryRowFits) {
    // 25 row heights hold all twenty rows, so the rows get the full 200 pixels.
    view_.resize(200, view_.RowHeight() * 25);
    EXPECT_FALSE(List().NeedsScrolling());
    EXPECT_TRUE(view_.UpArrowRect().isNull());
    EXPECT_EQ(view_.RowRect(0).width(), 200);
}

}  // namespace
}  // namespace varnly::shell
