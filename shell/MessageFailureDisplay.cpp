/*
 * Passes each failure text, read as UTF-8, to the message service without a caption.
 */
#include "shell/MessageFailureDisplay.h"

#include <QString>

#include "ui/MessageService.h"

namespace varnly::shell {

void MessageFailureDisplay::ShowFailure(const std::string& text) {
    ui::Messages().ShowMessage(QString::fromStdString(text));
}

}  // namespace varnly::shell
