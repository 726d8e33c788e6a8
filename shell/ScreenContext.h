#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/PermissionSet.h"
#include "shell/Session.h"

namespace varnly::shell {

// What a screen works with while it is open: the connection, and who is logged
// in. Made from the session when a screen opens; tests build one over their own
// connection.
struct ScreenContext {
    dbaccess::DatabaseConnection& connection;
    // identityemployeeno stamped into the rows the screen writes.
    std::string employee_no = "0";
    PermissionSet permissions;
    // The picture folder in its configured "c:\..." form (map it with
    // platform::MapPath).
    std::string image_folder = Session::kDefaultImageFolder;

    bool Allows(Permission permission) const { return permissions.Has(permission); }
};

// The context of the session's logged-in user.
inline ScreenContext ContextOf(Session& session) {
    return ScreenContext{session.Connection(), session.LoggedInEmployeeNo(),
                         session.Permissions(), session.ImageFolder()};
}

}  // namespace varnly::shell
