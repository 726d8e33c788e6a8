#pragma once

// Every message box, question, input box, file chooser and print dialog of the
// application goes through one MessageService, so that tests can replace the
// modal dialogs with a script (ScriptedMessageService) and read back what the
// user would have been shown.

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace varnly::ui {

// The caption of a message box shown without one of its own, and the title of
// the main window.
inline const QString kApplicationTitle =
    QStringLiteral("Halvorn Software - Point-Of-Sale Inventory Control Software");

// The button sets of the screens' message boxes.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The button that closed a message box.
enum class MessageAnswer { Ok, Cancel, Yes, No };

enum class MessageIcon { None, Information, Warning, Error, Question };

// What the standard print dialog offers. The screens disable page ranges and
// the selection and hide printing to a file; those are the defaults.
struct PrintDialogOptions {
    bool pageRanges = false;
    bool selection = false;
    bool printToFile = false;
};

// The icon a box shows when its caller named none: the question icon for a
// box that asks (more than one button), the error icon when the caption
// speaks of an error or a failure, the warning icon for a refusal ("Invalid",
// "Warning", "not available", ...), else the information icon. A named icon
// is kept.
MessageIcon ResolvedIcon(const QString& caption, MessageButtons buttons, MessageIcon icon);

const char* ToString(MessageButtons buttons);
const char* ToString(MessageAnswer answer);
const char* ToString(MessageIcon icon);

class MessageService {
public:
    virtual ~MessageService();

    // Shows `text` in a modal message box and returns the button pressed. An
    // empty caption is replaced by kApplicationTitle; MessageIcon::None by
    // ResolvedIcon's choice. Closing the box without
    // a button answers Cancel when the set has one, No for Yes/No, and Ok for
    // Ok alone.
    MessageAnswer ShowMessage(const QString& text, const QString& caption = {},
                              MessageButtons buttons = MessageButtons::Ok,
                              MessageIcon icon = MessageIcon::None, QWidget* parent = nullptr);

    // A Yes/No message box with the question icon; true for Yes.
    bool AskYesNo(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);

    // The input box: `prompt` above one text field, masked when `password`.
    // Returns the text typed (possibly empty) on OK and nothing on Cancel.
    std::optional<QString> AskText(const QString& prompt, bool password = false,
                                   QWidget* parent = nullptr);

    // The standard file-open dialog, limited to existing files. `filter` is
    // in Qt's form, e.g. "Database Files (*.qdb)". Returns the chosen file's
    // full path, or nothing when the user cancels.
    std::optional<QString> ChooseFileToOpen(const QString& filter, const QString& directory = {},
                                            QWidget* parent = nullptr);

    // The standard folder chooser, limited to existing folders, opened with
    // `caption` as its title at `directory`. Returns the chosen folder's full
    // path, or nothing when the user cancels.
    std::optional<QString> ChooseFolder(const QString& caption, const QString& directory = {},
                                        QWidget* parent = nullptr);

    // The standard print dialog for `printer`. Returns true when the user
    // chose to print; `printer` is then set up for the chosen device. On
    // false nothing must be printed.
    bool ChoosePrinter(QPrinter& printer, const PrintDialogOptions& options = {},
                       QWidget* parent = nullptr);

protected:
    // Implementations receive the caption already resolved (never empty).
    virtual MessageAnswer DoShowMessage(const QString& text, const QString& caption,
                                        MessageButtons buttons, MessageIcon icon,
                                        QWidget* parent) = 0;
    virtual std::optional<QString> DoAskText(const QString& prompt, bool password,
                                             QWidget* parent) = 0;
    virtual std::optional<QString> DoChooseFileToOpen(const QString& filter,
                                                      const QString& directory,
                                                      QWidget* parent) = 0;
    virtual std::optional<QString> DoChooseFolder(const QString& caption,
                                                  const QString& directory, QWidget* parent) = 0;
    virtual bool DoChoosePrinter(QPrinter& printer, const PrintDialogOptions& options,
                                 QWidget* parent) = 0;
};

// The service the screens use. Until one is installed it is a process-wide
// QtMessageService.
MessageService& Messages();

// Installs `service` (not owned; nullptr returns to the Qt service) and
// returns the one it replaces. User-interface thread only.
MessageService* SetMessageService(MessageService* service);

// Installs a service for the lifetime of the object and restores the previous
// one afterwards; tests use it around a ScriptedMessageService.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service)
        : previous_(SetMessageService(&service)) {}
    ~ScopedMessageService() { SetMessageService(previous_); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* previous_;
};

}  // namespace varnly::ui
