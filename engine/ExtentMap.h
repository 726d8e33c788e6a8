#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnly::engine {

// Bytes held in memory for ranges of one file, in extents that never overlap:
// what a change of the write-ahead log has written, or what committed changes
// wrote and the file itself does not hold yet.
//
// It can note what it was before a change (StartUndo) and go back to that
// (Undo) at the cost of the extents the change touched, not of all it holds.
// A coarse map of the 4 KiB blocks that extents touch answers most
// Overlaps() questions of ranges far from any extent without a tree search.
class ExtentMap {
public:
    using Extents = std::map<int64_t, std::string>;

    // Holds [offset, offset + n): in place when one extent covers it, else
    // merged with the extents it overlaps (extents side by side stay apart,
    // so that holding many appends costs no copying).
    void Hold(int64_t offset, const char* data, size_t n);
    // Drops what lies at or past `length`.
    void Cut(int64_t length);
    // Copies what is held of [offset, offset + n) over buffer, which holds
    // the file's bytes from offset.
    void Patch(int64_t offset, char* buffer, size_t n) const;
    // Whether anything of [offset, end) is held.
    bool Overlaps(int64_t offset, int64_t end) const;
    // Moves this map's extents into `target`, over what target held for the
    // same bytes (the later over the earlier), and leaves this map empty.
    void MoveInto(ExtentMap& target);

    // Takes out the bytes at or past `from` (splitting an extent that
    // straddles it), unnoted by undo.
    Extents SplitOff(int64_t from);

    bool Empty() const { return extents_.empty(); }
    const Extents& Items() const { return extents_; }
    // Bytes held in all.
    size_t Bytes() const;
    void Clear();

    // From now on, notes the extents as they were, so that Undo() restores
    // them. A second call starts the note again.
    void StartUndo();
    // Back to the extents as they were at StartUndo, and stops noting.
    void Undo();
    // Stops noting and keeps what changed.
    void KeepChanges() { undo_.reset(); }

private:
    static constexpr int kBlockShift = 12;

    // False when nothing of [offset, end) can be held (the blocks say so).
    bool MaybeHeld(int64_t offset, int64_t end) const;
    void Note(int64_t offset);
    void Note(Extents::const_iterator it);
    void MarkBlocks(int64_t offset, size_t n);
    void UnmarkBlocks(int64_t offset, size_t n);

    Extents extents_;
    // Undo: the extents that were there before (nothing: not there).
    std::optional<std::map<int64_t, std::optional<std::string>>> undo_;
    // One bit for each block that an extent touches or touched (a superset:
    // dropped extents leave their bits until Clear).
    std::vector<uint64_t> blocks_;
    bool stale_blocks_ = false;
};

}  // namespace varnly::engine
