// The grid pages of System Setup: States/Provinces and Access Levels.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "controls/DataGrid.h"
#include "shell/AccessCodeCheckListView.h"
#include "shell/AccessCodePropertiesDialog.h"
#include "shell/AccessLevelsPage.h"
#include "shell/PermissionSet.h"
#include "shell/SetupPages.h"
#include "shell/StateDialog.h"
#include "shell/StatesPage.h"
#include "shell/SystemSetupDialog.h"
#include "tests/shell/ShellSetupTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell {
namespace {

using varnly::testing::Click;
using varnly::testing::SaveScreenshot;
using varnly::testing::TypeText;
using varnly::testing::WhenModalShown;

// Base fixture for the page tests, which work through real widgets on a real database. A test
// queues its dialog answer with Answer() and its message box replies on messages_, then triggers
// the action, because the modal dialog opens and closes inside that one call. Results are read
// back from the tables through State() and Access(), not from the grid, so a passing check means
// the change was stored.
class SetupGridPagesTest : public testing::RetailDatabaseTest {
protected:
    // Selects the page by using the enum value as the row of the page list, so the order of
    // SetupPageId and of the list must agree. The cast gives null when another type of page is
    // shown. EXPECT_NE does not end the test, so callers repeat the check with ASSERT_NE before
    // they use the pointer.
    template <typename Page>
    Page* Open(SystemSetupDialog& dialog, SetupPageId id) {
        dialog.PageList()->setCurrentRow(static_cast<int>(id));
        auto* page = qobject_cast<Page*>(dialog.CurrentPage());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Answers the next modal dialog of type D with `fill`, then presses its
    // OK button (or Cancel when `cancel`).
    template <typename D>
    void Answer(std::function<void(D*)> fill, bool cancel = false) {
        // Captured by value because Answer() returns before the dialog appears. Whatever `fill`
        // itself captures by reference must still be alive when the dialog opens.
        WhenModalShown([fill, cancel](QWidget* modal) {
            auto* dialog = qobject_cast<D*>(modal);
            // Leaves just this lambda on failure, with no button pressed on the unexpected dialog.
            ASSERT_NE(dialog, nullptr);
            fill(dialog);
            Click(cancel ? dialog->CancelButton() : dialog->OkButton());
        });
    }
    // Gives the stored name for an abbreviation. The tests take "<missing>" to mean that there is
    // no such row.
    std::string State(const std::string& abbreviation) {
        return Value("states", "abbreviation", abbreviation, "statename");
    }
    std::string Access(const std::string& code, const std::string& column) {
        return Value("accesslevel", "accesscode", code, column);
    }

    ui::ScriptedMessageService messages_;
    // Declared after messages_ because members are built in declaration order and destroyed in
    // reverse: the service exists before it is installed and outlives the installation.
    ui::ScopedMessageService installed_{messages_};
};

TEST_F(SetupGridPagesTest, StatesAreAddedModifiedAndDeletedAtOnce) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    auto* page = Open<StatesPage>(dialog, SetupPageId::kStates);
    ASSERT_NE(page, nullptr);
    controls::DataGrid* grid = page->Grid();
    int rows = 0;
    ASSERT_TRUE(grid->GetRowCount(rows));
    // The new database already holds states, so the test remembers their number and compares with
    // it at the end instead of fixing a count.
    const int seeded = rows;
    EXPECT_GT(seeded, 0);
    SaveScreenshot(&dialog, "system_setup_states");

    // Typed in small letters on purpose: "yt" and "Yukon" must arrive in the table as "YT" and
    // "YUKON".
    Answer<StateDialog>([](StateDialog* d) {
        TypeText(d->AbbreviationField(), "yt");
        TypeText(d->NameField(), "Yukon");
    });
    page->AddState();
    // The setup dialog is still open and its OK button was not pressed, so this shows that the
    // page stores the row by itself.
    EXPECT_EQ(State("YT"), "YUKON");

    // The search also has to make the row current, since the activation below passes CurrentRow()
    // and the delete works on the selected state.
    ASSERT_TRUE(grid->FindRow("abbreviation", "YT", true));
    Answer<StateDialog>([](StateDialog* d) {
        EXPECT_EQ(d->Abbreviation(), "YT");
        EXPECT_EQ(d->StateName(), "YUKON");
        d->NameField()->setText("YUKON TERRITORY");
    });
    emit grid->activated(grid->CurrentRow());  // a double-click on the row
    EXPECT_EQ(State("YT"), "YUKON TERRITORY");

    // The reply is queued before the call because the question is asked and answered inside
    // DeleteState().
    messages_.Press(ui::MessageAnswer::No);
    page->DeleteState();
    EXPECT_EQ(State("YT"), "YUKON TERRITORY");
    messages_.Press(ui::MessageAnswer::Yes);
    // The first delete called the method, this one goes through the button, so both ways in are
    // covered.
    Click(page->DeleteButton());
    EXPECT_EQ(State("YT"), "<missing>");
    ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
    EXPECT_EQ(messages_.MessageBoxes()[1].text, "Delete selected state?");
    EXPECT_EQ(messages_.MessageBoxes()[1].caption, "Confirm Deletion");
    EXPECT_EQ(messages_.MessageBoxes()[1].buttons, ui::MessageButtons::YesNo);
    // One state added and one deleted brings the count back to where it began.
    EXPECT_EQ(testing::RowCount(connection_, "states"), seeded);
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty());
}

// Accented names go through the State dialog, the grid and the database file
// as single-byte Windows-1252 and come back unchanged; a character the code
// page has no byte for is refused in the dialog, which stays open.
TEST_F(SetupGridPagesTest, AccentedStateNamesRoundTripAsWindows1252) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    auto* page = Open<StatesPage>(dialog, SetupPageId::kStates);
    ASSERT_NE(page, nullptr);
    // Each row holds one name in three forms: as typed, as shown in Unicode capitals, and as
    // stored bytes. "QU\xC9" and "BEC" are separate literals because a hex escape takes all hex
    // digits that follow, and B, E and C are hex digits. "\xC6R" needs no split, as R is not one.
    const struct {
        const char* abbreviation;
        QString typed;
        QString name;  // the dialog turns what is typed into capitals
        std::string stored;
    } states[] = {
        {"QC", QStringLiteral("Qu\u00E9bec"), QStringLiteral("QU\u00C9BEC"), "QU\xC9" "BEC"},
        {"AE", QStringLiteral("\u00C6r\u00F8"), QStringLiteral("\u00C6R\u00D8"), "\xC6R\xD8"},
    };
    for (const auto& state : states) {
        // Capturing the loop variable by reference works because the dialog is answered inside
        // AddState(), within the same pass of the loop.
        Answer<StateDialog>([&](StateDialog* d) {
            TypeText(d->AbbreviationField(), state.abbreviation);
            d->NameField()->setText(state.typed);
        });
        page->AddState();
        EXPECT_EQ(State(state.abbreviation), state.stored) << state.abbreviation;
    }

    // The file holds the code page's bytes, not UTF-8.
    connection_.Disconnect();
    // Reads the raw file with the connection closed, so that no conversion on the way through the
    // recordset or the grid can hide the stored form.
    QFile file(QString::fromStdString(path_));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.contains("QU\xC9" "BEC"));
    EXPECT_TRUE(bytes.contains("\xC6R\xD8"));
    // É is the single byte C9 in Windows-1252 but the pair C3 89 in UTF-8. Finding the pair would
    // mean that the name was written unconverted.
    EXPECT_FALSE(bytes.contains("QU\xC3\x89" "BEC"));
    // The rest of the test needs the connection again. OpenDatabase returns 1 on success.
    ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);

    SystemSetupDialog reopened(connection_);
    reopened.show();
    page = Open<StatesPage>(reopened, SetupPageId::kStates);
    ASSERT_NE(page, nullptr);
    controls::DataGrid* grid = page->Grid();
    for (const auto& state : states) {
        ASSERT_TRUE(grid->FindRow("abbreviation", state.abbreviation, true));
        // Closed with Cancel, so the row is just looked at and the bytes checked above stay as
        // they are.
        Answer<StateDialog>([&](StateDialog* d) { EXPECT_EQ(d->StateName(), state.name); },
                            true);
        emit grid->activated(grid->CurrentRow());
    }
    const QString pdf = QString::fromStdString(root_.File("states.pdf"));
    // The PDF target has to be set before Print() runs. The text taken from that file then shows
    // whether the accents survive printing too.
    messages_.PrintToPdf(pdf);
    ASSERT_TRUE(grid->Print(false, false));
    const QString printed = varnly::testing::PdfText(pdf);
    for (const auto& state : states) {
        EXPECT_TRUE(printed.contains(state.name)) << state.abbreviation;
    }

    // Answers the message box that the refused character brings up.
    messages_.Press(ui::MessageAnswer::Ok);
    // The fill function presses OK itself to provoke the refusal, and Answer() then presses
    // Cancel. With its usual OK the dialog would be refused again and stay open.
    Answer<StateDialog>(
        [&](StateDialog* d) {
            TypeText(d->AbbreviationField(), "LD");
            // Windows-1252 has a byte for ó but none for Ł or ź. The message names Ł, the first of
            // the two.
            d->NameField()->setText(QStringLiteral("\u0141\u00F3d\u017A"));  // Łódź
            Click(d->OkButton());
            EXPECT_TRUE(d->isVisible());
        },
        true);
    page->AddState();
    EXPECT_EQ(State("LD"), "<missing>");
    ASSERT_FALSE(messages_.MessageBoxes().empty());
    EXPECT_EQ(messages_.MessageBoxes().back().text,
              QStringLiteral("The character \"\u0141\" cannot be stored in the database."));
    EXPECT_EQ(messages_.MessageBoxes().back().caption, QStringLiteral("Invalid Character"));
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty());
}

TEST_F(SetupGridPagesTest, CancelledStateDialogChangesNothing) {
    SystemSetupDialog dialog(connection_);
    auto* page = Open<StatesPage>(dialog, SetupPageId::kStates);
    ASSERT_NE(page, nullptr);
    const int before = testing::RowCount(connection_, "states");
    // The abbreviation is typed before Cancel, so the dialog has input to throw away.
    Answer<StateDialog>([](StateDialog* d) { TypeText(d->AbbreviationField(), "NU"); }, true);
    page->AddState();
    EXPECT_EQ(testing::RowCount(connection_, "states"), before);
    // Besides the table, the grid must hold no pending change that a later save could write.
    EXPECT_FALSE(page->Grid()->IsModified());
}

TEST_F(SetupGridPagesTest, AddedAccessCodeIsStoredWithItsNumberAndEveryPermission) {
    SystemSetupDialog dialog(connection_);
    dialog.show();
    auto* page = Open<AccessLevelsPage>(dialog, SetupPageId::kAccessLevels);
    ASSERT_NE(page, nullptr);
    Answer<AccessCodePropertiesDialog>([](AccessCodePropertiesDialog* d) {
        EXPECT_TRUE(d->CodeField()->text().isEmpty());
        const AccessCodeCheckList& rows = d->CheckList()->List();
        // A failed ASSERT here returns from this lambda alone. Answer() still presses OK
        // afterwards, so the modal dialog closes and the test goes on.
        ASSERT_EQ(rows.RowCount(), 24);
        EXPECT_EQ(rows.Name(0), "administrativetasks");
        EXPECT_EQ(rows.Name(23), "AddCustomers");
        for (int row = 0; row < rows.RowCount(); ++row) EXPECT_FALSE(rows.IsChecked(row));
        TypeText(d->CodeField(), "cashier");
        // Rows are addressed by position, so these numbers depend on the order of the permission
        // list. The loop below checks by column name and would show a shifted order.
        d->CheckList()->List().Click(1, true);   // SystemSetup
        d->CheckList()->List().Click(16, true);  // DailyReports
    });
    Click(page->AddButton());
    EXPECT_EQ(Access("CASHIER", "identityaccesscodeno"), "1");
    // Goes through all permission columns, since the ones left unticked must be stored as an
    // explicit "N" and not left empty.
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        const std::string column(PermissionSet::ColumnNames()[i]);
        const bool granted = column == "SystemSetup" || column == "DailyReports";
        EXPECT_EQ(Access("CASHIER", column), granted ? "Y" : "N") << column;
    }

    // The grid's own request for a new row adds one as well.
    Answer<AccessCodePropertiesDialog>([](AccessCodePropertiesDialog* d) {
        TypeText(d->CodeField(), "MANAGER");
        // Enable All stands in for ticking single rows; VoidInvoices is checked below as a sample.
        Click(d->EnableAllButton());
    });
    emit page->Grid()->newRowRequested();
    // The second code takes the next number after CASHIER's 1.
    EXPECT_EQ(Access("MANAGER", "identityaccesscodeno"), "2");
    EXPECT_EQ(Access("MANAGER", "VoidInvoices"), "Y");
    SaveScreenshot(&dialog, "system_setup_access_levels");
    EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(SetupGridPagesTest, EditShowsTheRowsPermissionsAndWritesThemBack) {
    // SystemSetup is left out and ProcessReturns is a small y, to cover the values a row may hold
    // besides "Y" and "N".
    AddRow("accesslevel", {{"identityaccesscodeno", "7"},
                           {"accesscode", "CLERK"},
                           {"ProcessReturns", "y"},
                           {"MailMerge", "Y"},
                           {"VoidInvoices", "N"}});
    SystemSetupDialog dialog(connection_);
    auto* page = Open<AccessLevelsPage>(dialog, SetupPageId::kAccessLevels);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Grid()->FindRow("accesscode", "CLERK", true));
    Answer<AccessCodePropertiesDialog>([](AccessCodePropertiesDialog* d) {
        EXPECT_EQ(d->CodeField()->text(), "CLERK");
        EXPECT_TRUE(d->IsChecked("ProcessReturns")) << "a stored y counts";
        EXPECT_TRUE(d->IsChecked("MailMerge"));
        EXPECT_FALSE(d->IsChecked("VoidInvoices"));
        EXPECT_FALSE(d->IsChecked("SystemSetup")) << "an empty value is not granted";
        d->CodeField()->setText("SENIOR CLERK");
        // Click() toggles the row: the same call with `true` granted a permission in the test
        // above and takes one away here.
        d->CheckList()->List().Click(19, true);  // MailMerge off
    });
    Click(page->EditButton());
    // The number stays 7 under the new name, so the row was updated in place rather than added
    // anew.
    EXPECT_EQ(Access("SENIOR CLERK", "identityaccesscodeno"), "7");
    // Saving rewrites the untouched permissions as well: the small y becomes "Y", and the empty
    // SystemSetup below becomes "N".
    EXPECT_EQ(Access("SENIOR CLERK", "ProcessReturns"), "Y");
    EXPECT_EQ(Access("SENIOR CLERK", "MailMerge"), "N");
    EXPECT_EQ(Access("SENIOR CLERK", "SystemSetup"), "N");
    EXPECT_EQ(testing::RowCount(connection_, "accesslevel"), 1);
}

TEST_F(SetupGridPagesTest, ConfirmedAccessCodeDeleteIsStoredAtOnceAndSurvivesEscape) {
    AddRow("accesslevel", {{"identityaccesscodeno", "3"}, {"accesscode", "TEMP"}});
    AddRow("accesslevel", {{"identityaccesscodeno", "4"}, {"accesscode", "KEEP"}});
    {
        SystemSetupDialog dialog(connection_);
        auto* page = Open<AccessLevelsPage>(dialog, SetupPageId::kAccessLevels);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->Grid()->FindRow("accesscode", "TEMP", true));
        // Both replies are queued at once and used in order: No for the first click on Delete, Yes
        // for the second.
        messages_.Press(ui::MessageAnswer::No).Press(ui::MessageAnswer::Yes);
        Click(page->DeleteButton());
        EXPECT_EQ(testing::RowCount(connection_, "accesslevel"), 2) << "No keeps the row";
        EXPECT_EQ(page->Grid()->Model().ShownRowCount(), 2);
        Click(page->DeleteButton());
        // Must be an ASSERT, because the lines below index into the list.
        ASSERT_EQ(messages_.MessageBoxes().size(), 2u);
        EXPECT_EQ(messages_.MessageBoxes()[0].text,
                  "Are you sure you want to delete the selected access code?");
        EXPECT_EQ(messages_.MessageBoxes()[0].caption, "Confirm deletion");
        EXPECT_EQ(testing::RowCount(connection_, "accesslevel"), 1) << "stored at once";
        // The status band counts what the grid shows, not the recordset's
        // rows marked deleted.
        EXPECT_EQ(page->Grid()->Model().ShownRowCount(), 1);
        dialog.reject();  // Escape: no save step
    }
    // Checked after the block has destroyed the setup dialog, so neither Escape nor the teardown
    // brought the row back.
    EXPECT_EQ(Access("TEMP", "identityaccesscodeno"), "<missing>");
    EXPECT_EQ(Access("KEEP", "identityaccesscodeno"), "4");
}

TEST_F(SetupGridPagesTest, AccessCodeNamedLikeAnotherIsRefusedInTheDialog) {
    AddRow("accesslevel", {{"identityaccesscodeno", "3"}, {"accesscode", "CLERK"}});
    AddRow("accesslevel", {{"identityaccesscodeno", "4"}, {"accesscode", "OWNER"}});
    SystemSetupDialog dialog(connection_);
    auto* page = Open<AccessLevelsPage>(dialog, SetupPageId::kAccessLevels);
    ASSERT_NE(page, nullptr);
    Answer<AccessCodePropertiesDialog>([](AccessCodePropertiesDialog* d) {
        // Small letters on purpose: "clerk" has to clash with the stored CLERK.
        TypeText(d->CodeField(), "clerk");
        Click(d->OkButton());  // refused: the dialog stays
        EXPECT_TRUE(d->isVisible());
        // Replaces the refused name, after which the OK pressed by Answer() goes through.
        d->CodeField()->setText("CASHIER");
    });
    page->AddAccessCode();
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, "An access code named CLERK already exists.");
    EXPECT_EQ(testing::RowCount(connection_, "accesslevel"), 3);
    // Checks that a number was given without fixing its value, as the two rows above were inserted
    // with numbers of their own.
    EXPECT_NE(Access("CASHIER", "identityaccesscodeno"), "<missing>");

    // Keeping its own name is no duplicate.
    ASSERT_TRUE(page->Grid()->FindRow("accesscode", "OWNER", true));
    // Changes nothing and presses OK, so the name is compared while its own row is in the table.
    Answer<AccessCodePropertiesDialog>([](AccessCodePropertiesDialog*) {});
    page->EditAccessCode();
    // Still the one message from the refused add above.
    EXPECT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(Access("OWNER", "identityaccesscodeno"), "4");
}

TEST(GridStatusTextTest, CountsRowsInTheSingularForOne) {
    // Zero takes the plural like 49 does; 1 alone is singular here.
    EXPECT_EQ(controls::GridModel::StatusText(0), " (Total Rows: 0 rows)");
    EXPECT_EQ(controls::GridModel::StatusText(1), " (Total Rows: 1 row)");
    EXPECT_EQ(controls::GridModel::StatusText(49), " (Total Rows: 49 rows)");
}

TEST_F(SetupGridPagesTest, AccessCodeWithoutANumberIsReportedAndNotAdded) {
    {
        // Removes the key row from which new access codes get their number, so that the next add
        // has none to take. The block closes this recordset before the setup dialog opens.
        model::ScopedRecordset keys(connection_);
        // Set before Open() so that the recordset holds the key row alone and the current row is
        // the one to delete.
        ASSERT_TRUE(keys.Filter("keyname", "=", "IDENTITYACCESSCODENO"));
        ASSERT_TRUE(keys.Open("identitykeys"));
        int direction = 0;
        ASSERT_EQ(connection_.RecordsetDeleteCurrentRow(keys.Id(), direction), 1);
        // The deletion reaches the table with Update().
        ASSERT_TRUE(keys.Update());
    }
    SystemSetupDialog dialog(connection_);
    auto* page = Open<AccessLevelsPage>(dialog, SetupPageId::kAccessLevels);
    ASSERT_NE(page, nullptr);
    Answer<AccessCodePropertiesDialog>(
        [](AccessCodePropertiesDialog* d) { TypeText(d->CodeField(), "NEW"); });
    page->AddAccessCode();
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text, "Error adding a new record to the database");
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, "Error");
    int rows = -1;
    ASSERT_TRUE(page->Grid()->GetRowCount(rows));
    // Presses OK on the whole setup dialog, which would write a row left pending in the grid. The
    // count of 0 shows that the failed add left none behind.
    Click(dialog.OkButton());
    EXPECT_EQ(testing::RowCount(connection_, "accesslevel"), 0);
}

}  // namespace
}  // namespace varnly::shell
