/*
 * Operates the access code dialog through its own fields and buttons and checks what it returns,
 * refuses and reports. A scripted message service records the message boxes in messages_, so a
 * test can read them afterwards. The dialogs are not run with exec(), so the test keeps control
 * while they are open and reads result() after the click that ends them.
 */
#include "shell/AccessCodePropertiesDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "shell/AccessCodeCheckListView.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::PressKey;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

const std::vector<std::string> kNames = {"administrativetasks", "SystemSetup",
                                         "SystemDefaultsSetup", "DailyReports"};

class AccessCodePropertiesDialogTest : public ::testing::Test {
protected:
    ui::ScriptedMessageService messages_;
    // Built from messages_, so it must be declared after it; it is also destroyed first.
    ui::ScopedMessageService installed_{messages_};
};

TEST_F(AccessCodePropertiesDialogTest, ShowsTheCallersCodeAndFlagsAndReturnsTheEditedOnes) {
    // Flags pair with names by position: rows 1 and 3 start checked.
    AccessCodePropertiesDialog dialog("CLERK", kNames, {false, true, false, true});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Access Code Properties ");
    EXPECT_EQ(dialog.CodeField()->text(), "CLERK");
    const AccessCodeCheckList& rows = dialog.CheckList()->List();
    ASSERT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(rows.Name(0), "administrativetasks");
    EXPECT_TRUE(rows.IsChecked(1));
    EXPECT_FALSE(rows.IsChecked(2));
    SaveScreenshot(&dialog, "access_code_properties");

    dialog.CodeField()->clear();
    TypeText(dialog.CodeField(), "  night clerk ");
    EXPECT_EQ(dialog.CodeField()->text(), "  NIGHT CLERK ") << "capitals as typed";
    PressKey(dialog.CheckList(), Qt::Key_Space);  // the first row is selected
    // Row 0 has gone from clear to checked; row 1 now goes from checked to clear, while rows 2 and
    // 3 keep the caller's flags.
    PressKey(dialog.CheckList(), Qt::Key_Down);
    PressKey(dialog.CheckList(), Qt::Key_Space);
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Code() drops the outer spaces that the field still shows and keeps the inner one.
    EXPECT_EQ(dialog.Code(), "NIGHT CLERK");
    EXPECT_TRUE(dialog.IsChecked("AdministrativeTasks")) << "names compared ignoring case";
    EXPECT_FALSE(dialog.IsChecked("systemsetup"));
    EXPECT_TRUE(dialog.IsChecked("DailyReports"));
    EXPECT_FALSE(dialog.IsChecked("NoSuchPermission"));
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(AccessCodePropertiesDialogTest, EnableAllAndDisableAllSetEveryRow) {
    // One flag for four names is accepted. IsChecked follows the rows as they stand, without a
    // click on OK.
    AccessCodePropertiesDialog dialog("X", kNames, {true});
    Click(dialog.EnableAllButton());
    for (const std::string& name : kNames) EXPECT_TRUE(dialog.IsChecked(name)) << name;
    Click(dialog.DisableAllButton());
    for (const std::string& name : kNames) EXPECT_FALSE(dialog.IsChecked(name)) << name;
}

TEST_F(AccessCodePropertiesDialogTest, EmptyOrBlankCodeIsRefusedAndTheDialogStays) {
    AccessCodePropertiesDialog dialog("", kNames, {});
    dialog.show();
    EXPECT_EQ(dialog.CodeField()->maxLength(), 20);
    // Spaces alone count as no code, just like an empty field.
    for (const char* typed : {"", "   "}) {
        dialog.CodeField()->setText(typed);
        Click(dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible()) << "'" << typed << "'";
    }
    // One box for each refused OK. The assert also guards the index 1 used below.
    ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
    EXPECT_EQ(messages_.MessageBoxes()[1].text, "Please enter an access code");
    EXPECT_EQ(messages_.MessageBoxes()[1].caption, "Invalid Access code");
    Click(dialog.CancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace varnly::shell
