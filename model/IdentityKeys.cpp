/*
 * Turns an AddToField call into the next identity number: it adds 1 to the row whose keyname
 * equals the key and returns the text the call wrote to `next`.
 */
#include "model/IdentityKeys.h"

#include "model/IdentityKeysTable.h"

namespace varnly::model {

std::optional<std::string> NextIdentityNumber(dbaccess::DatabaseConnection& connection,
                                              const std::string& key) {
    std::string next;
    if (!connection.AddToField(std::string(identitykeys::kTable),
                               {{std::string(identitykeys::kKeyName), "=", key}},
                               std::string(identitykeys::kKeyValue), 1, next)) {
        return std::nullopt;
    }
    return next;
}

}  // namespace varnly::model
