#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/Configuration.h"
#include "shell/ConnectionLossNotice.h"
#include "shell/ConnectionProcedure.h"
#include "shell/LoginCheck.h"
#include "shell/MessageFailureDisplay.h"
#include "shell/PermissionSet.h"

namespace varnly::shell {

// The application's state around a login: the one database connection, whether
// a user is logged in, that user's permissions and employee number, and the
// image folder. Screens read it through AppSession(); tests make their own.
//
// Logged out (connection closed) -> Connect() -> LogIn() -> logged in ->
// LogOut() -> logged out. Permissions and the employee number are valid only
// while logged in; logged out, no permission is granted and the number is
// empty.
class Session {
public:
    static constexpr const char* kDefaultImageFolder = Configuration::kDefaultImageFolder;

    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    dbaccess::DatabaseConnection& Connection() { return connection_; }

    // What follows the message about a lost server connection (shown once,
    // whichever screen's call found the loss): the user's answer, true to
    // connect again. The main window sets it.
    void SetConnectionLossDecision(ConnectionLossNotice::Decision decision) {
        loss_notice_.SetDecision(std::move(decision));
    }

    // Runs the connection procedure with the configuration (messages shown on
    // failure). True when the connection is open.
    bool Connect(const Configuration& configuration, ConnectionProcedure::Hooks hooks = {});

    // The login check of the login dialog, with the configuration's bootstrap
    // administrator password. Does not change the session.
    std::optional<LoginGrant> CheckLogin(const Configuration& configuration,
                                         std::string_view user_name, std::string_view password);

    // After the login dialog ended with OK: keeps the grant and reads the
    // image folder from the configuration.
    void LogIn(const LoginGrant& grant, const Configuration& configuration);
    // Logout, Exit and a cancelled login dialog: clears the login state and
    // closes the connection.
    void LogOut();

    bool LoggedIn() const { return logged_in_; }
    const PermissionSet& Permissions() const { return permissions_; }
    // Logged in and the permission granted.
    bool Allows(Permission permission) const {
        return logged_in_ && permissions_.Has(permission);
    }
    // identityemployeeno of the logged-in user ("0" for the bootstrap
    // administrator), stamped into the rows screens write.
    const std::string& LoggedInEmployeeNo() const { return employee_no_; }
    // The folder of item, customer and employee pictures as configured ("c:\..."
    // form; map it with platform::MapPath): "c:\varnly\images" until a login
    // reads ImageFolder, then the value read at the last login.
    const std::string& ImageFolder() const { return image_folder_; }

    // "Enable Debug Mode" / "Disable Debug Mode": every failure of the local
    // engine is shown in a message box while on. Off at first.
    void SetDebugMode(bool on) {
        debug_mode_ = on;
        connection_.SetDebugMode(on ? 1 : 0);
    }
    bool DebugMode() const { return debug_mode_; }

private:
    dbaccess::DatabaseConnection connection_;
    MessageFailureDisplay failure_display_;
    ConnectionLossNotice loss_notice_;
    bool logged_in_ = false;
    PermissionSet permissions_;
    std::string employee_no_;
    std::string image_folder_ = kDefaultImageFolder;
    bool debug_mode_ = false;
};

// The session of the running application.
Session& AppSession();

}  // namespace varnly::shell
