#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::model {

// Issues the next number of an identity key ("IDENTITYINVOICENO", ...): locks
// the key's row in identitykeys, adds one to keyvalue and stores it. Nothing
// when the key is missing, its row is locked by another user (no waiting) or
// the update fails; the counter then stays as it was. A number once issued is
// never issued again, even if the caller does not use it.
std::optional<std::string> NextIdentityNumber(dbaccess::DatabaseConnection& connection,
                                              const std::string& key);

}  // namespace varnly::model
