#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"

namespace varnly::engine {

// How hard a commit works to survive a power cut. Both settings make every
// change all or nothing against a killed process; full also waits, at each
// commit, until the journal and the database files are on the disk.
enum class Durability { kFull, kNormal };

// Reads "full" or "normal" (any case, blanks around allowed); nothing for
// any other text.
std::optional<Durability> ParseDurability(const std::string& text);

// The rollback journal of an open database ("name.qjl" beside the data file).
// While a change runs, every write through the three database files first
// saves the bytes it overwrites, and the files' lengths at the start, in the
// journal; a commit makes the change final by invalidating the journal, a
// rollback writes the saved bytes back and cuts the files to their old
// lengths. A journal left valid by a crash is rolled back the next time the
// database is opened (Recover), before anything reads the files.
//
// Journal file: a 48-byte header (magic "QDMJRNL1", a salt that differs for
// every change, the three original lengths, a checksum), then records of
// (file number, length, offset, the original bytes, checksum). A record is
// written before the write it guards, so a record torn by a crash guards a
// write that never happened; the checksums, salted, tell a whole record of
// this change from a torn one or one left over from an earlier change.
//
// In shared mode the process running a change holds the journal's writer
// lock; a journal whose lock nobody holds was left by a crash.
class RollbackJournal final : public platform::WriteObserver {
public:
    static constexpr int kFiles = 3;  // data, definition, index
    // How long a reader waits for a change to end, and a change for the
    // readers before it to finish.
    static constexpr int kGateWaitMs = 10000;

    static std::string PathFor(const std::string& data_path);

    // Rolls back a journal left by an interrupted change of the database at
    // data_path (native path): the database files are opened, restored,
    // synced and closed again. True when there was nothing to do or the
    // rollback succeeded; false when the files could not be restored (the
    // journal is kept for a later try).
    static bool Recover(const std::string& data_path);
    // Whether a valid journal waits beside the database (read only).
    static bool IsPending(const std::string& data_path);

    RollbackJournal() = default;
    ~RollbackJournal() override;
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Starts watching the open database files (data, definition, index).
    bool Open(const std::string& data_path, std::array<platform::File*, kFiles> files, bool shared,
              Durability durability);
    // Stops watching; removes the journal file in exclusive mode.
    void Close();
    bool IsOpen() const { return files_[0] != nullptr; }

    // Starts a change. In shared mode it takes the writer lock (false when
    // another process is changing the database) and first rolls back what a
    // crashed writer left. *rolled_back tells that files changed under the
    // caller's caches.
    bool Begin(bool* rolled_back);
    // Makes the change final (synced first with full durability). False
    // when that failed; the caller then rolls back.
    bool Commit();
    // Undoes the change. False when the files could not be restored: the
    // journal then stays valid, Broken() turns true and the next open rolls
    // it back.
    bool Rollback();
    bool Active() const { return active_; }

    // A reader in shared mode holds the commit gate shared while it reads, so
    // that no change is half applied under it; a change holds it exclusively
    // from Begin to its end. Each side waits a bounded time for the other.
    enum class ReadGate {
        kOpen,           // entered (or no gate needed: exclusive mode, or inside a change)
        kBusy,           // a change did not end in time
        kCrashedWriter,  // a dead writer's journal waits: roll it back, then enter again
    };
    ReadGate EnterRead();
    void LeaveRead();
    bool Broken() const { return broken_; }

    // WriteObserver: saves the bytes a change is about to overwrite.
    bool BeforeWrite(const platform::File& file, int64_t offset, size_t n) override;
    bool BeforeTruncate(const platform::File& file, int64_t length) override;
    // Saves what an announced write will overwrite without waiting for the
    // disk; SyncSaved() then waits once for all of them, before the writes.
    bool Announce(const platform::File& file, int64_t offset, size_t n) override;
    bool SyncSaved();

private:
    struct Saved {
        int file;
        int64_t offset;
        int64_t length;
        int64_t at;  // where the bytes lie in the journal
    };

    int FileNumber(const platform::File& file) const;
    bool Started();
    // Saves what [offset, end) of a file holds now, where not saved yet.
    bool Save(int file, int64_t offset, int64_t end);
    bool SyncJournal();
    bool Restore();
    void Finish();

    std::string path_;
    std::string folder_;
    std::array<platform::File*, kFiles> files_{};
    std::optional<platform::File> journal_;
    bool shared_ = false;
    Durability durability_ = Durability::kFull;
    bool active_ = false;
    bool header_written_ = false;
    bool unsynced_ = false;
    bool replaying_ = false;
    bool broken_ = false;
    bool reading_ = false;
    uint64_t salt_ = 0;
    std::array<int64_t, kFiles> lengths_{};
    std::array<bool, kFiles> changed_{};
    std::array<std::map<int64_t, int64_t>, kFiles> saved_ranges_;  // start -> end
    std::vector<Saved> saved_;
    int64_t end_ = 0;  // where the next record goes
};

}  // namespace varnly::engine
