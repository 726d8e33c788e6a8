#include "engine/IndexPage.h"

#include <algorithm>
#include <cstring>

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;

IndexPage::IndexPage() {
    // Pages are made often (every read starts from one): copy a ready blank.
    static const auto kBlank = [] {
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
int64_t IndexPage::Previous() const {
    return ReadInt64LE(Data() + kPagePrevious);
}
void IndexPage::SetPrevious(int64_t offset) {
    WriteInt64LE(Data() + kPagePrevious, offset);
}
int64_t IndexPage::Next() const {
    return ReadInt64LE(Data() + kPageNext);
}
void IndexPage::SetNext(int64_t offset) {
    WriteInt64LE(Data() + kPageNext, offset);
}
int IndexPage::Count() const {
    return ReadInt32LE(Data() + kPageCount);
}
void IndexPage::SetCount(int count) {
    WriteInt32LE(Data() + kPageCount, count);
}

bool IndexPage::Deleted(int slot) const {
    return ReadInt32LE(SlotAt(slot) + kSlotDeleted) != 0;
}

void IndexPage::SetDeleted(int slot, bool deleted) {
    WriteInt32LE(SlotAt(slot) + kSlotDeleted, deleted ? 1 : 0);
}

std::string_view IndexPage::Key(int slot) const {
    const std::string_view key = ReadTextField(SlotAt(slot) + kSlotKey, kSlotKeyWidth);
    return key.substr(0, std::min(key.size(), kMaxKeyLength));
}

void IndexPage::SetKey(int slot, std::string_view key) {
    WriteTextField(SlotAt(slot) + kSlotKey, kSlotKeyWidth, key.substr(0, kMaxKeyLength));
}

int64_t IndexPage::Payload(int slot) const {
    return ReadInt64LE(SlotAt(slot) + kSlotPayload);
}

void IndexPage::SetPayload(int slot, int64_t payload) {
    WriteInt64LE(SlotAt(slot) + kSlotPayload, payload);
}

int64_t IndexPage::Child(int slot) const {
    return ReadInt64LE(SlotAt(slot) + kSlotChild);
}
void IndexPage::SetChild(int slot, int64_t offset) {
    WriteInt64LE(SlotAt(slot) + kSlotChild, offset);
}

void IndexPage::ClearSlot(int slot) {
    std::memset(SlotAt(slot), 0, kIndexSlotSize);
    SetPayload(slot, -1);
    SetChild(slot, -1);
}

void IndexPage::CopySlot(int to, const IndexPage& from, int slot) {
    std::memmove(SlotAt(to), from.SlotAt(slot), kIndexSlotSize);
}

}  // namespace varnly::engine
