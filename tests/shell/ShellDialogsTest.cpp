/*
 * Drives the login, about and connection parameters dialogs through their own fields and buttons
 * and checks what they show, hand over and return. The dialogs are opened with open(), which
 * returns at once, so a test can go on typing and clicking while the dialog is up. The login and
 * connection dialogs take a callback whose answer decides whether they may close; the tests pass
 * lambdas that count or record the calls. Where a message box or file chooser is expected to be
 * answered, the reply is queued on a scripted service before the click that brings it up.
 */
#include "shell/AboutDialog.h"
#include "shell/ConnectionParametersDialog.h"
#include "shell/LoginDialog.h"
#include "ui/ScriptedMessageService.h"

#include "WidgetDriver.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace varnly::shell {
namespace {

using testing::Click;
using testing::PressKey;
using testing::SaveScreenshot;
using testing::TypeText;

TEST(LoginDialog, OpensWithAdminAndClosesOnlyWhenTheCheckAccepts) {
    std::vector<std::pair<QString, QString>> tried;
    bool accept = false;
    // Captures by reference, so setting `accept` later changes the answer of the same dialog, and
    // `tried` keeps each attempt in order.
    LoginDialog dialog([&](const QString& user, const QString& password) {
        tried.emplace_back(user, password);
        return accept;
    });
    dialog.open();
    EXPECT_EQ(dialog.UserField()->text(), "ADMIN");
    EXPECT_TRUE(dialog.PasswordField()->text().isEmpty());
    EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.VersionLabel()->text(), "2.6");
    EXPECT_TRUE(dialog.windowTitle().isEmpty());

    TypeText(dialog.PasswordField(), "wrong");
    SaveScreenshot(&dialog, "login_dialog");
    Click(dialog.OkButton());
    EXPECT_TRUE(dialog.isVisible());
    // A refused login keeps what was typed.
    EXPECT_EQ(dialog.PasswordField()->text(), "wrong");

    accept = true;
    // Return in the password field has to work like the OK button. The text is still "wrong"; just
    // the answer of the check has changed.
    PressKey(dialog.PasswordField(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One attempt by click and one by Return. This must hold before the list is indexed.
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0], std::make_pair(QString("ADMIN"), QString("wrong")));
}

TEST(LoginDialog, CancelNeverRunsTheCheck) {
    int checks = 0;
    // Would accept if it ran, so a Cancel that went through the check would show both in the count
    // and in the result.
    LoginDialog dialog([&](const QString&, const QString&) { return ++checks > 0; });
    dialog.open();
    Click(dialog.CancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(checks, 0);
}

TEST(AboutDialog, ShowsTheProgramsTexts) {
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), "Point of Sale - Inventory Manager");
    EXPECT_EQ(about.NameLabel()->text(), "Point of Sale Software.");
    EXPECT_EQ(about.PurposeLabel()->text(),
              "An inventory management system targeted for small retailers/merchants.");
    bool versioned = false;
    // Looks through all labels of the box for the version text, so the test does not depend on
    // where it stands. One match is enough.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        versioned = versioned || label->text() == "varnly " + LoginDialog::kVersionText;
    }
    EXPECT_TRUE(versioned) << "the program's name and version";
    about.open();
    SaveScreenshot(&about, "about_box");
    Click(about.OkButton());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

using Values = ConnectionParameters;

TEST(ConnectionParametersDialog, ModeEnablesServerFieldsWithoutRereadingTheFile) {
    // Filled by position: network mode, database file, server address, port, image folder.
    const Values shown{true, "/srv/shop/varnly.qdb", "10.0.0.5", "5001", "/srv/images"};
    // No save function is needed, as this test never presses Save.
    ConnectionParametersDialog dialog(shown, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Connection Parameters");
    EXPECT_TRUE(dialog.NetworkButton()->isChecked());
    EXPECT_TRUE(dialog.ServerIpField()->isEnabled());
    EXPECT_TRUE(dialog.DatabaseFileField()->isReadOnly());

    dialog.open();
    Click(dialog.LocalButton());
    EXPECT_FALSE(dialog.ServerIpField()->isEnabled());
    EXPECT_FALSE(dialog.ServerPortField()->isEnabled());
    // Switching to local mode must keep the path on show, not replace it with one read from the
    // settings.
    EXPECT_EQ(dialog.DatabaseFileField()->text(), "/srv/shop/varnly.qdb");
    Click(dialog.NetworkButton());
    EXPECT_TRUE(dialog.ServerPortField()->isEnabled());

    // The port takes digits only.
    dialog.ServerPortField()->clear();
    // The letter is dropped and the digits around it stay: "50a01" becomes "5001".
    TypeText(dialog.ServerPortField(), "50a01");
    EXPECT_EQ(dialog.ServerPortField()->text(), "5001");
}

TEST(ConnectionParametersDialog, BrowseReplacesTheFileAndSaveHandsOverTheValues) {
    ui::ScriptedMessageService script;
    ui::ScopedMessageService scoped(script);
    QTemporaryDir folder;
    const QString store = folder.filePath("store.qdb");
    // Creates an empty file and closes it again at once. It has to exist, because a local database
    // file that is missing is refused on Save.
    QFile(store).open(QIODevice::WriteOnly);
    // Used in this order: the first Browse is cancelled, the second picks the file, and Ok answers
    // the restart notice after saving.
    script.CancelInput().Choose(store).Press(ui::MessageAnswer::Ok);

    std::vector<Values> saved;
    ConnectionParametersDialog dialog(Values{false, "", "", "5001", ""},
                                      [&](const Values& v) {
                                          saved.push_back(v);
                                          return true;
                                      });
    dialog.open();
    Click(dialog.BrowseButton());
    EXPECT_TRUE(dialog.DatabaseFileField()->text().isEmpty());  // cancelled
    // The cancelled first try left the field empty; this one fills it.
    Click(dialog.BrowseButton());
    EXPECT_EQ(dialog.DatabaseFileField()->text(), store);
    TypeText(dialog.ImageFolderField(), "/data/pictures");
    SaveScreenshot(&dialog, "connection_parameters_dialog");
    Click(dialog.SaveButton());

    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].network);
    EXPECT_EQ(saved[0].databaseFile, store.toStdString());
    EXPECT_EQ(saved[0].imageFolder, "/data/pictures");
    // The port was never touched and local mode does not use it, yet it is handed over unchanged
    // and so is not lost.
    EXPECT_EQ(saved[0].serverPort, "5001");
    EXPECT_FALSE(dialog.isVisible());

    const auto requests = script.Requests();
    // Two file choosers and one message box, so the notice is at index 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, ui::ScriptedMessageService::Kind::File);
    EXPECT_EQ(requests[0].filter, "Database Files (*.qdb)");
    EXPECT_EQ(requests[2].text,
              "In order for these changes to take effect, you must restart the point of sale "
              "application.");
    EXPECT_EQ(requests[2].caption, ui::kApplicationTitle);
    EXPECT_TRUE(script.ScriptProblems().isEmpty());
}

TEST(ConnectionParametersDialog, AFailedSaveSaysSoAndStaysOpen) {
    ui::ScriptedMessageService script;
    ui::ScopedMessageService scoped(script);
    script.Press(ui::MessageAnswer::Ok);
    // Network mode, where an empty database file is no obstacle. The save therefore reaches the
    // callback, which reports failure.
    ConnectionParametersDialog dialog(Values{true, "", "", "5001", ""},
                                      [](const Values&) { return false; });
    dialog.open();
    Click(dialog.SaveButton());
    // The dialog stays so that the values entered are not lost and can be saved again.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].text, "The connection parameters could not be saved.");
    EXPECT_EQ(script.MessageBoxes()[0].caption, "Error");
}

TEST(ConnectionParametersDialog, ALocalDatabaseFileThatIsEmptyOrMissingIsRefused) {
    // Saved, either would stop every later start before the login.
    ui::ScriptedMessageService script;
    ui::ScopedMessageService scoped(script);
    int saves = 0;
    // Local mode, in which the file is checked. The callback counts its calls and would report
    // success.
    ConnectionParametersDialog dialog(Values{false, "", "", "5001", ""},
                                      [&](const Values&) { return ++saves > 0; });
    dialog.open();
    Click(dialog.SaveButton());
    // The field is read-only for the user, but setText() still works and stands in for a path
    // loaded from the settings.
    dialog.DatabaseFileField()->setText("/nonexistent/shop/store.qdb");
    EXPECT_EQ(dialog.NativePathLabel()->text(), "") << "a native path is shown as it is";
    Click(dialog.SaveButton());
    // Both refusals come before the callback, so nothing was handed over for saving.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(script.MessageBoxes()[0].text, "Please choose the database file with Browse.");
    EXPECT_EQ(script.MessageBoxes()[1].text,
              "The database file /nonexistent/shop/store.qdb does not exist.");
    EXPECT_EQ(script.MessageBoxes()[1].icon, ui::MessageIcon::Warning);
    // A Windows-style path shows where it lies on this machine.
    dialog.DatabaseFileField()->setText("c:\\varnly\\varnly.qdb");
    EXPECT_TRUE(dialog.NativePathLabel()->text().endsWith("/c/varnly/varnly.qdb"));
}

TEST(ConnectionParametersDialog, CancelSavesNothing) {
    int saves = 0;
    // The callback would report success, so the count of 0 and the Rejected result show that
    // Cancel goes past it.
    ConnectionParametersDialog dialog(Values{}, [&](const Values&) { return ++saves > 0; });
    dialog.open();
    Click(dialog.CancelButton());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace varnly::shell
