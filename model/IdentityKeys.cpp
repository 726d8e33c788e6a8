#include "model/IdentityKeys.h"

#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::model {

std::optional<std::string> NextIdentityNumber(dbaccess::DatabaseConnection& connection,
                                              const std::string& key) {
    ScopedRecordset keys(connection);
    if (!keys.Filter("keyname", "=", key) || !keys.Open("identitykeys") || !keys.MoveFirst() ||
        !keys.Lock()) {
        return std::nullopt;
    }
    const std::string next = std::to_string(TextToInteger(keys.Get("keyvalue")) + 1);
    const bool stored = keys.Set("keyvalue", next) && keys.Update();
    keys.Unlock();
    if (!stored) {
        return std::nullopt;
    }
    return next;
}

}  // namespace varnly::model
