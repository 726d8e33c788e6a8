#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace varnly::engine {


// A position on one entry of an index: the leaf page, the slot in it and a
// copy of the entry.
struct IndexCursor {
    int64_t page = -1;
    int slot = 0;
    std::string key;
    int64_t payload = -1;
};

// A B+-tree file of (key, payload) entries in pages of 2720 bytes, the root
// always at offset 0. Keys compare ignoring ASCII case and are cut to 100
// characters by every operation; equal keys keep their insertion order.
// Removal only marks an entry; pages never merge or move.
//
// Every operation returns false when there is no such entry or when a page
// cannot be read or written; no error text is kept here, callers store their own.
// In shared mode a page range locked by another handle (the root during another
// engine's update run) counts as unreadable.
class IndexFile {
public:
    IndexFile();
    ~IndexFile();
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Creates (truncating) a file holding one empty root page.
    static bool CreateIndexFile(const std::string& path);

    // shared = false opens the file exclusively. Pages are cached in memory
    // (a bounded cache); in shared mode the caller drops them (Reload)
    // whenever another engine may have changed them.
    bool OpenIndexFile(const std::string& path, bool shared);
    // Writes what write-back holds, then closes.
    void CloseIndexFile();
    bool IsOpen() const;
    platform::File* PageFile();
    // Drops every page held in memory, written or not (after a rollback, or
    // a commit of another engine in shared mode).
    void Reload();

    bool Insert(std::string_view key, int64_t payload);
    // Marks the first live entry with this key and payload removed.
    bool Remove(std::string_view key, int64_t payload);

    bool First(IndexCursor& cursor);
    bool Last(IndexCursor& cursor);
    bool Next(IndexCursor& cursor);
    bool Prev(IndexCursor& cursor);

    // Visits the live entries from the cursor's entry on, in leaf order
    // (backwards when not forward), handing each key and payload to visit
    // until it returns false or the entries end. The key is valid during the
    // call only, and visit must not use this index. The walk reads each leaf
    // once, without copying any key; false when a page could not be read (the
    // entries before it were visited).
    using Visitor = std::function<bool(std::string_view key, int64_t payload)>;
    bool Walk(const IndexCursor& from, bool forward, const Visitor& visit);

    // First live entry == key / > key / >= key; last live entry < key / <= key.
    bool FindEqual(std::string_view key, IndexCursor& cursor);
    bool FindGreater(std::string_view key, IndexCursor& cursor);
    bool FindGreaterOrEqual(std::string_view key, IndexCursor& cursor);
    bool FindLess(std::string_view key, IndexCursor& cursor);
    bool FindLessOrEqual(std::string_view key, IndexCursor& cursor);

    // Exclusive mode only: with write-back on, changed and new pages stay in
    // memory and reach the file on Flush(), on close or when the cache needs
    // their place, so a run of insertions writes each page once. Off at first.
    void SetWriteBack(bool on);
    // Writes every changed page; false when a write failed (the page stays
    // changed in memory and a later Flush tries again).
    bool Flush();
    // Flushes and waits until the file is on the disk.
    bool Sync();

    // Shared mode: lock or unlock the root page (bytes 0 .. 2719) without
    // waiting. Exclusive mode: succeed at once.
    bool LockRoot();
    bool UnlockRoot();

private:
    // Implementation details are the implementer's; see IndexFile.cpp.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varnly::engine
