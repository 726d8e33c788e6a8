/*
 * Serves appends, in-place changes and reads over one run of offsets split at tail_start_: bytes
 * below it are in the file, the rest in tail_. Append adds to the tail and moves it into the file
 * through FlushTail when it would grow too large, which leaves offsets already handed out valid.
 * WriteAt and ReadAt split a range that crosses the boundary. Create must succeed before the other
 * calls can.
 */
#include "engine/WorkFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace varnly::engine {

bool WorkFile::Create(const std::string& path) {
    Close();
    file_ = platform::File::Create(path, platform::File::Access::Exclusive);
    if (!file_) {
        return false;
    }
    path_ = path;
    return true;
}

void WorkFile::Close() {
    if (!file_) {
        return;
    }
    file_.reset();
    platform::RemoveFile(path_);
    // The tail is dropped unwritten, as its file is gone.
    tail_.clear();
    tail_start_ = 0;
    block_.clear();
}

void WorkFile::Clear() {
    if (!file_) {
        return;
    }
    if (tail_start_ > 0) {
        file_->Truncate(0);  // only to give the space back: the offsets start over anyway
    }
    tail_.clear();
    tail_start_ = 0;
    block_.clear();
}

bool WorkFile::FlushTail() {
    // If this fails, tail_ and tail_start_ stay as they were, so the copies can still be read from
    // memory.
    if (!file_->WriteAt(tail_start_, tail_.data(), tail_.size())) {
        return false;
    }
    tail_start_ += static_cast<int64_t>(tail_.size());
    tail_.clear();
    return true;
}

bool WorkFile::Append(const char* data, size_t n, int64_t* offset) {
    // The flush comes before the append, so one append is never split by it; one larger than
    // kTailLimit goes whole into an empty tail.
    if (!file_ || (tail_.size() + n > kTailLimit && !tail_.empty() && !FlushTail())) {
        return false;
    }
    *offset = tail_start_ + static_cast<int64_t>(tail_.size());
    tail_.append(data, n);
    return true;
}

bool WorkFile::WriteAt(int64_t offset, const char* data, size_t n) {
    if (!file_ || offset < 0) {
        return false;
    }
    const int64_t end = offset + static_cast<int64_t>(n);
    if (end > tail_start_ + static_cast<int64_t>(tail_.size())) {
        return false;  // copies never grow
    }
    // The part before the tail goes to the file, the rest to memory.
    const size_t in_file = static_cast<size_t>(std::clamp<int64_t>(tail_start_ - offset, 0, static_cast<int64_t>(n)));
    // With tail_start_ 100, 30 bytes at offset 90 give in_file 10: ten go to the file, twenty to
    // tail_[0] onwards.
    if (in_file > 0) {
        block_.clear();  // it may hold the bytes this write changes
        if (!file_->WriteAt(offset, data, in_file)) {
            return false;
        }
    }
    if (in_file < n) {
        std::memcpy(&tail_[static_cast<size_t>(offset + static_cast<int64_t>(in_file) - tail_start_)],
                    data + in_file, n - in_file);
    }
    return true;
}

bool WorkFile::ReadAt(int64_t offset, char* out, size_t n) {
    if (!file_ || offset < 0) {
        return false;
    }
    const int64_t end = offset + static_cast<int64_t>(n);
    if (end > tail_start_ + static_cast<int64_t>(tail_.size())) {
        return false;
    }
    const size_t in_file = static_cast<size_t>(std::clamp<int64_t>(tail_start_ - offset, 0, static_cast<int64_t>(n)));
    if (in_file == n) {
        return ReadThroughBlock(offset, out, n);
    }
    // A range reaching into the tail bypasses the block.
    if (in_file > 0 && !file_->ReadAt(offset, out, in_file)) {
        return false;
    }
    if (in_file < n) {
        std::memcpy(out + in_file,
                    &tail_[static_cast<size_t>(offset + static_cast<int64_t>(in_file) - tail_start_)],
                    n - in_file);
    }
    return true;
}

bool WorkFile::ReadThroughBlock(int64_t offset, char* out, size_t n) {
    const auto held = static_cast<int64_t>(block_.size());
    if (offset < block_start_ || offset + static_cast<int64_t>(n) > block_start_ + held) {
        // The block stops at tail_start_, where the file's part ends: with that at 300 KiB, a
        // small read at 100 KiB loads 200 KiB.
        const auto length = static_cast<size_t>(
            std::min<int64_t>(std::max(n, kReadBlock), tail_start_ - offset));
        block_.resize(length);
        if (!file_->ReadAt(offset, block_.data(), length)) {
            block_.clear();
            return false;
        }
        block_start_ = offset;
    }
    std::memcpy(out, block_.data() + (offset - block_start_), n);
    return true;
}

}  // namespace varnly::engine
