#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/File.h"

namespace varnly::platform {

// Read-only windows onto parts of a file, mapped through the virtual memory
// system: reading through them costs neither a system call nor a copy, which
// is what walks over large parts of a file need. The mappings share the page
// cache, so they show every write made to the file through any handle.
//
// Up to max_windows windows stay mapped, the one used least recently giving
// way to a new one: a second walk over the same part of the file finds it
// mapped already, without a page fault. The mapped bytes stay near
// max_windows times a window's usual size (span and overlap), however large
// the file.
//
// A window never shows bytes at or past the limit its caller gave when the
// window was mapped or last grown: the length the caller knows the file to
// have, which must never shrink while windows are mapped (Release() first).
// A mapped page beyond the file's real end must never be touched, so only a
// file that nobody else can cut short (one held exclusively) may be read
// this way. Bytes that the file's overlay holds differently are never shown.
class FileWindow {
public:
    // Windows start on multiples of span and reach at least overlap bytes
    // past the next multiple, so that a walk in either direction finds the
    // items that straddle a multiple whole in one window. Both are multiples
    // of the page size.
    explicit FileWindow(size_t span = size_t{1} << 20, size_t overlap = size_t{64} << 10,
                        size_t max_windows = 1);
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // The bytes [offset, offset + n) of the file, when they lie inside
    // [0, limit): from a window in place when one holds them, else from a new
    // window mapped around them. Null when they lie outside or the file cannot
    // be mapped. The bytes stay valid until max_windows other windows have
    // been mapped, or Release(). With `populate`, a new window has all its
    // pages mapped at once (for a walk that reads all of it) instead of a
    // fault at the first touch of each few.
    const char* View(const File& file, int64_t offset, size_t n, int64_t limit, bool populate = false);
    // The bytes only when the window used last holds them, else null.
    const char* Held(int64_t offset, size_t n) const {
        const Mapping* m = current_;
        if (m == nullptr || (file_ != nullptr && file_->Overlaid(offset, n)) || offset < m->start || offset - m->start + static_cast<int64_t>(n) > m->readable) {
            return nullptr;
        }
        return m->base + (offset - m->start);
    }
    // The bytes when any window in place holds them, else null; maps nothing.
    const char* Find(int64_t offset, size_t n);
    // Unmaps every window.
    void Release();

private:
    struct Mapping {
        char* base = nullptr;  // mapping of [start, start + length)
        int64_t start = 0;
        size_t length = 0;
        int64_t readable = 0;  // bytes from start that lie below the limit
        uint64_t last_use = 0;
    };

    const char* Use(Mapping& mapping, int64_t offset);

    const size_t span_;
    const size_t overlap_;
    const size_t max_windows_;
    std::vector<Mapping> mappings_;  // never more than max_windows_, so never moved
    Mapping* current_ = nullptr;     // the window used last
    const File* file_ = nullptr;     // the file mapped last
    uint64_t clock_ = 0;
};

}  // namespace varnly::platform
