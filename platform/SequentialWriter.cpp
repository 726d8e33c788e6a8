/*
 * Collects consecutive output in one buffer and writes it to the file a block at a time, starting
 * write-back at once and dropping older blocks behind it. Reserve hands out room in the buffer for
 * the caller to fill, and Write is a copying loop over it. Finish must come last, since up to then
 * the tail exists only in memory. The first failed write clears ok_, and from then on every call
 * fails.
 */
#include "platform/SequentialWriter.h"

#include <algorithm>
#include <cstring>

namespace varnly::platform {

namespace {

// Blocks written this far behind the end are on the disk by now, or nearly:
// waiting for them rarely stalls, and dropping them lets the next blocks
// reuse their memory.
constexpr int64_t kKeptBytes = 8 * static_cast<int64_t>(SequentialWriter::kBlockSize);

}  // namespace

SequentialWriter::SequentialWriter(File& file, int64_t start)
    : file_(file), start_(start), buffer_(new char[kBlockSize + kMaxReserve]), buffer_start_(start) {
    ok_ = file_.IsOpen() && start >= 0;
}

// Leaves used_ and buffer_start_ alone; the callers advance them once the write has succeeded.
bool SequentialWriter::WriteOut(size_t n) {
    if (!ok_ || n == 0) {
        return ok_;
    }
    if (!file_.WriteAt(buffer_start_, buffer_.get(), n)) {
        return ok_ = false;
    }
    file_.StartWriteBack(buffer_start_, static_cast<int64_t>(n));
    const int64_t behind = buffer_start_ - kKeptBytes;
    // The first block is dropped when the buffer starts eight blocks past start_. The test keeps
    // the range from reaching before the place where this writer began.
    if (behind >= start_) {
        file_.DropWritten(behind, static_cast<int64_t>(n));
    }
    return true;
}

char* SequentialWriter::Reserve(size_t n) {
    if (!ok_ || n > kMaxReserve) {
        return nullptr;
    }
    // A full block is written at the next call, not when it fills, because the caller has yet to
    // fill the room it was just given. That room is therefore valid only until the next Reserve or
    // Finish. Since used_ is below kBlockSize after this step, the kMaxReserve extra bytes of the
    // buffer always suffice.
    if (used_ >= kBlockSize) {
        if (!WriteOut(kBlockSize)) {
            return nullptr;
        }
        used_ -= kBlockSize;
        std::memmove(buffer_.get(), buffer_.get() + kBlockSize, used_);
        buffer_start_ += static_cast<int64_t>(kBlockSize);
    }
    char* room = buffer_.get() + used_;
    used_ += n;
    return room;
}

bool SequentialWriter::Write(const void* data, size_t n) {
    const auto* in = static_cast<const char*>(data);
    while (n > 0) {
        // Reserve refuses more than kMaxReserve at once, so longer data goes in pieces.
        const size_t part = std::min(n, kMaxReserve);
        char* room = Reserve(part);
        if (room == nullptr) {
            return false;
        }
        std::memcpy(room, in, part);
        in += part;
        n -= part;
    }
    return ok_;
}

bool SequentialWriter::Finish() {
    if (!WriteOut(used_)) {
        return false;
    }
    buffer_start_ += static_cast<int64_t>(used_);
    used_ = 0;
    return true;
}

}  // namespace varnly::platform
