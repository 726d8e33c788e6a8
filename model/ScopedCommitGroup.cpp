/*
 * Retries the start of a commit group while the connection stays up, and ends a started group at
 * most once, from End() or the destructor.
 */
#include "model/ScopedCommitGroup.h"

#include <chrono>
#include <thread>

namespace varnly::model {

namespace {

constexpr int kBeginTries = 200;
constexpr auto kBeginPause = std::chrono::milliseconds(5);

}  // namespace

ScopedCommitGroup::ScopedCommitGroup(dbaccess::DatabaseConnection& connection)
    : connection_(connection) {
    for (int attempt = 0; attempt < kBeginTries && connection_.IsConnected(); ++attempt) {
        if (connection_.BeginCommitGroup()) {
            started_ = true;
            return;
        }
        std::this_thread::sleep_for(kBeginPause);
    }
}

ScopedCommitGroup::~ScopedCommitGroup() { End(); }

bool ScopedCommitGroup::End() {
    if (!started_) {
        return true;
    }
    // Cleared before the call, so the destructor does not end the group a second time when storing
    // it fails.
    started_ = false;
    return connection_.EndCommitGroup() == 1;
}

}  // namespace varnly::model
