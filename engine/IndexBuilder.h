#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/IndexPage.h"
#include "platform/File.h"

namespace varnly::engine {

// Writes a whole index file in one pass from entries handed over in key
// order, for a rebuild: the leaves side by side, filled to the 19 entries a
// page holds at rest, then each level of internal pages above them, and the
// root last at offset 0. The result is the tree that inserting the entries one
// by one would describe (same entries in the same leaf order, separators that
// copy the first entry of the page to their right, parent and neighbour
// links), with every page full, so the file is as small as the format allows.
//
// The number of entries must be known in advance: it fixes the shape of the
// tree, so every page can be written once, with its links, as soon as it is
// complete.
class IndexBuilder {
public:
    // For `count` entries, into an index file that holds only its empty root page.
    IndexBuilder(platform::File& file, uint64_t count);

    // The next entry: keys in order ignoring case, equal keys in the order in
    // which they are to be found. The key is cut to 100 characters.
    bool Add(std::string_view key, int64_t payload);
    // Writes the internal pages and the root. False when a write failed or
    // the entries added were not as many as announced.
    bool Finish();

private:
    // A page's first entry, which its parent copies as the separator before it.
    using FirstEntry = std::pair<std::string, int64_t>;

    // Items (entries, or pages of the level below) of a level in its pages.
    uint64_t Items(size_t level) const { return level == 0 ? count_ : pages_[level - 1]; }
    uint64_t PageStart(size_t level, uint64_t page) const;
    uint64_t PageSize(size_t level, uint64_t page) const;
    uint64_t ParentOf(size_t level, uint64_t page) const;
    int64_t Offset(size_t level, uint64_t page) const;
    // Sets a page's parent and neighbour links and writes it.
    bool Place(size_t level, uint64_t page, IndexPage& bytes);
    // Writes go through one buffer of pages that lie side by side.
    bool Write(int64_t offset, const IndexPage& page);
    bool FlushBuffer();

    platform::File& file_;
    const uint64_t count_;
    std::vector<uint64_t> pages_;   // pages per level, leaves first; the last level is the root
    std::vector<int64_t> first_;    // offset of each level's first page
    uint64_t added_ = 0;
    uint64_t leaf_ = 0;             // the leaf being filled
    uint64_t leaf_size_ = 0;        // and the entries it takes
    IndexPage page_;
    int in_page_ = 0;
    std::vector<FirstEntry> firsts_;  // of each page of the level last written
    std::string buffer_;
    int64_t buffer_offset_ = 0;
    bool ok_ = true;
};

}  // namespace varnly::engine
