#pragma once

#include "ui/MessageService.h"

namespace varnly::ui {

// The message service of the running application: QMessageBox, InputBox,
// QFileDialog and QPrintDialog, each modal.
class QtMessageService : public MessageService {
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
