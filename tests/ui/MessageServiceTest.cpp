/*
 * Checks the services through which the program shows message boxes, prompts, choosers and print
 * dialogs. The scripted service answers from a queue filled beforehand, records the requests and
 * notes a problem when an answer is missing or does not fit. Its tests therefore fill the queue,
 * make the calls in the same order and then look at what was recorded. The Qt service is tested on
 * real widgets, with the folder dialog closed by a handler set up before the call. Other tests
 * cover swapping the service behind Messages() and choosing an icon from caption and buttons.
 */
#include "ui/MessageService.h"
#include "ui/QtMessageService.h"
#include "ui/ScriptedMessageService.h"

#include "TempRoot.h"
#include "WidgetDriver.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>

#include <gtest/gtest.h>

namespace varnly::ui {
namespace {

using Kind = ScriptedMessageService::Kind;

TEST(ScriptedMessageService, RecordsMessagesAndAnswersFromTheScript) {
    ScriptedMessageService script;
    // Two answers for three boxes: AskYesNo takes Yes, the YesNoCancel box takes Cancel, and the
    // third box finds the queue empty.
    script.Press(MessageAnswer::Yes).Press(MessageAnswer::Cancel);

    EXPECT_TRUE(script.AskYesNo("Delete selected item?", "Confirm Deletion"));
    EXPECT_EQ(script.ShowMessage("Save changes?", "Confirm Save", MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    script.ShowMessage("Please select an employee first!");

    ASSERT_EQ(script.Requests().size(), 3u);
    // AskYesNo is recorded as an ordinary message box, with the buttons and the question icon it
    // implies.
    const auto& question = script.Requests()[0];
    EXPECT_EQ(question.kind, Kind::Message);
    EXPECT_EQ(question.text, "Delete selected item?");
    EXPECT_EQ(question.caption, "Confirm Deletion");
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(script.Requests()[1].buttons, MessageButtons::YesNoCancel);
    // A box without a caption of its own carries the application's title.
    EXPECT_EQ(script.Requests()[2].caption,
              "Halvorn Software - Point-Of-Sale Inventory Control Software");
    EXPECT_EQ(script.Requests()[2].buttons, MessageButtons::Ok);
    // The last box had no scripted answer: it was closed with OK and noted.
    EXPECT_EQ(script.ScriptProblems().size(), 1);
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST(ScriptedMessageService, InputFileAndPrintAnswers) {
    ScriptedMessageService script;
    // Answers for different dialogs share one queue and are taken in call order. CancelInput
    // serves both the text prompt and the file chooser, while the print dialog has its own
    // CancelPrint.
    script.Type("secret").CancelInput().Choose("/data/shop.qdb").CancelInput().CancelPrint();

    EXPECT_EQ(script.AskText("Enter Account password:", true), QString("secret"));
    EXPECT_EQ(script.AskText("Please enter the new product category:"), std::nullopt);
    EXPECT_EQ(script.ChooseFileToOpen("Database Files (*.qdb)"), QString("/data/shop.qdb"));
    EXPECT_EQ(script.ChooseFileToOpen("Database Files (*.qdb)"), std::nullopt);
    QPrinter printer;
    EXPECT_FALSE(script.ChoosePrinter(printer));

    ASSERT_EQ(script.Requests().size(), 5u);
    EXPECT_EQ(script.Requests()[0].kind, Kind::Text);
    EXPECT_TRUE(script.Requests()[0].password);
    EXPECT_FALSE(script.Requests()[1].password);
    EXPECT_EQ(script.Requests()[2].filter, "Database Files (*.qdb)");
    EXPECT_EQ(script.Requests()[4].kind, Kind::Print);
    EXPECT_FALSE(script.Requests()[4].printOptions.pageRanges);
    EXPECT_FALSE(script.Requests()[4].printOptions.printToFile);
    EXPECT_TRUE(script.ScriptProblems().isEmpty());
    // Five requests were recorded, but none of them was a message box, so this list stays empty.
    EXPECT_TRUE(script.MessageBoxes().empty());
}

TEST(ScriptedMessageService, FolderChooserTakesChosenPathsAndCancel) {
    ScriptedMessageService script;
    // The third answer does not fit a folder chooser, so three calls must leave one noted problem
    // and one pending answer.
    script.Choose("/media/backup").CancelInput().Type("not a folder");

    EXPECT_EQ(script.ChooseFolder("Select Backup Folder", "/media"), QString("/media/backup"));
    EXPECT_EQ(script.ChooseFolder("Select Backup Folder"), std::nullopt);
    // A typed text is no answer for a folder chooser: it cancels and stays queued.
    EXPECT_EQ(script.ChooseFolder("Select Backup Folder"), std::nullopt);

    ASSERT_EQ(script.Requests().size(), 3u);
    EXPECT_EQ(script.Requests()[0].kind, Kind::Folder);
    EXPECT_EQ(script.Requests()[0].caption, "Select Backup Folder");
    EXPECT_EQ(script.Requests()[0].directory, "/media");
    EXPECT_EQ(script.ScriptProblems().size(), 1);
    EXPECT_EQ(script.PendingAnswers(), 1u);
}

TEST(QtMessageService, FolderChooserOffersFoldersOnlyAndReturnsTheChosenOne) {
    testing::TempRoot root;
    const QString folder = QString::fromStdString(root.File("backup"));
    // The folder must exist, because a file dialog in Directory mode does not accept a path that
    // is not there.
    ASSERT_TRUE(QDir().mkpath(folder));
    QtMessageService service;

    QString title;
    // Starting from AnyFile makes the later comparison with Directory fail if the handler never
    // ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    testing::WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        mode = dialog->fileMode();
        dialog->selectFile(folder);
        // accept() is protected in QFileDialog, so it is called by name through Qt's meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen = service.ChooseFolder("Select Backup Folder",
                                             QString::fromStdString(root.Path()));
    EXPECT_EQ(title, "Select Backup Folder");
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(chosen, folder);

    // Rejecting the dialog is what its Cancel button does; the result must be no value rather than
    // an empty path.
    testing::WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(service.ChooseFolder("Select Backup Folder"), std::nullopt);
}

TEST(ScriptedMessageService, PrintToPdfSetsUpThePrinter) {
    ScriptedMessageService script;
    script.PrintToPdf("/tmp/out.pdf");
    QPrinter printer;
    // The scripted answer is applied to the printer passed in, so the checks below read the format
    // and file name from the caller's own object.
    ASSERT_TRUE(script.ChoosePrinter(printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), "/tmp/out.pdf");
}

// An answer that does not fit the request is never used for it: the request
// gets the escape answer, the problem is noted and the answer stays queued.
TEST(ScriptedMessageService, MismatchedAnswersFallBackToTheEscapeAnswer) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer scripted;
        MessageAnswer expected;
    };
    // The escape answer depends on the buttons: Ok when that is the sole button, No for YesNo, and
    // Cancel where the box has a Cancel button. A scripted Cancel on a YesNo box, for example,
    // gives No.
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Yes, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::No, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::Ok, MessageAnswer::No},
        {MessageButtons::YesNo, MessageAnswer::Cancel, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Ok, MessageAnswer::Cancel},
    };
    for (const Case& c : cases) {
        // A new service per case keeps queued answers and the problem count from adding up across
        // cases.
        ScriptedMessageService script;
        script.Press(c.scripted);
        EXPECT_EQ(script.ShowMessage("text", "caption", c.buttons), c.expected)
            << ToString(c.buttons) << " answered " << ToString(c.scripted);
        EXPECT_EQ(script.ScriptProblems().size(), 1);
    }

    ScriptedMessageService script;
    // The typed text does not fit a yes/no box, so the box gets No, which AskYesNo returns as
    // false. The text is still in the queue and answers the AskText call that follows.
    script.Type("typed");
    EXPECT_FALSE(script.AskYesNo("Continue?"));
    EXPECT_EQ(script.PendingAnswers(), 1u);
    EXPECT_EQ(script.AskText("Prompt"), QString("typed"));
}

TEST(MessageServiceAccessor, ScopedServiceIsUsedAndThenRestored) {
    MessageService* before = &Messages();
    ScriptedMessageService script;
    {
        // The replacement lasts as long as this object, so the inner block ends it before the
        // comparison with `before`. script is declared outside the block, so it outlives the swap
        // and its requests can still be read.
        ScopedMessageService scoped(script);
        EXPECT_EQ(&Messages(), &script);
        Messages().ShowMessage("Category already exists!");
    }
    EXPECT_EQ(&Messages(), before);
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].caption, kApplicationTitle);
}

TEST(MessageIcons, BoxesWithoutAnIconOfTheirOwnGetOneByWhatTheySay) {
    // `given` is what the caller passes and `shown` what ResolvedIcon makes of it. Error, Warning
    // and Information all occur with a plain Ok box and no given icon, so there the caption
    // decides: "Error copying index file" gives Error, "No drive selected" gives Warning and
    // "Done!" gives Information. A given icon wins over the caption, as the last case shows.
    const struct {
        const char* caption;
        MessageButtons buttons;
        MessageIcon given;
        MessageIcon shown;
    } cases[] = {
        {"Error rebuilding database", MessageButtons::Ok, MessageIcon::None, MessageIcon::Error},
        {"Error copying index file", MessageButtons::Ok, MessageIcon::None, MessageIcon::Error},
        {"Invalid User", MessageButtons::Ok, MessageIcon::None, MessageIcon::Warning},
        {"No drive selected", MessageButtons::Ok, MessageIcon::None, MessageIcon::Warning},
        {"Confirm Deletion", MessageButtons::YesNo, MessageIcon::None, MessageIcon::Question},
        {"Confirm Save", MessageButtons::YesNoCancel, MessageIcon::None, MessageIcon::Question},
        {"Done!", MessageButtons::Ok, MessageIcon::None, MessageIcon::Information},
        {"Error", MessageButtons::Ok, MessageIcon::Warning, MessageIcon::Warning},  // kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolvedIcon(c.caption, c.buttons, c.given), c.shown) << c.caption;
    }
    ScriptedMessageService script;
    // No icon is passed here, so the recorded request must carry the resolved icon and not None.
    script.ShowMessage("Rebuild failed", "Error rebuilding database");
    EXPECT_EQ(script.Requests()[0].icon, MessageIcon::Error);
}

TEST(QtMessageBoxes, AreWideEnoughForTheirCaption) {
    // The first box has an empty text, so its message cannot provide the width that the caption
    // needs.
    const struct {
        const char* name;
        const char* text;
        const char* caption;
        MessageButtons buttons;
        MessageIcon icon;
    } boxes[] = {
        {"message_box_error", "", "Error rebuilding database", MessageButtons::Ok,
         MessageIcon::Error},
        {"message_box_question", "Delete selected state?", "Confirm Deletion",
         MessageButtons::YesNo, MessageIcon::Question},
        {"message_box_warning", "Please select a drive", "No drive selected", MessageButtons::Ok,
         MessageIcon::Warning},
    };
    for (const auto& b : boxes) {
        const auto box = QtMessageService::BuildMessageBox(b.text, b.caption, b.buttons, b.icon,
                                                           nullptr);
        // Qt settles the layout and size of a box when it is shown, so the width is read only
        // after this call.
        box->show();
        EXPECT_GE(box->width(), QtMessageService::CaptionWidth(b.caption)) << b.caption;
        EXPECT_FALSE(box->iconPixmap().isNull()) << b.caption;
        varnly::testing::SaveScreenshot(box.get(), b.name);
        box->hide();
    }
}

}  // namespace
}  // namespace varnly::ui
