/*
 * Asks the user, in a Yes/No message, whether to reconnect after the server connection is lost,
 * and hands the answer to the decision function.
 */
#include "shell/ConnectionLossNotice.h"

#include "ui/MessageService.h"

namespace varnly::shell {

const QString ConnectionLossNotice::kCaption = QStringLiteral("Connection Lost");

QString ConnectionLossNotice::Text(const std::string& server) {
    return QStringLiteral("The connection to the database server at %1 was lost.\n\n"
                          "Nothing more can be read or stored until the program is connected "
                          "again. Connect again now? (No logs you out.)")
        .arg(QString::fromStdString(server));
}

void ConnectionLossNotice::ConnectionLost(const std::string& server) {
    const bool reconnect =
        ui::Messages().ShowMessage(Text(server), kCaption, ui::MessageButtons::YesNo,
                                   ui::MessageIcon::Error) == ui::MessageAnswer::Yes;
    // Calling an empty std::function would throw, so without a decision function the answer is
    // dropped.
    if (decision_) decision_(reconnect);
}

}  // namespace varnly::shell
