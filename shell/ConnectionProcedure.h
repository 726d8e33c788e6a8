#pragma once

#include <QString>

#include <functional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/Configuration.h"

namespace varnly::shell {

// Opens the database connection the way the configuration file says: the local
// database file exclusively with the work name "VARNLY", or the database server
// at ServerIP:ServerPort. A failure is shown through the message service with
// the caption "Fatal Error" and the error icon, saying which file or server
// failed and why, and is reported as false; the connection then stays closed.
//
// On a fresh machine (no configuration file and no database at the default
// path) the local open first runs FirstRunSetup, which creates the database
// and asks for the administrator's password; cancelling it fails without a
// message.
class ConnectionProcedure {
public:
    static constexpr const char* kWorkName = "VARNLY";

    // What the window around the procedure adds; every member may stay empty.
    struct Hooks {
        // Told "Connecting to ADDRESS:PORT..." before the server is waited
        // for, and an empty text once the wait is over.
        std::function<void(const QString&)> progress;
        // Runs the blocking connect and returns its result; empty: runs it
        // at once. The window keeps itself painted meanwhile.
        std::function<bool(const std::function<bool()>&)> wait;
        // Opens the Connection Parameters; true when new values were saved.
        // When set, a failure asks whether to correct the parameters, and the
        // procedure runs again after they were saved.
        std::function<bool()> editParameters;
    };

    ConnectionProcedure(dbaccess::DatabaseConnection& connection,
                        const Configuration& configuration, Hooks hooks = {});

    bool Run();

    // The address to connect to for a configured ServerIP: "local" (the
    // default, in any case and with blanks) names the database server on this
    // machine and becomes 127.0.0.1; any other text is used as it is.
    static std::string ServerAddress(const std::string& configured);

    // The first lines of the failure messages.
    static const char* const kLocalFailure;
    static const char* const kNetworkFailure;
    // The question added when the parameters can be corrected.
    static const char* const kOfferParameters;

    // The message of a failed server connect to ADDRESS:PORT.
    static QString NetworkFailureText(const std::string& server);

private:
    // One attempt; the reason of a failure (message text) in `failure`.
    bool OpenLocal(QString& failure, bool& cancelled);
    bool ConnectToServer(QString& failure);

    dbaccess::DatabaseConnection& connection_;
    const Configuration& configuration_;
    Hooks hooks_;
};

}  // namespace varnly::shell
