#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "model/CompanyProfile.h"

namespace varnly::shell {

// The part of the company profile that the Company Profile page lets the user
// change: telephone, fax and e-mail. The other five texts are shown but never
// written by it. It remembers the three texts as loaded, so that a page left
// without changes writes nothing.
class CompanyContactEditor {
public:
    enum class SaveResult {
        kUnchanged,  // all three equal the remembered texts (ignoring case)
        kSaved,
        kTooLong,    // a text would not fit its slot once encoded: nothing written
        kFailed,     // the profile could not be read or written: nothing written
    };

    // Reads and decodes the profile and remembers its telephone, fax and
    // e-mail. Nothing (and empty remembered texts) when it cannot be read.
    std::optional<model::CompanyProfile> Load(dbaccess::DatabaseConnection& connection);

    // Writes the three texts when any differs from the remembered ones: the
    // location texts are read again, the three slots replaced by the new texts
    // encoded, the other five written back exactly as read. After kSaved the
    // new texts are the remembered ones.
    SaveResult Save(dbaccess::DatabaseConnection& connection, const std::string& telephone,
                    const std::string& fax, const std::string& email);

private:
    std::string telephone_;
    std::string fax_;
    std::string email_;
};

}  // namespace varnly::shell
