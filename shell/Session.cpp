/*
 * Carries the login state and the connection through connect, check, login and logout. CheckLogin
 * only produces a grant; the session changes when the caller passes that grant to LogIn.
 */
#include "shell/Session.h"


namespace varnly::shell {

Session::Session() {
    // The connection receives pointers to this session's own members, so they belong to this one
    // object.
    connection_.SetFailureDisplay(&failure_display_);
    connection_.SetLossListener(&loss_notice_);
}

bool Session::Connect(const Configuration& configuration, ConnectionProcedure::Hooks hooks) {
    return ConnectionProcedure(connection_, configuration, std::move(hooks)).Run();
}

std::optional<LoginGrant> Session::CheckLogin(const Configuration& configuration,
                                              std::string_view user_name,
                                              std::string_view password) {
    // Over a network the path is left empty, so an unreadable user list is not blamed on a local
    // file.
    return LoginCheck(connection_, configuration.BootstrapAdministratorPasswordHash(),
                      connection_.IsNetwork() ? std::string() : configuration.LocalDatabaseFile())
        .Check(user_name, password);
}

void Session::LogIn(const LoginGrant& grant, const Configuration& configuration) {
    logged_in_ = true;
    permissions_ = grant.permissions;
    employee_no_ = grant.employeeNo;
    image_folder_ = configuration.ImageFolder();
}

// The image folder and debug mode are kept; only the login state and the connection go.
void Session::LogOut() {
    logged_in_ = false;
    permissions_.Clear();
    employee_no_.clear();
    connection_.Disconnect();
}

Session& AppSession() {
    static Session session;
    return session;
}

}  // namespace varnly::shell
