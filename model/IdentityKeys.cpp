#include "model/IdentityKeys.h"

#include "model/IdentityKeysTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::model {

std::optional<std::string> NextIdentityNumber(dbaccess::DatabaseConnection& connection,
                                              const std::string& key) {
    ScopedRecordset keys(connection);
    if (!keys.Filter(identitykeys::kKeyName, "=", key) || !keys.Open(identitykeys::kTable) ||
        !keys.MoveFirst() || !keys.Lock()) {
        return std::nullopt;
    }
    const std::string next = std::to_string(TextToInteger(keys.Get(identitykeys::kKeyValue)) + 1);
    const bool stored = keys.Set(identitykeys::kKeyValue, next) && keys.Update();
    keys.Unlock();
    if (!stored) {
        return std::nullopt;
    }
    return next;
}

}  // namespace varnly::model
