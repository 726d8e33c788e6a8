#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbaccess/DatabaseConnection.h"
#include "shell/PermissionSet.h"

namespace varnly::shell {

// What a successful login gives the session.
struct LoginGrant {
    std::string employeeNo;  // identityemployeeno, "0" for the built-in administrator
    PermissionSet permissions;
};

// The check behind the login dialog's OK button: looks the user up among the
// active employees, verifies the password and loads the access code's
// permissions. Every refusal is shown through the message service with its
// own text and caption, and the caller keeps the dialog open.
//
// - User name and password are stripped of blanks at both ends; the user name
//   is matched ignoring case (an empty one matches nobody), the password ignoring
//   case.
// - Rows are walked in order: a row marked as logged in refuses the login at
//   once; otherwise the first row whose password matches is the user.
// - A row's password is its passwordhash when it has one; a row that still
//   holds only the old encoded password is verified against that once, and on
//   success gets a hash in place of it (best effort: a failed upgrade does not
//   refuse the login).
// - The user name ADMIN gets all permissions; while no active employee of that
//   name exists, ADMIN logs in with the installation's bootstrap password
//   (employee number "0"), unless that setting is empty.
class LoginCheck {
public:
    // `bootstrap_hash` is the stored hash of the bootstrap administrator
    // password, empty when it is disabled. `data_path` is the data file of a
    // local database, as configured (empty over a server, whose files this
    // program does not see): a user list that cannot be read there is
    // reported as that file being damaged.
    LoginCheck(dbaccess::DatabaseConnection& connection, std::string bootstrap_hash,
               std::string data_path = {});

    // Nothing when the login is refused (the reason was shown).
    std::optional<LoginGrant> Check(std::string_view user_name, std::string_view password);

    static constexpr const char* kAdministrator = "ADMIN";
    // Follows the engine's text when the employee table of a database on a
    // server cannot be opened.
    static const char* const kUnreadableUsers;
    // The caption when the employee table of a local database cannot be
    // opened.
    static constexpr const char* kDamagedCaption = "Damaged database";
    // Its text for a data file (as configured).
    static std::string DamagedText(const std::string& data_path, const std::string& engine_text);

private:
    // Shows why the user list or an access code cannot be read: for a local
    // database, that its file is damaged (DamagedText).
    void ShowUnreadable(int recordset);
    std::optional<LoginGrant> LoadAccessCode(const std::string& access_code_no,
                                             const std::string& employee_no);
    // Replaces the current row's old encoded password by a hash.
    void UpgradePassword(int recordset, const std::string& password);

    dbaccess::DatabaseConnection& connection_;
    std::string bootstrap_hash_;
    std::string data_path_;
};

}  // namespace varnly::shell
