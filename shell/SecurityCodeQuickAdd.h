#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::shell {

// The employee screen's quick way to add an access code: asks for its name in
// the input box and adds an accesslevel row that grants nothing until it is
// edited on the access levels page.
class SecurityCodeQuickAdd {
public:
    static const char* const kPrompt;

    explicit SecurityCodeQuickAdd(dbaccess::DatabaseConnection& connection);

    // The name of the new code (as stored: stripped of blanks, at most 20
    // characters) for the screen to add to its list and select; nothing when
    // the user cancelled or gave no name, the code exists already ("Security
    // code already exists!") or it could not be stored ("Error adding a new
    // record to the database" / "Error").
    std::optional<std::string> Run();
    // The same with the name given instead of asked for.
    std::optional<std::string> Add(const std::string& name);

private:
    dbaccess::DatabaseConnection& connection_;
};

}  // namespace varnly::shell
