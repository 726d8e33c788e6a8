#include "shell/ConnectionProcedure.h"

#include <QString>

#include "engine/Fields.h"
#include "shell/FirstRunSetup.h"
#include "ui/MessageService.h"

namespace varnly::shell {

const char* const ConnectionProcedure::kLocalFailure = "Error Connecting to the database";
const char* const ConnectionProcedure::kNetworkFailure =
    "Error Connecting to the database server.\n\n"
    "If the database server is running, either the connection parameters are incorrect, "
    "or the server already serves as many simultaneous connections as it allows.";

namespace {

void ShowFatal(const char* text) {
    ui::Messages().ShowMessage(QString::fromUtf8(text), QStringLiteral("Fatal Error"));
}

}  // namespace

ConnectionProcedure::ConnectionProcedure(dbaccess::DatabaseConnection& connection,
                                         const Configuration& configuration)
    : connection_(connection), configuration_(configuration) {}

bool ConnectionProcedure::Run() {
    return configuration_.MultiUser() ? ConnectToServer() : OpenLocal();
}

bool ConnectionProcedure::OpenLocal() {
    FirstRunSetup first_run(connection_, configuration_);
    if (first_run.Applies()) {
        switch (first_run.Run()) {
            case FirstRunSetup::Result::Done: break;
            case FirstRunSetup::Result::Cancelled: return false;
            case FirstRunSetup::Result::Failed: ShowFatal(kLocalFailure); return false;
        }
    }
    connection_.SetDurability(configuration_.LocalDurability());
    if (!connection_.OpenDatabase(configuration_.LocalDatabaseFile(), kWorkName)) {
        ShowFatal(kLocalFailure);
        return false;
    }
    return true;
}

bool ConnectionProcedure::ConnectToServer() {
    if (!connection_.CreateSocketWindow(configuration_.NetworkDatabaseFile(), kWorkName,
                                        ServerAddress(configuration_.ServerIp()),
                                        configuration_.ServerPort())) {
        ShowFatal(kNetworkFailure);
        return false;
    }
    return true;
}

std::string ConnectionProcedure::ServerAddress(const std::string& configured) {
    const std::string_view address = engine::TrimmedView(configured);
    if (engine::EqualsIgnoringCase(address, Configuration::kDefaultServerIp)) {
        return "127.0.0.1";
    }
    return std::string(address);
}

}  // namespace varnly::shell
