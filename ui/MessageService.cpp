/*
 * Forwards each dialog request to the virtual Do function of whichever service is current, after
 * filling in what the caller left out. Only message boxes need that step: the caption is settled
 * first, then the icon, which may depend on it. Messages picks the service from one file-wide
 * pointer that SetMessageService swaps, falling back to a Qt service while the pointer is null.
 */
#include "ui/MessageService.h"

#include "ui/QtMessageService.h"

namespace varnly::ui {
namespace {

MessageService* g_service = nullptr;

}  // namespace

const char* ToString(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return "Ok";
        case MessageButtons::OkCancel: return "OkCancel";
        case MessageButtons::YesNo: return "YesNo";
        case MessageButtons::YesNoCancel: return "YesNoCancel";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. With no default
    // case, compilers can warn when a new enumerator is not handled.
    return "?";
}

const char* ToString(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok: return "Ok";
        case MessageAnswer::Cancel: return "Cancel";
        case MessageAnswer::Yes: return "Yes";
        case MessageAnswer::No: return "No";
    }
    return "?";
}

const char* ToString(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: return "None";
        case MessageIcon::Information: return "Information";
        case MessageIcon::Warning: return "Warning";
        case MessageIcon::Error: return "Error";
        case MessageIcon::Question: return "Question";
    }
    return "?";
}

// The tests run from strongest to weakest and the first match wins, so a Yes/No box captioned
// "Error" still gets the question icon.
MessageIcon ResolvedIcon(const QString& caption, MessageButtons buttons, MessageIcon icon) {
    if (icon != MessageIcon::None) return icon;
    if (buttons != MessageButtons::Ok) return MessageIcon::Question;
    // Matches anywhere in the caption and ignores case, so "fail" covers "Failed" and "Failure".
    const auto mentions = [&caption](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (caption.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
        }
        return false;
    };
    // Tested before the warning words: "Invalid file, cannot open" holds both "cannot" and
    // "invalid" and gives Error.
    if (mentions({"error", "fail", "unable", "cannot", "lost"})) return MessageIcon::Error;
    // The trailing spaces matter: "no " matches "No items" but not "Notice", and "too " matches
    // "Too long" but not "Tools".
    if (mentions({"warning", "invalid", "not available", "no ", "missing", "not found",
                  "duplicate", "too "})) {
        return MessageIcon::Warning;
    }
    return MessageIcon::Information;
}

MessageService::~MessageService() = default;

MessageAnswer MessageService::ShowMessage(const QString& text, const QString& caption,
                                          MessageButtons buttons, MessageIcon icon,
                                          QWidget* parent) {
    const QString shown = caption.isEmpty() ? kApplicationTitle : caption;
    // The icon is chosen from the caption actually shown. The application title holds none of the
    // listed words, so an Ok box with neither caption nor icon gets Information.
    return DoShowMessage(text, shown, buttons, ResolvedIcon(shown, buttons, icon), parent);
}

bool MessageService::AskYesNo(const QString& text, const QString& caption, QWidget* parent) {
    return ShowMessage(text, caption, MessageButtons::YesNo, MessageIcon::Question, parent) ==
           MessageAnswer::Yes;
}

std::optional<QString> MessageService::AskText(const QString& prompt, bool password,
                                               QWidget* parent) {
    return DoAskText(prompt, password, parent);
}

std::optional<QString> MessageService::ChooseFileToOpen(const QString& filter,
                                                        const QString& directory,
                                                        QWidget* parent) {
    return DoChooseFileToOpen(filter, directory, parent);
}

std::optional<QString> MessageService::ChooseFolder(const QString& caption,
                                                    const QString& directory, QWidget* parent) {
    return DoChooseFolder(caption, directory, parent);
}

bool MessageService::ChoosePrinter(QPrinter& printer, const PrintDialogOptions& options,
                                   QWidget* parent) {
    return DoChoosePrinter(printer, options, parent);
}

MessageService& Messages() {
    if (g_service != nullptr) return *g_service;
    // Built on the first call that finds no installed service, and then kept until the program
    // exits.
    static QtMessageService qt_service;
    return qt_service;
}

// The caller must keep the service alive while it is installed, since only the pointer is stored.
// Nested replacements must be undone in reverse order, each putting back the pointer it was given.
MessageService* SetMessageService(MessageService* service) {
    MessageService* previous = g_service;
    g_service = service;
    return previous;
}

}  // namespace varnly::ui
