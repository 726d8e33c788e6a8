#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/Fields.h"
#include "engine/FileFormat.h"

namespace varnly::engine {

// Read access to the bytes of an index page held elsewhere (an IndexPage, or a
// page of a mapped file), with the layout IndexPage describes. No checks.
class IndexPageView {
public:
    explicit IndexPageView(const char* bytes) : bytes_(bytes) {}

    int64_t Parent() const { return ReadInt64LE(bytes_ + format::kPageParent); }
    int64_t Previous() const { return ReadInt64LE(bytes_ + format::kPagePrevious); }
    int64_t Next() const { return ReadInt64LE(bytes_ + format::kPageNext); }
    int Count() const { return ReadInt32LE(bytes_ + format::kPageCount); }
    bool Deleted(int slot) const { return ReadInt32LE(SlotAt(slot) + format::kSlotDeleted) != 0; }
    // The key up to its NUL, never longer than 100 characters.
    std::string_view Key(int slot) const {
        const char* key = SlotAt(slot) + format::kSlotKey;
        const void* nul = std::memchr(key, '\0', format::kMaxKeyLength);
        return std::string_view(key, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - key)
                                                    : format::kMaxKeyLength);
    }
    int64_t Payload(int slot) const { return ReadInt64LE(SlotAt(slot) + format::kSlotPayload); }
    int64_t Child(int slot) const { return ReadInt64LE(SlotAt(slot) + format::kSlotChild); }

private:
    const char* SlotAt(int slot) const {
        return bytes_ + format::kPageSlots + format::kIndexSlotSize * static_cast<size_t>(slot);
    }

    const char* bytes_;
};

}  // namespace varnly::engine
