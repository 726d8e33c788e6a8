#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::platform {

class File;

// Holds back the changes made through a File while a change of the database
// runs: the engine's write-ahead log keeps them in memory until the change
// commits. While an overlay is set, every write, append, truncation, length
// and read through the File goes through it, so that this handle's users see
// the change and nobody else does. The overlay reaches the file itself
// through the *Stored calls.
class ChangeOverlay {
public:
    virtual ~ChangeOverlay() = default;
    // offset is -1 for an append (at the end); *placed receives where the
    // bytes begin. False refuses the write.
    virtual bool Write(File& file, int64_t offset, const void* data, size_t n, int64_t* placed) = 0;
    virtual bool Truncate(File& file, int64_t length) = 0;
    virtual int64_t Length(const File& file) const = 0;
    // As File::ReadSomeAt.
    virtual int64_t Read(const File& file, int64_t offset, void* buffer, size_t n) const = 0;
    // Whether [offset, offset + n) may differ from what the file itself holds
    // (held bytes, or bytes past what the file holds yet).
    virtual bool Differs(const File& file, int64_t offset, size_t n) const = 0;
};

// An open file for reading and writing at 64-bit offsets, with non-blocking
// byte-range locks. Locks are Linux open-file-description locks, so two File
// objects exclude each other whether they live in one process or in two.
// The locks are advisory: callers that must not read or write a range held by
// someone else ask IsLockedByOther() first.
class File {
public:
    enum class Access {
        Exclusive,  // no other File may have the file open at the same time
        Shared,     // other shared openers are allowed, an exclusive one is not
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file. Fails when it does not exist or when the access
    // conflicts with another opener.
    static std::optional<File> Open(const std::string& path, Access access);
    // Opens the file, creating it empty when it does not exist (never truncating).
    static std::optional<File> OpenOrCreate(const std::string& path, Access access);
    // Creates the file, or truncates an existing one once the access was granted.
    static std::optional<File> Create(const std::string& path, Access access);

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Reads exactly n bytes; false on error or when the file ends first.
    bool ReadAt(int64_t offset, void* buffer, size_t n) const;
    // Reads up to n bytes; returns the count read (0 at end of file), -1 on error.
    int64_t ReadSomeAt(int64_t offset, void* buffer, size_t n) const;
    // Writes all n bytes at the offset.
    bool WriteAt(int64_t offset, const void* data, size_t n);
    // Writes all n bytes at the end of the file as one step and reports where they
    // begin. Appenders on other handles never overlap.
    bool Append(const void* data, size_t n, int64_t* offset);
    // Current length in bytes, -1 on error.
    int64_t Length() const;
    bool Truncate(int64_t length);
    // Waits until the file's data is on the disk.
    bool Sync();
    // Starts writing the range's changed pages to the disk without waiting,
    // so that a later Sync() finds less to do. Only a hint: false changes nothing.
    bool StartWriteBack(int64_t offset, int64_t length);

    // Locks [offset, offset + length) for this handle without waiting. A range
    // that reaches past the end of the file is refused before any lock is tried.
    bool TryLock(int64_t offset, int64_t length);
    bool Unlock(int64_t offset, int64_t length);
    // A lock on one byte far beyond any data, apart from the open mode's: the
    // openers of a file agree through it on who may change the file.
    bool TryLockWriter();
    bool UnlockWriter();
    // The commit gate, a third byte far beyond any data: readers hold it
    // shared while they read, a writer exclusively while it changes the
    // files, so that no reader meets half a change. Waits at most `wait_ms`
    // for the other side to let go.
    bool LockGate(bool exclusive, int wait_ms);
    bool UnlockGate();
    // True when another handle holds a lock overlapping the range.
    bool IsLockedByOther(int64_t offset, int64_t length) const;

    // Closes the handle; false when closing reported an error.
    bool Close();

    // The overlay that every access goes through (null: none, the file
    // itself). It must outlive its use.
    void SetOverlay(ChangeOverlay* overlay) { overlay_ = overlay; }
    bool HasOverlay() const { return overlay_ != nullptr; }
    // Whether the bytes may differ from what the file itself holds, so that a
    // view that maps the file must not be used for them.
    bool Overlaid(int64_t offset, size_t n) const {
        return overlay_ != nullptr && overlay_->Differs(*this, offset, n);
    }

    // The file itself, past any overlay (the overlay's own access). The
    // writes ask the fault hook like the others.
    int64_t ReadStored(int64_t offset, void* buffer, size_t n) const;
    bool WriteStored(int64_t offset, const void* data, size_t n);
    // Writes the pieces side by side from offset, as few calls as the system
    // allows (the hook is asked once, for the whole range).
    bool WriteStoredPieces(int64_t offset, const std::vector<std::string_view>& pieces);
    bool TruncateStored(int64_t length);
    int64_t StoredLength() const;

    // Test seam: when set, every write, append, truncation, rename and exchange
    // of a file first asks the hook, and fails without changing anything when
    // it answers true (errno ENOSPC). offset is -1 for an append and -2 for a
    // rename or exchange (of the file named first). Tests use it to
    // simulate a full disk, or end a forked child at a chosen change to
    // simulate a crash.
    using WriteFaultHook = std::function<bool(const std::string& path, int64_t offset, size_t n)>;
    static void SetWriteFaultHook(WriteFaultHook hook);
    // True when the hook refuses the change (asks it; for the file-system calls).
    static bool ChangeFaults(const std::string& path, int64_t offset, size_t n);

private:
    friend class FileWindow;  // maps the open file

    static std::optional<File> OpenWith(const std::string& path, Access access, bool create,
                                        bool truncate);
    bool WriteFaults(int64_t offset, size_t n) const;

    int fd_ = -1;
    std::string path_;
    ChangeOverlay* overlay_ = nullptr;
};

}  // namespace varnly::platform
