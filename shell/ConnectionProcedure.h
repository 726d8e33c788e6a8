#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/Configuration.h"

namespace varnly::shell {

// Opens the database connection the way the configuration file says: the local
// database file exclusively with the work name "VARNLY", or the database server
// at ServerIP:ServerPort. A failure is shown through the message service with
// the caption "Fatal Error" and reported as false; the connection then stays
// closed.
//
// On a fresh machine (no configuration file and no database at the default
// path) the local open first runs FirstRunSetup, which creates the database
// and asks for the administrator's password; cancelling it fails without a
// message.
class ConnectionProcedure {
public:
    static constexpr const char* kWorkName = "VARNLY";

    ConnectionProcedure(dbaccess::DatabaseConnection& connection,
                        const Configuration& configuration);

    bool Run();

    // The address to connect to for a configured ServerIP: "local" (the
    // default, in any case and with blanks) names the database server on this
    // machine and becomes 127.0.0.1; any other text is used as it is.
    static std::string ServerAddress(const std::string& configured);

    static const char* const kLocalFailure;
    static const char* const kNetworkFailure;

private:
    bool OpenLocal();
    bool ConnectToServer();

    dbaccess::DatabaseConnection& connection_;
    const Configuration& configuration_;
};

}  // namespace varnly::shell
