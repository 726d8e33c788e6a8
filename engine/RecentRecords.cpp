/*
 * Keeps copies of records in a ring of slots, so a repeated Find needs no file read; offset -1
 * marks an empty slot.
 */
#include "engine/RecentRecords.h"

namespace varnly::engine {

const char* RecentRecords::Find(int64_t offset, size_t n) const {
    for (const Entry& entry : entries_) {
        if (entry.offset == offset && entry.bytes.size() >= n) {
            return entry.bytes.data();
        }
    }
    return nullptr;
}

void RecentRecords::Remember(int64_t offset, const char* bytes, size_t n) {
    Entry* slot = nullptr;
    for (Entry& entry : entries_) {
        if (entry.offset == offset) {
            slot = &entry;
        }
    }
    // An offset already held refills its own slot, so two copies of one record never disagree.
    if (slot == nullptr) {
        slot = &entries_[next_];
        next_ = (next_ + 1) % kRecords;
    }
    slot->offset = offset;
    slot->bytes.assign(bytes, n);
}

void RecentRecords::Forget(int64_t offset, size_t n) {
    const int64_t end = offset + static_cast<int64_t>(n);
    for (Entry& entry : entries_) {
        // Both ranges are half-open: 150 bytes held from 100 go when a write starts at 249, but
        // stay at 250.
        if (entry.offset >= 0 && entry.offset < end &&
            offset < entry.offset + static_cast<int64_t>(entry.bytes.size())) {
            entry.offset = -1;
        }
    }
}

void RecentRecords::Clear() {
    for (Entry& entry : entries_) {
        entry.offset = -1;
    }
}

}  // namespace varnly::engine
