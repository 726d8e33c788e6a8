#include "shell/StateDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"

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
    EXPECT_EQ(dialog.Abbreviation(), "QC-QUEBEC-PROVI") << "at most 15 characters";
    EXPECT_EQ(dialog.StateName(), "QUEBEC");
    EXPECT_EQ(dialog.NameField()->maxLength(), 60);
    SaveScreenshot(&dialog, "state_dialog");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace varnly::shell
