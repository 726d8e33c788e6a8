/*
 * Drives the calendar dialog as a user would, with clicks and keys, and checks what PickDate hands
 * back. Pick prepares the action, opens the dialog modally and gathers the result and outputs in a
 * Picked. Accepting must fill all the outputs; cancelling must fill none.
 */
#include "controls/CalendarDialog.h"

#include "ControlsTestSupport.h"
#include "WidgetDriver.h"
#include "controls/MonthCalendar.h"

#include <QDate>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace varnly::controls {
namespace {

using testing::Click;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::TypeText;
using testing::WhenModalShown;

// The starting values are ones no picked date can produce, so any write to an output shows up.
struct Picked {
    bool ok = false;
    QString text = "untouched";
    int day = -1, month = -1, year = -1;
};

// Runs PickDate with `act` working the dialog while it shows.
Picked Pick(std::function<void(CalendarDialog*)> act) {
    Picked picked;
    // Must come before PickDate, which does not return until the dialog has closed. Capturing by
    // reference works because `act` and `picked` outlive that call.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<CalendarDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
    picked.ok = CalendarDialog::PickDate(picked.text, picked.day, picked.month, picked.year);
    return picked;
}

TEST(CalendarDialog, BuildsCaptionCalendarAndButtonsAndOpensAtToday) {
    CalendarDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Calender");
    EXPECT_EQ(CalendarDialog::kDialogNumber, 142);
    EXPECT_EQ(dialog.size(), QSize(315, 284));
    EXPECT_EQ(dialog.Calendar()->size(), QSize(294, 237));
    EXPECT_EQ(dialog.OkButton()->text(), "OK");
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.Calendar()->GetDateText(), QDate::currentDate().toString("yyyyMMdd"));
}

TEST(CalendarDialog, OkReturnsTheChosenDate) {
    const Picked picked = Pick([](CalendarDialog* dialog) {
        MonthCalendar* calendar = dialog->Calendar();
        // Empties the year first; today's year already fills all four digits.
        PressKey(calendar, Qt::Key_Delete);
        TypeText(calendar, "2024");
        // The arguments are the month and day themselves, not cell positions: 3 and 15 give
        // "20240315".
        Click(calendar, calendar->MonthCellRect(3).center());
        Click(calendar, calendar->DayCellRect(15).center());
        SaveScreenshot(dialog, "calendar_dialog");
        Click(dialog->OkButton());
    });
    EXPECT_TRUE(picked.ok);
    EXPECT_EQ(picked.text, "20240315");
    EXPECT_EQ(picked.day, 15);
    EXPECT_EQ(picked.month, 3);
    EXPECT_EQ(picked.year, 2024);
}

TEST(CalendarDialog, EnterOnTheCalendarPressesOk) {
    const Picked picked = Pick([](CalendarDialog* dialog) {
        PressKey(dialog->Calendar(), Qt::Key_Return);
    });
    EXPECT_TRUE(picked.ok);
    EXPECT_EQ(picked.text, QDate::currentDate().toString("yyyyMMdd"));
    // The numbers must agree with the text: 2024, 3 and 15 would make 20240315.
    EXPECT_EQ(picked.year * 10000 + picked.month * 100 + picked.day, picked.text.toInt());
}

TEST(CalendarDialog, CancelAndEscapeLeaveTheOutputsUntouched) {
    const std::function<void(CalendarDialog*)> closes[] = {
        [](CalendarDialog* dialog) { Click(dialog->CancelButton()); },
        [](CalendarDialog* dialog) { PressKey(dialog->Calendar(), Qt::Key_Escape); },
    };
    for (const auto& close : closes) {
        const Picked picked = Pick([&](CalendarDialog* dialog) {
            // Choosing a day first gives the dialog a selection that closing it must discard.
            Click(dialog->Calendar(), dialog->Calendar()->DayCellRect(1).center());
            close(dialog);
        });
        EXPECT_FALSE(picked.ok);
        EXPECT_EQ(picked.text, "untouched");
        EXPECT_EQ(picked.day, -1);
        EXPECT_EQ(picked.month, -1);
        EXPECT_EQ(picked.year, -1);
    }
}

}  // namespace
}  // namespace varnly::controls
