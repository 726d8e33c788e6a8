/*
 * Undoes unfinished changes to three files by copying old bytes to a journal before they are
 * overwritten or cut off. After Open, Begin notes the file lengths, BeforeWrite and BeforeTruncate
 * save what is about to be lost, and Commit or Rollback ends the change. The journal counts as
 * valid while its header is intact, so zeroing the magic is what makes a change final, and a valid
 * header without a live writer means a crash. In shared mode the writer lock keeps writers apart,
 * and the gate keeps readers out from Begin to Finish.
 */
#include "engine/RollbackJournal.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/FileSystem.h"

namespace varnly::engine {

using platform::File;

namespace {

constexpr char kMagic[8] = {'Q', 'D', 'M', 'J', 'R', 'N', 'L', '1'};
constexpr int64_t kHeaderSize = 48;  // magic, salt, three lengths, checksum
constexpr int64_t kRecordHead = 24;  // file number (4), unused (4), offset (8), length (8)
constexpr int64_t kChecksumSize = 8;

// 64-bit FNV-1a with the seed mixed into the start value, so equal bytes under another salt give
// another sum.
uint64_t Checksum(uint64_t seed, const char* bytes, size_t n) {
    uint64_t hash = 14695981039346656037ull ^ seed;
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    }
    return hash;
}

template <typename T>
void Put(char* at, T value) {
    // Copied because a place in a buffer need not be aligned for T; values are in the machine's
    // own byte order.
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T Get(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

struct JournalHeader {
    uint64_t salt = 0;
    std::array<int64_t, RollbackJournal::kFiles> lengths{};
};

// Gives nothing for a short read, a foreign or zeroed magic, a wrong checksum or a negative
// length; callers take that as no change to undo.
std::optional<JournalHeader> ReadHeader(const File& journal) {
    char bytes[kHeaderSize];
    if (!journal.ReadAt(0, bytes, sizeof bytes) || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 ||
        Get<uint64_t>(bytes + 40) != Checksum(0, bytes, 40)) {
        return std::nullopt;
    }
    JournalHeader header;
    header.salt = Get<uint64_t>(bytes + 8);
    for (int k = 0; k < RollbackJournal::kFiles; ++k) {
        header.lengths[k] = Get<int64_t>(bytes + 16 + 8 * k);
        if (header.lengths[k] < 0) {
            return std::nullopt;
        }
    }
    return header;
}

bool Invalidate(File& journal, bool sync) {
    const char zeros[sizeof kMagic] = {};
    // Zeroing the magic is enough. Lengths and records stay behind, and the next change's salt
    // keeps old records from passing as new.
    return journal.WriteAt(0, zeros, sizeof zeros) && (!sync || journal.Sync());
}

// Writes back every whole record of the journal, the latest first, cuts the
// files to their lengths before the change and invalidates the journal.
// False when the journal is valid but could not be applied; it stays valid.
bool RollBackFrom(File& journal, const std::array<File*, RollbackJournal::kFiles>& files,
                  bool sync) {
    const std::optional<JournalHeader> header = ReadHeader(journal);
    if (!header) {
        return true;
    }
    struct Record {
        int file;
        int64_t offset;
        std::string bytes;
    };
    std::vector<Record> records;
    const int64_t journal_length = journal.Length();
    int64_t at = kHeaderSize;
    char head[kRecordHead];
    while (at + kRecordHead + kChecksumSize <= journal_length && journal.ReadAt(at, head, sizeof head)) {
        const auto file = Get<uint32_t>(head);
        const auto offset = Get<int64_t>(head + 8);
        const auto length = Get<int64_t>(head + 16);
        // The length is checked before body is allocated. A record may cover only bytes the file
        // had before the change, since Announce saves nothing past the old end.
        if (file >= RollbackJournal::kFiles || offset < 0 || length <= 0 ||
            length > journal_length - at - kRecordHead - kChecksumSize ||
            offset + length > header->lengths[file]) {
            break;  // torn, or left over from an earlier change
        }
        std::string body(static_cast<size_t>(kRecordHead + length + kChecksumSize), '\0');
        if (!journal.ReadAt(at, body.data(), body.size()) ||
            Get<uint64_t>(body.data() + kRecordHead + length) !=
                Checksum(header->salt, body.data(), static_cast<size_t>(kRecordHead + length))) {
            break;
        }
        records.push_back({static_cast<int>(file), offset, body.substr(kRecordHead, static_cast<size_t>(length))});
        at += kRecordHead + length + kChecksumSize;
    }
    bool ok = true;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        ok = files[record->file]->WriteAt(record->offset, record->bytes.data(), record->bytes.size()) && ok;
    }
    for (int k = 0; k < RollbackJournal::kFiles; ++k) {
        const int64_t length = files[k]->Length();
        if (length < 0 || (length > header->lengths[k] && !files[k]->Truncate(header->lengths[k]))) {
            ok = false;
        }
        if (sync && !files[k]->Sync()) {
            ok = false;
        }
    }
    // Invalidated last: with the journal gone first, a power cut could leave the files half
    // restored and nothing to undo them from.
    return ok && Invalidate(journal, sync);
}

}  // namespace

// Blanks and tabs are dropped anywhere and ASCII case is ignored, so " Fu LL" means kFull; an
// unknown word gives nothing.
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

std::string RollbackJournal::PathFor(const std::string& data_path) {
    const size_t slash = data_path.rfind('/');
    const size_t dot = data_path.rfind('.');
    // A dot in a folder name is no extension: "a.b/main" gives "a.b/main.qjl", while "a/main.x"
    // gives "a/main.qjl".
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? data_path.substr(0, dot) : data_path) + ".qjl";
}

// Undoes a change whose writer died, before the database is opened. False when such a change could
// not be undone, for instance because one of the three files does not open.
bool RollbackJournal::Recover(const std::string& data_path) {
    const std::string path = PathFor(data_path);
    if (!platform::FileExists(path)) {
        return true;
    }
    // Another opener holding the database exclusively holds its journal too:
    // nothing to do here, and the open that follows is refused anyway.
    std::optional<File> journal = File::Open(path, File::Access::Shared);
    if (!journal || !journal->TryLockWriter()) {
        return true;  // a live process is in the middle of a change
    }
    // Looked at only under the writer lock, because a live writer's journal has a valid header
    // too.
    if (!ReadHeader(*journal)) {
        return true;
    }
    // Shared readers of other processes must not read while it is undone.
    if (!journal->LockGate(true, kGateWaitMs)) {
        return false;
    }
    const size_t dot = path.rfind('.');
    const std::string base = path.substr(0, dot);
    std::optional<File> data = File::Open(data_path, File::Access::Shared);
    std::optional<File> definition = File::Open(base + ".qdf", File::Access::Shared);
    std::optional<File> index = File::Open(base + ".qix", File::Access::Shared);
    if (!data || !definition || !index) {
        return false;
    }
    // The order data, definition, index must be the one Open is given, because records name their
    // file by number.
    return RollBackFrom(*journal, {&*data, &*definition, &*index}, true);
}

bool RollbackJournal::IsPending(const std::string& data_path) {
    const std::string path = PathFor(data_path);
    if (!platform::FileExists(path)) {
        return false;
    }
    // Takes no lock, so a change that a live writer has under way counts as pending too.
    std::optional<File> journal = File::Open(path, File::Access::Shared);
    return journal && ReadHeader(*journal).has_value();
}

// An unfinished change is rolled back here, so the files given to Open must outlive this object or
// its Close.
RollbackJournal::~RollbackJournal() { Close(); }

// An exclusive opener has to run Recover first: Begin looks for a leftover header in shared mode
// only, and the next change would overwrite it. The file pointers must not be null.
bool RollbackJournal::Open(const std::string& data_path, std::array<File*, kFiles> files,
                           bool shared, Durability durability) {
    Close();
    path_ = PathFor(data_path);
    folder_ = FolderOf(path_);
    shared_ = shared;
    durability_ = durability;
    broken_ = false;
    const bool existed = platform::FileExists(path_);
    journal_ = File::OpenOrCreate(path_, shared ? File::Access::Shared : File::Access::Exclusive);
    if (!journal_) {
        return false;
    }
    // The journal's name must survive a power cut as well as its bytes.
    if (!existed && durability_ == Durability::kFull) {
        platform::SyncFolder(folder_);
    }
    files_ = files;
    for (File* file : files_) {
        file->SetObserver(this);
    }
    std::random_device random;
    salt_ = (static_cast<uint64_t>(random()) << 32) ^ random();
    return true;
}

void RollbackJournal::Close() {
    LeaveRead();
    if (active_) {
        Rollback();
    }
    for (File* file : files_) {
        if (file != nullptr) {
            file->SetObserver(nullptr);
        }
    }
    files_ = {};
    if (journal_) {
        // An exclusive opener is the journal's only user: an invalid journal
        // can go. A broken one stays for the next open to roll back.
        const bool idle = !ReadHeader(*journal_);
        journal_.reset();
        if (!shared_ && idle) {
            platform::RemoveFile(path_);
        }
    }
}

int RollbackJournal::FileNumber(const File& file) const {
    for (int k = 0; k < kFiles; ++k) {
        if (files_[k] == &file) {
            return k;
        }
    }
    return -1;
}

bool RollbackJournal::Begin(bool* rolled_back) {
    if (rolled_back != nullptr) {
        *rolled_back = false;
    }
    if (!journal_ || broken_ || active_) {
        return false;
    }
    if (shared_) {
        // Writer lock first, then gate, the same order as in Recover; a failure below gives back
        // what was taken.
        if (!journal_->TryLockWriter()) {
            return false;
        }
        if (!journal_->LockGate(true, kGateWaitMs)) {
            journal_->UnlockWriter();
            return false;
        }
        if (ReadHeader(*journal_)) {
            // A writer died in the middle of its change.
            replaying_ = true;
            const bool restored = RollBackFrom(*journal_, files_, true);
            replaying_ = false;
            if (!restored) {
                journal_->UnlockGate();
                journal_->UnlockWriter();
                return false;
            }
            if (rolled_back != nullptr) {
                *rolled_back = true;
            }
        }
    }
    for (int k = 0; k < kFiles; ++k) {
        // Taken after a possible rollback, as these are the lengths this change is undone to.
        lengths_[k] = files_[k]->Length();
        if (lengths_[k] < 0) {
            if (shared_) {
                journal_->UnlockGate();
                journal_->UnlockWriter();
            }
            return false;
        }
        saved_ranges_[k].clear();
    }
    changed_ = {};
    saved_.clear();
    // Each change gets a new salt. If the last change left three records and this one writes one,
    // the leftovers behind it fail their checksum and a replay stops there.
    ++salt_;
    end_ = kHeaderSize;
    // The header waits for the first announced write or cut, so a change that touches nothing
    // leaves the journal alone.
    header_written_ = false;
    unsynced_ = false;
    active_ = true;
    return true;
}

// Makes the journal valid: from here on a change cut short can be undone from it. Has to come
// before the first record and the first write to a file.
bool RollbackJournal::Started() {
    char bytes[kHeaderSize] = {};
    std::memcpy(bytes, kMagic, sizeof kMagic);
    Put(bytes + 8, salt_);
    for (int k = 0; k < kFiles; ++k) {
        Put(bytes + 16 + 8 * k, lengths_[k]);
    }
    Put(bytes + 40, Checksum(0, bytes, 40));
    if (!journal_->WriteAt(0, bytes, sizeof bytes)) {
        return false;
    }
    header_written_ = true;
    unsynced_ = true;  // synced with the first record, or before the first append
    return true;
}

// With kNormal the flag is cleared without a sync, so journal and files may reach the disk in
// either order.
bool RollbackJournal::SyncJournal() {
    if (unsynced_ && durability_ == Durability::kFull && !journal_->Sync()) {
        return false;
    }
    unsynced_ = false;
    return true;
}

// Saves the bytes of [offset, end) not yet saved in this change, so records hold the contents from
// before it. With [10, 20) and [30, 40) saved, a write of [15, 50) starts at 20, saves [20, 30),
// jumps to 40 and saves [40, 50).
bool RollbackJournal::Save(int file, int64_t offset, int64_t end) {
    std::map<int64_t, int64_t>& ranges = saved_ranges_[file];
    int64_t at = offset;
    auto next = ranges.upper_bound(at);
    if (next != ranges.begin()) {
        at = std::max(at, std::prev(next)->second);
    }
    std::string record;
    while (at < end) {
        next = ranges.lower_bound(at);
        const int64_t gap_end = next == ranges.end() ? end : std::min(end, next->first);
        if (gap_end > at) {
            const int64_t length = gap_end - at;
            record.assign(static_cast<size_t>(kRecordHead + length + kChecksumSize), '\0');
            Put(record.data(), static_cast<uint32_t>(file));
            Put(record.data() + 8, at);
            Put(record.data() + 16, length);
            if (!files_[file]->ReadAt(at, record.data() + kRecordHead, static_cast<size_t>(length))) {
                return false;
            }
            Put(record.data() + kRecordHead + length,
                Checksum(salt_, record.data(), static_cast<size_t>(kRecordHead + length)));
            if (!journal_->WriteAt(end_, record.data(), record.size())) {
                return false;
            }
            saved_.push_back({file, at, length, end_ + kRecordHead});
            // Moved only after a whole write, so the next record overwrites a torn one.
            end_ += static_cast<int64_t>(record.size());
            ranges[at] = gap_end;
            unsynced_ = true;
        }
        if (next == ranges.end() || next->first >= end) {
            break;
        }
        at = std::max(gap_end, next->second);
    }
    return true;
}

bool RollbackJournal::BeforeWrite(const File& file, int64_t offset, size_t n) {
    return Announce(file, offset, n) && SyncJournal();
}

// Saves without syncing, so that several writes can be announced and share one SyncSaved, which
// must come before the writes themselves.
bool RollbackJournal::Announce(const File& file, int64_t offset, size_t n) {
    const int k = FileNumber(file);
    if (replaying_ || k < 0 || !active_) {
        return true;
    }
    if (!header_written_ && !Started()) {
        return false;
    }
    changed_[k] = true;
    // An append lands past the old end: cutting the file back undoes it, so
    // it needs only the old lengths on the disk first.
    const int64_t end = offset < 0 ? offset : std::min(offset + static_cast<int64_t>(n), lengths_[k]);
    return offset >= end || Save(k, offset, end);
}

bool RollbackJournal::SyncSaved() { return !active_ || SyncJournal(); }

bool RollbackJournal::BeforeTruncate(const File& file, int64_t length) {
    const int k = FileNumber(file);
    if (replaying_ || k < 0 || !active_) {
        return true;
    }
    if (!header_written_ && !Started()) {
        return false;
    }
    changed_[k] = true;
    // Saves the tail to be cut: going from 1000 to 600 saves [600, 1000). Later writes there find
    // it saved and do not try to read bytes no longer in the file.
    return (length >= lengths_[k] || Save(k, std::max<int64_t>(length, 0), lengths_[k])) &&
           SyncJournal();
}

// Syncs the changed files first and invalidates the journal last, because after that a crash no
// longer undoes the change. On false the change stays active and Rollback can still be called.
bool RollbackJournal::Commit() {
    if (!active_) {
        return true;
    }
    if (header_written_) {
        if (durability_ == Durability::kFull) {
            for (int k = 0; k < kFiles; ++k) {
                if (changed_[k] && !files_[k]->Sync()) {
                    return false;
                }
            }
        }
        if (!Invalidate(*journal_, durability_ == Durability::kFull)) {
            return false;
        }
    }
    Finish();
    return true;
}

bool RollbackJournal::Rollback() {
    if (!active_) {
        return true;
    }
    bool ok = true;
    if (header_written_) {
        // active_ is still set, so without this flag Announce and BeforeTruncate would journal the
        // restoring writes as new changes.
        replaying_ = true;
        // A second try reads everything back from the journal file.
        ok = Restore() || RollBackFrom(*journal_, files_, durability_ == Durability::kFull);
        replaying_ = false;
    }
    broken_ = !ok;
    Finish();
    return ok;
}

// Undoes the change from the list in memory, without reading the header or checking sums. A failed
// record does not stop the rest, but the journal is then not invalidated.
bool RollbackJournal::Restore() {
    bool ok = true;
    std::string bytes;
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
        bytes.resize(static_cast<size_t>(saved->length));
        ok = journal_->ReadAt(saved->at, bytes.data(), bytes.size()) &&
             files_[saved->file]->WriteAt(saved->offset, bytes.data(), bytes.size()) && ok;
    }
    const bool sync = durability_ == Durability::kFull;
    for (int k = 0; k < kFiles; ++k) {
        if (!changed_[k]) {
            continue;
        }
        const int64_t length = files_[k]->Length();
        if (length < 0 || (length > lengths_[k] && !files_[k]->Truncate(lengths_[k]))) {
            ok = false;
        }
        if (sync && !files_[k]->Sync()) {
            ok = false;
        }
    }
    return ok && Invalidate(*journal_, sync);
}

void RollbackJournal::Finish() {
    active_ = false;
    if (shared_ && journal_) {
        journal_->UnlockGate();
        journal_->UnlockWriter();
    }
}

// No gate is taken in exclusive mode, during a change of its own, which already holds it, or when
// reading already. Calls do not nest: one LeaveRead ends the reading.
RollbackJournal::ReadGate RollbackJournal::EnterRead() {
    if (!shared_ || !journal_ || active_ || reading_) {
        return ReadGate::kOpen;
    }
    if (!journal_->LockGate(false, kGateWaitMs)) {
        return ReadGate::kBusy;
    }
    // Every live writer holds the gate, so a valid journal now is a dead
    // writer's: its half change must be undone before anyone reads.
    if (ReadHeader(*journal_)) {
        // Given back at once, since Begin needs the gate exclusively to undo the change.
        journal_->UnlockGate();
        return ReadGate::kCrashedWriter;
    }
    reading_ = true;
    return ReadGate::kOpen;
}

// Does nothing unless EnterRead took the gate, so callers need not remember whether it did.
void RollbackJournal::LeaveRead() {
    if (reading_) {
        reading_ = false;
        if (journal_) {
            journal_->UnlockGate();
        }
    }
}

}  // namespace varnly::engine
