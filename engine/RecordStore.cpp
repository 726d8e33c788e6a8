#include "engine/RecordStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/Fields.h"
#include "engine/WordBytes.h"

namespace varnly::engine {

using namespace format;
using platform::File;

namespace {

// Keeps a table definition locked for the rest of a scope, or inside a
// change until the change ends.
class DefinitionLock {
public:
    DefinitionLock(Catalog& catalog, int64_t offset) : catalog_(catalog), offset_(offset) {
        held_ = catalog_.LockDefinitionForChange(offset_, &kept_);
    }
    ~DefinitionLock() {
        if (held_ && !kept_) {
            catalog_.UnlockDefinition(offset_);
        }
    }
    DefinitionLock(const DefinitionLock&) = delete;
    DefinitionLock& operator=(const DefinitionLock&) = delete;
    bool Held() const { return held_; }

private:
    Catalog& catalog_;
    int64_t offset_;
    bool held_ = false;
    bool kept_ = false;
};

bool IsNumberType(int type) { return type == 1 || type == 2 || type == 3; }

// A key as the index compares it: up to its first NUL.
std::string_view IndexedKey(const std::string& key) {
    return std::string_view(key).substr(0, key.find('\0'));
}

// Sorting key entries: a key's bytes from some place on, 32 at a time, folded
// and held as numbers that order as the folded bytes do, beside the entry's
// place. Past the key's end the bytes are zero, which puts a shorter key
// first, as the full comparison does (an indexed key holds no NUL).
struct KeyChunk {
    static constexpr size_t kBytes = 32;
    std::array<uint64_t, kBytes / 8> words;
    uint32_t entry;
};

// Sorts chunks[first, last), whose keys agree before byte `at`, by their keys
// from `at` on; equal keys keep the order of their entries.
void SortKeyChunks(const std::vector<RecordStore::KeyEntry>& entries,
                   std::vector<KeyChunk>& chunks, size_t first, size_t last, size_t at) {
    const auto begin = chunks.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = chunks.begin() + static_cast<std::ptrdiff_t>(last);
    bool longer = false;
    for (auto chunk = begin; chunk != end; ++chunk) {
        const std::string_view key = IndexedKey(entries[chunk->entry].first);
        longer = longer || key.size() > at;
        for (size_t w = 0; w < chunk->words.size(); ++w) {
            char bytes[8] = {};
            const size_t from = at + 8 * w;
            if (from < key.size()) {
                std::memcpy(bytes, key.data() + from, std::min<size_t>(8, key.size() - from));
            }
            chunk->words[w] = BigEndian(FoldWord(LoadWord(bytes)));
        }
    }
    if (!longer) {
        // Every key ended before `at`: all are equal.
        std::sort(begin, end, [](const KeyChunk& a, const KeyChunk& b) { return a.entry < b.entry; });
        return;
    }
    std::sort(begin, end, [](const KeyChunk& a, const KeyChunk& b) { return a.words < b.words; });
    for (size_t run = first; run < last;) {
        size_t next = run + 1;
        while (next < last && chunks[next].words == chunks[run].words) {
            ++next;
        }
        if (next - run > 1) {
            SortKeyChunks(entries, chunks, run, next, at + KeyChunk::kBytes);
        }
        run = next;
    }
}

// The entries' places in index order: keys ignoring case, equal keys in the
// order of `entries`. Sorting the keys' bytes in chunks held side by side
// reads each key a few times only, rather than once for every comparison.
std::vector<uint32_t> IndexOrder(const std::vector<RecordStore::KeyEntry>& entries) {
    std::vector<KeyChunk> chunks(entries.size());
    // The bytes every key shares (a table's name, say) need no sorting.
    std::string_view shared = entries.empty() ? std::string_view() : IndexedKey(entries[0].first);
    for (uint32_t i = 0; i < chunks.size(); ++i) {
        chunks[i].entry = i;
        const std::string_view key = IndexedKey(entries[i].first);
        shared = shared.substr(0, static_cast<size_t>(
            std::mismatch(shared.begin(), shared.end(), key.begin(), key.end()).first - shared.begin()));
    }
    SortKeyChunks(entries, chunks, 0, chunks.size(), shared.size());
    std::vector<uint32_t> order(chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        order[i] = chunks[i].entry;
    }
    return order;
}

}  // namespace

RecordStore::RecordStore(Catalog& catalog, IndexFile& index, ErrorText& engine_error)
    : catalog_(catalog), index_(index), engine_error_(engine_error) {}

bool RecordStore::Open(const std::string& path, bool shared) {
    mapped_.Release();
    recent_.Clear();
    shared_limit_ = -1;
    window_length_ = 0;
    last_read_ = read_end_ = -1;
    held_back_.clear();
    locked_headers_.clear();
    file_ = File::Open(path, shared ? File::Access::Shared : File::Access::Exclusive);
    shared_ = shared;
    end_ = file_ ? file_->Length() : -1;
    return file_.has_value() && end_ >= 0;
}

void RecordStore::Reload() {
    mapped_.Release();
    recent_.Clear();
    shared_limit_ = -1;
    window_length_ = 0;
    last_read_ = read_end_ = -1;
    ++generation_;
    held_back_.clear();  // a batch that did not complete: rolled back
    end_ = file_ ? file_->Length() : -1;
}

void RecordStore::Close() {
    held_back_.clear();
    recent_.Clear();
    locked_headers_.clear();  // closing the file lets go of its locks
    mapped_.Release();
    window_length_ = 0;
    file_.reset();
}

const char* RecordStore::MappedBytes(int64_t offset, size_t n) {
    // Reads closer together than this are taken for a walk in file order.
    constexpr int64_t kWalkGap = 64 << 10;
    if (shared_ || !file_) {
        return nullptr;
    }
    const char* bytes = mapped_.Held(offset, n);
    const bool walking = last_read_ >= 0 && offset >= last_read_ && offset <= read_end_ + kWalkGap;
    if (bytes == nullptr && walking) {
        bytes = mapped_.View(*file_, offset, n, end_);
    }
    last_read_ = offset;
    read_end_ = offset + static_cast<int64_t>(n);
    return bytes;
}

// Reads go through row locks: a locked row is being edited elsewhere, and
// until that edit commits its last committed version is what the file holds.
bool RecordStore::ReadHeaderAt(int64_t offset, RecordHeader& header) {
    const char* held = shared_ ? nullptr : mapped_.Held(offset, RecordHeader::kSize);
    if (held == nullptr) {
        held = recent_.Find(offset, RecordHeader::kSize);
    }
    if (held != nullptr) {
        std::memcpy(header.Bytes(), held, RecordHeader::kSize);
        return true;
    }
    return file_->ReadAt(offset, header.Bytes(), RecordHeader::kSize);
}

bool RecordStore::WriteFile(int64_t offset, const void* data, size_t n) {
    recent_.Forget(offset, n);
    return file_->WriteAt(offset, data, n);
}

bool RecordStore::HeaderLockedByOther(int64_t offset) const {
    return shared_ && !locked_headers_.contains(offset) && file_->IsLockedByOther(offset, RecordHeader::kSize);
}

void RecordStore::ForgetRecordsRead() {
    ++generation_;
    recent_.Clear();
}

RecordStore::ReadResult RecordStore::ReadRecord(std::string_view table, RecordHeader& header,
                                                std::string& data, int64_t offset,
                                                int max_length) {
    if (!file_) {
        return ReadResult::kNotOpen;
    }
    // Header and data come in one read; the data part is cut below.
    const size_t wanted = RecordHeader::kSize + static_cast<size_t>(std::max(max_length, 0));
    const char* bytes = nullptr;
    int64_t got = -1;
    if (!shared_ && offset >= 0 && offset < end_) {
        const auto available = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), end_ - offset));
        // A record read a moment ago (read again to be updated) is taken as
        // it was read, before any window would map it.
        if ((bytes = recent_.Find(offset, available)) != nullptr ||
            (bytes = MappedBytes(offset, available)) != nullptr) {
            got = static_cast<int64_t>(available);
        }
    }
    if (shared_ && (bytes = recent_.Find(offset, wanted)) != nullptr) {
        got = static_cast<int64_t>(wanted);
    }
    if (bytes == nullptr) {
        buffer_.resize(wanted);
        got = file_->ReadSomeAt(offset, buffer_.data(), wanted);
        bytes = buffer_.data();
        if (got >= static_cast<int64_t>(RecordHeader::kSize)) {
            recent_.Remember(offset, bytes, static_cast<size_t>(got));
        }
    }
    if (got < static_cast<int64_t>(RecordHeader::kSize)) {
        return ReadResult::kNoHeader;
    }
    std::memcpy(header.Bytes(), bytes, RecordHeader::kSize);
    if (!header.HasMarker()) {
        return ReadResult::kNoMarker;
    }
    if (!header.IsOfTable(table)) {
        return ReadResult::kOtherTable;
    }
    const int length = std::max(0, std::min(header.StoredLength(), max_length));
    if (got < static_cast<int64_t>(RecordHeader::kSize) + length) {
        return ReadResult::kShortData;
    }
    data.assign(bytes + RecordHeader::kSize, static_cast<size_t>(length));
    return ReadResult::kOk;
}

bool RecordStore::ReadDatabaseRecord(std::string_view table, RecordHeader& header,
                                     std::string& data, int64_t offset, int max_length,
                                     ErrorText& error) {
    switch (ReadRecord(table, header, data, offset, max_length)) {
        case ReadResult::kOk:
            return true;
        case ReadResult::kNotOpen:
            error.Set("ReadDatabaseRecord: Not connected to database");
            break;
        case ReadResult::kNoHeader:
            error.Set("ReadDatabaseRecord: Error reading record header");
            break;
        case ReadResult::kNoMarker:
            error.Set("ReadDatabaseRecord: Invalid record offset");
            break;
        case ReadResult::kOtherTable:
            error.Set("ReadDatabaseRecord: Record at specified offset is not part of the table");
            break;
        case ReadResult::kShortData:
            error.Set(
                "ReadDatabaseRecord: Unable to read existing record from the database - Record "
                "Might be locked by another user.");
            break;
    }
    return false;
}

bool RecordStore::ReadNamedRecord(std::string_view table, RecordHeader& header, std::string& data,
                                  int64_t offset, int max_length, ErrorText& error) {
    const ReadResult result = ReadRecord(table, header, data, offset, max_length);
    if (result == ReadResult::kOk && header.HasDeletedFlag()) {
        return true;
    }
    error.Set(result == ReadResult::kNotOpen ? "ReadDatabaseRecord: Not connected to database"
                                             : DamagedText("ReadDatabaseRecord"));
    return false;
}

std::string RecordStore::DamagedText(std::string_view operation) const {
    return std::string(operation) + ": " + (file_ ? file_->Path() : std::string("the data file")) +
           " is damaged; run qdmtool verify";
}

bool RecordStore::AppendDatabaseRecord(const RecordHeader& header, std::string_view data,
                                       int64_t* offset, ErrorText& error) {
    if (!file_) {
        error.Set("AppendDatabaseRecord: Not connected to database");
        return false;
    }
    if (!WriteHeldBack()) {
        error.Set("AppendDatabaseRecord: Disk-Write error");
        return false;
    }
    ++generation_;
    const int stored = std::max(0, header.StoredLength());
    const size_t total = RecordHeader::kSize + static_cast<size_t>(stored);
    // Offsets are kept in 32-bit number fields: never write a record that the
    // chain could not point at.
    // Shared: other engines append too, so the end is known only as the
    // kernel places the write. Exclusive: this engine alone makes the file grow.
    const int64_t length = shared_ ? file_->Length() : end_;
    if (length < 0 || length + static_cast<int64_t>(total) > kMaxNumberFieldOffset) {
        error.Set("AppendDatabaseRecord: Disk-Write error");
        return false;
    }
    buffer_.assign(total, ' ');
    std::memcpy(buffer_.data(), header.Bytes(), RecordHeader::kSize);
    std::memcpy(buffer_.data() + RecordHeader::kSize, data.data(),
                std::min(data.size(), static_cast<size_t>(stored)));
    const bool written = shared_ ? file_->Append(buffer_.data(), total, offset)
                                 : WriteFile(end_, buffer_.data(), total);
    if (!written) {
        error.Set("AppendDatabaseRecord: Disk-Write error");
        return false;
    }
    if (!shared_) {
        *offset = end_;
        end_ += static_cast<int64_t>(total);
    }
    return true;
}

bool RecordStore::WriteDatabaseRecord(RecordHeader header, std::string_view data, int64_t* offset,
                                      ErrorText& error) {
    if (!file_) {
        error.Set("WriteDatabaseRecord: Not connected to database");
        return false;
    }
    ++generation_;
    RecordHeader stored;
    // Another engine's row lock keeps this engine from writing the row.
    if (HeaderLockedByOther(*offset) || !ReadHeaderAt(*offset, stored)) {
        error.Set("WriteDatabaseRecord: Error reading record header");
        return false;
    }
    if (!stored.HasMarker()) {
        error.Set("WriteDatabaseRecord: Invalid record offset");
        return false;
    }
    if (!EqualsIgnoringCase(stored.TableName(), header.TableName())) {
        error.Set("WriteDatabaseRecord: Record at specified offset is not part of the table");
        return false;
    }
    const auto new_length = static_cast<int>(data.size());
    if (stored.StoredLength() >= new_length) {
        header.SetStoredLength(stored.StoredLength());
        // Header and data lie side by side: one write puts both in place.
        // Should it fail, the two writes follow one by one, so that the text
        // names the part that cannot be written.
        buffer_.assign(header.Bytes(), RecordHeader::kSize);
        buffer_.append(data);
        if (WriteFile(*offset, buffer_.data(), buffer_.size())) {
            return true;
        }
        if (!WriteFile(*offset, header.Bytes(), RecordHeader::kSize)) {
            error.Set("WriteDatabaseRecord: Error overwriting record header");
            return false;
        }
        if (!WriteFile(*offset + static_cast<int64_t>(RecordHeader::kSize), data.data(),
                            data.size())) {
            error.Set(
                "WriteDatabaseRecord: Unable to overwrite existing database record - Record Might "
                "be locked by another user.");
            return false;
        }
        return true;
    }

    const TableDefinition* found = nullptr;
    int64_t definition_offset = 0;
    if (catalog_.Find(header.TableName(), &found, &definition_offset, engine_error_) !=
        Catalog::Lookup::kFound) {
        error.Set("WriteDatabaseRecord: Unable to read table definition");
        return false;
    }
    DefinitionLock lock(catalog_, definition_offset);
    if (!lock.Held()) {
        error.Set("WriteDatabaseRecord: Error Locking table header");
        return false;
    }
    // Read again under the lock: another engine may have moved the chain head.
    const TableDefinition* current = catalog_.DefinitionAt(definition_offset);
    if (current == nullptr) {
        error.Set("WriteDatabaseRecord: Unable to read table definition");
        return false;
    }
    TableDefinition definition = *current;
    header.SetStoredLength(new_length);
    header.SetPrevious(definition.LastRecord());
    int64_t new_offset = -1;
    ErrorText ignored;
    if (!AppendDatabaseRecord(header, data, &new_offset, ignored)) {
        error.Set(
            "WriteDatabaseRecord: Unable to overwrite existing database record - Record Might be "
            "locked by another user.");
        return false;
    }
    stored.SetDeleted(true);
    if (!WriteFile(*offset, stored.Bytes(), RecordHeader::kSize)) {
        error.Set("Error updatingold record");
        return false;
    }
    definition.SetLastRecord(new_offset);
    if (!catalog_.WriteDefinition(definition, definition_offset)) {
        error.Set("WriteDatabaseRecord: Disk-Write error");
        return false;
    }
    *offset = new_offset;
    return true;
}

bool RecordStore::AddNewRecord(std::string_view data, int64_t* offset, std::string_view table,
                               int64_t* definition_offset, ErrorText& error) {
    std::vector<KeyEntry> keys;
    return AppendNew(data, offset, table, definition_offset, false, keys, error) &&
           AddKeyEntries(keys, error);
}

bool RecordStore::AppendNewRecord(std::string_view data, int64_t* offset, std::string_view table,
                                  int64_t* definition_offset, std::vector<KeyEntry>& keys,
                                  ErrorText& error) {
    return AppendNew(data, offset, table, definition_offset, true, keys, error);
}

bool RecordStore::AppendNew(std::string_view data, int64_t* offset, std::string_view table,
                            int64_t* definition_offset, bool hold_back,
                            std::vector<KeyEntry>& keys, ErrorText& error) {
    if (!file_) {
        error.Set("AddNewRecord: Not connected to database");
        return false;
    }
    if (!RecordsetAreAllKeysPopulated(table, data, error)) {
        return false;
    }
    const TableDefinition* found = nullptr;
    if (catalog_.Find(table, &found, definition_offset, engine_error_) !=
        Catalog::Lookup::kFound) {
        error.Set("AddNewRecord: Unable to read table definition");
        return false;
    }
    DefinitionLock lock(catalog_, *definition_offset);
    if (!lock.Held()) {
        error.Set("AddNewRecord: Error Locking table header");
        return false;
    }
    // Read again under the lock: another engine may have moved the chain head.
    const TableDefinition* current = catalog_.DefinitionAt(*definition_offset);
    if (current == nullptr) {
        error.Set("AddNewRecord: Unable to read table definition");
        return false;
    }
    const RecordHeader header = RecordHeader::ForNewRecord(
        current->Name(), current->LastRecord(), static_cast<int>(data.size()));
    std::vector<std::string> record_keys = KeyEntries(*current, data);
    if (shared_ || !hold_back) {
        if (!AppendDatabaseRecord(header, data, offset, error)) {
            return false;
        }
    } else {
        // Held back until the batch completes or a megabyte has gathered.
        constexpr size_t kHeldBackLimit = 1 << 20;
        const size_t stored = static_cast<size_t>(std::max(0, header.StoredLength()));
        const int64_t at = end_ + static_cast<int64_t>(held_back_.size());
        // Offsets are kept in 32-bit number fields: never add a record that
        // the chain could not point at.
        if (end_ < 0 || at + static_cast<int64_t>(RecordHeader::kSize + stored) > kMaxNumberFieldOffset) {
            error.Set("AppendDatabaseRecord: Disk-Write error");
            return false;
        }
        ++generation_;
        held_back_.append(header.Bytes(), RecordHeader::kSize);
        held_back_.append(data.substr(0, stored));
        held_back_.append(stored - std::min(data.size(), stored), ' ');
        *offset = at;
        if (held_back_.size() >= kHeldBackLimit && !WriteHeldBack()) {
            error.Set("AppendDatabaseRecord: Disk-Write error");
            return false;
        }
    }
    if (!catalog_.SetLastRecord(*definition_offset, *offset)) {
        error.Set("AddNewRecord: Disk-Write error");
        return false;
    }
    for (std::string& key : record_keys) {
        keys.emplace_back(std::move(key), *offset);
    }
    return true;
}

bool RecordStore::WriteHeldBack() {
    if (held_back_.empty()) {
        return true;
    }
    if (!WriteFile(end_, held_back_.data(), held_back_.size())) {
        return false;
    }
    end_ += static_cast<int64_t>(held_back_.size());
    held_back_.clear();
    return true;
}

bool RecordStore::AddKeyEntries(std::vector<KeyEntry>& entries, ErrorText& error) {
    if (!WriteHeldBack()) {
        error.Set("AppendDatabaseRecord: Disk-Write error");
        entries.clear();
        return false;
    }
    bool added = true;
    for (const uint32_t entry : IndexOrder(entries)) {
        const auto& [key, offset] = entries[entry];
        if (!index_.Insert(key, offset)) {
            // The record is stored; say so rather than report a clean success
            // while the index misses it (a rebuild restores the entries).
            error.Set("AddNewRecord: Unable to add key entries - rebuild the database");
            added = false;
            break;
        }
    }
    entries.clear();
    return added;
}

bool RecordStore::RecordsetAreAllKeysPopulated(std::string_view table, std::string_view data,
                                               ErrorText& error) {
    if (!file_) {
        engine_error_.Set(
            "RecordsetAreAllKeysPopulated: No database connection has been established!");
        return false;
    }
    const TableDefinition* definition = nullptr;
    int64_t definition_offset = 0;
    if (catalog_.Find(table, &definition, &definition_offset, engine_error_) !=
        Catalog::Lookup::kFound) {
        error.Set("RecordsetAreAllKeysPopulated: Could not read table definition");
        return false;
    }
    const int count = std::clamp(definition->ColumnCount(), 0, static_cast<int>(kMaxColumns));
    size_t offset = 0;
    for (int j = 0; j < count; ++j) {
        const auto length = static_cast<size_t>(std::max(definition->ColumnLength(j), 0));
        if (definition->IsKeyColumn(j) && definition->IsLiveColumn(j)) {
            const bool inside = offset + length <= data.size();
            if (!inside || TrimmedView(data.substr(offset, length)).empty()) {
                char text[ErrorText::kMaxLength + 1];
                std::snprintf(text, sizeof text, "RecordsetAreAllKeysPopulated: %s cannot be NULL",
                              std::string(definition->ColumnName(j)).c_str());
                error.Set(text);
                return false;
            }
        }
        offset += length;
    }
    return true;
}

std::vector<std::string> RecordStore::KeyEntries(const TableDefinition& definition,
                                                 std::string_view data) {
    std::vector<std::string> keys;
    const int count = std::clamp(definition.ColumnCount(), 0, static_cast<int>(kMaxColumns));
    size_t offset = 0;
    for (int j = 0; j < count; ++j) {
        const auto length = static_cast<size_t>(std::max(definition.ColumnLength(j), 0));
        if (definition.IsKeyColumn(j)) {
            if (std::optional<std::string> key = KeyAt(definition, j, offset, length, data)) {
                keys.push_back(std::move(*key));
            }
        }
        offset += length;
    }
    return keys;
}

std::optional<std::string> RecordStore::KeyAt(const TableDefinition& definition, int column,
                                              size_t offset, size_t length, std::string_view data) {
    if (!definition.IsKeyColumn(column) || !definition.IsLiveColumn(column)) {
        return std::nullopt;
    }
    if (offset + length > data.size()) {
        return std::nullopt;
    }
    const std::string_view value = TrimmedView(data.substr(offset, length));
    if (value.empty()) {
        return std::nullopt;
    }
    std::string key(definition.Name());
    key.append(definition.ColumnName(column));
    key += IsNumberType(definition.ColumnType(column)) ? PadLeft(value, length)
                                                       : PadRight(value, length);
    key.resize(std::min(key.size(), kMaxKeyLength));
    return key;
}

bool RecordStore::SameKeyBytes(const TableDefinition& definition, std::string_view a,
                               std::string_view b) {
    const int count = std::clamp(definition.ColumnCount(), 0, static_cast<int>(kMaxColumns));
    size_t offset = 0;
    for (int j = 0; j < count; ++j) {
        const auto length = static_cast<size_t>(std::max(definition.ColumnLength(j), 0));
        if (definition.IsKeyColumn(j) && definition.IsLiveColumn(j)) {
            const bool in_a = offset + length <= a.size();
            const bool in_b = offset + length <= b.size();
            if (in_a != in_b || (in_a && a.substr(offset, length) != b.substr(offset, length))) {
                return false;
            }
        }
        offset += length;
    }
    return true;
}

bool RecordStore::LockRecordHeader(int64_t offset) {
    if (!shared_) {
        return true;
    }
    if (!file_ || !file_->TryLock(offset, RecordHeader::kSize)) {
        return false;
    }
    locked_headers_.insert(offset);
    return true;
}

bool RecordStore::UnlockRecordHeader(int64_t offset) {
    if (!shared_) {
        return true;
    }
    // One unlock lets go of the range however often it was locked.
    locked_headers_.erase(offset);
    return file_ && file_->Unlock(offset, RecordHeader::kSize);
}

}  // namespace varnly::engine

namespace varnly::engine {

namespace {

constexpr int64_t kScanWindow = 1 << 20;

constexpr const char* kRecordGoneForUpdate =
    "UpdateRecord: Record was deleted or moved by another user - reopen the recordset";
constexpr const char* kRecordGoneForDelete =
    "DeleteRecord: Record was deleted or moved by another user - reopen the recordset";

// Removes the key entries of the old data and adds those of the new data,
// leaving alone an entry that would be removed and added back unchanged.
bool ReplaceKeyEntries(IndexFile& index, const std::vector<std::string>& old_keys,
                       int64_t old_offset, const std::vector<std::string>& new_keys,
                       int64_t new_offset) {
    bool ok = true;
    for (const std::string& key : old_keys) {
        const bool kept = old_offset == new_offset &&
                          std::find(new_keys.begin(), new_keys.end(), key) != new_keys.end();
        if (!kept) {
            ok = index.Remove(key, old_offset) && ok;
        }
    }
    for (const std::string& key : new_keys) {
        const bool kept = old_offset == new_offset &&
                          std::find(old_keys.begin(), old_keys.end(), key) != old_keys.end();
        if (!kept) {
            ok = index.Insert(key, new_offset) && ok;
        }
    }
    return ok;
}

}  // namespace

bool RecordStore::UpdateRecord(std::string_view data, int row_number, ResultSetFile& rows,
                               std::string_view table, int64_t /*definition_offset*/,
                               ErrorText& error) {
    if (!file_) {
        error.Set("UpdateRecord: Database not open!");
        return false;
    }
    if (row_number < 1) {
        error.Set("UpdateRecord: Current record not set");
        return false;
    }
    ResultRow row;
    if (!rows.Read(row_number, row)) {
        error.Set("UpdateRecord: Unable to read existing record from the database");
        return false;
    }
    if (row.RecordOffset() < 0) {
        error.Set("UpdateRecord: Current record not set");
        return false;
    }
    if (!RecordsetAreAllKeysPopulated(table, data, error)) {
        return false;
    }
    const TableDefinition* found = nullptr;
    int64_t found_offset = 0;
    if (catalog_.Find(table, &found, &found_offset, engine_error_) != Catalog::Lookup::kFound) {
        error.Set("UpdateRecord: Unable to read table definition");
        return false;
    }
    RecordHeader header;
    std::string old_data;
    const int64_t old_offset = row.RecordOffset();
    if (!ReadDatabaseRecord(table, header, old_data, old_offset, static_cast<int>(data.size()),
                            error)) {
        return false;
    }
    // An update in place that leaves every key column's bytes as they were
    // leaves the key entries as they are: nothing to work out. Otherwise the
    // keys are taken now, as the definition stays valid only until the next
    // catalogue call (the write may make one).
    bool keys_kept = header.StoredLength() >= static_cast<int>(data.size()) &&
                     SameKeyBytes(*found, old_data, data);
    std::vector<std::string> old_keys;
    std::vector<std::string> new_keys;
    if (!keys_kept) {
        old_keys = KeyEntries(*found, old_data);
        new_keys = KeyEntries(*found, data);
    }
    if (!header.IsLive()) {
        // Deleted or moved through another recordset since this row was read:
        // writing here would bring dead data back and index it.
        error.Set(kRecordGoneForUpdate);
        return false;
    }
    header.SetUpdateCount(header.UpdateCount() + 1);
    int64_t new_offset = old_offset;
    if (!WriteDatabaseRecord(header, data, &new_offset, error)) {
        return false;
    }
    if (keys_kept && new_offset != old_offset) {
        // Moved after all (its stored length changed meanwhile): the entries
        // must follow the record.
        const TableDefinition* now = nullptr;
        int64_t now_offset = 0;
        if (catalog_.Find(table, &now, &now_offset, engine_error_) != Catalog::Lookup::kFound) {
            error.Set("UpdateRecord: Unable to update key entries - rebuild the database");
            return false;
        }
        old_keys = KeyEntries(*now, old_data);
        new_keys = KeyEntries(*now, data);
        keys_kept = false;
    }
    const bool keys_ok = keys_kept || ReplaceKeyEntries(index_, old_keys, old_offset, new_keys, new_offset);
    if (new_offset != old_offset) {
        row.SetRecordOffset(new_offset);
        rows.Write(row_number, row);
    }
    if (!keys_ok) {
        error.Set("UpdateRecord: Unable to update key entries - rebuild the database");
        return false;
    }
    return true;
}

bool RecordStore::DeleteRecord(std::string_view table, int64_t /*definition_offset*/,
                               int row_number, ResultSetFile& rows, ErrorText& error) {
    if (!file_) {
        error.Set("DeleteRecord: Database not open!");
        return false;
    }
    if (row_number < 1) {
        error.Set("DeleteRecord: Invalid record offset");
        return false;
    }
    ResultRow row;
    if (!rows.Read(row_number, row)) {
        error.Set("DeleteRecord: Unable to read existing record from the database");
        return false;
    }
    if (row.RecordOffset() < 0) {
        error.Set("DeleteRecord: Current record not set");
        return false;
    }
    if (!row.IsDeleted()) {
        error.Set("DeleteRecord: Record was never marked for deletion");
        return false;
    }
    const TableDefinition* found = nullptr;
    int64_t found_offset = 0;
    if (catalog_.Find(table, &found, &found_offset, engine_error_) != Catalog::Lookup::kFound) {
        error.Set("DeleteRecord: Unable to read table definition");
        return false;
    }
    DefinitionLock lock(catalog_, found_offset);
    if (!lock.Held()) {
        error.Set("DeleteRecord: Error Locking table header");
        return false;
    }
    const TableDefinition* current = catalog_.DefinitionAt(found_offset);
    if (current == nullptr) {
        error.Set("DeleteRecord: Unable to read table definition");
        return false;
    }
    TableDefinition definition = *current;
    RecordHeader header;
    std::string data;
    const int64_t offset = row.RecordOffset();
    if (!ReadDatabaseRecord(table, header, data, offset, definition.RecordLength(), error)) {
        return false;
    }
    if (!header.IsLive()) {
        // Already deleted, or moved, in which case the live copy elsewhere
        // would survive: either way this row no longer names the record.
        error.Set(kRecordGoneForDelete);
        return false;
    }
    header.SetUpdateCount(header.UpdateCount() + 1);
    header.SetDeleted(true);
    int64_t where = offset;
    if (!WriteDatabaseRecord(header, data, &where, error)) {
        return false;
    }
    bool keys_ok = true;
    for (const std::string& key : KeyEntries(definition, data)) {
        keys_ok = index_.Remove(key, offset) && keys_ok;
    }
    if (definition.LastRecord() == offset) {
        definition.SetLastRecord(header.Previous());
        if (!catalog_.WriteDefinition(definition, found_offset)) {
            error.Set("DeleteRecord: Disk-Write error");
            return false;
        }
    }
    if (!keys_ok) {
        error.Set("DeleteRecord: Unable to remove key entries - rebuild the database");
        return false;
    }
    return true;
}

void RecordStore::BeginScan(int first, int last) {
    window_length_ = 0;
    scan_first_ = std::max(0, first);
    scan_last_ = std::max(scan_first_, last);
    if (shared_ && file_) {
        // Other processes append to the file; it shrinks only when a change
        // is undone, which happens while no reader reads. Windows mapped
        // before it shrank may reach past its end, and must go.
        const int64_t length = file_->Length();
        if (length < shared_limit_) {
            mapped_.Release();
        }
        shared_limit_ = length;
    }
}

const char* RecordStore::HeldForScan(int64_t offset, size_t n) const {
    if (shared_ && offset + static_cast<int64_t>(n) > shared_limit_) {
        return nullptr;
    }
    return mapped_.Held(offset, n);
}

const char* RecordStore::ScanBytes(int64_t offset, size_t n, bool forward, bool at_header) {
    // Both modes walk through mapped windows: the mappings share the page
    // cache, so they show the writes of other processes as well. In shared
    // mode only up to the length the file had when the walk began.
    if (!shared_ || shared_limit_ >= 0) {
        if (const char* held = HeldForScan(offset, n)) {
            return held;
        }
        if (const char* bytes = mapped_.View(*file_, offset, n, shared_ ? shared_limit_ : end_, true)) {
            return bytes;
        }
    }
    const auto length = static_cast<int64_t>(n);
    const auto holds = [&] {
        return offset >= window_start_ && offset + length <= window_start_ + window_length_;
    };
    if (!holds()) {
        // For a header: walking backwards, the window ends just past the
        // longest record that can start here, so the records before it come in
        // the same read; walking forwards, it starts at the record. Data that
        // the window misses is read on its own.
        int64_t start = offset;
        int64_t end = offset + length;
        if (at_header) {
            end = forward ? offset + kScanWindow
                          : offset + static_cast<int64_t>(RecordHeader::kSize) + kMaxRecordLength;
            start = forward ? offset : std::max<int64_t>(0, end - kScanWindow);
        }
        window_start_ = start;
        window_.resize(static_cast<size_t>(end - start));
        window_length_ = std::max<int64_t>(0, file_->ReadSomeAt(start, window_.data(), window_.size()));
        if (!holds()) {
            return nullptr;
        }
    }
    return window_.data() + (offset - window_start_);
}

RecordStore::ScanResult RecordStore::ScanRecord(int64_t offset, RecordHeader& header,
                                                std::string_view& data, bool forward) {
    if (!file_ || offset < 0) {
        return ScanResult::kUnreadable;
    }
    const char* header_bytes = HeldForScan(offset, RecordHeader::kSize);
    if (header_bytes == nullptr) {
        header_bytes = ScanBytes(offset, RecordHeader::kSize, forward, true);
    }
    if (header_bytes == nullptr) {
        return ScanResult::kUnreadable;
    }
    std::memcpy(header.Bytes(), header_bytes, RecordHeader::kSize);
    if (!header.HasMarker()) {
        return ScanResult::kUnreadable;
    }
    const int64_t length = std::max(0, header.StoredLength());
    if (length > kScanWindow) {
        return ScanResult::kNoData;
    }
    const int64_t data_start = offset + static_cast<int64_t>(RecordHeader::kSize);
    const char* record = HeldForScan(data_start, static_cast<size_t>(length));
    if (record == nullptr) {
        record = ScanBytes(data_start, static_cast<size_t>(length), forward, false);
    }
    if (record == nullptr) {
        return ScanResult::kNoData;  // the file ends early
    }
    {
        // A walk stalls on each record it reaches, as the next offset is only
        // known from the header before it: ask for a record a few places on
        // in time (its header and the part of its data the walk looks at),
        // guessing that records of the same length lie side by side.
        constexpr int64_t kRecordsAhead = 12;
        constexpr int64_t kLine = 64;
        const int64_t step = static_cast<int64_t>(RecordHeader::kSize) + length;
        const int64_t ahead = forward ? offset + kRecordsAhead * step : offset - kRecordsAhead * step;
        if (const char* bytes = HeldForScan(ahead, static_cast<size_t>(step))) {
            __builtin_prefetch(bytes);
            __builtin_prefetch(bytes + RecordHeader::kSize - 1);
            const int64_t first = static_cast<int64_t>(RecordHeader::kSize) + scan_first_;
            const int64_t last = static_cast<int64_t>(RecordHeader::kSize) + std::min<int64_t>(scan_last_, length);
            for (int64_t at = first; at < last; at += kLine) {
                __builtin_prefetch(bytes + at);
            }
            if (first < last) {
                __builtin_prefetch(bytes + last - 1);
            }
        }
    }
    data = std::string_view(record, static_cast<size_t>(length));
    return ScanResult::kOk;
}

}  // namespace varnly::engine
