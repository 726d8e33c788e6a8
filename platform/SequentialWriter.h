#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/File.h"

namespace varnly::platform {

// Writes a file front to back, from a starting offset on, in 1 MiB blocks,
// and keeps only the last few of them in the page cache: each block is sent
// to the disk as soon as it is written, and dropped from the cache once it is
// there. A rebuild writes hundreds of megabytes that nobody reads soon; left
// in the page cache they would take as much fresh memory, pushing other
// files' pages out, while a few recycled blocks' worth is all the writing needs.
//
// Finish() writes what is still held; the bytes before the starting offset
// and any past End() stay as they are.
class SequentialWriter {
public:
    static constexpr size_t kBlockSize = size_t{1} << 20;
    static constexpr size_t kMaxReserve = size_t{64} << 10;

    SequentialWriter(File& file, int64_t start);
    SequentialWriter(const SequentialWriter&) = delete;
    SequentialWriter& operator=(const SequentialWriter&) = delete;

    // Room for n bytes (at most kMaxReserve) at End(), to be filled before the
    // next call; null once a write failed.
    char* Reserve(size_t n);
    bool Write(const void* data, size_t n);
    // Where the next byte goes.
    int64_t End() const { return buffer_start_ + static_cast<int64_t>(used_); }
    // Writes the bytes still held. False when any write failed.
    bool Finish();

private:
    // Writes the buffer's first n bytes at buffer_start_.
    bool WriteOut(size_t n);

    File& file_;
    const int64_t start_;
    std::unique_ptr<char[]> buffer_;  // kBlockSize + kMaxReserve bytes
    size_t used_ = 0;
    int64_t buffer_start_;  // where buffer_[0] goes
    bool ok_ = true;
};

}  // namespace varnly::platform
