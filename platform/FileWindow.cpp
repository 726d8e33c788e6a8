/*
 * Serves reads of a file from a small set of shared mappings. View tries the window used last,
 * then the other windows, then a window whose readable part can be extended, and maps a new one
 * only when all of these fail. Each hit goes through Use, which makes that window current and
 * stamps it from a running clock, and the lowest stamp decides which window gives way. Ranges the
 * file reports as overlaid yield null on every path, so the caller has to read them another way.
 */
#include "platform/FileWindow.h"

#include <sys/mman.h>

#include <algorithm>

namespace varnly::platform {

FileWindow::FileWindow(size_t span, size_t overlap, size_t max_windows)
    : span_(span), overlap_(overlap), max_windows_(std::max<size_t>(max_windows, 1)) {
    // current_ points into this vector, so a reallocation would leave it dangling.
    mappings_.reserve(max_windows_);
}

FileWindow::~FileWindow() { Release(); }

void FileWindow::Release() {
    for (const Mapping& mapping : mappings_) {
        ::munmap(mapping.base, mapping.length);
    }
    mappings_.clear();
    current_ = nullptr;
    file_ = nullptr;
}

const char* FileWindow::Use(Mapping& mapping, int64_t offset) {
    current_ = &mapping;
    mapping.last_use = ++clock_;
    return mapping.base + (offset - mapping.start);
}

const char* FileWindow::Find(int64_t offset, size_t n) {
    if (const char* held = Held(offset, n)) {
        return held;
    }
    if (file_ != nullptr && file_->Overlaid(offset, n)) {
        return nullptr;
    }
    for (Mapping& mapping : mappings_) {
        if (offset >= mapping.start && offset - mapping.start + static_cast<int64_t>(n) <= mapping.readable) {
            return Use(mapping, offset);
        }
    }
    return nullptr;
}

const char* FileWindow::View(const File& file, int64_t offset, size_t n, int64_t limit, bool populate) {
    // A Mapping does not record its file and the searches compare offsets only, so Release() must
    // come before a View of another file.
    file_ = &file;
    if (const char* found = Find(offset, n)) {
        return found;
    }
    const int64_t end_wanted = offset + static_cast<int64_t>(n);
    if (offset < 0 || file.fd_ < 0 || end_wanted > limit || file.Overlaid(offset, n)) {
        return nullptr;
    }
    // The file may have grown into a mapping since it was made: those pages
    // are readable now.
    for (Mapping& mapping : mappings_) {
        const int64_t mapped_end = mapping.start + static_cast<int64_t>(mapping.length);
        if (offset >= mapping.start && end_wanted <= mapped_end) {
            // The limit may cut the window short again: a window of 100 bytes from 0 with a limit
            // of 80 has 80 readable, and 100 once the limit reaches 100.
            mapping.readable = std::min(mapped_end, limit) - mapping.start;
            return Use(mapping, offset);
        }
    }
    const auto span = static_cast<int64_t>(span_);
    const int64_t start = offset / span * span;
    const auto overlap = static_cast<int64_t>(overlap_);
    // With a span of 1 MiB and an overlap of 64 KiB, 4 KiB at 1.5 MiB map from 1 MiB to 2 MiB + 64
    // KiB. A request of 3 MiB at the same place ends at 4.5 MiB, so the window runs to 5 MiB + 64
    // KiB.
    const int64_t end = std::max(start + span, (end_wanted - overlap + span - 1) / span * span) + overlap;
    const auto length = static_cast<size_t>(end - start);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), file.fd_, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    // A window is given up only after the new mapping has succeeded, so a failed mmap leaves the
    // old ones usable.
    Mapping* slot = nullptr;
    if (mappings_.size() < max_windows_) {
        slot = &mappings_.emplace_back();
    } else {
        slot = &*std::min_element(mappings_.begin(), mappings_.end(),
                                  [](const Mapping& a, const Mapping& b) { return a.last_use < b.last_use; });
        ::munmap(slot->base, slot->length);
    }
    *slot = Mapping{static_cast<char*>(mapped), start, length, std::min(end, limit) - start, 0};
    return Use(*slot, offset);
}

}  // namespace varnly::platform
