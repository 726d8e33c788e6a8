#pragma once

#include <algorithm>
#include <bit>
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
        // The NUL is looked for eight bytes at a time; the key field is 108
        // bytes wide, so the last look stays inside it.
        static_assert(format::kSlotKeyWidth >= (format::kMaxKeyLength + 7) / 8 * 8);
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        const char* key = SlotAt(slot) + format::kSlotKey;
        for (size_t at = 0; at < format::kMaxKeyLength; at += 8) {
            uint64_t word;
            std::memcpy(&word, key + at, sizeof word);
            if constexpr (std::endian::native == std::endian::big) {
                word = __builtin_bswap64(word);
            }
            const uint64_t zero = (word - kOnes) & ~word & (0x80 * kOnes);
            if (zero != 0) {
                const size_t length = at + static_cast<size_t>(__builtin_ctzll(zero)) / 8;
                return std::string_view(key, std::min(length, format::kMaxKeyLength));
            }
        }
        return std::string_view(key, format::kMaxKeyLength);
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
