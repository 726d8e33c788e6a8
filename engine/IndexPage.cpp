/*
 * Setters write each field straight into the page's byte array in little-endian form, and none of
 * them adjusts another field, so callers keep count, links and slots in step.
 */
#include "engine/IndexPage.h"

#include <algorithm>
#include <cstring>

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;

IndexPage::IndexPage() {
    // Pages are made often (every read starts from one): copy a ready blank.
    static const auto kBlank = [] {
        // The tagged constructor is required: the default one would re-enter the initialization of
        // kBlank.
        IndexPage page(Blank{});
        return page.bytes_;
    }();
    bytes_ = kBlank;
}

IndexPage::IndexPage(Blank) {
    bytes_.fill(0);
    SetParent(-1);
    SetPrevious(-1);
    SetNext(-1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ClearSlot(slot);
    }
}

int64_t IndexPage::Parent() const {
    return ReadInt64LE(Data() + kPageParent);
}
void IndexPage::SetParent(int64_t offset) {
    WriteInt64LE(Data() + kPageParent, offset);
}
void IndexPage::SetPrevious(int64_t offset) {
    WriteInt64LE(Data() + kPagePrevious, offset);
}
void IndexPage::SetNext(int64_t offset) {
    WriteInt64LE(Data() + kPageNext, offset);
}
// Only the number changes; slots beyond a lowered count keep their old bytes until cleared.
void IndexPage::SetCount(int count) {
    WriteInt32LE(Data() + kPageCount, count);
}

void IndexPage::SetDeleted(int slot, bool deleted) {
    WriteInt32LE(SlotAt(slot) + kSlotDeleted, deleted ? 1 : 0);
}

void IndexPage::SetKey(int slot, std::string_view key) {
    WriteTextField(SlotAt(slot) + kSlotKey, kSlotKeyWidth, key.substr(0, kMaxKeyLength));
}

void IndexPage::SetPayload(int slot, int64_t payload) {
    WriteInt64LE(SlotAt(slot) + kSlotPayload, payload);
}

void IndexPage::SetChild(int slot, int64_t offset) {
    WriteInt64LE(SlotAt(slot) + kSlotChild, offset);
}

void IndexPage::ClearSlot(int slot) {
    std::memset(SlotAt(slot), 0, kIndexSlotSize);
    // Zero is a real offset, the root page's, so an absent child needs -1.
    SetPayload(slot, -1);
    SetChild(slot, -1);
}

// The child link moves too, but the child page's parent field does not. To shift entries up within
// one page, copy from the highest slot down.
void IndexPage::CopySlot(int to, const IndexPage& from, int slot) {
    std::memmove(SlotAt(to), from.SlotAt(slot), kIndexSlotSize);
}

}  // namespace varnly::engine
