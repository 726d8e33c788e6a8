#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/Configuration.h"

namespace varnly::shell {

// The first start on a machine: with no configuration file and no database at
// the default path, creates that database with the full retail schema and asks
// for the administrator's password (twice, through the message service's
// masked input box), whose hash becomes the installation's bootstrap
// administrator password, and for the business's name, which becomes the
// company name of the profile. ADMIN then logs in with the password until an
// employee named ADMIN exists.
class FirstRunSetup {
public:
    enum class Result { Done, Cancelled, Failed };

    FirstRunSetup(dbaccess::DatabaseConnection& connection, const Configuration& configuration);

    // No configuration file and no data file at the default database path.
    bool Applies() const;

    // Makes sure the program's folders can be made and written before
    // anything is asked; then asks for the password and the business name, so that Cancel leaves
    // nothing behind; then creates the database, declares and seeds the
    // schema as a new database, closes it again and stores the password's
    // hash. A failure after the files were made removes them again, so the
    // next start begins afresh. Failed shows no message of its own: the
    // reason is in FailureText().
    Result Run();
    const std::string& FailureText() const { return failure_; }

    static const char* const kPrompt;
    static const char* const kRepeatPrompt;
    static const char* const kCaption;
    static const char* const kEmptyPassword;
    static const char* const kPasswordsDiffer;
    static const char* const kBusinessNamePrompt;
    static const char* const kBusinessNameCaption;
    static const char* const kEmptyBusinessName;
    static const char* const kBusinessNameTooLong;

private:
    // The password typed twice alike, or nothing on Cancel.
    std::optional<std::string> AskPassword();
    // The business name as stored (trimmed, not empty, fits the profile), or
    // nothing on Cancel.
    std::optional<std::string> AskBusinessName();
    void RemoveDatabaseFiles(const std::string& path);

    dbaccess::DatabaseConnection& connection_;
    const Configuration& configuration_;
    std::string failure_;
};

}  // namespace varnly::shell
