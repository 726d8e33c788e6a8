#pragma once

#include <memory>

#include "ui/MessageService.h"

class QMessageBox;

namespace varnly::ui {

// The message service of the running application: QMessageBox, InputBox,
// QFileDialog and QPrintDialog, each modal.
class QtMessageService : public MessageService {
public:
    // The message box DoShowMessage shows: the icon given, the buttons of
    // the set (the last one answers Escape), and at least as wide as its
    // caption needs in a title bar, so that no caption is cut.
    static std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text,
                                                        const QString& caption,
                                                        MessageButtons buttons, MessageIcon icon,
                                                        QWidget* parent);
    // The width a box needs to show `caption` whole in its title bar.
    static int CaptionWidth(const QString& caption);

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
};

}  // namespace varnly::ui
