/*
 * Drives a DateStrip with simulated clicks and keys and checks the date it reports, its cell
 * geometry and how often it emits dateChosen. The Strip fixture sizes the widget, sets a known
 * date and counts the signals. That count runs on through a test, so an expected number includes
 * the earlier clicks.
 */
#include "controls/DateStrip.h"

#include "ControlsTestSupport.h"
#include "WidgetDriver.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace varnly::controls {
namespace {

using testing::Click;
using testing::DoubleClick;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::TypeText;

// The strip is declared before chosen because the spy connects to it on construction. The spy is
// already listening when SetDate runs, yet the tests count from their first click, so SetDate must
// stay silent.
struct Strip {
    DateStrip strip;
    QSignalSpy chosen{&strip, &DateStrip::dateChosen};

    Strip(int year, int month, int day) {
        strip.resize(760, strip.sizeHint().height());
        strip.SetDate(year, month, day);
    }
};

TEST(DateStrip, StartsAtToday) {
    DateStrip strip;
    EXPECT_EQ(strip.GetDateText(), QDate::currentDate().toString("yyyyMMdd"));
}

TEST(DateStrip, DayCellsFollowTheMonthsFirstWeekday) {
    Strip s(2024, 2, 10);  // February 2024 starts on a Thursday
    // Cells count from Sunday as 0, and a cell without a day gives 0. With the 1st in cell 4, cell
    // 18 holds 18 - 4 + 1 = 15 and cell 32 the leap day.
    const struct {
        int cell, day;
    } cells[] = {{0, 0}, {3, 0}, {4, 1}, {18, 15}, {32, 29}, {33, 0}, {41, 0}};
    for (const auto& c : cells) EXPECT_EQ(s.strip.DayInCell(c.cell), c.day) << c.cell;
    // Two rows of 21 equal cells, centred; the months end at the button.
    EXPECT_EQ(s.strip.DayCellRect(21).left(), s.strip.DayCellRect(0).left());
    EXPECT_GT(s.strip.DayCellRect(21).top(), s.strip.DayCellRect(0).top());
    EXPECT_EQ(s.strip.MonthCellRect(12).right() + 1, s.strip.SelectButtonRect().left());
    EXPECT_EQ(s.strip.SelectButtonRect().right(), s.strip.width() - 1);
}

TEST(DateStrip, MonthAndDayClicksSetTheDateAndNotify) {
    Strip s(2024, 2, 10);
    Click(&s.strip, s.strip.DayCellRect(18).center());
    EXPECT_EQ(s.strip.GetDateText(), "20240215");
    EXPECT_EQ(s.chosen.count(), 1);
    Click(&s.strip, s.strip.MonthCellRect(9).center());
    EXPECT_EQ(s.strip.GetDateText(), "20240915");
    EXPECT_EQ(s.chosen.count(), 2);

    // Select notifies without changing anything.
    Click(&s.strip, s.strip.SelectButtonRect().center());
    EXPECT_EQ(s.chosen.count(), 3);
    EXPECT_EQ(s.strip.GetDateText(), "20240915");

    // Grey cells, the year and the weekday line are no hits.
    Click(&s.strip, s.strip.DayCellRect(0).center());  // September 2024 starts on a Sunday:
    EXPECT_EQ(s.strip.GetDateText(), "20240901");      // cell 0 is the 1st
    Click(&s.strip, s.strip.DayCellRect(41).center());
    Click(&s.strip, s.strip.YearRect().center());
    Click(&s.strip, QPoint(s.strip.DayCellRect(3).center().x(), s.strip.DayCellRect(3).top() - 4));
    EXPECT_EQ(s.chosen.count(), 4);
    EXPECT_EQ(s.strip.GetDateText(), "20240901");
}

TEST(DateStrip, ADoubleClickActsOnce) {
    Strip s(2024, 2, 10);
    DoubleClick(&s.strip, s.strip.DayCellRect(18).center());
    EXPECT_EQ(s.chosen.count(), 1);
    EXPECT_EQ(s.strip.GetDateText(), "20240215");
}

TEST(DateStrip, ADayPastTheNewMonthsEndIsReportedAsItsLastDay) {
    // The strip keeps the chosen 31 and shortens it when reporting: April gives 30, May 31 again.
    // Storing the shortened day would make the last check read 20240530.
    Strip s(2024, 3, 31);
    Click(&s.strip, s.strip.MonthCellRect(4).center());
    EXPECT_EQ(s.strip.GetDateText(), "20240430");
    Click(&s.strip, s.strip.MonthCellRect(5).center());
    EXPECT_EQ(s.strip.GetDateText(), "20240531");
}

TEST(DateStrip, TheYearIsTypedAndKeysSendNothing) {
    Strip s(2024, 7, 4);
    PressKey(&s.strip, Qt::Key_Backspace);
    EXPECT_EQ(s.strip.Year(), 202);
    // The 5 completes 2025; with four digits present the 6 is ignored. Delete then empties the
    // year, which makes room for all of 1999.
    TypeText(&s.strip, "56");
    EXPECT_EQ(s.strip.Year(), 2025);
    PressKey(&s.strip, Qt::Key_Delete);
    TypeText(&s.strip, "1999");
    EXPECT_EQ(s.strip.GetDateText(), "19990704");
    EXPECT_EQ(s.chosen.count(), 0);
    SaveScreenshot(&s.strip, "date_strip");
}

}  // namespace
}  // namespace varnly::controls
