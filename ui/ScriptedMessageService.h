#pragma once

#include "ui/MessageService.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace varnly::ui {

// A message service for tests: it records every request and answers each one
// from a queue of scripted answers, without showing anything or blocking.
//
// Answers are consumed in order. A request whose next answer is of the wrong
// kind (a file name queued where a Yes/No question comes), or which finds the
// queue empty, gets the safe answer instead: the escape button of a message
// box (Ok alone, No for Yes/No, otherwise Cancel), nothing from the input box
// and the file chooser, and no printing. Both cases are noted in
// ScriptProblems() so that a test can insist its script was followed exactly.
class ScriptedMessageService : public MessageService {
public:
    enum class Kind { Message, Text, File, Folder, Print };

    // One request, as the user would have seen it.
    struct Request {
        Kind kind = Kind::Message;
        QString text;      // message text, or the input box's prompt
        QString caption;   // message boxes (already resolved) and folder choosers
        MessageButtons buttons = MessageButtons::Ok;
        MessageIcon icon = MessageIcon::None;
        bool password = false;  // input box only
        QString filter;         // file chooser only
        QString directory;      // file and folder choosers only
        PrintDialogOptions printOptions;  // print dialog only
    };

    // Queues the button that closes the next message box.
    ScriptedMessageService& Press(MessageAnswer answer);
    // Queues the text typed into the next input box and OK.
    ScriptedMessageService& Type(const QString& text);
    // Queues Cancel for the next input box, file chooser or folder chooser.
    ScriptedMessageService& CancelInput();
    // Queues the file or folder chosen in the next file or folder chooser.
    ScriptedMessageService& Choose(const QString& path);
    // Queues OK in the next print dialog, with the printer writing a PDF file
    // to `pdfPath`.
    ScriptedMessageService& PrintToPdf(const QString& pdfPath);
    // Queues Cancel in the next print dialog.
    ScriptedMessageService& CancelPrint();

    const std::vector<Request>& Requests() const { return requests_; }
    // The message boxes only, in order.
    std::vector<Request> MessageBoxes() const;
    const Request* Last() const { return requests_.empty() ? nullptr : &requests_.back(); }
    // Scripted answers not used yet.
    size_t PendingAnswers() const { return answers_.size(); }
    const QStringList& ScriptProblems() const { return problems_; }
    void Clear();

protected:
    MessageAnswer DoShowMessage(const QString& text, const QString& caption,
                                MessageButtons buttons, MessageIcon icon,
                                QWidget* parent) override;
    std::optional<QString> DoAskText(const QString& prompt, bool password,
                                     QWidget* parent) override;
    std::optional<QString> DoChooseFileToOpen(const QString& filter, const QString& directory,
                                              QWidget* parent) override;
    std::optional<QString> DoChooseFolder(const QString& caption, const QString& directory,
                                          QWidget* parent) override;
    bool DoChoosePrinter(QPrinter& printer, const PrintDialogOptions& options,
                         QWidget* parent) override;

private:
    enum class AnswerKind { Button, Text, Cancel, File, Pdf, CancelPrint };
    struct Answer {
        AnswerKind kind;
        MessageAnswer button = MessageAnswer::Ok;
        QString text;
    };

    // Takes the next answer when it is one of `accepted`; otherwise notes the
    // problem and returns nothing.
    std::optional<Answer> Take(std::initializer_list<AnswerKind> accepted, const Request& request);

    std::vector<Request> requests_;
    std::deque<Answer> answers_;
    QStringList problems_;
};

}  // namespace varnly::ui
