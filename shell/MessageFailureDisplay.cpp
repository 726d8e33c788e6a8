#include "shell/MessageFailureDisplay.h"

#include <QString>

#include "ui/MessageService.h"

namespace varnly::shell {

void MessageFailureDisplay::ShowFailure(const std::string& text) {
    ui::Messages().ShowMessage(QString::fromStdString(text), QString::fromUtf8(kCaption),
                               ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

}  // namespace varnly::shell
