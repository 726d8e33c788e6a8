/*
 * Plays the user's part from a script. Calls such as Press and Type append answers to a queue, and
 * each Do method records its request, asks Take for the front answer and maps it to a result. Take
 * checks the kind only; whether a button fits its box is checked afterwards by DoShowMessage.
 * Answers must be queued before the request arrives, since nothing waits for them.
 */
#include "ui/ScriptedMessageService.h"

#include <QPrinter>

#include <algorithm>

namespace varnly::ui {
namespace {

bool ButtonBelongs(MessageAnswer answer, MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return answer == MessageAnswer::Ok;
        case MessageButtons::OkCancel:
            return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
        case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
        // Anything but Ok passes, so a value added to MessageAnswer would be accepted here
        // unnoticed.
        case MessageButtons::YesNoCancel: return answer != MessageAnswer::Ok;
    }
    return false;
}

// Matches the fallback in QtMessageService::DoShowMessage, so a missing answer acts like a box
// closed without a button.
MessageAnswer EscapeAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::YesNo: return MessageAnswer::No;
        default: return MessageAnswer::Cancel;
    }
}

QString Describe(const ScriptedMessageService::Request& request) {
    switch (request.kind) {
        case ScriptedMessageService::Kind::Message:
            // All three values go into one arg call, so a %1 or %2 inside the message text is not
            // taken for a placeholder.
            return QStringLiteral("message box \"%1\" (%2, %3)")
                .arg(request.text, request.caption, QString::fromLatin1(ToString(request.buttons)));
        case ScriptedMessageService::Kind::Text:
            return QStringLiteral("input box \"%1\"").arg(request.text);
        case ScriptedMessageService::Kind::File:
            return QStringLiteral("file chooser \"%1\"").arg(request.filter);
        case ScriptedMessageService::Kind::Folder:
            return QStringLiteral("folder chooser \"%1\"").arg(request.caption);
        case ScriptedMessageService::Kind::Print:
            return QStringLiteral("print dialog");
    }
    return {};
}

}  // namespace

// The button is not checked here, as the box it will meet is not known yet. Returning the service
// lets a script be chained, as in Press(MessageAnswer::Yes).Type(text).
ScriptedMessageService& ScriptedMessageService::Press(MessageAnswer answer) {
    answers_.push_back({AnswerKind::Button, answer, {}});
    return *this;
}

ScriptedMessageService& ScriptedMessageService::Type(const QString& text) {
    // The button value is a filler that text requests do not read. An empty text still counts as
    // an entry, unlike CancelInput.
    answers_.push_back({AnswerKind::Text, MessageAnswer::Ok, text});
    return *this;
}

// Does not answer a message box, which takes Press(MessageAnswer::Cancel), nor a print dialog,
// which takes CancelPrint.
ScriptedMessageService& ScriptedMessageService::CancelInput() {
    answers_.push_back({AnswerKind::Cancel, MessageAnswer::Cancel, {}});
    return *this;
}

ScriptedMessageService& ScriptedMessageService::Choose(const QString& path) {
    answers_.push_back({AnswerKind::File, MessageAnswer::Ok, path});
    return *this;
}

ScriptedMessageService& ScriptedMessageService::PrintToPdf(const QString& pdfPath) {
    answers_.push_back({AnswerKind::Pdf, MessageAnswer::Ok, pdfPath});
    return *this;
}

ScriptedMessageService& ScriptedMessageService::CancelPrint() {
    answers_.push_back({AnswerKind::CancelPrint, MessageAnswer::Cancel, {}});
    return *this;
}

// Returns copies, so the result outlives a later Clear; the pointer from Last does not.
std::vector<ScriptedMessageService::Request> ScriptedMessageService::MessageBoxes() const {
    std::vector<Request> messages;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(messages),
                 [](const Request& r) { return r.kind == Kind::Message; });
    return messages;
}

void ScriptedMessageService::Clear() {
    requests_.clear();
    answers_.clear();
    problems_.clear();
}

std::optional<ScriptedMessageService::Answer> ScriptedMessageService::Take(
    std::initializer_list<AnswerKind> accepted, const Request& request) {
    if (answers_.empty()) {
        problems_.append(QStringLiteral("no scripted answer for ") + Describe(request));
        return std::nullopt;
    }
    // Copied, because pop_front destroys the queue's own element.
    const Answer answer = answers_.front();
    // A refused answer stays at the front and is offered to the next request. With only Choose
    // queued, a message box adds a problem and gets its escape answer, and a file chooser after it
    // still receives the path.
    if (std::find(accepted.begin(), accepted.end(), answer.kind) == accepted.end()) {
        problems_.append(QStringLiteral("scripted answer of the wrong kind for ") +
                         Describe(request));
        return std::nullopt;
    }
    answers_.pop_front();
    return answer;
}

MessageAnswer ScriptedMessageService::DoShowMessage(const QString& text, const QString& caption,
                                                    MessageButtons buttons, MessageIcon icon,
                                                    QWidget*) {
    Request request;
    request.kind = Kind::Message;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    // Recorded before Take runs, so a request without a usable answer still shows up in
    // Requests().
    requests_.push_back(request);
    const std::optional<Answer> answer = Take({AnswerKind::Button}, request);
    if (!answer) return EscapeAnswer(buttons);
    // The answer has already left the queue here: Press(MessageAnswer::Yes) before an OkCancel box
    // is used up, adds one problem and yields Cancel.
    if (!ButtonBelongs(answer->button, buttons)) {
        problems_.append(QStringLiteral("scripted button %1 is not offered by ")
                             .arg(QString::fromLatin1(ToString(answer->button))) +
                         Describe(request));
        return EscapeAnswer(buttons);
    }
    return answer->button;
}

std::optional<QString> ScriptedMessageService::DoAskText(const QString& prompt, bool password,
                                                         QWidget*) {
    Request request;
    request.kind = Kind::Text;
    request.text = prompt;
    request.password = password;
    requests_.push_back(request);
    const std::optional<Answer> answer = Take({AnswerKind::Text, AnswerKind::Cancel}, request);
    // A cancel and a script problem look the same to the caller; only ScriptProblems() tells them
    // apart.
    if (!answer || answer->kind == AnswerKind::Cancel) return std::nullopt;
    return answer->text;
}

std::optional<QString> ScriptedMessageService::DoChooseFileToOpen(const QString& filter,
                                                                  const QString& directory,
                                                                  QWidget*) {
    Request request;
    request.kind = Kind::File;
    request.filter = filter;
    request.directory = directory;
    requests_.push_back(request);
    const std::optional<Answer> answer = Take({AnswerKind::File, AnswerKind::Cancel}, request);
    if (!answer || answer->kind == AnswerKind::Cancel) return std::nullopt;
    return answer->text;
}

std::optional<QString> ScriptedMessageService::DoChooseFolder(const QString& caption,
                                                              const QString& directory,
                                                              QWidget*) {
    Request request;
    request.kind = Kind::Folder;
    request.caption = caption;
    request.directory = directory;
    requests_.push_back(request);
    // Folders share the File kind with the file chooser, so Choose serves both and a path queued
    // for one can be taken by the other.
    const std::optional<Answer> answer = Take({AnswerKind::File, AnswerKind::Cancel}, request);
    if (!answer || answer->kind == AnswerKind::Cancel) return std::nullopt;
    return answer->text;
}

bool ScriptedMessageService::DoChoosePrinter(QPrinter& printer, const PrintDialogOptions& options,
                                             QWidget*) {
    Request request;
    request.kind = Kind::Print;
    request.printOptions = options;
    requests_.push_back(request);
    const std::optional<Answer> answer =
        Take({AnswerKind::Pdf, AnswerKind::CancelPrint}, request);
    // The printer is left untouched unless a PDF answer was taken.
    if (!answer || answer->kind == AnswerKind::CancelPrint) return false;
    // Set explicitly, so the format does not depend on the file name's suffix.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(answer->text);
    return true;
}

}  // namespace varnly::ui
