#pragma once

#include <optional>

#include "dbaccess/DatabaseConnection.h"
#include "engine/Catalog.h"

namespace varnly::model {

// The business that owns the database, kept as the database's eight location
// texts, each stored encoded with EncodeLocationText.
using CompanyProfile = engine::LocationInformation;

// The profile a new database starts with.
CompanyProfile DefaultCompanyProfile();

// Reads the location texts and decodes each; nothing when they cannot be read.
std::optional<CompanyProfile> GetCompanyProfile(dbaccess::DatabaseConnection& connection);

enum class SaveProfileResult {
    kSaved,
    kTooLong,  // some text would not fit its field once encoded: nothing written
    kFailed,   // the connection refused the write
};
// Encodes and writes the eight texts, all or none.
SaveProfileResult SetCompanyProfile(dbaccess::DatabaseConnection& connection,
                                    const CompanyProfile& profile);

}  // namespace varnly::model
