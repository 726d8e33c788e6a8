/*
 * Opens, reads, changes and locks files through Linux system calls. The three ways to open meet in
 * OpenWith, which takes the open-mode lock before it hands the file out. Reads, writes, appends,
 * truncations and lengths go to the overlay when one is set and to the file otherwise, while the
 * Stored calls go straight to the file. Changes to the file itself first ask one fault hook shared
 * by the whole process. Three single bytes near the largest offset carry the open mode, the writer
 * lock and the gate, apart from the ranges callers lock.
 */
#include "platform/File.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

namespace varnly::platform {

namespace {

// The open mode is a lock on one byte far beyond any data: exclusive openers
// hold it for writing, shared openers for reading. It never meets a record or
// page lock, which all lie inside the file.
constexpr off_t kOpenModeLockOffset = std::numeric_limits<off_t>::max() - 1;

File::WriteFaultHook& FaultHook() {
    static File::WriteFaultHook hook;
    return hook;
}

// Does not wait: a conflicting lock of another handle makes it fail at once with errno set, which
// LockGate reads. A length of 0 would mean "to the end of any file", so callers pass at least 1.
bool SetLock(int fd, short type, off_t offset, off_t length) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

File::~File() { Close(); }

// The source is left with fd_ -1, so its destructor closes nothing and the locks stay with the new
// object.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      overlay_(std::exchange(other.overlay_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        overlay_ = std::exchange(other.overlay_, nullptr);
    }
    return *this;
}

std::optional<File> File::Open(const std::string& path, Access access) {
    return OpenWith(path, access, false, false);
}

std::optional<File> File::OpenOrCreate(const std::string& path, Access access) {
    return OpenWith(path, access, true, false);
}

std::optional<File> File::Create(const std::string& path, Access access) {
    return OpenWith(path, access, true, true);
}

std::optional<File> File::OpenWith(const std::string& path, Access access, bool create,
                                   bool truncate) {
    // Opened for both directions whatever the access, because a write lock needs a descriptor open
    // for writing and a read lock one open for reading.
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    File file;
    file.fd_ = ::open(path.c_str(), flags, 0644);
    if (file.fd_ < 0) {
        return std::nullopt;
    }
    file.path_ = path;
    const short mode = access == Access::Exclusive ? F_WRLCK : F_RDLCK;
    if (!SetLock(file.fd_, mode, kOpenModeLockOffset, 1)) {
        // Leaving here destroys the local File, which closes the descriptor again.
        return std::nullopt;
    }
    // Emptied only now and not with O_TRUNC in open(), which would wipe the file before the lock
    // shows that another opener is using it.
    if (truncate && ::ftruncate(file.fd_, 0) != 0) {
        return std::nullopt;
    }
    return file;
}

bool File::ReadAt(int64_t offset, void* buffer, size_t n) const {
    // An error (-1) and a short count both differ from n: 20 bytes asked at offset 90 of a
    // 100-byte file give 10, so false.
    return ReadSomeAt(offset, buffer, n) == static_cast<int64_t>(n);
}

int64_t File::ReadSomeAt(int64_t offset, void* buffer, size_t n) const {
    return overlay_ != nullptr ? overlay_->Read(*this, offset, buffer, n) : ReadStored(offset, buffer, n);
}

int64_t File::ReadStored(int64_t offset, void* buffer, size_t n) const {
    if (fd_ < 0 || offset < 0) {
        return -1;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        // pread() may return fewer bytes than asked, so the loop goes on from what it has until n
        // bytes are read or the file ends.
        const ssize_t got = ::pread(fd_, out + done, n - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

bool File::WriteAt(int64_t offset, const void* data, size_t n) {
    if (overlay_ != nullptr) {
        // The offset is checked here because the overlay takes -1 to mean an append.
        return offset >= 0 && overlay_->Write(*this, offset, data, n, nullptr);
    }
    return WriteStored(offset, data, n);
}

bool File::WriteStored(int64_t offset, const void* data, size_t n) {
    // The hook comes last, so it is asked only about writes that would really be tried, and once
    // for the whole range.
    if (fd_ < 0 || offset < 0 || WriteFaults(offset, n)) {
        return false;
    }
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
        const ssize_t put = ::pwrite(fd_, in + done, n - done, offset + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool File::WriteStoredPieces(int64_t offset, const std::vector<std::string_view>& pieces) {
    size_t total = 0;
    for (const std::string_view piece : pieces) {
        total += piece.size();
    }
    if (fd_ < 0 || offset < 0 || WriteFaults(offset, total)) {
        return false;
    }
    constexpr size_t kPiecesACall = 64;
    size_t first = 0;  // the first piece not yet written whole
    size_t done = 0;   // bytes of it already written
    auto at = static_cast<off_t>(offset);
    while (first < pieces.size()) {
        iovec vectors[kPiecesACall];
        int count = 0;
        for (size_t i = first; i < pieces.size() && count < static_cast<int>(kPiecesACall); ++i) {
            // Only the first piece can be partly written; it resumes after its written bytes, the
            // others start at 0.
            const size_t from = i == first ? done : 0;
            vectors[count++] = {const_cast<char*>(pieces[i].data() + from), pieces[i].size() - from};
        }
        const ssize_t put = ::pwritev(fd_, vectors, count, at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Zero progress with bytes left counts as failure, otherwise the loop might never end.
        if (put <= 0 && total > 0) {
            return false;
        }
        at += put;
        auto left = static_cast<size_t>(std::max<ssize_t>(put, 0));
        // Steps over the pieces this call finished. With pieces of 10 and 20 bytes and put 14, the
        // first uses up 10, and done becomes 4 in the second, where the next call starts.
        while (first < pieces.size() && left >= pieces[first].size() - done) {
            left -= pieces[first].size() - done;
            done = 0;
            ++first;
        }
        done += left;
    }
    return true;
}

bool File::Append(const void* data, size_t n, int64_t* offset) {
    if (overlay_ != nullptr) {
        int64_t placed = -1;
        if (!overlay_->Write(*this, -1, data, n, &placed)) {
            return false;
        }
        if (offset != nullptr) {
            *offset = placed;
        }
        return true;
    }
    if (fd_ < 0 || WriteFaults(-1, n)) {
        return false;
    }
    // O_APPEND makes the kernel pick the end and write there in one step, so an
    // appender on another handle cannot slip in between. It is switched on only
    // for this write because pwrite() on an O_APPEND handle ignores its offset.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_APPEND) != 0) {
        return false;
    }
    ssize_t put;
    do {
        put = ::write(fd_, data, n);
    } while (put < 0 && errno == EINTR);
    // After an appending write the file position is the end of the new bytes: 20 bytes added to a
    // 100-byte file give 120, so they begin at 100.
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    // Restored before the result is judged, so that a failed append does not leave O_APPEND on for
    // later pwrite() calls.
    fcntl(fd_, F_SETFL, flags);
    // A short write fails and is not continued, since another appender may already have written
    // behind it.
    if (put != static_cast<ssize_t>(n) || end < 0) {
        return false;
    }
    if (offset != nullptr) {
        *offset = static_cast<int64_t>(end) - static_cast<int64_t>(n);
    }
    return true;
}

int64_t File::Length() const { return overlay_ != nullptr ? overlay_->Length(*this) : StoredLength(); }

int64_t File::StoredLength() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool File::Truncate(int64_t length) {
    if (overlay_ != nullptr) {
        return length >= 0 && overlay_->Truncate(*this, length);
    }
    return TruncateStored(length);
}

bool File::TruncateStored(int64_t length) {
    return fd_ >= 0 && length >= 0 && !WriteFaults(length, 0) && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

// Covers only what has reached the file; changes an overlay still holds are not part of it.
bool File::Sync() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

bool File::StartWriteBack(int64_t offset, int64_t length) {
    // Gives no durability by itself: it neither waits for the pages nor writes the file's
    // metadata, so Sync() is still needed.
    return fd_ >= 0 && ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                                         SYNC_FILE_RANGE_WRITE) == 0;
}

bool File::TryLock(int64_t offset, int64_t length) {
    if (fd_ < 0 || offset < 0 || length <= 0) {
        return false;
    }
    const int64_t size = Length();
    // Length() includes what an overlay holds, so the limit is the end this handle sees. At length
    // 100, offset 90 with 10 bytes passes and with 11 is refused.
    if (size < 0 || offset + length > size) {
        return false;
    }
    return SetLock(fd_, F_WRLCK, offset, length);
}

bool File::Unlock(int64_t offset, int64_t length) {
    if (fd_ < 0 || offset < 0 || length <= 0) {
        return false;
    }
    // The file's end is not checked here, so a range can still be released after the file has
    // become shorter.
    return SetLock(fd_, F_UNLCK, offset, length);
}

bool File::TryLockWriter() { return fd_ >= 0 && SetLock(fd_, F_WRLCK, kOpenModeLockOffset - 1, 1); }

bool File::UnlockWriter() { return fd_ >= 0 && SetLock(fd_, F_UNLCK, kOpenModeLockOffset - 1, 1); }

bool File::LockGate(bool exclusive, int wait_ms) {
    if (fd_ < 0) {
        return false;
    }
    // Gate holders keep it for one read or one change, so a short sleep
    // between tries finds it free soon; the wait is bounded all the same.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    auto pause = std::chrono::microseconds(50);
    while (!SetLock(fd_, exclusive ? F_WRLCK : F_RDLCK, kOpenModeLockOffset - 2, 1)) {
        // These two codes mean another handle holds the gate; any other error would not pass by
        // waiting.
        if (errno != EAGAIN && errno != EACCES) {
            return false;
        }
        // Checked after a failed try, so even a wait of 0 makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 50, 100, 200, 400, 800, 1600 and then 2000 microseconds, so a short hold
        // is noticed quickly and a long one costs few calls.
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
    return true;
}

bool File::UnlockGate() { return fd_ >= 0 && SetLock(fd_, F_UNLCK, kOpenModeLockOffset - 2, 1); }

bool File::IsLockedByOther(int64_t offset, int64_t length) const {
    if (fd_ < 0 || length <= 0) {
        return false;
    }
    struct flock probe = {};
    // Asking about a write lock finds shared holders as well as exclusive ones. This handle's own
    // locks do not count.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = length;
    if (fcntl(fd_, F_OFD_GETLK, &probe) != 0) {
        return true;  // cannot tell: treat the range as unavailable
    }
    return probe.l_type != F_UNLCK;
}

bool File::Close() {
    if (fd_ < 0) {
        return true;
    }
    // Forgotten before closing, because Linux frees the descriptor even when close() reports an
    // error; a second close could hit a file that got the same number since.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;  // closing the description drops all its locks
}

void File::SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

bool File::WriteFaults(int64_t offset, size_t n) const { return ChangeFaults(path_, offset, n); }

bool File::ChangeFaults(const std::string& path, int64_t offset, size_t n) {
    const WriteFaultHook& hook = FaultHook();
    // An empty hook lets every change through.
    if (hook && hook(path, offset, n)) {
        errno = ENOSPC;
        return true;
    }
    return false;
}

}  // namespace varnly::platform
