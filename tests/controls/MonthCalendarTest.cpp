/*
 * Drives the month calendar with simulated clicks, double-clicks and keys, and checks the two
 * things it gives out: the date it holds and the dates it sends through dateChosen. Clicks are
 * aimed at rectangles the calendar itself reports, so the tests hold no cell positions of their
 * own. Most tests share a helper whose spy gathers the sent dates in order; a check on that list
 * therefore covers everything since the helper was built, not just the last click. The test of the
 * inactive state also installs a scripted message service, so that message boxes can be counted
 * and read.
 */
#include "controls/MonthCalendar.h"

#include "ControlsTestSupport.h"
#include "WidgetDriver.h"
#include "ui/MessageService.h"
#include "ui/ScriptedMessageService.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace varnly::controls {
namespace {

using testing::Click;
using testing::DoubleClick;
using testing::PressKey;
using testing::TypeText;

// A calendar of the dialog's size showing `year`-`month`-`day`, with a spy on
// its notifications.
struct Calendar {
    // Must stay ahead of the spy: members are built in this order, and the spy connects to the
    // calendar while it is being built.
    MonthCalendar calendar;
    QSignalSpy chosen{&calendar, &MonthCalendar::dateChosen};

    // The spy is already listening when SetDate runs. The tests' lists begin with the first click,
    // so they also show that setting a date sends nothing.
    Calendar(int year, int month, int day) {
        calendar.resize(294, 237);
        calendar.SetDate(year, month, day);
    }
    // The dates sent so far, in order.
    std::vector<int> Sent() const {
        // The signal's first argument is the date as one number, year * 10000 + month * 100 + day:
        // 15 March 2024 is 20240315.
        std::vector<int> dates;
        for (const QList<QVariant>& arguments : chosen) dates.push_back(arguments.at(0).toInt());
        return dates;
    }
};

TEST(MonthCalendar, StartsAtTodayAndIsActive) {
    MonthCalendar calendar;
    const QDate today = QDate::currentDate();
    // The zeros make no valid QDate, so the comparison with today passes only if GetDate fills all
    // three.
    int year = 0, month = 0, day = 0;
    calendar.GetDate(year, month, day);
    EXPECT_EQ(QDate(year, month, day), today);
    EXPECT_EQ(calendar.GetDateText(), today.toString("yyyyMMdd"));
    EXPECT_TRUE(calendar.IsActive());
    EXPECT_TRUE(calendar.Prompt().isEmpty());
}

TEST(MonthCalendar, ClicksOnDaysMonthsAndArrowsSendTheNewDate) {
    Calendar c(2024, 2, 15);
    // Picking a month keeps the day: 15 February becomes 15 March.
    Click(&c.calendar, c.calendar.MonthCellRect(3).center());
    EXPECT_EQ(c.calendar.GetDateText(), "20240315");
    // From here the trail is day 9, then one year back to 2023 and two forward to 2025, with one
    // date sent per click.
    Click(&c.calendar, c.calendar.DayCellRect(9).center());
    Click(&c.calendar, c.calendar.LeftArrowRect().center());
    Click(&c.calendar, c.calendar.RightArrowRect().center());
    Click(&c.calendar, c.calendar.RightArrowRect().center());
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240315, 20240309, 20230309, 20240309, 20250309}));

    // The year band, the grey cells and the weekday row are no hits.
    Click(&c.calendar, c.calendar.YearRect().center());
    const QRect firstDay = c.calendar.DayCellRect(1);  // March 2025 starts on a Saturday
    // Takes the column of day 2 and the row of day 1. After a Saturday in the last column, day 2
    // opens the next row, so this point lies in the first row, in a cell without a day of March.
    Click(&c.calendar, QPoint(c.calendar.DayCellRect(2).center().x(), firstDay.center().y()));
    Click(&c.calendar, QPoint(firstDay.center().x(), firstDay.top() - 5));
    EXPECT_EQ(c.chosen.count(), 5);
    EXPECT_EQ(c.calendar.GetDateText(), "20250309");
}

TEST(MonthCalendar, DoubleClickSendsOnceForAMonthAndTwiceForADay) {
    Calendar c(2024, 1, 15);
    DoubleClick(&c.calendar, c.calendar.MonthCellRect(3).center());
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240315}));
    // Both presses on a day send, so a listener gets the same date twice and must cope with that.
    DoubleClick(&c.calendar, c.calendar.DayCellRect(20).center());
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240315, 20240320, 20240320}));
    // On an arrow the first press sends, the double-click only steps again.
    DoubleClick(&c.calendar, c.calendar.LeftArrowRect().center());
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240315, 20240320, 20240320, 20230320}));
    // The first press went from 2024 to 2023 and sent it; the second went on to 2022 without
    // sending, so the date held and the last date sent differ here.
    EXPECT_EQ(c.calendar.Year(), 2022);
}

TEST(MonthCalendar, TheLeftArrowDoesNothingAt1583) {
    Calendar c(1584, 6, 1);
    Click(&c.calendar, c.calendar.LeftArrowRect().center());
    // The first click went from 1584 to 1583. This one neither changes the year nor sends, which
    // is why the list below has a single entry.
    Click(&c.calendar, c.calendar.LeftArrowRect().center());
    EXPECT_EQ(c.calendar.Year(), 1583);
    EXPECT_EQ(c.Sent(), (std::vector<int>{15830601}));
}

TEST(MonthCalendar, TheYearIsTypedAndKeysSendNothing) {
    Calendar c(2024, 7, 4);
    // Delete clears the whole year to 0, while month and day stay for the text checked below.
    PressKey(&c.calendar, Qt::Key_Delete);
    EXPECT_EQ(c.calendar.Year(), 0);
    // Four digits fill the year, so the fifth is dropped: 1999, not 9995 or 19995.
    TypeText(&c.calendar, "19995");
    EXPECT_EQ(c.calendar.Year(), 1999);
    EXPECT_EQ(c.calendar.GetDateText(), "19990704");

    c.calendar.SetDate(2024, 7, 4);
    // Backspace takes off the last digit, 2024 to 202.
    PressKey(&c.calendar, Qt::Key_Backspace);
    EXPECT_EQ(c.calendar.Year(), 202);
    TypeText(&c.calendar, "x");
    EXPECT_EQ(c.calendar.Year(), 202);
    EXPECT_EQ(c.chosen.count(), 0);
}

TEST(MonthCalendar, ADayPastTheNewMonthsEndIsReportedAsItsLastDay) {
    Calendar c(2024, 1, 31);
    Click(&c.calendar, c.calendar.MonthCellRect(4).center());
    Click(&c.calendar, c.calendar.MonthCellRect(2).center());
    Click(&c.calendar, c.calendar.LeftArrowRect().center());
    Click(&c.calendar, c.calendar.MonthCellRect(3).center());
    // The chosen 31 is remembered and cut to each month's length: 30 in April, 29 in February
    // 2024, 28 in February 2023. March gives 31 again, which would fail if a shortened day were
    // stored.
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240430, 20240229, 20230228, 20230331}));
    Click(&c.calendar, c.calendar.MonthCellRect(6).center());
    int year = 0, month = 0, day = 0;
    c.calendar.GetDate(year, month, day);
    EXPECT_EQ(day, 30);
    EXPECT_EQ(c.calendar.GetDateText(), "20230630");
    // June has no 31st, so that day has no cell and its rectangle is empty.
    EXPECT_TRUE(c.calendar.DayCellRect(31).isEmpty());
}

TEST(MonthCalendar, AnInactiveCalendarOnlyShowsItsPrompt) {
    // Declared before the scope object that installs it, so it is destroyed after that object.
    ui::ScriptedMessageService script;
    ui::ScopedMessageService installed(script);
    Calendar c(2024, 3, 15);
    c.calendar.SetPrompt(false, "  Please select an employee first!  ");
    EXPECT_FALSE(c.calendar.IsActive());
    EXPECT_EQ(c.calendar.Prompt(), "Please select an employee first!");

    Click(&c.calendar, c.calendar.DayCellRect(20).center());
    Click(&c.calendar, c.calendar.MonthCellRect(5).center());
    Click(&c.calendar, c.calendar.RightArrowRect().center());
    DoubleClick(&c.calendar, c.calendar.DayCellRect(3).center());
    TypeText(&c.calendar, "7");
    PressKey(&c.calendar, Qt::Key_Delete);
    EXPECT_EQ(c.calendar.GetDateText(), "20240315");
    EXPECT_EQ(c.chosen.count(), 0);
    const auto boxes = script.MessageBoxes();
    // Three single clicks, two for the double-click, one typed digit and one Delete make 7.
    ASSERT_EQ(boxes.size(), 7u);  // a double-click is two clicks
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "Please select an employee first!");
        EXPECT_EQ(box.caption, ui::kApplicationTitle);
        EXPECT_EQ(box.buttons, ui::MessageButtons::Ok);
    }

    // Without a prompt an inactive calendar shows nothing.
    script.Clear();
    // The prompt is trimmed, so three blanks count as no prompt at all.
    c.calendar.SetPrompt(false, "   ");
    Click(&c.calendar, c.calendar.DayCellRect(20).center());
    TypeText(&c.calendar, "7");
    EXPECT_TRUE(script.Requests().empty());
    EXPECT_EQ(c.chosen.count(), 0);

    // Made active again, it works as before.
    c.calendar.SetPrompt(true, "");
    // The refused input left March 2024 in place, so day 20 gives 20240320, the first date this
    // calendar sends.
    Click(&c.calendar, c.calendar.DayCellRect(20).center());
    EXPECT_EQ(c.Sent(), (std::vector<int>{20240320}));
    EXPECT_TRUE(script.Requests().empty());
}

}  // namespace
}  // namespace varnly::controls
