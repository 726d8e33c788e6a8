#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/FileFormat.h"
#include "engine/IndexPageView.h"

namespace varnly::engine {

// One page of the key index file, held as its exact on-disk bytes.
//
// Header: parent, previous and next page offsets (int64 LE at 0, 8, 16; -1 for
// none), the entry count (int32 LE at 24) and a reserved int32 at 28. Then 21
// slots of 128 bytes, slot k at 32 + 128k: a deleted flag (int32 at 0), the key
// (NUL-terminated text in 108 bytes at 4, at most 100 characters), the payload
// (int64 at 112) and the child page offset (int64 at 120, -1 in leaves).
// Entries live in slots 1 .. count; slot 0 only carries the leftmost child of
// an internal page.
//
// A cleared slot has deleted 0, an all-zero key field, payload -1 and child -1.
// Accessors take slot numbers 0 .. 20 and do no range checks.
class IndexPage {
public:
    static constexpr int kSlotCount = static_cast<int>(format::kIndexSlots);
    // A page with this many entries is split at once; at rest a page holds at most 19.
    static constexpr int kSplitCount = kSlotCount - 1;

    // An empty page: count 0, reserved 0, all links -1 and every slot cleared.
    IndexPage();

    char* Data() { return bytes_.data(); }
    const char* Data() const { return bytes_.data(); }
    IndexPageView View() const { return IndexPageView(bytes_.data()); }

    int64_t Parent() const;
    void SetParent(int64_t offset);
    int64_t Previous() const { return View().Previous(); }
    void SetPrevious(int64_t offset);
    int64_t Next() const { return View().Next(); }
    void SetNext(int64_t offset);
    int Count() const { return View().Count(); }
    void SetCount(int count);

    // Any value other than 0 in the deleted field reads as removed.
    bool Deleted(int slot) const { return View().Deleted(slot); }
    void SetDeleted(int slot, bool deleted);
    // The key up to its NUL, never longer than 100 characters.
    std::string_view Key(int slot) const { return View().Key(slot); }
    // Stores the key cut to 100 characters and zero-fills the rest of the field.
    void SetKey(int slot, std::string_view key);
    int64_t Payload(int slot) const { return View().Payload(slot); }
    void SetPayload(int slot, int64_t payload);
    int64_t Child(int slot) const { return View().Child(slot); }
    void SetChild(int slot, int64_t offset);

    void ClearSlot(int slot);
    // Copies all 128 bytes of a slot of `from` into slot `to` of this page.
    void CopySlot(int to, const IndexPage& from, int slot);

private:
    struct Blank {};
    explicit IndexPage(Blank);
    char* SlotAt(int slot) {
        return bytes_.data() + format::kPageSlots + format::kIndexSlotSize * slot;
    }
    const char* SlotAt(int slot) const {
        return bytes_.data() + format::kPageSlots + format::kIndexSlotSize * slot;
    }

    std::array<char, format::kIndexPageSize> bytes_;
};

}  // namespace varnly::engine
