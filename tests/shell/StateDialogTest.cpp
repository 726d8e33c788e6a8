/*
 * Drives a StateDialog through its widgets and checks the capitals, the length limits and the
 * refusal of an abbreviation without text. The dialog is opened with show() rather than exec(), so
 * the test keeps control and reads fields and result right after each click. The refusal test
 * installs a scripted message service before it clicks, so the message boxes are recorded and can
 * be counted.
 */
#include "shell/StateDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

TEST(StateDialog, TypedTextTurnsToCapitalsWithinTheColumnLengths) {
    StateDialog dialog("ON", "Ontario");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "State");
    EXPECT_EQ(dialog.Abbreviation(), "ON");
    dialog.AbbreviationField()->clear();
    dialog.NameField()->clear();
    TypeText(dialog.AbbreviationField(), "qc-quebec-provinc");
    TypeText(dialog.NameField(), "Quebec");
    // 17 characters were typed, so the last two, n and c, are dropped.
    EXPECT_EQ(dialog.Abbreviation(), "QC-QUEBEC-PROVI") << "at most 15 characters";
    EXPECT_EQ(dialog.StateName(), "QUEBEC");
    EXPECT_EQ(dialog.NameField()->maxLength(), 60);
    SaveScreenshot(&dialog, "state_dialog");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(StateDialog, AnEmptyAbbreviationIsRefusedAndTheDialogStays) {
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped(messages);
    StateDialog dialog;
    dialog.show();
    // Blanks alone count as empty. Both attempts must bring up a message box, hence the two
    // expected below.
    for (const char* typed : {"", "   "}) {
        dialog.AbbreviationField()->setText(typed);
        Click(dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible()) << "'" << typed << "'";
    }
    ASSERT_EQ(messages.MessageBoxes().size(), 2u);
    EXPECT_EQ(messages.MessageBoxes()[0].text, StateDialog::kEmptyAbbreviation);
    EXPECT_EQ(messages.MessageBoxes()[0].caption, "Invalid State");
    TypeText(dialog.AbbreviationField(), "yt");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace varnly::shell
