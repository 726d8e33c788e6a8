/*
 * Opens the database connection in the mode the configuration names and retries for as long as the
 * user corrects the parameters after a failure. Run makes one attempt per pass, either on the
 * local files, with the first-run setup ahead of them, or on a server. A failed attempt hands its
 * text back to Run, which alone shows it and decides whether to go round again. Progress, waiting
 * and editing come from optional hooks, and each is tested before it is called.
 */
#include "shell/ConnectionProcedure.h"

#include "engine/Fields.h"
#include "shell/DatabaseOpenFailure.h"
#include "shell/FirstRunSetup.h"
#include "ui/MessageService.h"

namespace varnly::shell {

const char* const ConnectionProcedure::kLocalFailure = "Error Connecting to the database";
const char* const ConnectionProcedure::kNetworkFailure = "Error Connecting to the database server";
const char* const ConnectionProcedure::kOfferParameters =
    "Open the Connection Parameters to correct them?";

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ConnectionProcedure::ConnectionProcedure(dbaccess::DatabaseConnection& connection,
                                         const Configuration& configuration, Hooks hooks)
    : connection_(connection), configuration_(configuration), hooks_(std::move(hooks)) {}

QString ConnectionProcedure::NetworkFailureText(const std::string& server) {
    return QStringLiteral("%1 at %2.\n\n"
                          "If the database server is running, either the connection parameters "
                          "are incorrect, or the server already serves as many simultaneous "
                          "connections as it allows.")
        .arg(QString::fromUtf8(kNetworkFailure), Q(server));
}

// The configuration is held by reference and read again on each pass, so even the mode may differ
// between two attempts. A cancelled setup leaves before any message is built, because failure is
// still empty then.
bool ConnectionProcedure::Run() {
    for (;;) {
        QString failure;
        bool cancelled = false;
        const bool opened = configuration_.MultiUser() ? ConnectToServer(failure)
                                                       : OpenLocal(failure, cancelled);
        if (opened) return true;
        if (cancelled) return false;
        const QString caption = QStringLiteral("Fatal Error");
        if (!hooks_.editParameters) {
            ui::Messages().ShowMessage(failure, caption, ui::MessageButtons::Ok,
                                       ui::MessageIcon::Error);
            return false;
        }
        const bool correct =
            ui::Messages().ShowMessage(failure + QStringLiteral("\n\n") +
                                           QString::fromUtf8(kOfferParameters),
                                       caption, ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Error) == ui::MessageAnswer::Yes;
        // A Yes alone does not retry: the editor must also report saved values, otherwise the same
        // failing parameters would be tried again.
        if (!correct || !hooks_.editParameters()) return false;
    }
}

bool ConnectionProcedure::OpenLocal(QString& failure, bool& cancelled) {
    const QString heading = QString::fromUtf8(kLocalFailure) + QStringLiteral("\n\n");
    FirstRunSetup first_run(connection_, configuration_);
    if (first_run.Applies()) {
        switch (first_run.Run()) {
            // Done only ends the setup; the database still goes through the ordinary open below.
            case FirstRunSetup::Result::Done: break;
            case FirstRunSetup::Result::Cancelled: cancelled = true; return false;
            case FirstRunSetup::Result::Failed:
                failure = heading + Q(first_run.FailureText());
                return false;
        }
    }
    connection_.SetDurability(configuration_.LocalDurability());
    const std::string path = configuration_.LocalDatabaseFile();
    if (!connection_.OpenDatabase(path, kWorkName)) {
        failure = heading +
                  Q(DatabaseOpenFailure::Explain(path, connection_.LocalErrorText()));
        return false;
    }
    return true;
}

bool ConnectionProcedure::ConnectToServer(QString& failure) {
    const std::string address = ServerAddress(configuration_.ServerIp());
    const int port = configuration_.ServerPort();
    const std::string server = address + ":" + std::to_string(port);
    if (hooks_.progress) hooks_.progress(QStringLiteral("Connecting to %1...").arg(Q(server)));
    // The lambda refers to locals of this method, so a wait hook must be finished with it by the
    // time it returns. A nonzero result counts as connected.
    const auto connect = [&] {
        return connection_.CreateSocketWindow(configuration_.NetworkDatabaseFile(), kWorkName,
                                              address, port) != 0;
    };
    const bool connected = hooks_.wait ? hooks_.wait(connect) : connect();
    // Cleared before the outcome is looked at, so that a failed connect does not leave the waiting
    // text standing.
    if (hooks_.progress) hooks_.progress(QString());
    if (!connected) {
        failure = NetworkFailureText(server);
        return false;
    }
    return true;
}

std::string ConnectionProcedure::ServerAddress(const std::string& configured) {
    // The view points into configured, so the result is copied out as a string of its own. A
    // configured "  dbhost " gives "dbhost".
    const std::string_view address = engine::TrimmedView(configured);
    if (engine::EqualsIgnoringCase(address, Configuration::kDefaultServerIp)) {
        return "127.0.0.1";
    }
    return std::string(address);
}

}  // namespace varnly::shell
