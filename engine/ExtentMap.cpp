/*
 * Keeps byte ranges of a file in a map ordered by start offset, beside a bitmap of touched blocks
 * and an optional undo note. Hold and Cut note the earlier state of an extent before they alter
 * it, which is what Undo plays back; without StartUndo the notes cost nothing. Between calls a
 * clear bit means that no extent touches the block, while a set bit proves nothing, so Patch and
 * Overlaps ask the bitmap first and search the map only if needed.
 */
#include "engine/ExtentMap.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace varnly::engine {

namespace {

int64_t EndOf(const ExtentMap::Extents::value_type& extent) {
    return extent.first + static_cast<int64_t>(extent.second.size());
}

}  // namespace

// Only the first note for an offset is kept, so repeated changes cannot replace the state that
// Undo must restore. The nullopt says that no extent began here.
void ExtentMap::Note(int64_t offset) {
    if (undo_ && undo_->find(offset) == undo_->end()) {
        undo_->emplace(offset, std::nullopt);
    }
}

void ExtentMap::Note(Extents::const_iterator it) {
    if (undo_ && undo_->find(it->first) == undo_->end()) {
        undo_->emplace(it->first, it->second);
    }
}

void ExtentMap::MarkBlocks(int64_t offset, size_t n) {
    // With no bytes there is no last block: offset 0 would give -1, a huge index once cast.
    if (n == 0) {
        return;
    }
    const auto first = static_cast<size_t>(offset >> kBlockShift);
    // The last byte decides, not the end: offset 4000 with 200 bytes ends in byte 4199, so blocks
    // 0 and 1 are marked.
    const auto last = static_cast<size_t>((offset + static_cast<int64_t>(n) - 1) >> kBlockShift);
    if (blocks_.size() <= last / 64) {
        blocks_.resize(last / 64 + 1, 0);
    }
    for (size_t block = first; block <= last; ++block) {
        blocks_[block / 64] |= uint64_t{1} << (block % 64);
    }
}

// Clears whole blocks, even those a neighbouring extent shares, so it suits only callers that go
// on to empty the map, as MoveInto and Clear do.
void ExtentMap::UnmarkBlocks(int64_t offset, size_t n) {
    if (n == 0) {
        return;
    }
    const auto first = static_cast<size_t>(offset >> kBlockShift);
    const auto last = static_cast<size_t>((offset + static_cast<int64_t>(n) - 1) >> kBlockShift);
    for (size_t block = first; block <= last && block / 64 < blocks_.size(); ++block) {
        blocks_[block / 64] &= ~(uint64_t{1} << (block % 64));
    }
}

void ExtentMap::Hold(int64_t offset, const char* data, size_t n) {
    const int64_t end = offset + static_cast<int64_t>(n);
    MarkBlocks(offset, n);
    auto first = extents_.upper_bound(offset);
    if (first != extents_.begin()) {
        auto before = std::prev(first);
        const int64_t before_end = EndOf(*before);
        if (before_end >= end) {
            Note(before);
            std::memcpy(before->second.data() + (offset - before->first), data, n);
            return;
        }
        // Strictly greater, so an extent that ends exactly at offset stays apart and is not
        // copied.
        if (before_end > offset) {
            first = before;
        }
    }
    int64_t start = offset;
    int64_t stop = end;
    auto last = first;
    // Collects every overlapped extent and widens the range to cover them. With [0, 10) and [20,
    // 30) held, 20 bytes at 5 give start 0 and stop 30, and the new bytes fill the gap between the
    // two.
    for (; last != extents_.end() && last->first < end; ++last) {
        start = std::min(start, last->first);
        stop = std::max(stop, EndOf(*last));
    }
    if (first == last) {
        Note(offset);
        extents_.emplace_hint(last, offset, std::string(data, n));
        return;
    }
    std::string merged(static_cast<size_t>(stop - start), '\0');
    for (auto it = first; it != last; ++it) {
        Note(it);
        std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
    }
    // The new data goes in after the old extents so that it wins where they overlap.
    std::memcpy(merged.data() + (offset - start), data, n);
    extents_.erase(first, last);
    // This must follow the loop above: if an old extent began at start, its bytes are already
    // noted and this does nothing; otherwise it marks the merged extent for removal by Undo.
    Note(start);
    extents_.emplace(start, std::move(merged));
}

void ExtentMap::Cut(int64_t length) {
    auto it = extents_.lower_bound(length);
    for (auto dropped = it; dropped != extents_.end(); ++dropped) {
        Note(dropped);
    }
    stale_blocks_ = stale_blocks_ || it != extents_.end();
    extents_.erase(it, extents_.end());
    if (!extents_.empty()) {
        auto last = std::prev(extents_.end());
        if (EndOf(*last) > length) {
            Note(last);
            last->second.resize(static_cast<size_t>(length - last->first));
        }
    }
}

void ExtentMap::Patch(int64_t offset, char* buffer, size_t n) const {
    const int64_t end = offset + static_cast<int64_t>(n);
    if (!MaybeHeld(offset, end)) {
        return;
    }
    auto it = extents_.upper_bound(offset);
    if (it != extents_.begin()) {
        // Extents never overlap, so of those starting at or before offset only the nearest can
        // reach past it.
        --it;
    }
    for (; it != extents_.end() && it->first < end; ++it) {
        const int64_t from = std::max(offset, it->first);
        const int64_t to = std::min(end, EndOf(*it));
        if (from < to) {
            std::memcpy(buffer + (from - offset), it->second.data() + (from - it->first),
                        static_cast<size_t>(to - from));
        }
    }
}

bool ExtentMap::MaybeHeld(int64_t offset, int64_t end) const {
    if (extents_.empty() || end <= offset) {
        return false;
    }
    // Most questions are about a record or a page: a few blocks to look at.
    constexpr int64_t kMostBlocks = 16;
    const int64_t first = offset >> kBlockShift;
    const int64_t last = (end - 1) >> kBlockShift;
    // A range over more than 16 blocks goes straight to the map search, since true only means
    // "maybe".
    if (last - first >= kMostBlocks) {
        return true;
    }
    for (int64_t block = first; block <= last; ++block) {
        const auto word = static_cast<size_t>(block / 64);
        if (word < blocks_.size() && (blocks_[word] >> (block % 64) & 1) != 0) {
            return true;
        }
    }
    return false;
}

bool ExtentMap::Overlaps(int64_t offset, int64_t end) const {
    if (!MaybeHeld(offset, end)) {
        return false;
    }
    auto it = extents_.lower_bound(end);
    if (it == extents_.begin()) {
        return false;
    }
    // The last extent that starts before end also reaches furthest, so testing it alone settles
    // the question.
    --it;
    return EndOf(*it) > offset;
}

ExtentMap::Extents ExtentMap::SplitOff(int64_t from) {
    Extents taken;
    auto it = extents_.lower_bound(from);
    if (it != extents_.begin()) {
        auto before = std::prev(it);
        if (EndOf(*before) > from) {
            // For an extent [100, 150) split at 120, keep is 20: the tail [120, 150) is copied out
            // and the first 20 bytes stay.
            const auto keep = static_cast<size_t>(from - before->first);
            taken.emplace(from, before->second.substr(keep));
            before->second.resize(keep);
        }
    }
    while (it != extents_.end()) {
        // The iterator steps on before its node is taken out, and moving the node avoids copying
        // the bytes.
        auto node = extents_.extract(it++);
        taken.insert(std::move(node));
    }
    stale_blocks_ = stale_blocks_ || !taken.empty();
    return taken;
}

void ExtentMap::MoveInto(ExtentMap& target) {
    while (!extents_.empty()) {
        auto node = extents_.extract(extents_.begin());
        const int64_t offset = node.key();
        const std::string& bytes = node.mapped();
        UnmarkBlocks(offset, bytes.size());
        if (target.Overlaps(offset, offset + static_cast<int64_t>(bytes.size()))) {
            // Overlapping bytes must be merged by Hold, which copies them over the target's; other
            // extents change maps as whole nodes.
            target.Hold(offset, bytes.data(), bytes.size());
            continue;
        }
        target.MarkBlocks(offset, bytes.size());
        target.Note(offset);
        target.extents_.insert(std::move(node));
    }
    Clear();
}

size_t ExtentMap::Bytes() const {
    size_t total = 0;
    for (const auto& [offset, bytes] : extents_) {
        total += bytes.size();
    }
    return total;
}

void ExtentMap::Clear() {
    // Stale bits may belong to no present extent, so the whole bitmap is wiped; otherwise clearing
    // the blocks of the held extents is enough.
    if (stale_blocks_) {
        std::fill(blocks_.begin(), blocks_.end(), 0);
    } else {
        for (const auto& [offset, bytes] : extents_) {
            UnmarkBlocks(offset, bytes.size());
        }
    }
    stale_blocks_ = false;
    extents_.clear();
    undo_.reset();
}

void ExtentMap::StartUndo() { undo_.emplace(); }

void ExtentMap::Undo() {
    if (!undo_) {
        return;
    }
    for (auto& [offset, before] : *undo_) {
        if (before) {
            extents_.insert_or_assign(offset, std::move(*before));
        } else {
            // An extent that the change created goes away, including a merged one whose start was
            // new.
            extents_.erase(offset);
        }
    }
    // The bits of what the change added stay: a superset is enough.
    stale_blocks_ = true;
    undo_.reset();
}

}  // namespace varnly::engine
