#include "engine/WriteAheadLog.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace varnly::engine {

using platform::File;

namespace {

// The log's layout. Part of the file format: never change these.
constexpr char kMagic[8] = {'Q', 'D', 'M', 'W', 'L', 'O', 'G', '1'};
constexpr int64_t kHeaderSize = 64;   // magic, salt, three lengths, unused, checksum
constexpr int64_t kStateAt = 64;      // salt, end, chain, attempt, applying, checksum
constexpr int64_t kStateSize = 48;
constexpr int64_t kFramesAt = 128;
constexpr int64_t kFrameHead = 40;    // kind, file, offset, length, attempt, unused
constexpr int64_t kChecksumSize = 8;
constexpr uint32_t kExtentFrame = 1;
constexpr uint32_t kCommitFrame = 2;
constexpr int64_t kCommitBody = 8 * WriteAheadLog::kFiles;

uint64_t Rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// A 64-bit checksum, word by word; seeded by the checksum before it.
uint64_t Checksum(uint64_t seed, const char* bytes, size_t n) {
    constexpr uint64_t kMul1 = 0x87c37b91114253d5ull;
    constexpr uint64_t kMul2 = 0x4cf5ad432745937full;
    uint64_t hash = seed ^ 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(n) * 0xff51afd7ed558ccdull);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = Rotate(hash ^ (word * kMul1), 31) * kMul2;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, n - i);
    hash ^= tail * kMul1;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

template <typename T>
void Put(char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T Get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint64_t NewSalt() {
    std::random_device random;
    return (static_cast<uint64_t>(random()) << 32) ^ random();
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

std::string HeaderBytes(uint64_t salt, const std::array<int64_t, WriteAheadLog::kFiles>& lengths) {
    std::string bytes(kHeaderSize, '\0');
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    Put(bytes.data() + 8, salt);
    for (int k = 0; k < WriteAheadLog::kFiles; ++k) {
        Put(bytes.data() + 16 + 8 * k, lengths[k]);
    }
    Put(bytes.data() + 56, Checksum(0, bytes.data(), 56));
    return bytes;
}

// The shared openers' view of where the log stands.
struct LogState {
    uint64_t salt = 0;
    int64_t end = kFramesAt;
    uint64_t chain = 0;
    uint64_t attempt = 0;
    bool applying = false;
};

std::string StateBytes(const LogState& state) {
    std::string bytes(kStateSize, '\0');
    Put(bytes.data(), state.salt);
    Put(bytes.data() + 8, state.end);
    Put(bytes.data() + 16, state.chain);
    Put(bytes.data() + 24, state.attempt);
    Put(bytes.data() + 32, static_cast<uint64_t>(state.applying ? 1 : 0));
    Put(bytes.data() + 40, Checksum(0, bytes.data(), 40));
    return bytes;
}

// A sync of a write that grows the log also waits for the file system's
// own records of the new size; one into bytes the file already holds does
// not. So the log grows a MiB of zeros at a time (never read as a frame), and
// a checkpoint starts it again from the front instead of cutting it.
bool Preallocate(File& log, int64_t end) {
    constexpr int64_t kStep = int64_t{1} << 20;
    const int64_t length = log.StoredLength();
    if (length < 0) {
        return false;
    }
    if (end <= length) {
        return true;
    }
    const int64_t grown = (end + kStep - 1) / kStep * kStep;
    const std::string zeros(static_cast<size_t>(grown - length), '\0');
    return log.WriteStored(length, zeros.data(), zeros.size()) && log.Sync();
}

// What a walk over the log found.
struct LogScan {
    bool header = false;  // a valid header
    uint64_t salt = 0;
    std::array<int64_t, WriteAheadLog::kFiles> lengths{};  // after the last commit
    int64_t end = kFramesAt;  // just past the last commit
    uint64_t chain = 0;
    uint64_t attempt = 0;
    int commits = 0;
    std::optional<LogState> state;  // a valid state block of the same salt
};

// Walks the log. With files, writes every committed change into them in
// order and gives them the lengths of the last commit (or, without one, cuts
// back what grew past the checkpoint's lengths). *written is false when a
// file could not be written. With `compare`, nothing is written: *written
// tells whether the files hold every commit already.
LogScan ScanLog(const File& log, const std::array<File*, WriteAheadLog::kFiles>* files, bool* written,
                bool compare = false) {
    LogScan scan;
    if (written != nullptr) {
        *written = true;
    }
    const int64_t length = log.StoredLength();
    if (length < kHeaderSize) {
        return scan;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (log.ReadStored(0, bytes.data(), bytes.size()) != length ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Get<uint64_t>(bytes.data() + 56) != Checksum(0, bytes.data(), 56)) {
        return scan;
    }
    scan.header = true;
    scan.salt = Get<uint64_t>(bytes.data() + 8);
    for (int k = 0; k < WriteAheadLog::kFiles; ++k) {
        scan.lengths[k] = Get<int64_t>(bytes.data() + 16 + 8 * k);
    }
    scan.chain = Get<uint64_t>(bytes.data() + 56);
    if (length >= kStateAt + kStateSize) {
        const char* state = bytes.data() + kStateAt;
        if (Get<uint64_t>(state + 40) == Checksum(0, state, 40) && Get<uint64_t>(state) == scan.salt) {
            scan.state = LogState{scan.salt, Get<int64_t>(state + 8), Get<uint64_t>(state + 16),
                                  Get<uint64_t>(state + 24), Get<uint64_t>(state + 32) != 0};
        }
    }
    struct Extent {
        int file;
        int64_t offset;
        std::string_view bytes;
    };
    std::vector<Extent> pending;
    // compare: the bytes the commits leave, the later over the earlier.
    std::array<ExtentMap, WriteAheadLog::kFiles> latest;
    uint64_t chain = scan.chain;
    int64_t at = kFramesAt;
    while (at + kFrameHead + kChecksumSize <= length) {
        const char* head = bytes.data() + at;
        const auto kind = Get<uint32_t>(head);
        const auto file = Get<uint32_t>(head + 4);
        const auto offset = Get<int64_t>(head + 8);
        const auto body = Get<int64_t>(head + 16);
        if ((kind != kExtentFrame && kind != kCommitFrame) || file >= WriteAheadLog::kFiles ||
            offset < 0 || body < 0 || body > length - at - kFrameHead - kChecksumSize ||
            (kind == kCommitFrame && body != kCommitBody)) {
            break;
        }
        const size_t covered = static_cast<size_t>(kFrameHead + body);
        const uint64_t sum = Checksum(chain, head, covered);
        if (Get<uint64_t>(head + covered) != sum) {
            break;  // torn, or left from an earlier attempt or checkpoint
        }
        chain = sum;
        at += kFrameHead + body + kChecksumSize;
        if (kind == kExtentFrame) {
            pending.push_back({static_cast<int>(file), offset,
                               std::string_view(head + kFrameHead, static_cast<size_t>(body))});
            continue;
        }
        std::array<int64_t, WriteAheadLog::kFiles> lengths{};
        for (int k = 0; k < WriteAheadLog::kFiles; ++k) {
            lengths[k] = Get<int64_t>(head + kFrameHead + 8 * k);
        }
        if (files != nullptr) {
            for (const Extent& extent : pending) {
                if (compare) {
                    latest[extent.file].Hold(extent.offset, extent.bytes.data(), extent.bytes.size());
                } else if (!(*files)[extent.file]->WriteStored(extent.offset, extent.bytes.data(),
                                                               extent.bytes.size())) {
                    *written = false;
                }
            }
        }
        pending.clear();
        scan.lengths = lengths;
        scan.end = at;
        scan.chain = chain;
        scan.attempt = Get<uint64_t>(head + 24);
        ++scan.commits;
    }
    std::string stored;
    for (int k = 0; k < WriteAheadLog::kFiles && compare; ++k) {
        for (const auto& [offset, bytes] : latest[k].Items()) {
            stored.resize(bytes.size());
            if ((*files)[k]->ReadStored(offset, stored.data(), stored.size()) != static_cast<int64_t>(stored.size()) ||
                stored != bytes) {
                *written = false;
            }
        }
    }
    if (files != nullptr) {
        // The lengths of the last commit, not of each one on the way: space
        // that changes wrote directly (never logged) lies past the lengths of
        // the commits before theirs. Without a commit, what a change wrote
        // directly past the checkpoint's lengths and never committed goes.
        for (int k = 0; k < WriteAheadLog::kFiles; ++k) {
            const int64_t stored = (*files)[k]->StoredLength();
            const bool cut = scan.commits > 0 ? stored != scan.lengths[k] : stored > scan.lengths[k];
            if (cut && (compare || !(*files)[k]->TruncateStored(scan.lengths[k]))) {
                *written = false;
            }
        }
    }
    if (scan.state && scan.state->attempt > scan.attempt) {
        scan.attempt = scan.state->attempt;  // attempts are never reused
    }
    return scan;
}

}  // namespace

std::optional<Durability> ParseDurability(const std::string& text) {
    std::string word;
    for (const char c : text) {
        if (c != ' ' && c != '\t') {
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (word == "full") {
        return Durability::kFull;
    }
    if (word == "normal") {
        return Durability::kNormal;
    }
    return std::nullopt;
}

std::string WriteAheadLog::PathFor(const std::string& data_path) {
    const size_t slash = data_path.rfind('/');
    const size_t dot = data_path.rfind('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? data_path.substr(0, dot) : data_path) + ".qwl";
}

bool WriteAheadLog::Recover(const std::string& data_path) {
    const std::string path = PathFor(data_path);
    if (!platform::FileExists(path)) {
        return true;
    }
    // An exclusive opener of the database holds its log too: nothing to do
    // here, and the open that follows is refused anyway.
    std::optional<File> log = File::Open(path, File::Access::Shared);
    if (!log || !log->TryLockWriter()) {
        return true;  // or a live process is in the middle of a change
    }
    if (!log->LockGate(true, kGateWaitMs)) {
        return false;
    }
    const std::string base = path.substr(0, path.size() - 4);
    // With no other opener every commit since the checkpoint is replayed and
    // the log goes. While shared openers hold the database they keep it
    // current; only a commit a dead one left half applied is replayed.
    std::optional<File> data = File::Open(data_path, File::Access::Exclusive);
    const bool alone = data.has_value();
    if (!alone) {
        const LogScan scan = ScanLog(*log, nullptr, nullptr);
        if (!scan.header || (scan.state && !scan.state->applying)) {
            return true;
        }
        data = File::Open(data_path, File::Access::Shared);
    }
    std::optional<File> definition = File::Open(base + ".qdf", File::Access::Shared);
    std::optional<File> index = File::Open(base + ".qix", File::Access::Shared);
    if (!data || !definition || !index) {
        return false;
    }
    std::array<File*, kFiles> files = {&*data, &*definition, &*index};
    bool written = true;
    const LogScan scan = ScanLog(*log, &files, &written);
    if (scan.header && (!written || !data->Sync() || !definition->Sync() || !index->Sync())) {
        return false;
    }
    if (alone) {
        return platform::RemoveFile(path);
    }
    LogState state{scan.salt, scan.end, scan.chain, scan.attempt, false};
    const std::string block = StateBytes(state);
    return log->WriteStored(kStateAt, block.data(), block.size());
}

bool WriteAheadLog::IsPending(const std::string& data_path) {
    const std::string path = PathFor(data_path);
    if (!platform::FileExists(path)) {
        return false;
    }
    std::optional<File> log = File::Open(path, File::Access::Shared);
    if (!log) {
        return false;
    }
    // A log that was not started anew after its last commits (a killed
    // process) is pending only when the files do not hold them all.
    const std::string base = path.substr(0, path.size() - 4);
    std::optional<File> data = File::Open(data_path, File::Access::Shared);
    std::optional<File> definition = File::Open(base + ".qdf", File::Access::Shared);
    std::optional<File> index = File::Open(base + ".qix", File::Access::Shared);
    if (!data || !definition || !index) {
        return ScanLog(*log, nullptr, nullptr).commits > 0;
    }
    std::array<File*, kFiles> files = {&*data, &*definition, &*index};
    bool held = true;
    const LogScan scan = ScanLog(*log, &files, &held, true);
    return scan.commits > 0 && !held;
}

WriteAheadLog::~WriteAheadLog() { Close(); }

bool WriteAheadLog::Open(const std::string& data_path, std::array<File*, kFiles> files, bool shared,
                         Durability durability) {
    Close();
    path_ = PathFor(data_path);
    shared_ = shared;
    durability_ = durability;
    needs_replay_ = false;
    known_state_.clear();
    log_ = File::OpenOrCreate(path_, shared ? File::Access::Shared : File::Access::Exclusive);
    if (!log_) {
        return false;
    }
    files_ = files;
    // A new log stays empty until its first commit writes the header too.
    const LogScan scan = ScanLog(*log_, nullptr, nullptr);
    has_header_ = scan.header;
    salt_ = scan.salt;
    end_ = scan.end;
    chain_ = scan.chain;
    attempt_ = scan.attempt;
    // Commits that Recover left (a live writer held the log then): the
    // first change replays them.
    needs_replay_ = !shared && scan.commits > 0;
    return true;
}

void WriteAheadLog::Close() {
    read_depth_ = std::min(read_depth_, 1);
    LeaveRead();
    if (active_) {
        DropUnit();
    }
    bool checkpointed = false;
    if (log_ && files_[0] != nullptr && (!shared_ || log_->TryLockWriter())) {
        checkpointed = (!needs_replay_ || Replay()) && (!has_header_ || Checkpoint());
        if (shared_) {
            log_->UnlockWriter();
        }
    }
    // What did not reach the files waits in the log for the next open.
    for (int k = 0; k < kFiles; ++k) {
        if (files_[k] != nullptr) {
            files_[k]->SetOverlay(nullptr);
        }
        held_[k] = Held{};
    }
    files_ = {};
    log_.reset();
    // An exclusive opener is the log's only user: a log with nothing to
    // replay can go. Shared openers leave it to the last one (Recover).
    if (checkpointed && !shared_) {
        platform::RemoveFile(path_);
    }
    in_group_ = in_change_ = false;
}

int WriteAheadLog::FileNumber(const File& file) const {
    for (int k = 0; k < kFiles; ++k) {
        if (files_[k] == &file) {
            return k;
        }
    }
    return -1;
}

bool WriteAheadLog::WriteFreshHeader() {
    salt_ = NewSalt();
    std::array<int64_t, kFiles> lengths{};
    for (int k = 0; k < kFiles; ++k) {
        lengths[k] = files_[k]->StoredLength();
        if (lengths[k] < 0) {
            return false;
        }
    }
    const std::string header = HeaderBytes(salt_, lengths);
    chain_ = Get<uint64_t>(header.data() + 56);
    end_ = kFramesAt;
    if (!log_->WriteStored(0, header.data(), header.size()) || !WriteState(false) ||
        (Sync() && !log_->Sync())) {
        return false;
    }
    // The old frames stay (they fail their checksums now): the next ones
    // overwrite them without growing the file.
    return HeaderWritten();
}

bool WriteAheadLog::HeaderWritten() {
    // The log's name must survive a power cut as well as its bytes.
    if (!has_header_ && Sync() && !platform::SyncFolder(FolderOf(path_))) {
        return false;
    }
    has_header_ = true;
    return true;
}

bool WriteAheadLog::WriteState(bool applying) {
    std::string block = StateBytes(LogState{salt_, end_, chain_, attempt_, applying});
    if (!log_->WriteStored(kStateAt, block.data(), block.size())) {
        known_state_.clear();
        return false;
    }
    // Written by the holder of the writer lock: the files hold what this
    // engine's caches hold once the block says the commit is applied.
    if (applying) {
        known_state_.clear();
    } else {
        known_state_ = std::move(block);
    }
    return true;
}

bool WriteAheadLog::StateChanged(const char* block) {
    if (block == nullptr) {
        known_state_.clear();
        return true;
    }
    if (known_state_.size() == static_cast<size_t>(kStateSize) &&
        std::memcmp(known_state_.data(), block, known_state_.size()) == 0) {
        return false;
    }
    known_state_.assign(block, static_cast<size_t>(kStateSize));
    return true;
}

// --- Changes and groups ---

bool WriteAheadLog::StartUnit(Caches* caches) {
    if (shared_) {
        if (!log_->TryLockWriter()) {
            return false;
        }
        // Other openers may have committed or checkpointed meanwhile.
        char bytes[kFramesAt] = {};
        const int64_t got = log_->ReadStored(0, bytes, sizeof bytes);
        const bool read = got == static_cast<int64_t>(sizeof bytes);
        const char* state = bytes + kStateAt;
        // A log shorter than its state block holds no commit yet (zeros).
        if (StateChanged(got >= 0 ? state : nullptr)) {
            *caches = Caches::kStale;
        }
        const bool header_ok = read && std::memcmp(bytes, kMagic, sizeof kMagic) == 0 &&
                               Get<uint64_t>(bytes + 56) == Checksum(0, bytes, 56);
        const bool state_ok = header_ok && Get<uint64_t>(state + 40) == Checksum(0, state, 40) &&
                              Get<uint64_t>(state) == Get<uint64_t>(bytes + 8);
        has_header_ = header_ok;
        if (!header_ok) {
            // Never written whole: nothing committed in it yet; the first
            // commit writes the header.
            end_ = 0;
        } else if (!state_ok || Get<uint64_t>(state + 32) != 0) {
            needs_replay_ = true;  // a writer died applying a commit
        } else {
            salt_ = Get<uint64_t>(state);
            end_ = Get<int64_t>(state + 8);
            chain_ = Get<uint64_t>(state + 16);
            attempt_ = Get<uint64_t>(state + 24);
        }
    }
    if (needs_replay_) {
        if (!Replay()) {
            if (shared_) {
                log_->UnlockWriter();
            }
            return false;
        }
        *caches = Caches::kReload;
    }
    // While committed bytes wait in memory the files' lengths are known
    // (nothing else writes them then); otherwise they are asked for.
    const bool lagging = Lagging();
    for (int k = 0; k < kFiles; ++k) {
        Held& held = held_[k];
        held.extents.Clear();
        held.direct = false;
        if (!lagging) {
            held.committed = held.stored = files_[k]->StoredLength();
        }
        held.length = held.committed;
        if (held.length < 0) {
            if (shared_) {
                log_->UnlockWriter();
            }
            return false;
        }
    }
    held_bytes_ = 0;
    spill_at_ = kHeldBytesLimit;
    shrunk_ = false;
    for (File* file : files_) {
        file->SetOverlay(this);
    }
    active_ = true;
    return true;
}

bool WriteAheadLog::Replay() {
    if (shared_ && !log_->LockGate(true, kGateWaitMs)) {
        return false;
    }
    bool written = true;
    const LogScan scan = ScanLog(*log_, &files_, &written);
    if (scan.header) {
        salt_ = scan.salt;
        end_ = scan.end;
        chain_ = scan.chain;
        attempt_ = std::max(attempt_, scan.attempt);
    }
    has_header_ = scan.header;
    if (written) {
        // The files hold every commit now, and the lengths of the last.
        for (int k = 0; k < kFiles; ++k) {
            Held& held = held_[k];
            held.unapplied.Clear();
            held.committed = held.stored = held.length = files_[k]->StoredLength();
            written = written && held.stored >= 0;
        }
    }
    // The replayed commits are made final at once, so that none of them is
    // replayed again over what later changes write.
    const bool ok = written && (scan.commits == 0 || Checkpoint()) &&
                    (!scan.header || !shared_ || WriteState(false));
    if (shared_) {
        ReleaseGate();
    }
    needs_replay_ = !ok;
    return ok;
}

bool WriteAheadLog::Begin(Caches* caches) {
    *caches = Caches::kCurrent;
    if (!log_ || in_change_) {
        return false;
    }
    if (!active_) {
        if (!StartUnit(caches)) {
            return false;
        }
    } else if (in_group_) {
        Savepoint point;
        for (int k = 0; k < kFiles; ++k) {
            held_[k].extents.StartUndo();
            point.lengths[k] = held_[k].length;
        }
        point.held_bytes = held_bytes_;
        savepoint_ = point;
    }
    in_change_ = true;
    return true;
}

bool WriteAheadLog::Commit() {
    if (!in_change_) {
        return false;
    }
    in_change_ = false;
    if (savepoint_) {
        for (Held& held : held_) {
            held.extents.KeepChanges();
        }
        savepoint_.reset();
    }
    return in_group_ || CommitUnit();
}

void WriteAheadLog::Rollback() {
    if (!in_change_) {
        return;
    }
    in_change_ = false;
    if (in_group_) {
        if (savepoint_) {
            for (int k = 0; k < kFiles; ++k) {
                held_[k].extents.Undo();
                held_[k].length = savepoint_->lengths[k];
            }
            held_bytes_ = savepoint_->held_bytes;
            savepoint_.reset();
        }
        return;
    }
    DropUnit();
}

bool WriteAheadLog::BeginGroup(Caches* caches) {
    *caches = Caches::kCurrent;
    if (!log_ || active_) {
        return false;
    }
    if (!StartUnit(caches)) {
        return false;
    }
    in_group_ = true;
    return true;
}

bool WriteAheadLog::EndGroup(bool commit) {
    if (!in_group_ || in_change_) {
        return false;
    }
    in_group_ = false;
    if (!commit) {
        DropUnit();
        return true;
    }
    return CommitUnit();
}

bool WriteAheadLog::CommitUnit() {
    bool changed = false;
    for (const Held& held : held_) {
        changed = changed || !held.extents.Empty() || held.direct || held.length != held.committed;
    }
    if (!changed) {
        EndUnit();
        return true;
    }
    // Every attempt has its own number, so that frames of a failed one left
    // past the end never continue the chain of a later one.
    ++attempt_;
    // The frames go to the log in one write, from a buffer that stays with
    // the thread: a commit's few MiB then cost no fresh pages each time.
    thread_local std::string buffer;
    std::string& frames = buffer;
    frames.clear();
    size_t total = static_cast<size_t>(kFramesAt + kFrameHead + kCommitBody + kChecksumSize);
    for (const Held& held : held_) {
        for (const auto& [offset, bytes] : held.extents.Items()) {
            total += static_cast<size_t>(kFrameHead + kChecksumSize) + bytes.size();
        }
    }
    frames.reserve(total);
    int64_t write_at = end_;
    if (!has_header_) {
        // The log's first commit: header and state block in the same write.
        salt_ = NewSalt();
        std::array<int64_t, kFiles> lengths{};
        for (int k = 0; k < kFiles; ++k) {
            lengths[k] = held_[k].committed;
        }
        frames = HeaderBytes(salt_, lengths);
        chain_ = Get<uint64_t>(frames.data() + 56);
        end_ = kFramesAt;
        frames += StateBytes(LogState{salt_, end_, chain_, attempt_, false});
        frames.resize(static_cast<size_t>(kFramesAt), '\0');
        write_at = 0;
    }
    uint64_t chain = chain_;
    const auto add_frame = [&](uint32_t kind, int file, int64_t offset, const char* body, size_t n) {
        const size_t at = frames.size();
        frames.resize(at + static_cast<size_t>(kFrameHead) + n + static_cast<size_t>(kChecksumSize), '\0');
        char* head = frames.data() + at;
        Put(head, kind);
        Put(head + 4, static_cast<uint32_t>(file));
        Put(head + 8, offset);
        Put(head + 16, static_cast<int64_t>(n));
        Put(head + 24, attempt_);
        std::memcpy(head + kFrameHead, body, n);
        chain = Checksum(chain, head, static_cast<size_t>(kFrameHead) + n);
        Put(head + kFrameHead + n, chain);
    };
    char lengths[kCommitBody];
    for (int k = 0; k < kFiles; ++k) {
        for (const auto& [offset, bytes] : held_[k].extents.Items()) {
            add_frame(kExtentFrame, k, offset, bytes.data(), bytes.size());
        }
        Put(lengths + 8 * k, held_[k].length);
    }
    add_frame(kCommitFrame, 0, 0, lengths, sizeof lengths);

    // Space written directly must be on the disk before the commit that
    // makes it part of the files.
    bool ok = true;
    for (int k = 0; k < kFiles && ok; ++k) {
        ok = !held_[k].direct || !Sync() || files_[k]->Sync();
    }
    ok = ok && (!Sync() || Preallocate(*log_, write_at + static_cast<int64_t>(frames.size()))) &&
         log_->WriteStored(write_at, frames.data(), frames.size()) && (!Sync() || log_->Sync()) &&
         (write_at > 0 || HeaderWritten());
    if (!ok) {
        // A commit whose sync failed may still be whole in the log: break
        // its first frame so that no replay takes it for committed.
        const char zeros[kFrameHead] = {};
        log_->WriteStored(end_, zeros, sizeof zeros);
        DropUnit();
        return false;
    }
    end_ = write_at + static_cast<int64_t>(frames.size());
    if (frames.capacity() > (size_t{16} << 20)) {
        std::string().swap(frames);  // kept only for commits of the usual size
    }
    chain_ = chain;
    // The commit is stored: a failed apply is made good by a replay before
    // anything reads the files again. In exclusive mode the bytes wait for
    // the next checkpoint.
    if (shared_) {
        Apply();
    } else {
        KeepUnapplied();
    }
    for (Held& held : held_) {
        held.committed = held.length;
    }
    if (!needs_replay_ && (shrunk_ || end_ > kCheckpointBytes)) {
        Checkpoint();
    }
    EndUnit();
    return true;
}

void WriteAheadLog::KeepUnapplied() {
    for (Held& held : held_) {
        held.extents.MoveInto(held.unapplied);
        held.unapplied.Cut(held.length);  // what a shortening change cut off
    }
}

bool WriteAheadLog::Lagging() const {
    if (shared_) {
        return false;
    }
    for (const Held& held : held_) {
        if (!held.unapplied.Empty() || held.stored != held.committed) {
            return true;
        }
    }
    return false;
}

bool WriteAheadLog::WriteExtents(int k, const ExtentMap& extents) {
    // Extents side by side (the records of a run of updates) go in one write.
    std::vector<std::string_view> pieces;
    const ExtentMap::Extents& items = extents.Items();
    for (auto it = items.begin(); it != items.end();) {
        const int64_t start = it->first;
        int64_t next = start;
        pieces.clear();
        for (; it != items.end() && it->first == next; ++it) {
            pieces.emplace_back(it->second);
            next += static_cast<int64_t>(it->second.size());
        }
        const bool ok = pieces.size() == 1 ? files_[k]->WriteStored(start, pieces[0].data(), pieces[0].size())
                                           : files_[k]->WriteStoredPieces(start, pieces);
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool WriteAheadLog::ApplyUnapplied() {
    for (int k = 0; k < kFiles; ++k) {
        Held& held = held_[k];
        if (!WriteExtents(k, held.unapplied)) {
            return false;
        }
        int64_t reached = held.stored;
        if (!held.unapplied.Empty()) {
            const auto& last = *held.unapplied.Items().rbegin();
            reached = std::max(reached, last.first + static_cast<int64_t>(last.second.size()));
        }
        if (reached != held.committed && !files_[k]->TruncateStored(held.committed)) {
            return false;
        }
        held.unapplied.Clear();
        held.stored = held.committed;
    }
    return true;
}

bool WriteAheadLog::ApplyCommitted() {
    if (shared_ || active_ || !Lagging()) {
        return true;
    }
    const bool ok = ApplyUnapplied();
    ReleaseFiles();
    return ok;
}

void WriteAheadLog::ReleaseFiles() {
    if (Lagging()) {
        return;
    }
    for (File* file : files_) {
        if (file != nullptr) {
            file->SetOverlay(nullptr);
        }
    }
}

bool WriteAheadLog::Apply() {
    if (shared_ && !log_->LockGate(true, kGateWaitMs)) {
        needs_replay_ = true;
        WriteState(true);
        return false;
    }
    bool ok = !shared_ || WriteState(true);
    for (int k = 0; k < kFiles && ok; ++k) {
        const Held& held = held_[k];
        ok = WriteExtents(k, held.extents);
        if (ok && held.stored != held.length && files_[k]->StoredLength() != held.length) {
            ok = files_[k]->TruncateStored(held.length);
        }
    }
    if (ok && shared_) {
        ok = WriteState(false);
    }
    if (shared_) {
        ReleaseGate();
    }
    needs_replay_ = !ok;
    return ok;
}

void WriteAheadLog::ReleaseGate() {
    // A read run of this engine holds on to it, shared again. Going down
    // from exclusive to shared never waits.
    if (gate_held_ && log_->LockGate(false, 0)) {
        return;
    }
    gate_held_ = false;
    log_->UnlockGate();
}

bool WriteAheadLog::Checkpoint() {
    if (!log_) {
        return false;
    }
    if (Lagging() && !ApplyUnapplied()) {
        needs_replay_ = true;  // the log still holds every commit
        return false;
    }
    if (Sync()) {
        for (File* file : files_) {
            if (!file->Sync()) {
                return false;
            }
        }
    }
    return WriteFreshHeader();
}

void WriteAheadLog::DropUnit() {
    for (int k = 0; k < kFiles; ++k) {
        Held& held = held_[k];
        if (held.stored > held.committed) {
            if (files_[k]->TruncateStored(held.committed)) {
                held.stored = held.committed;
            } else {
                needs_replay_ = true;  // a replay cuts the files back
            }
        }
    }
    EndUnit();
}

void WriteAheadLog::EndUnit() {
    for (Held& held : held_) {
        held.extents.Clear();
        held.direct = false;
        held.length = held.committed;
    }
    ReleaseFiles();
    held_bytes_ = 0;
    savepoint_.reset();
    in_change_ = false;
    in_group_ = false;
    if (active_ && shared_ && log_) {
        log_->UnlockWriter();
    }
    active_ = false;
}

// --- Readers ---

WriteAheadLog::ReadGate WriteAheadLog::EnterRead(Caches* caches) {
    *caches = Caches::kCurrent;
    if (!log_) {
        return ReadGate::kOpen;
    }
    // The holder of the writer lock is the only one who changes the files.
    if (active_) {
        ++read_depth_;
        return ReadGate::kOpen;
    }
    if (needs_replay_) {
        return ReadGate::kReplay;
    }
    if (gate_held_ || !shared_) {
        ++read_depth_;
        return ReadGate::kOpen;
    }
    if (!log_->LockGate(false, kGateWaitMs)) {
        return ReadGate::kBusy;
    }
    // Every live writer holds the gate while it applies, so a commit marked
    // as being applied now is a dead writer's: it must be replayed first.
    char state[kStateSize] = {};
    const int64_t got = log_->ReadStored(kStateAt, state, sizeof state);
    if (got == kStateSize && Get<uint64_t>(state + 40) == Checksum(0, state, 40) &&
        Get<uint64_t>(state + 32) != 0) {
        log_->UnlockGate();
        return ReadGate::kReplay;
    }
    // A log shorter than its state block holds no commit yet (zeros).
    if (StateChanged(got >= 0 ? state : nullptr)) {
        *caches = Caches::kStale;
    }
    gate_held_ = true;
    ++read_depth_;
    return ReadGate::kOpen;
}

void WriteAheadLog::LeaveRead() {
    if (read_depth_ > 0 && --read_depth_ == 0 && gate_held_) {
        gate_held_ = false;
        if (log_) {
            log_->UnlockGate();
        }
    }
}

// --- The overlay ---

bool WriteAheadLog::UnheldAccess(File& file) {
    if (shared_ || active_ || !Checkpoint()) {
        return false;
    }
    ReleaseFiles();
    return !file.HasOverlay();
}

bool WriteAheadLog::Write(File& file, int64_t offset, const void* data, size_t n, int64_t* placed) {
    const int k = FileNumber(file);
    if (k >= 0 && !in_change_ && UnheldAccess(file)) {
        return offset < 0 ? file.Append(data, n, placed)
                          : file.WriteAt(offset, data, n) && (placed == nullptr || (*placed = offset, true));
    }
    if (k < 0 || !in_change_) {
        return false;  // changes happen only inside a change
    }
    Held& held = held_[k];
    if (offset < 0) {
        offset = held.length;
    }
    if (placed != nullptr) {
        *placed = offset;
    }
    const auto* bytes = static_cast<const char*>(data);
    const int64_t end = offset + static_cast<int64_t>(n);
    if (!held.direct && !in_group_ && !Sync() && end > held.committed) {
        // Without waits for the disk, appended space costs nothing to write
        // at once: a crash before the commit is cut off by the replay.
        if (!has_header_ && !WriteFreshHeader()) {
            return false;
        }
        held.direct = true;
    }
    int64_t direct_from = end;
    if (held.direct) {
        direct_from = std::clamp(held.committed, offset, end);
        if (direct_from < end &&
            !file.WriteStored(direct_from, bytes + (direct_from - offset), static_cast<size_t>(end - direct_from))) {
            return false;
        }
        held.stored = std::max(held.stored, end);
    }
    if (direct_from > offset) {
        held.extents.Hold(offset, bytes, static_cast<size_t>(direct_from - offset));
        held_bytes_ += static_cast<size_t>(direct_from - offset);
    }
    held.length = std::max(held.length, end);
    if (!in_group_ && held_bytes_ > spill_at_) {
        return SpillAppends();
    }
    return true;
}

bool WriteAheadLog::SpillAppends() {
    // A replay after a crash cuts the files back to the lengths in the
    // header: it must be there before anything is written past them.
    if (!has_header_ && !WriteFreshHeader()) {
        return false;
    }
    for (int k = 0; k < kFiles; ++k) {
        Held& held = held_[k];
        for (const auto& [offset, bytes] : held.extents.SplitOff(held.committed)) {
            if (!files_[k]->WriteStored(offset, bytes.data(), bytes.size())) {
                return false;
            }
            held.stored = std::max(held.stored, offset + static_cast<int64_t>(bytes.size()));
        }
        held.direct = true;
    }
    // What stays held lies below the committed ends (overwrites): spill
    // again only when as much again has come.
    held_bytes_ = 0;
    for (const Held& held : held_) {
        held_bytes_ += held.extents.Bytes();
    }
    spill_at_ = held_bytes_ + kHeldBytesLimit;
    return true;
}

bool WriteAheadLog::Truncate(File& file, int64_t length) {
    const int k = FileNumber(file);
    if (k >= 0 && !in_change_ && UnheldAccess(file)) {
        return file.Truncate(length);
    }
    if (k < 0 || !in_change_) {
        return false;
    }
    Held& held = held_[k];
    held.extents.Cut(length);
    held.length = length;
    if (length < held.committed) {
        shrunk_ = true;
    }
    return true;
}

int64_t WriteAheadLog::Length(const File& file) const {
    const int k = FileNumber(file);
    return k < 0 ? file.StoredLength() : held_[k].length;
}

int64_t WriteAheadLog::Read(const File& file, int64_t offset, void* buffer, size_t n) const {
    const int k = FileNumber(file);
    if (k < 0 || offset < 0) {
        return k < 0 ? file.ReadStored(offset, buffer, n) : -1;
    }
    const Held& held = held_[k];
    if (offset >= held.length) {
        return 0;
    }
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), held.length - offset));
    auto* out = static_cast<char*>(buffer);
    // The file holds the bytes below what it stores; the rest is held.
    const int64_t stored_part = std::clamp<int64_t>(std::min(held.stored, held.length) - offset, 0,
                                                    static_cast<int64_t>(wanted));
    if (stored_part > 0) {
        const int64_t got = file.ReadStored(offset, out, static_cast<size_t>(stored_part));
        if (got < 0) {
            return -1;
        }
        std::memset(out + got, 0, wanted - static_cast<size_t>(got));
    } else {
        std::memset(out, 0, wanted);
    }
    held.unapplied.Patch(offset, out, wanted);
    held.extents.Patch(offset, out, wanted);
    return static_cast<int64_t>(wanted);
}

bool WriteAheadLog::Differs(const File& file, int64_t offset, size_t n) const {
    const int k = FileNumber(file);
    if (k < 0) {
        return false;
    }
    const Held& held = held_[k];
    const int64_t end = offset + static_cast<int64_t>(n);
    return end > std::min(held.stored, held.length) || held.extents.Overlaps(offset, end) ||
           held.unapplied.Overlaps(offset, end);
}

}  // namespace varnly::engine
