#include "platform/FileWindow.h"

#include <sys/mman.h>

#include <algorithm>

namespace varnly::platform {

FileWindow::FileWindow(size_t span, size_t overlap) : span_(span), overlap_(overlap) {}

FileWindow::~FileWindow() { Release(); }

void FileWindow::Release() {
    if (base_ != nullptr) {
        ::munmap(base_, mapped_);
    }
    base_ = nullptr;
    start_ = 0;
    mapped_ = 0;
    readable_ = 0;
}

const char* FileWindow::View(const File& file, int64_t offset, size_t n, int64_t limit) {
    if (const char* held = Held(offset, n)) {
        return held;
    }
    if (offset < 0 || file.fd_ < 0 || offset + static_cast<int64_t>(n) > limit) {
        return nullptr;
    }
    // The file may have grown into the mapping since it was made: those pages
    // are readable now.
    const int64_t mapped_end = start_ + static_cast<int64_t>(mapped_);
    if (base_ != nullptr && offset >= start_ && offset + static_cast<int64_t>(n) <= mapped_end) {
        readable_ = std::min(mapped_end, limit) - start_;
        return base_ + (offset - start_);
    }
    Release();
    const auto span = static_cast<int64_t>(span_);
    const int64_t start = offset / span * span;
    const auto overlap = static_cast<int64_t>(overlap_);
    const int64_t end =
        std::max(start + span, (offset + static_cast<int64_t>(n) - overlap + span - 1) / span * span) +
        overlap;
    const auto length = static_cast<size_t>(end - start);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.fd_, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    base_ = static_cast<char*>(mapped);
    start_ = start;
    mapped_ = length;
    readable_ = std::min(end, limit) - start;
    return base_ + (offset - start_);
}

}  // namespace varnly::platform
