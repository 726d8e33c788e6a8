#include "engine/IndexBuilder.h"

#include <algorithm>

#include "engine/FileFormat.h"

namespace varnly::engine {

namespace {

constexpr int64_t kPageSize = static_cast<int64_t>(format::kIndexPageSize);
constexpr uint64_t kLeafEntries = IndexPage::kSplitCount - 1;  // 19, as many as a page holds at rest
constexpr uint64_t kChildren = IndexPage::kSplitCount;         // slot 0 and 19 separators
constexpr size_t kBufferSize = size_t{1} << 20;

}  // namespace

IndexBuilder::IndexBuilder(platform::File& file, uint64_t count) : file_(file), count_(count) {
    if (count_ == 0) {
        return;  // the empty root page stays as it is
    }
    // Each level holds its items in as few pages as possible, spread evenly;
    // the level of one page is the root.
    pages_.push_back((count_ + kLeafEntries - 1) / kLeafEntries);
    while (pages_.back() > 1) {
        pages_.push_back((pages_.back() + kChildren - 1) / kChildren);
    }
    // Below the root the levels lie side by side from the second page on,
    // leaves first; the root is page 0.
    int64_t next = kPageSize;
    for (size_t level = 0; level < pages_.size(); ++level) {
        const bool root = level + 1 == pages_.size();
        first_.push_back(root ? 0 : next);
        next += root ? 0 : static_cast<int64_t>(pages_[level]) * kPageSize;
    }
    firsts_.reserve(pages_[0]);
}

uint64_t IndexBuilder::PageStart(size_t level, uint64_t page) const {
    const uint64_t size = Items(level) / pages_[level];
    const uint64_t larger = Items(level) % pages_[level];  // the first pages hold one more
    return page * size + std::min(page, larger);
}

uint64_t IndexBuilder::PageSize(size_t level, uint64_t page) const {
    return Items(level) / pages_[level] + (page < Items(level) % pages_[level] ? 1 : 0);
}

uint64_t IndexBuilder::ParentOf(size_t level, uint64_t page) const {
    const size_t above = level + 1;
    const uint64_t size = Items(above) / pages_[above];
    const uint64_t larger = Items(above) % pages_[above];
    const uint64_t in_larger = larger * (size + 1);
    return page < in_larger ? page / (size + 1) : larger + (page - in_larger) / size;
}

int64_t IndexBuilder::Offset(size_t level, uint64_t page) const {
    return first_[level] + static_cast<int64_t>(page) * kPageSize;
}

bool IndexBuilder::Place(size_t level, uint64_t page, IndexPage& bytes) {
    const bool root = level + 1 == pages_.size();
    bytes.SetParent(root ? -1 : Offset(level + 1, ParentOf(level, page)));
    bytes.SetPrevious(page > 0 ? Offset(level, page - 1) : -1);
    bytes.SetNext(page + 1 < pages_[level] ? Offset(level, page + 1) : -1);
    return Write(Offset(level, page), bytes);
}

bool IndexBuilder::Write(int64_t offset, const IndexPage& page) {
    if (!buffer_.empty() && offset != buffer_offset_ + static_cast<int64_t>(buffer_.size())) {
        ok_ = FlushBuffer() && ok_;
    }
    if (buffer_.empty()) {
        buffer_offset_ = offset;
    }
    buffer_.append(page.Data(), format::kIndexPageSize);
    if (buffer_.size() >= kBufferSize) {
        ok_ = FlushBuffer() && ok_;
    }
    return ok_;
}

bool IndexBuilder::FlushBuffer() {
    const bool written = buffer_.empty() || file_.WriteAt(buffer_offset_, buffer_.data(), buffer_.size());
    if (written && !buffer_.empty()) {
        // A rebuilt index goes to the disk at the end: let that begin now.
        file_.StartWriteBack(buffer_offset_, static_cast<int64_t>(buffer_.size()));
    }
    buffer_.clear();
    return written;
}

bool IndexBuilder::Add(std::string_view key, int64_t payload) {
    if (!ok_ || added_ >= count_) {
        return ok_ = false;
    }
    ++added_;
    ++in_page_;
    page_.SetKey(in_page_, key);
    page_.SetPayload(in_page_, payload);
    page_.SetChild(in_page_, -1);
    if (in_page_ == 1) {
        firsts_.emplace_back(std::string(page_.Key(1)), payload);
        leaf_size_ = PageSize(0, leaf_);
    }
    if (static_cast<uint64_t>(in_page_) == leaf_size_) {
        page_.SetCount(in_page_);
        Place(0, leaf_, page_);
        page_ = IndexPage();
        in_page_ = 0;
        ++leaf_;
    }
    return ok_;
}

bool IndexBuilder::Finish() {
    if (!ok_ || added_ != count_) {
        return false;
    }
    for (size_t level = 1; level < pages_.size(); ++level) {
        std::vector<FirstEntry> firsts;
        firsts.reserve(pages_[level]);
        for (uint64_t page = 0; page < pages_[level]; ++page) {
            // Slot 0 takes the first child; each further child comes with
            // its first entry as the separator.
            const uint64_t start = PageStart(level, page);
            const uint64_t size = PageSize(level, page);
            IndexPage bytes;
            bytes.SetChild(0, Offset(level - 1, start));
            for (uint64_t child = 1; child < size; ++child) {
                const FirstEntry& first = firsts_[start + child];
                const int slot = static_cast<int>(child);
                bytes.SetKey(slot, first.first);
                bytes.SetPayload(slot, first.second);
                bytes.SetChild(slot, Offset(level - 1, start + child));
            }
            bytes.SetCount(static_cast<int>(size - 1));
            firsts.push_back(firsts_[start]);
            Place(level, page, bytes);
        }
        firsts_ = std::move(firsts);
    }
    return FlushBuffer() && ok_;
}

}  // namespace varnly::engine
