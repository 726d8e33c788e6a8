#include "engine/IndexFile.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "engine/IndexPage.h"
#include "platform/FileWindow.h"

namespace varnly::engine {

namespace {

constexpr int64_t kPageSize = static_cast<int64_t>(format::kIndexPageSize);
constexpr int64_t kRoot = 0;
constexpr int64_t kNone = -1;
// Entries a page keeps on each side of a split: slots 1 .. 9 stay, 10 .. 20 move.
constexpr int kLeftCount = 9;
constexpr int kRightCount = IndexPage::kSplitCount - kLeftCount;
// Pages kept in memory in exclusive mode (about 11 MB).
constexpr size_t kCachedPages = 4096;
// No sound tree is this deep; a longer descent means the links form a loop.
constexpr int kMaxDepth = 64;

// The key as it is stored: it ends at its first NUL and after 100 characters.
std::string_view StoredKey(std::string_view key) {
    return key.substr(0, std::min(key.find('\0'), format::kMaxKeyLength));
}

// How a descent treats keys equal to the one sought.
enum class Bound {
    Lower,  // stop before equal keys: position of the first key >= K
    Upper,  // pass equal keys: position of the first key > K
};

// The first slot in 1 .. count whose key is >= K (Lower) or > K (Upper), or
// count + 1 when there is none.
int Position(const IndexPage& page, std::string_view key, Bound bound) {
    // Slots 1 .. count are in key order (removed entries keep their place), so
    // a binary search finds the boundary.
    int low = 1;
    int high = page.Count() + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareIgnoringCase(page.Key(middle), key);
        if (bound == Bound::Lower ? order >= 0 : order > 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// Moves slots at .. count up by one to free slot `at`.
void OpenSlot(IndexPage& page, int at) {
    for (int slot = page.Count(); slot >= at; --slot) {
        page.CopySlot(slot + 1, page, slot);
    }
}

void SetEntry(IndexPage& page, int slot, std::string_view key, int64_t payload, int64_t child) {
    page.ClearSlot(slot);
    page.SetKey(slot, key);
    page.SetPayload(slot, payload);
    page.SetChild(slot, child);
}

void FillCursor(int64_t offset, const IndexPage& page, int slot, IndexCursor& cursor) {
    cursor.page = offset;
    cursor.slot = slot;
    cursor.key = std::string(page.Key(slot));
    cursor.payload = page.Payload(slot);
}

// Runs a positioning step on a copy so that a failed call leaves the cursor as it was.
template <typename Step>
bool Reposition(IndexCursor& cursor, Step step) {
    IndexCursor moved = cursor;
    if (!step(moved)) {
        return false;
    }
    cursor = std::move(moved);
    return true;
}

}  // namespace

struct IndexFile::Impl {
    platform::File file;
    bool shared = false;

    // Recently used pages, most recent first (in shared mode dropped whenever
    // another engine committed). Writes go to the file at once, unless
    // write-back is on (exclusive mode): then changed pages are only marked
    // dirty and reach the file on Flush() or when they leave the cache.
    struct CachedPage {
        IndexPage page;
        bool dirty = false;
    };
    std::list<std::pair<int64_t, CachedPage>> lru;
    // Pages made dirty since the last Flush, so that a flush does not walk
    // the whole cache; a page written meanwhile (evicted) is passed over.
    std::vector<int64_t> dirty_pages;
    std::unordered_map<int64_t, std::list<std::pair<int64_t, CachedPage>>::iterator> cached;
    bool write_back = false;
    int64_t end = 0;  // write-back: the file's length once every page is written

    // Exclusive mode: the file mapped around the pages read last, so that a
    // walk along the leaves costs no system call per page; the window never
    // looks past the length the file is known to have. Only a walk maps a
    // window: a key look-up reads a few scattered pages, and mapping a window
    // around each (unmapping the one before, which flushes the TLB of every
    // processor) costs far more than reading the page.
    platform::FileWindow window;
    int64_t file_length = 0;
    int64_t last_read = -1;
    int walk_streak = 0;  // reads in a row that followed the one before closely

    explicit Impl(platform::File opened, bool is_shared)
        : file(std::move(opened)), shared(is_shared), end(file.Length()), file_length(end) {}

    bool WriteToFile(int64_t offset, const IndexPage& page) {
        if (!file.WriteAt(offset, page.Data(), format::kIndexPageSize)) {
            return false;
        }
        file_length = std::max(file_length, offset + kPageSize);
        return true;
    }

    bool ReadFromFile(int64_t offset, IndexPage& page) {
        // Reads closer together than this, several in a row, are taken for a
        // walk in file order.
        constexpr int64_t kWalkGap = 64 << 10;
        constexpr int kWalkReads = 3;
        if (!shared) {
            const char* bytes = window.Held(offset, format::kIndexPageSize);
            const bool close = last_read >= 0 && offset >= last_read && offset <= last_read + kWalkGap;
            walk_streak = close ? walk_streak + 1 : 0;
            if (bytes == nullptr && walk_streak >= kWalkReads) {
                bytes = window.View(file, offset, format::kIndexPageSize, file_length);
            }
            last_read = offset;
            if (bytes != nullptr) {
                std::memcpy(page.Data(), bytes, format::kIndexPageSize);
                return true;
            }
        }
        return file.ReadAt(offset, page.Data(), format::kIndexPageSize);
    }

    // --- Page access ---

    // In shared mode the root page cannot be written while another handle
    // holds its lock: that engine is in the middle of changing the tree.
    bool RootAvailable() const { return !shared || !file.IsLockedByOther(kRoot, kPageSize); }

    bool Remember(int64_t offset, const IndexPage& page, bool dirty) {
        if (auto it = cached.find(offset); it != cached.end()) {
            it->second->second.page = page;
            if (dirty && !it->second->second.dirty) {
                dirty_pages.push_back(offset);
            }
            it->second->second.dirty = it->second->second.dirty || dirty;
            lru.splice(lru.begin(), lru, it->second);
            return true;
        }
        if (lru.size() >= kCachedPages) {
            // The page used least recently gives its place, and its memory:
            // taking fresh memory for each page read cost more than the copy.
            auto& [old_offset, old] = lru.back();
            if (old.dirty && !WriteToFile(old_offset, old.page)) {
                return false;  // keep it rather than lose it
            }
            cached.erase(old_offset);
            lru.splice(lru.begin(), lru, std::prev(lru.end()));
            lru.front().first = offset;
            lru.front().second.page = page;
            lru.front().second.dirty = dirty;
        } else {
            lru.emplace_front(offset, CachedPage{page, dirty});
        }
        if (dirty) {
            dirty_pages.push_back(offset);
        }
        cached.emplace(offset, lru.begin());
        return true;
    }

    void Forget(int64_t offset) {
        if (auto it = cached.find(offset); it != cached.end()) {
            lru.erase(it->second);
            cached.erase(it);
        }
    }

    bool Flush() {
        std::vector<std::pair<int64_t, CachedPage*>> dirty;
        for (const int64_t offset : dirty_pages) {
            if (auto it = cached.find(offset); it != cached.end() && it->second->second.dirty) {
                dirty.emplace_back(offset, &it->second->second);
            }
        }
        dirty_pages.clear();
        // New pages first, in file order, then the pages that existed: a split
        // leaves every entry reachable until the old page and its parent are
        // rewritten to point at the new pages.
        const int64_t old_end = file_length;
        std::sort(dirty.begin(), dirty.end(), [old_end](const auto& a, const auto& b) {
            const bool a_new = a.first >= old_end;
            const bool b_new = b.first >= old_end;
            return a_new != b_new ? a_new : a.first < b.first;
        });
        dirty.erase(std::unique(dirty.begin(), dirty.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    dirty.end());
        bool ok = true;
        for (auto& [offset, entry] : dirty) {
            if (WriteToFile(offset, entry->page)) {
                entry->dirty = false;
            } else {
                ok = false;
                dirty_pages.push_back(offset);  // tried again by the next flush
            }
        }
        return ok;
    }

    // Reads go through the root lock, which only keeps other engines from
    // changing the tree: a reader never meets a change half done (see the
    // commit gate of the journal).
    bool ReadPage(int64_t offset, IndexPage& page) {
        if (offset < 0) {
            return false;
        }
        if (auto it = cached.find(offset); it != cached.end()) {
            lru.splice(lru.begin(), lru, it->second);
            page = it->second->second.page;
            return true;
        }
        if (!ReadFromFile(offset, page)) {
            return false;
        }
        // A count outside the slots would make every later access run off the page.
        if (page.Count() < 0 || page.Count() > IndexPage::kSplitCount) {
            return false;
        }
        return Remember(offset, page, false);
    }

    // A page to look at without copying it, valid until the next page access:
    // in exclusive mode the cached page itself.
    const IndexPage* PeekPage(int64_t offset) {
        if (auto it = cached.find(offset); it != cached.end()) {
            lru.splice(lru.begin(), lru, it->second);
            return &it->second->second.page;
        }
        if (!ReadPage(offset, peeked)) {
            return nullptr;
        }
        if (auto it = cached.find(offset); it != cached.end()) {
            return &it->second->second.page;
        }
        return &peeked;
    }
    IndexPage peeked;  // PeekPage's page when it is not cached

    bool WritePage(int64_t offset, const IndexPage& page) {
        ++writes;
        if (offset == kRoot && !RootAvailable()) {
            return false;
        }
        if (write_back) {
            return Remember(offset, page, true);
        }
        if (!WriteToFile(offset, page)) {
            Forget(offset);  // the file may now hold part of the page
            return false;
        }
        return Remember(offset, page, false);
    }

    bool AppendPage(const IndexPage& page, int64_t* offset) {
        ++writes;
        if (write_back) {
            *offset = end;
            if (!Remember(*offset, page, true)) {
                return false;
            }
            end += kPageSize;
            return true;
        }
        if (!file.Append(page.Data(), format::kIndexPageSize, offset)) {
            // Drop a partly written page so that later pages stay on page boundaries.
            const int64_t length = file.Length();
            if (length > 0 && length % kPageSize != 0) {
                window.Release();
                file.Truncate(length - length % kPageSize);
            }
            file_length = std::max<int64_t>(0, file.Length());
            return false;
        }
        file_length = std::max(file_length, *offset + kPageSize);
        return Remember(*offset, page, false);
    }

    bool SetParentOf(int64_t child, int64_t parent) {
        IndexPage page;
        if (!ReadPage(child, page)) {
            return false;
        }
        page.SetParent(parent);
        return WritePage(child, page);
    }

    // A leaf for a walk, like ReadPage but without taking a page into the
    // cache, so that a long walk leaves the pages lookups need where they
    // are: the bytes of the file's page in place (mapped, exclusive mode),
    // else a copy in `copy`. Null when the page cannot be read.
    // Most walks end on their first leaf or the one after it (an equality
    // walk reads one key past its last match); only a walk that goes on maps
    // a window, before that a leaf is read like a look-up's page.
    const char* LeafForWalk(int64_t offset, IndexPage& copy, bool map) {
        if (offset < 0) {
            return nullptr;
        }
        if (auto it = cached.find(offset); it != cached.end()) {
            copy = it->second->second.page;
            return copy.Data();
        }
        const char* bytes = nullptr;
        if (!shared) {
            bytes = map ? window.View(file, offset, format::kIndexPageSize, file_length)
                        : window.Held(offset, format::kIndexPageSize);
            last_read = offset;
        }
        if (bytes == nullptr) {
            if (!file.ReadAt(offset, copy.Data(), format::kIndexPageSize)) {
                return nullptr;
            }
            bytes = copy.Data();
        }
        const int count = IndexPageView(bytes).Count();
        return count >= 0 && count <= IndexPage::kSplitCount ? bytes : nullptr;
    }

    // More pages than the file holds: a walk along the links that crosses
    // this many has met a loop that damage made. (In shared mode the file
    // grows under other engines' commits, each followed by a Reload.)
    int64_t PageLimit() const { return std::max(end, file_length) / kPageSize + 2; }

    bool Walk(const IndexCursor& from, bool forward, const IndexFile::Visitor& visit) {
        const int64_t limit = PageLimit();
        int64_t crossed = 0;
        IndexPage copy;
        int64_t offset = from.page;
        const char* bytes = LeafForWalk(offset, copy, false);
        if (bytes == nullptr) {
            return false;
        }
        int slot = from.slot;
        while (true) {
            const IndexPageView page(bytes);
            const int count = page.Count();
            // Walks stall on each leaf they reach: ask for the next one while
            // this one is visited.
            if (const char* ahead = shared ? nullptr : window.Held(forward ? page.Next() : page.Previous(),
                                                                    format::kIndexPageSize)) {
                for (size_t at = 0; at < format::kIndexPageSize; at += 64) {
                    __builtin_prefetch(ahead + at);
                }
            }
            if (forward) {
                for (; slot <= count; ++slot) {
                    if (!page.Deleted(slot) && !visit(page.Key(slot), page.Payload(slot))) {
                        return true;
                    }
                }
                offset = page.Next();
            } else {
                for (slot = std::min(slot, count); slot >= 1; --slot) {
                    if (!page.Deleted(slot) && !visit(page.Key(slot), page.Payload(slot))) {
                        return true;
                    }
                }
                offset = page.Previous();
            }
            if (offset == kNone) {
                return true;
            }
            if (++crossed > limit || (bytes = LeafForWalk(offset, copy, crossed > 1)) == nullptr) {
                return false;
            }
            slot = forward ? 1 : IndexPageView(bytes).Count();
        }
    }

    // --- Positioning ---

    // Descends from the root to the leaf whose range holds the key and gives the
    // position of the key in it.
    bool Descend(std::string_view key, Bound bound, int64_t& offset, IndexPage& page, int& slot) {
        offset = kRoot;
        const IndexPage* current = PeekPage(offset);
        for (int depth = 0; current != nullptr && depth < kMaxDepth; ++depth) {
            slot = Position(*current, key, bound);
            const int64_t child = current->Child(slot - 1);
            if (child == kNone) {
                page = *current;  // the leaf: the caller's own copy
                return true;
            }
            offset = child;
            current = PeekPage(offset);
        }
        return false;
    }

    // Descends along the leftmost (first) or rightmost (last) child of every page.
    bool DescendToEdge(bool last, int64_t& offset, IndexPage& page) {
        offset = kRoot;
        if (!ReadPage(offset, page)) {
            return false;
        }
        for (int depth = 0; depth < kMaxDepth; ++depth) {
            const int64_t child = page.Child(last ? page.Count() : 0);
            if (child == kNone) {
                return true;
            }
            offset = child;
            if (!ReadPage(offset, page)) {
                return false;
            }
        }
        return false;
    }

    // Stands on the first or the last live entry of the index.
    bool Edge(bool last, IndexCursor& cursor) {
        int64_t offset;
        IndexPage page;
        if (!DescendToEdge(last, offset, page)) {
            return false;
        }
        return last ? Backward(offset, page, page.Count(), cursor)
                    : Forward(offset, page, 1, cursor);
    }

    // Stands on the first live entry at or after `slot` of the leaf, following
    // the next links. `page` holds the leaf at `offset`.
    bool Forward(int64_t offset, IndexPage& page, int slot, IndexCursor& cursor) {
        for (int64_t crossed = 0, limit = PageLimit(); crossed <= limit; ++crossed) {
            for (; slot <= page.Count(); ++slot) {
                if (!page.Deleted(slot)) {
                    FillCursor(offset, page, slot, cursor);
                    return true;
                }
            }
            offset = page.Next();
            if (offset == kNone || !ReadPage(offset, page)) {
                return false;
            }
            slot = 1;
        }
        return false;
    }

    // Stands on the last live entry at or before `slot` of the leaf (0 meaning
    // before the first), following the previous links.
    bool Backward(int64_t offset, IndexPage& page, int slot, IndexCursor& cursor) {
        for (int64_t crossed = 0, limit = PageLimit(); crossed <= limit; ++crossed) {
            for (slot = std::min(slot, page.Count()); slot >= 1; --slot) {
                if (!page.Deleted(slot)) {
                    FillCursor(offset, page, slot, cursor);
                    return true;
                }
            }
            offset = page.Previous();
            if (offset == kNone || !ReadPage(offset, page)) {
                return false;
            }
            slot = page.Count();
        }
        return false;
    }

    // Stands on the first live entry at or after (forward) or the last live
    // entry before (backward) the position of the key at the leaf level.
    // A descent reaches the leaf whose range holds that position; entries equal
    // to a separator may lie at the end of the leaf before it, which is why
    // first-equal and less-than searches descend before equal separators.
    bool Find(std::string_view key, Bound bound, bool forward, IndexCursor& cursor) {
        int64_t offset;
        IndexPage page;
        int slot;
        if (!Descend(StoredKey(key), bound, offset, page, slot)) {
            return false;
        }
        return forward ? Forward(offset, page, slot, cursor)
                       : Backward(offset, page, slot - 1, cursor);
    }

    // --- Insertion ---

    bool Insert(std::string_view key, int64_t payload) {
        // Each round that does not insert has split a page left full by an
        // earlier failed write, so the rounds are bounded by the tree's height.
        for (int round = 0; round < kMaxDepth; ++round) {
            int64_t offset;
            IndexPage leaf;
            int slot;
            if (!Descend(key, Bound::Upper, offset, leaf, slot)) {
                return false;
            }
            if (leaf.Count() >= IndexPage::kSplitCount) {
                if (!SplitWhileFull(offset, leaf)) {
                    return false;
                }
                continue;
            }
            OpenSlot(leaf, slot);
            SetEntry(leaf, slot, key, payload, kNone);
            leaf.SetCount(leaf.Count() + 1);
            if (!WritePage(offset, leaf)) {
                return false;
            }
            return SplitWhileFull(offset, leaf);
        }
        return false;
    }

    // Splits the page and then each parent that the separator filled up.
    bool SplitWhileFull(int64_t offset, IndexPage& page) {
        for (int depth = 0; page.Count() >= IndexPage::kSplitCount; ++depth) {
            if (depth >= kMaxDepth) {
                return false;
            }
            if (offset == kRoot) {
                return SplitRoot(page);
            }
            if (!Split(offset, page)) {
                return false;
            }
        }
        return true;
    }

    // The right half of a full page: its slots 10 .. 20 as slots 1 .. 11, and the
    // child of slot 9 as the child of slot 0. That child stays the left half's:
    // no search descends through slot 0 of a right half, because the parent
    // sends only keys from the separator on to it.
    static IndexPage RightHalf(const IndexPage& full) {
        IndexPage right;
        right.SetChild(0, full.Child(kLeftCount));
        for (int slot = 1; slot <= kRightCount; ++slot) {
            right.CopySlot(slot, full, kLeftCount + slot);
        }
        right.SetCount(kRightCount);
        return right;
    }

    static void KeepLeftHalf(IndexPage& page) {
        for (int slot = kLeftCount + 1; slot <= IndexPage::kSplitCount; ++slot) {
            page.ClearSlot(slot);
        }
        page.SetCount(kLeftCount);
    }

    bool AdoptChildren(const IndexPage& page, int from_slot, int64_t parent) {
        for (int slot = from_slot; slot <= page.Count(); ++slot) {
            const int64_t child = page.Child(slot);
            if (child != kNone && !SetParentOf(child, parent)) {
                return false;
            }
        }
        return true;
    }

    // Splits a full page below the root and puts the separator into its parent.
    // On success `offset` and `page` hold the parent. The new page is appended
    // before any existing page changes, so a failure leaves every entry reachable.
    bool Split(int64_t& offset, IndexPage& page) {
        IndexPage parent;
        if (!ReadPage(page.Parent(), parent)) {
            return false;
        }
        if (parent.Count() >= IndexPage::kSplitCount) {
            // An earlier failed write left the parent full: make room there first.
            // That may move this page under a new parent, so read it again.
            int64_t parent_offset = page.Parent();
            if (!SplitWhileFull(parent_offset, parent) || !ReadPage(offset, page) ||
                !ReadPage(page.Parent(), parent)) {
                return false;
            }
        }
        const int64_t parent_offset = page.Parent();

        IndexPage right = RightHalf(page);
        right.SetParent(parent_offset);
        right.SetPrevious(offset);
        right.SetNext(page.Next());
        int64_t right_offset;
        if (!AppendPage(right, &right_offset)) {
            return false;
        }
        if (page.Next() != kNone) {
            IndexPage next;
            if (!ReadPage(page.Next(), next)) {
                return false;
            }
            next.SetPrevious(right_offset);
            if (!WritePage(page.Next(), next)) {
                return false;
            }
        }
        if (!AdoptChildren(right, 1, right_offset)) {
            return false;
        }
        KeepLeftHalf(page);
        page.SetNext(right_offset);
        if (!WritePage(offset, page)) {
            return false;
        }

        const int slot = Position(parent, right.Key(1), Bound::Upper);
        OpenSlot(parent, slot);
        SetEntry(parent, slot, right.Key(1), right.Payload(1), right_offset);
        parent.SetChild(slot - 1, offset);
        parent.SetCount(parent.Count() + 1);
        if (!WritePage(parent_offset, parent)) {
            return false;
        }
        offset = parent_offset;
        page = std::move(parent);
        return true;
    }

    // Splits the full root into two new pages A and B and rewrites the root at
    // offset 0 with the single separator between them: the tree grows a level.
    bool SplitRoot(IndexPage& root) {
        IndexPage left = root;
        KeepLeftHalf(left);
        left.SetParent(kRoot);
        IndexPage right = RightHalf(root);
        right.SetParent(kRoot);
        int64_t left_offset;
        int64_t right_offset;
        if (!AppendPage(left, &left_offset)) {
            return false;
        }
        right.SetPrevious(left_offset);
        if (!AppendPage(right, &right_offset)) {
            return false;
        }
        left.SetNext(right_offset);
        if (!WritePage(left_offset, left) || !AdoptChildren(left, 0, left_offset) ||
            !AdoptChildren(right, 1, right_offset)) {
            return false;
        }
        IndexPage new_root;
        new_root.SetChild(0, left_offset);
        SetEntry(new_root, 1, right.Key(1), right.Payload(1), right_offset);
        new_root.SetCount(1);
        if (!WritePage(kRoot, new_root)) {
            return false;
        }
        root = std::move(new_root);
        return true;
    }

    // --- Removal ---

    bool Remove(std::string_view key, int64_t payload) {
        IndexCursor cursor;
        if (!Find(key, Bound::Lower, true, cursor)) {
            return false;
        }
        while (CompareIgnoringCase(cursor.key, key) == 0) {
            if (cursor.payload == payload) {
                IndexPage page;
                if (!ReadPage(cursor.page, page)) {
                    return false;
                }
                page.SetDeleted(cursor.slot, true);
                return WritePage(cursor.page, page);
            }
            if (!Step(cursor, true)) {
                return false;
            }
        }
        return false;
    }

    // Moves the cursor to the following or preceding live entry.
    bool Step(IndexCursor& cursor, bool forward) {
        if (cursor.page < 0) {
            return false;
        }
        // A walk steps through one leaf many times: exclusive mode keeps that
        // leaf at hand until the next page write.
        const bool at_hand = cursor.page == step_leaf && step_leaf_writes == writes;
        if (!at_hand && !ReadPage(cursor.page, step_page)) {
            step_leaf = kNone;
            return false;
        }
        const bool moved = forward ? Forward(cursor.page, step_page, cursor.slot + 1, cursor)
                                   : Backward(cursor.page, step_page, cursor.slot - 1, cursor);
        step_leaf = moved ? cursor.page : kNone;
        step_leaf_writes = writes;
        return moved;
    }

    // The leaf of the last Step, its page and the page writes it has seen.
    int64_t step_leaf = kNone;
    IndexPage step_page;
    uint64_t step_leaf_writes = 0;
    uint64_t writes = 0;  // pages written or appended through this handle
};

IndexFile::IndexFile() = default;

bool IndexFile::CreateIndexFile(const std::string& path) {
    std::optional<platform::File> file =
        platform::File::Create(path, platform::File::Access::Exclusive);
    if (!file) {
        return false;
    }
    const IndexPage root;
    const bool written = file->WriteAt(kRoot, root.Data(), format::kIndexPageSize);
    return file->Close() && written;
}

bool IndexFile::OpenIndexFile(const std::string& path, bool shared) {
    CloseIndexFile();
    std::optional<platform::File> file = platform::File::Open(
        path, shared ? platform::File::Access::Shared : platform::File::Access::Exclusive);
    if (!file) {
        return false;
    }
    impl_ = std::make_unique<Impl>(std::move(*file), shared);
    return true;
}

void IndexFile::CloseIndexFile() {
    if (impl_) {
        impl_->Flush();
    }
    impl_.reset();
}

IndexFile::~IndexFile() { CloseIndexFile(); }

void IndexFile::SetWriteBack(bool on) {
    if (impl_ && !impl_->shared) {
        if (!on) {
            impl_->Flush();
        }
        impl_->write_back = on;
        impl_->end = impl_->file.Length();
    }
}

bool IndexFile::Flush() { return !impl_ || impl_->Flush(); }

bool IndexFile::Sync() { return impl_ && impl_->Flush() && impl_->file.Sync(); }

platform::File* IndexFile::PageFile() { return impl_ ? &impl_->file : nullptr; }

void IndexFile::Reload() {
    if (!impl_) {
        return;
    }
    impl_->lru.clear();
    impl_->cached.clear();
    impl_->dirty_pages.clear();
    impl_->step_leaf = kNone;
    impl_->window.Release();
    impl_->last_read = -1;
    impl_->walk_streak = 0;
    impl_->file_length = impl_->end = std::max<int64_t>(0, impl_->file.Length());
}

bool IndexFile::IsOpen() const {
    return impl_ != nullptr;
}

bool IndexFile::Insert(std::string_view key, int64_t payload) {
    return impl_ && impl_->Insert(StoredKey(key), payload);
}

bool IndexFile::Remove(std::string_view key, int64_t payload) {
    return impl_ && impl_->Remove(StoredKey(key), payload);
}

bool IndexFile::First(IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) { return impl_->Edge(false, c); });
}

bool IndexFile::Last(IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) { return impl_->Edge(true, c); });
}

bool IndexFile::Next(IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) { return impl_->Step(c, true); });
}

bool IndexFile::Prev(IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) { return impl_->Step(c, false); });
}

bool IndexFile::Walk(const IndexCursor& from, bool forward, const Visitor& visit) {
    return impl_ && from.page >= 0 && impl_->Walk(from, forward, visit);
}

bool IndexFile::FindEqual(std::string_view key, IndexCursor& cursor) {
    if (!impl_) {
        return false;
    }
    const std::string_view stored = StoredKey(key);
    return Reposition(cursor, [&](IndexCursor& c) {
        return impl_->Find(stored, Bound::Lower, true, c) &&
               CompareIgnoringCase(c.key, stored) == 0;
    });
}

bool IndexFile::FindGreater(std::string_view key, IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) {
               return impl_->Find(key, Bound::Upper, true, c);
           });
}

bool IndexFile::FindGreaterOrEqual(std::string_view key, IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) {
               return impl_->Find(key, Bound::Lower, true, c);
           });
}

bool IndexFile::FindLess(std::string_view key, IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) {
               return impl_->Find(key, Bound::Lower, false, c);
           });
}

bool IndexFile::FindLessOrEqual(std::string_view key, IndexCursor& cursor) {
    return impl_ && Reposition(cursor, [&](IndexCursor& c) {
               return impl_->Find(key, Bound::Upper, false, c);
           });
}

bool IndexFile::LockRoot() {
    if (!impl_) {
        return false;
    }
    return !impl_->shared || impl_->file.TryLock(kRoot, kPageSize);
}

bool IndexFile::UnlockRoot() {
    if (!impl_) {
        return false;
    }
    return !impl_->shared || impl_->file.Unlock(kRoot, kPageSize);
}

}  // namespace varnly::engine
