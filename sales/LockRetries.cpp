/*
 * Repeats an update of a single row until it succeeds or the tries run out. A failed try gives no
 * reason, so a lasting error costs the full wait as well.
 */
#include "sales/LockRetries.h"

#include <chrono>
#include <thread>

#include "model/IdentityKeys.h"
#include "model/RecordOperations.h"

namespace varnly::sales {

namespace {

// With 5 ms after each failed try, 40 tries block the calling thread for at least 200 ms before
// giving up.
constexpr int kLockTries = 40;
constexpr auto kLockPause = std::chrono::milliseconds(5);

}  // namespace

std::optional<std::string> IssueNumberWithRetries(dbaccess::DatabaseConnection& connection,
                                                  const std::string& key) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (auto number = model::NextIdentityNumber(connection, key)) return number;
        std::this_thread::sleep_for(kLockPause);
    }
    return std::nullopt;
}

bool AdjustStockWithRetries(dbaccess::DatabaseConnection& connection,
                            const std::string& item_number, long long delta) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (model::AdjustInventory(connection, item_number, delta)) return true;
        std::this_thread::sleep_for(kLockPause);
    }
    return false;
}

}  // namespace varnly::sales
