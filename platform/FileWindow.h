#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/File.h"

namespace varnly::platform {

// A read-only window onto part of a file, mapped through the virtual memory
// system: reading through it costs neither a system call nor a copy, which is
// what walks over large parts of a file need. The mapping shares the page
// cache, so it shows every write made to the file through any handle.
//
// A window never shows bytes at or past the limit its caller gives: the
// length the caller knows the file to have. A mapped page beyond the file's
// real end must never be touched, so only a file that nobody else can cut
// short (one held exclusively) may be read this way.
class FileWindow {
public:
    // Windows start on multiples of span and reach at least overlap bytes
    // past the next multiple, so that a walk in either direction finds the
    // items that straddle a multiple whole in one window. Both are multiples
    // of the page size.
    explicit FileWindow(size_t span = size_t{1} << 20, size_t overlap = size_t{64} << 10);
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // The bytes [offset, offset + n) of the file, when they lie inside
    // [0, limit): from the window in place when it holds them, else from a new
    // window mapped around them. Null when they lie outside or the file cannot
    // be mapped. The bytes stay valid until the next View() or Release().
    const char* View(const File& file, int64_t offset, size_t n, int64_t limit);
    // The bytes only when the window in place holds them already, else null.
    const char* Held(int64_t offset, size_t n) const {
        if (base_ == nullptr || offset < start_ ||
            offset - start_ + static_cast<int64_t>(n) > readable_) {
            return nullptr;
        }
        return base_ + (offset - start_);
    }
    // Unmaps the window; the next View() maps a new one.
    void Release();

private:
    const size_t span_;
    const size_t overlap_;
    char* base_ = nullptr;     // mapping of [start_, start_ + mapped_)
    int64_t start_ = 0;
    size_t mapped_ = 0;
    int64_t readable_ = 0;     // bytes from start_ that lie below the limit
};

}  // namespace varnly::platform
