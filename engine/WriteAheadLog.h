#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/ExtentMap.h"
#include "platform/File.h"

namespace varnly::engine {

// How hard a commit works to survive a power cut. Both settings make every
// change all or nothing against a killed process; full also waits, at each
// commit, until the commit is on the disk.
enum class Durability { kFull, kNormal };

// Reads "full" or "normal" (any case, blanks around allowed); nothing for
// any other text.
std::optional<Durability> ParseDurability(const std::string& text);

// The write-ahead log of an open database ("name.qwl" beside the data file).
//
// While a change runs, its writes to the three database files are held in
// memory (an overlay that this engine reads through); nobody else sees them.
// At commit their new bytes and a commit record go to the end of the log in
// one write and the log is synced once (full durability). In shared mode the
// bytes are then written to the files in place, for the other openers to
// read. In exclusive mode they stay in memory, committed but not yet applied,
// and this engine reads through them; they reach the files at the next
// checkpoint, each range once however often it changed meanwhile. A crash
// before the commit record is whole leaves the files as they were; a crash
// after it is mended by replaying the log's committed records, which is
// harmless when repeated. A rollback drops what is held. From time to time
// (when the log passes a size, and on close) a checkpoint applies what is
// not applied yet, syncs the files and starts the log anew.
//
// A change outside a commit group writes the space it appends past the
// files' committed ends directly: at once with normal durability, and once it
// holds more than a few MiB with full durability (a bulk load), then synced
// before its commit record. A rollback or a replay cuts the files back to
// their committed lengths.
//
// A commit group makes several changes one commit: each change inside is
// still all or nothing on its own (a failed one drops only its own writes),
// and the whole group reaches the log as one commit when it ends.
//
// Log file: a 64-byte header (magic "QDMWLOG1", a salt new at every
// checkpoint, the three file lengths at the checkpoint, a checksum), a
// 64-byte state block that shared openers keep current (where the log ends,
// and whether a commit is being applied), then frames from offset 128: a
// 40-byte head (kind, file number, offset, length, attempt), the bytes and a
// checksum chained from the frame before (the first from the header's), so
// that a torn frame, or one of an earlier attempt or checkpoint, ends the
// valid log. A commit frame carries the three file lengths after the commit.
//
// Shared mode: the writer lock (a byte lock on the log) spans a change or a
// group; readers of other processes need the commit gate only while a commit
// is applied to the files. A dead writer's half applied commit is seen in the
// state block and replayed by the next reader or writer.
class WriteAheadLog final : public platform::ChangeOverlay {
public:
    static constexpr int kFiles = 3;  // data, definition, index
    // How long a reader waits for a commit to be applied, and an apply for
    // the readers before it to finish.
    static constexpr int kGateWaitMs = 10000;
    // A commit that leaves the log longer than this is followed by a checkpoint.
    static constexpr int64_t kCheckpointBytes = int64_t{8} << 20;
    // A change outside a group holding more than this writes its appended
    // space directly.
    static constexpr size_t kHeldBytesLimit = size_t{8} << 20;

    static std::string PathFor(const std::string& data_path);

    // Replays the committed records of a log left beside the database at
    // data_path (native path) into its files, syncs them and removes the log
    // (or starts it anew while shared openers hold the database). True when
    // there was nothing to do, the log is in use by a live writer, or the
    // replay succeeded; false when the files could not be written (the log
    // stays for a later try).
    static bool Recover(const std::string& data_path);
    // Whether a log with committed records waits beside the database (read only).
    static bool IsPending(const std::string& data_path);

    WriteAheadLog() = default;
    ~WriteAheadLog() override;
    WriteAheadLog(const WriteAheadLog&) = delete;
    WriteAheadLog& operator=(const WriteAheadLog&) = delete;

    // Starts serving the open database files (data, definition, index).
    bool Open(const std::string& data_path, std::array<platform::File*, kFiles> files, bool shared,
              Durability durability);
    // Drops a change still running and checkpoints when it can.
    void Close();
    bool IsOpen() const { return files_[0] != nullptr; }

    // What a change or a read that starts tells of what the caller holds in
    // memory of the files.
    enum class Caches {
        kCurrent,   // still what the files hold
        kStale,     // shared mode: another engine committed (or started the
                    // log anew) since this one last looked
        kReload,    // a replay rewrote the files (and may have cut them back)
    };

    // Starts a change (inside the group when one is open). In shared mode the
    // first change of a group, or a change outside one, takes the writer lock
    // (false when another engine is changing the database).
    bool Begin(Caches* caches);
    // Ends the change: outside a group it is logged, synced and applied;
    // inside one it stays held until the group ends. False when it could not
    // be stored; nothing of it is then kept (no Rollback needed).
    bool Commit();
    // Drops the change's writes (only its own inside a group).
    void Rollback();
    bool InChange() const { return in_change_; }

    // A commit group: the changes until EndGroup are one commit.
    bool BeginGroup(Caches* caches);
    // Stores the group (commit) or drops it. False when it was not stored.
    bool EndGroup(bool commit);
    bool InGroup() const { return in_group_; }

    // Exclusive mode, outside a change: writes what was committed but is not
    // in the files yet into them (the log keeps it until the checkpoint), so
    // that a walk over a file can read it through mapped windows. False when
    // a write failed; the engine then still reads through what it holds.
    bool ApplyCommitted();

    // A reader in shared mode holds the commit gate shared while it reads, so
    // that no commit is half applied under it. Reads nest: the gate is taken
    // by the outermost and let go by its LeaveRead. A change inside a read
    // takes the gate exclusively to apply its commit and then holds it shared
    // again.
    enum class ReadGate {
        kOpen,     // entered (or no gate needed)
        kBusy,     // an apply did not end in time
        kReplay,   // a commit waits to be replayed: run an empty change, then enter again
    };
    // On kOpen, *caches is kStale when another engine committed since this
    // one last looked (shared mode), else kCurrent.
    ReadGate EnterRead(Caches* caches);
    void LeaveRead();

    // ChangeOverlay: the files as this engine's change leaves them.
    bool Write(platform::File& file, int64_t offset, const void* data, size_t n, int64_t* placed) override;
    bool Truncate(platform::File& file, int64_t length) override;
    int64_t Length(const platform::File& file) const override;
    int64_t Read(const platform::File& file, int64_t offset, void* buffer, size_t n) const override;
    bool Differs(const platform::File& file, int64_t offset, size_t n) const override;

private:
    // What this engine holds for one file.
    struct Held {
        ExtentMap extents;      // the running change's bytes
        ExtentMap unapplied;    // exclusive mode: committed bytes the file lacks yet
        int64_t length = 0;     // the file's length as the change leaves it
        int64_t committed = 0;  // its committed length
        int64_t stored = 0;     // what the file itself holds (direct writes included)
        bool direct = false;    // space past `committed` is written directly
    };
    // A change inside a group: the extents note what it changes, this the rest.
    struct Savepoint {
        std::array<int64_t, kFiles> lengths{};
        size_t held_bytes = 0;
    };

    int FileNumber(const platform::File& file) const;
    bool StartUnit(Caches* caches);
    bool CommitUnit();
    void DropUnit();
    void EndUnit();
    bool Apply();
    // Exclusive mode: moves the unit's extents to the unapplied ones.
    void KeepUnapplied();
    // Writes the unapplied extents into the files.
    bool ApplyUnapplied();
    // Writes the extents into file k, side by side ones in one call.
    bool WriteExtents(int k, const ExtentMap& extents);
    // Whether a file lacks committed bytes (exclusive mode).
    bool Lagging() const;
    // Takes the overlay off the files when nothing is held for them.
    void ReleaseFiles();
    // Exclusive mode, outside any change: a write that is no part of one
    // (the record layer used on its own, as tests do) reaches the file
    // itself, as it would with nothing held, once the committed bytes held
    // in memory are in the files (a checkpoint). False when they cannot be.
    bool UnheldAccess(platform::File& file);
    bool Replay();
    bool Checkpoint();
    bool WriteFreshHeader();
    bool WriteState(bool applying);
    // Notes that the log has its header, first making its name durable.
    bool HeaderWritten();
    bool SpillAppends();
    bool Sync() const { return durability_ == Durability::kFull; }

    std::string path_;
    std::array<platform::File*, kFiles> files_{};
    std::optional<platform::File> log_;
    bool shared_ = false;
    Durability durability_ = Durability::kFull;
    // Where the log stands.
    uint64_t salt_ = 0;
    int64_t end_ = 0;
    uint64_t chain_ = 0;
    uint64_t attempt_ = 0;
    bool has_header_ = false;
    // The change or group running.
    bool active_ = false;
    bool in_group_ = false;
    bool in_change_ = false;
    bool shrunk_ = false;  // a file got shorter: checkpoint after the commit, so
                           // that no replay writes its old bytes over later appends
    bool needs_replay_ = false;  // a commit is logged but not applied
    int read_depth_ = 0;      // EnterRead calls not yet left
    bool gate_held_ = false;  // the commit gate, shared, for the reads
    // Lets go of the gate after an apply or a replay (back to shared while
    // a read holds it).
    void ReleaseGate();
    // Shared mode: the state block as it was when this engine last knew the
    // files to hold what its caches hold (empty: unknown). Every commit,
    // replay and checkpoint rewrites the block, and every one of them by
    // another engine rewrites it before it touches the files, under the
    // commit gate; so while the block stays the same, so do the files.
    std::string known_state_;
    // Compares a state block read from the log with the known one, and
    // keeps it; true when it differs (or could not be read: null).
    bool StateChanged(const char* block);
    std::array<Held, kFiles> held_;
    size_t held_bytes_ = 0;
    size_t spill_at_ = kHeldBytesLimit;
    std::optional<Savepoint> savepoint_;
};

}  // namespace varnly::engine
