/*
 * Checks how SystemDefaultsDialog loads, limits, validates and saves the invoice note and the cash
 * register code. Each test opens the dialog on the fixture's connection, edits the fields, clicks
 * a button and then reads the system_defaults table itself, so the stored value counts and not
 * just the shown one. The table starts without a row, which the cancel and refusal tests rely on
 * when they expect a count of zero.
 */
#include "shell/SystemDefaultsDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "tests/shell/ShellSetupTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;

using SystemDefaultsDialogTest = testing::RetailDatabaseTest;

TEST_F(SystemDefaultsDialogTest, OkCreatesExactlyOneRowThenUpdatesIt) {
    {
        SystemDefaultsDialog dialog(connection_);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "System Defaults...");
        EXPECT_TRUE(dialog.InvoiceNoteField()->toPlainText().isEmpty());
        TypeText(dialog.InvoiceNoteField(), "Thank you for shopping with us");
        TypeText(dialog.CashRegisterCodeField(), "27,112,48,150,250");
        SaveScreenshot(&dialog, "system_defaults");
        Click(dialog.OkButton());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(testing::RowCount(connection_, "system_defaults"), 1);
    {
        // The first dialog is destroyed by now, so the texts shown here come from the database.
        // Only the code is changed: the note must survive the update and the row count must stay
        // at one.
        SystemDefaultsDialog dialog(connection_);
        EXPECT_EQ(dialog.InvoiceNoteField()->toPlainText(), "Thank you for shopping with us");
        EXPECT_EQ(dialog.CashRegisterCodeField()->text(), "27,112,48,150,250");
        dialog.CashRegisterCodeField()->setText("7");
        Click(dialog.OkButton());
    }
    EXPECT_EQ(testing::RowCount(connection_, "system_defaults"), 1);
    EXPECT_EQ(testing::FirstRowValue(connection_, "system_defaults", "cash_register_code"), "7");
    EXPECT_EQ(testing::FirstRowValue(connection_, "system_defaults", "invoice_note"),
              "Thank you for shopping with us");
}

TEST_F(SystemDefaultsDialogTest, TheNoteTakesNoMoreThanItsColumnHolds) {
    SystemDefaultsDialog dialog(connection_);
    dialog.show();
    QPlainTextEdit* note = dialog.InvoiceNoteField();
    note->setPlainText(QString(250, QLatin1Char('a')));
    note->moveCursor(QTextCursor::Start);
    // Typed at the start: the characters beyond 255 are refused where they
    // are typed, the text already there stays whole.
    TypeText(note, "0123456789");
    // The note starts with 250 characters, so 5 of the 10 typed ones fit below 255: 01234 goes in
    // and 56789 is refused. Cutting the end of the text instead would have lost five of the a's.
    EXPECT_EQ(note->toPlainText(), QStringLiteral("01234") + QString(250, QLatin1Char('a')));
    note->moveCursor(QTextCursor::End);
    // Inserted text does not arrive as key presses, so the limit is checked for this way in as
    // well. The note is already full, so nothing of it may stay.
    note->insertPlainText(QStringLiteral("pasted"));
    EXPECT_EQ(note->toPlainText().size(), 255);
    EXPECT_TRUE(note->toPlainText().endsWith(QLatin1Char('a')));
    Click(dialog.OkButton());
    EXPECT_EQ(testing::FirstRowValue(connection_, "system_defaults", "invoice_note"),
              "01234" + std::string(250, 'a'));
}

TEST_F(SystemDefaultsDialogTest, CancelWritesNothing) {
    SystemDefaultsDialog dialog(connection_);
    dialog.show();
    TypeText(dialog.CashRegisterCodeField(), "27");
    Click(dialog.CancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(testing::RowCount(connection_, "system_defaults"), 0);
}

TEST_F(SystemDefaultsDialogTest, ACodeThatIsNotByteValuesIsRefused) {
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped(messages);
    SystemDefaultsDialog dialog(connection_);
    dialog.show();
    // Each code breaks the list in its own way: 256 is one above the largest byte value, two
    // commas in a row leave an empty item, letters are not a number and -1 lies below zero.
    for (const char* code : {"27,256", "27,,112", "ESC p", "-1"}) {
        dialog.CashRegisterCodeField()->setText(code);
        Click(dialog.OkButton());
        EXPECT_NE(dialog.result(), QDialog::Accepted) << code;
    }
    ASSERT_EQ(messages.MessageBoxes().size(), 4u);
    EXPECT_EQ(messages.MessageBoxes()[0].caption, QStringLiteral("Invalid Code"));
    EXPECT_EQ(testing::RowCount(connection_, "system_defaults"), 0);
    // Blanks around the numbers are accepted and 0 is a valid byte value. The same dialog takes
    // this code after four refusals, so a refusal leaves it usable.
    dialog.CashRegisterCodeField()->setText(" 27 , 112,0 ");
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace varnly::shell
