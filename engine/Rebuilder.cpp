#include "engine/Rebuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/DefinitionHeader.h"
#include "engine/Fields.h"
#include "engine/IndexBuilder.h"
#include "engine/IndexFile.h"
#include "engine/RecordHeader.h"
#include "engine/RecordStore.h"
#include "engine/WriteAheadLog.h"
#include "engine/SortKeys.h"
#include "engine/StorageEngine.h"
#include "engine/TableDefinition.h"
#include "platform/File.h"
#include "platform/FileWindow.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::engine {

using namespace format;
using platform::File;

namespace {

constexpr size_t kBlockSize = 1 << 20;

// A table found in the definition file.
// A key column of a table, as it lies in the compacted records.
struct KeySpot {
    int column = 0;       // in the compacted definition
    size_t offset = 0;    // in a compacted record
    size_t length = 0;
    uint64_t entries = 0; // records of the new data file with a value there
};

// A run of live columns side by side: where its bytes come from in an old
// record and go to in the compacted one.
struct LivePart {
    size_t from = 0;
    size_t to = 0;
    size_t length = 0;
};

struct TableEntry {
    TableDefinition definition;  // as it was, columns not yet compacted
    int64_t offset = 0;
    int live_length = 0;
    int64_t chain_head = -1;     // in the new data file
    std::vector<LivePart> live;  // the live columns, in order
    std::vector<KeySpot> keys;
    std::vector<int64_t> records;  // offsets in the new data file, in file order
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Every offset where the marker text begins, compared ignoring case, read in
// large blocks that overlap by the marker's length.
std::optional<std::vector<int64_t>> FindMarkers(const File& data) {
    std::vector<int64_t> offsets;
    const int64_t file_length = data.Length();
    if (file_length < 0) {
        return std::nullopt;
    }
    platform::FileWindow window(kBlockSize);
    std::vector<char> copy;
    const std::string_view marker(kRecordMarker, kMarkerLength);
    for (int64_t start = 0; start < file_length; start += static_cast<int64_t>(kBlockSize)) {
        const auto length = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(kBlockSize + kMarkerLength), file_length - start));
        const char* begin = window.View(data, start, length, file_length);
        if (begin == nullptr) {
            copy.resize(length);
            if (!data.ReadAt(start, copy.data(), length)) {
                return std::nullopt;
            }
            begin = copy.data();
        }
        const size_t last_start = std::min(length, kBlockSize);
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, '[', last_start - static_cast<size_t>(at - begin)))) != nullptr;
             ++at) {
            const auto i = static_cast<size_t>(at - begin);
            if (i + kMarkerLength <= length &&
                EqualsIgnoringCase(std::string_view(at, kMarkerLength), marker)) {
                offsets.push_back(start + static_cast<int64_t>(i));
            }
        }
    }
    return offsets;
}

// Sequential reads of the old data file through one large mapped window,
// or a copy where the file cannot be mapped.
class ForwardReader {
public:
    explicit ForwardReader(const File& file) : file_(file), length_(file.Length()) {}

    // The bytes [offset, offset + length), or null when the file ends first.
    const char* Read(int64_t offset, size_t length) {
        if (const char* bytes = window_.View(file_, offset, length, length_)) {
            return bytes;
        }
        if (offset < start_ || offset + static_cast<int64_t>(length) > start_ + filled_) {
            copy_.resize(std::max(kBlockSize, length));
            start_ = offset;
            filled_ = std::max<int64_t>(0, file_.ReadSomeAt(offset, copy_.data(), copy_.size()));
            if (static_cast<int64_t>(length) > filled_) {
                return nullptr;
            }
        }
        return copy_.data() + (offset - start_);
    }

private:
    const File& file_;
    const int64_t length_;
    platform::FileWindow window_{size_t{4} << 20};
    std::vector<char> copy_;
    int64_t start_ = 0;
    int64_t filled_ = 0;
};

// How many records the bytes [from, to) held that no marker announces: the
// span between one record's end and the next marker, where a record whose
// marker is garbled lies. Headers are followed by their stored lengths while
// those are plain numbers; what follows an unreadable one counts as one more.
int RecordsWithoutMarker(ForwardReader& reader, int64_t from, int64_t to) {
    int count = 0;
    while (from < to) {
        ++count;
        const auto header_end = from + static_cast<int64_t>(RecordHeader::kSize);
        const char* bytes = header_end <= to ? reader.Read(from, RecordHeader::kSize) : nullptr;
        if (bytes == nullptr) {
            break;
        }
        const std::string_view length_text = ReadTextField(bytes + kRecStoredLength, kNumberWidth);
        const int length = ParseInteger(length_text);
        if (length_text.empty() || std::to_string(length) != length_text || length < 0 ||
            length > kMaxRecordLength) {
            break;
        }
        from = header_end + length;
    }
    return count;
}

// Appends to the new data file through a buffer and keeps the offsets.
class BufferedAppender {
public:
    explicit BufferedAppender(File& file) : file_(file) { buffer_.reserve(kBlockSize + 2 * kMaxRecordLength); }

    // Room for n bytes at the end, to be filled at once; *offset receives
    // where they will lie in the file.
    char* Reserve(size_t n, int64_t* offset) {
        *offset = written_ + static_cast<int64_t>(buffer_.size());
        const size_t at = buffer_.size();
        buffer_.resize(at + n);
        return buffer_.data() + at;
    }
    bool FlushIfFull() { return buffer_.size() < kBlockSize || Flush(); }
    bool Flush() {
        if (!file_.WriteAt(written_, buffer_.data(), buffer_.size())) {
            return false;
        }
        // The file goes to the disk at the end: let that begin now, alongside the work.
        file_.StartWriteBack(written_, static_cast<int64_t>(buffer_.size()));
        written_ += static_cast<int64_t>(buffer_.size());
        buffer_.clear();
        return true;
    }
    int64_t End() const { return written_ + static_cast<int64_t>(buffer_.size()); }

private:
    File& file_;
    std::string buffer_;
    int64_t written_ = 0;
};

// Deletes the files of a rebuild that did not finish.
class Leftovers {
public:
    void Add(const std::string& path) { paths_.push_back(path); }
    void Keep() { paths_.clear(); }
    ~Leftovers() {
        for (const std::string& path : paths_) {
            platform::RemoveFile(path);
        }
    }

private:
    std::vector<std::string> paths_;
};

// The compacted definition: live columns only, in their order.
TableDefinition Compacted(const TableEntry& table) {
    const TableDefinition& old = table.definition;
    // A clean block, so no trace of dropped columns stays in the slots.
    TableDefinition compact = TableDefinition::ForNewTable(old.Name());
    const int count = std::clamp(old.ColumnCount(), 0, static_cast<int>(kMaxColumns));
    int live = 0;
    for (int j = 0; j < count; ++j) {
        if (old.IsLiveColumn(j)) {
            compact.SetColumn(live++, old.Column(j));
        }
    }
    compact.SetColumnCount(live);
    compact.SetRecordLength(table.live_length);
    compact.SetLastRecord(table.chain_head);
    return compact;
}

// One key column's entries in key order: the values of the column in the
// new data file (read through a mapped window), sorted stably, so that equal
// keys keep their record order, as one insertion after another would leave them.
struct ColumnKeys {
    std::string prefix;  // table name and column name
    SortKeys keys;
    std::vector<int64_t> offsets;  // of the records, in the order added
    std::vector<uint32_t> order;
    size_t next = 0;               // the next of `order` to hand out

    std::string Entry(size_t n) const { return prefix + std::string(keys.Key(n)); }
};

bool CollectKeys(const File& data, int64_t end, const TableEntry& table, const KeySpot& spot,
                 ColumnKeys& out) {
    platform::FileWindow window(size_t{4} << 20);
    out.keys.Reserve(spot.entries);
    out.offsets.reserve(spot.entries);
    const int64_t at = static_cast<int64_t>(RecordHeader::kSize + spot.offset);
    for (const int64_t record : table.records) {
        const char* value = window.Held(record + at, spot.length);
        if (value == nullptr) {
            value = window.View(data, record + at, spot.length, end);
        }
        if (value == nullptr) {
            return false;
        }
        const std::string_view trimmed = TrimmedView(std::string_view(value, spot.length));
        if (!trimmed.empty()) {
            out.keys.Add(trimmed, static_cast<uint32_t>(out.offsets.size()));
            out.offsets.push_back(record);
        }
    }
    out.order = out.keys.Order();
    return out.offsets.size() == spot.entries;
}

// A key column of the new index, with the table and column name its keys begin with.
struct IndexColumn {
    size_t table;
    const KeySpot* spot;
    std::string prefix;
};

using KeyGroup = std::vector<std::unique_ptr<ColumnKeys>>;

// The keys of the columns [first, last), each in key order; empty when a
// column's values could not be read.
KeyGroup CollectGroup(const File& data, int64_t end, const std::vector<TableEntry>& tables,
                      const std::vector<IndexColumn>& columns, size_t first, size_t last) {
    KeyGroup group;
    for (size_t c = first; c < last; ++c) {
        const TableDefinition compact = Compacted(tables[columns[c].table]);
        const KeySpot& spot = *columns[c].spot;
        group.push_back(std::make_unique<ColumnKeys>(ColumnKeys{
            columns[c].prefix,
            SortKeys(compact.ColumnType(spot.column), spot.length, kMaxKeyLength - columns[c].prefix.size(), true),
            {}, {}, 0}));
        if (!CollectKeys(data, end, tables[columns[c].table], spot, *group.back())) {
            return {};
        }
    }
    return group;
}

// Hands a group's entries to the builder in key order, merging its columns.
bool AddGroup(KeyGroup& group, IndexBuilder& builder) {
    if (group.size() == 1) {
        const ColumnKeys& keys = *group.front();
        std::string entry = keys.prefix;
        for (const uint32_t n : keys.order) {
            entry.resize(keys.prefix.size());
            entry.append(keys.keys.Key(n));
            if (!builder.Add(entry, keys.offsets[n])) {
                return false;
            }
        }
        return true;
    }
    while (true) {
        ColumnKeys* least = nullptr;
        std::string least_entry;
        for (const auto& keys : group) {
            if (keys->next == keys->order.size()) {
                continue;
            }
            std::string entry = keys->Entry(keys->order[keys->next]);
            if (least == nullptr || CompareIgnoringCase(entry, least_entry) < 0) {
                least = keys.get();
                least_entry = std::move(entry);
            }
        }
        if (least == nullptr) {
            return true;
        }
        const uint32_t n = least->order[least->next++];
        if (!builder.Add(least_entry, least->offsets[n])) {
            return false;
        }
    }
}

// Writes the new index from the new data file in one pass (IndexBuilder). The
// columns' entries are ordered one group at a time: columns whose table and
// column names do not begin one another hold disjoint ranges of keys, ordered
// by those names; the entries of columns whose names do (keys carry no
// separators) are merged, equal keys in table and column order, the order in
// which inserting them column by column would leave them.
bool BuildIndex(const File& data, int64_t end, const std::vector<TableEntry>& tables,
                File& index_file) {
    std::vector<IndexColumn> columns;
    uint64_t total = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableDefinition compact = Compacted(tables[t]);
        for (const KeySpot& spot : tables[t].keys) {
            std::string prefix = std::string(compact.Name()) + std::string(compact.ColumnName(spot.column));
            prefix.resize(std::min(prefix.size(), kMaxKeyLength));
            columns.push_back({t, &spot, std::move(prefix)});
            total += spot.entries;
        }
    }
    std::stable_sort(columns.begin(), columns.end(), [](const IndexColumn& a, const IndexColumn& b) {
        return CompareIgnoringCase(a.prefix, b.prefix) < 0;
    });
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t first = 0; first < columns.size();) {
        size_t last = first + 1;
        while (last < columns.size() && StartsWithIgnoringCase(columns[last].prefix, columns[first].prefix)) {
            ++last;
        }
        // Equal keys of the group come in table and column order.
        std::sort(columns.begin() + static_cast<std::ptrdiff_t>(first),
                  columns.begin() + static_cast<std::ptrdiff_t>(last),
                  [](const IndexColumn& a, const IndexColumn& b) {
                      return a.table != b.table ? a.table < b.table : a.spot->column < b.spot->column;
                  });
        groups.emplace_back(first, last);
        first = last;
    }

    IndexBuilder builder(index_file, total);
    // The next group's keys are collected and ordered on a second thread
    // while this group's entries are written: the two take about as long.
    // Where no thread can be started, the group is collected when its turn comes.
    const auto collect = [&](size_t g) {
        return CollectGroup(data, end, tables, columns, groups[g].first, groups[g].second);
    };
    std::future<KeyGroup> next;
    if (!groups.empty()) {
        next = std::async(std::launch::async | std::launch::deferred, collect, 0);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        KeyGroup group = next.get();
        if (g + 1 < groups.size()) {
            next = std::async(std::launch::async | std::launch::deferred, collect, g + 1);
        }
        if (group.empty() || !AddGroup(group, builder)) {
            return false;  // the future waits for the group being collected
        }
    }
    return builder.Finish();
}

}  // namespace

bool Rebuilder::Fail(const char* text) {
    error_.Set(text);
    return false;
}

std::string Rebuilder::SwitchRecordPath(const std::string& data_path) {
    return FolderOf(data_path) + "Rebuilt.qsw";
}

std::vector<std::string> Rebuilder::RebuildFilePaths(const std::string& data_path) {
    const std::string folder = FolderOf(data_path);
    return {folder + "Rebuilt.qdf", folder + "Rebuilt.qix", folder + "Rebuilt.qdb", folder + "offsets.qof"};
}

namespace {

// The exchanges of a rebuild, in order: each new file with the old file it replaces.
std::vector<std::pair<std::string, std::string>> SwitchPairs(const std::string& data_path) {
    const std::vector<std::string> rebuilt = Rebuilder::RebuildFilePaths(data_path);
    return {{rebuilt[0], StorageEngine::DefinitionPath(data_path)},
            {rebuilt[1], StorageEngine::IndexPath(data_path)},
            {rebuilt[2], data_path}};
}

// Writes the switch record: the data path and the identities of the three
// new files, on the disk before any exchange.
bool WriteSwitchRecord(const std::string& data_path) {
    std::string text = "QDMSWITCH1\n" + data_path + "\n";
    for (const auto& [rebuilt, old] : SwitchPairs(data_path)) {
        const uint64_t identity = platform::FileIdentity(rebuilt);
        if (identity == 0) {
            return false;
        }
        text += std::to_string(identity) + "\n";
    }
    const std::string path = Rebuilder::SwitchRecordPath(data_path);
    std::optional<File> record = File::Create(path, File::Access::Exclusive);
    const bool written = record && record->WriteAt(0, text.data(), text.size()) && record->Sync() &&
                         record->Close();
    if (!written) {
        platform::RemoveFile(path);
        return false;
    }
    return platform::SyncFolder(FolderOf(data_path));
}

// Removes the rebuild's files (the old database files, once switched), then
// the switch record.
bool RemoveSwitched(const std::string& data_path) {
    bool removed = true;
    for (const std::string& path : Rebuilder::RebuildFilePaths(data_path)) {
        if (platform::FileExists(path) && !platform::RemoveFile(path)) {
            removed = false;
        }
    }
    return removed && platform::RemoveFile(Rebuilder::SwitchRecordPath(data_path));
}

}  // namespace

bool Rebuilder::FinishInterrupted(const std::string& data_path) {
    const std::string record_path = SwitchRecordPath(data_path);
    if (!platform::FileExists(record_path)) {
        return true;
    }
    std::optional<File> record = File::Open(record_path, File::Access::Shared);
    std::string text(512, '\0');
    const int64_t got = record ? record->ReadSomeAt(0, text.data(), text.size()) : -1;
    record.reset();
    if (got <= 0) {
        return false;
    }
    text.resize(static_cast<size_t>(got));
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() != 5 || lines[0] != "QDMSWITCH1") {
        // Cut short before it was complete: no exchange was made yet.
        return platform::RemoveFile(record_path);
    }
    if (lines[1] != data_path) {
        return true;  // a rebuild of another database of this folder
    }
    const auto pairs = SwitchPairs(data_path);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const uint64_t identity = std::strtoull(lines[2 + i].c_str(), nullptr, 10);
        if (platform::FileIdentity(pairs[i].second) == identity) {
            continue;  // already switched
        }
        if (platform::FileIdentity(pairs[i].first) != identity ||
            !platform::ExchangeFiles(pairs[i].first, pairs[i].second)) {
            return false;
        }
    }
    platform::SyncFolder(FolderOf(data_path));
    RemoveSwitched(data_path);
    return true;
}

bool Rebuilder::Rebuild(const std::string& given_path) {
    unreadable_ = 0;
    if (given_path.empty()) {
        return false;
    }
    const std::string data_path = platform::MapPath(given_path);
    const std::string definition_path = StorageEngine::DefinitionPath(data_path);
    const std::string index_path = StorageEngine::IndexPath(data_path);
    const std::string folder = FolderOf(data_path);
    const std::string new_data_path = folder + "Rebuilt.qdb";
    const std::string new_definition_path = folder + "Rebuilt.qdf";
    const std::string new_index_path = folder + "Rebuilt.qix";
    const std::string offsets_path = folder + "offsets.qof";

    // A rebuild cut off in its switch is completed, and the commits a crash
    // left in the log replayed (the log goes), before anything is read.
    if (!FinishInterrupted(data_path) || !WriteAheadLog::Recover(data_path)) {
        return Fail("Rebuild: Unable to finish an interrupted change; run qdmtool verify");
    }
    std::optional<File> old_data = File::Open(data_path, File::Access::Exclusive);
    if (!old_data) {
        return Fail("Rebuild: Specified database is open by another process");
    }
    // Files of a rebuild that never reached its switch hold nothing anyone
    // needs: they go, and this rebuild makes them anew.
    for (const std::string& path : RebuildFilePaths(data_path)) {
        if (platform::FileExists(path) && !platform::RemoveFile(path)) {
            return Fail(
                "Rebuild: Cannot overwrite rebuild file, file should not exist unless a previous "
                "rebuild failed!");
        }
    }
    Leftovers leftovers;
    std::optional<File> new_data = File::Create(new_data_path, File::Access::Exclusive);
    if (!new_data) {
        return Fail("Rebuild: Cannot create output file");
    }
    leftovers.Add(new_data_path);
    std::optional<File> old_definitions = File::Open(definition_path, File::Access::Exclusive);
    if (!old_definitions) {
        return Fail("Rebuild: Database definition file could not be opened");
    }
    // The old index is held too, so nobody opens the database half-way.
    std::optional<File> old_index = File::Open(index_path, File::Access::Exclusive);
    leftovers.Add(new_index_path);
    std::optional<File> new_index;
    if (!old_index || !IndexFile::CreateIndexFile(new_index_path) ||
        !(new_index = File::Open(new_index_path, File::Access::Exclusive))) {
        return Fail("Rebuild: Could create index file");
    }

    // The catalogue: the header and every definition that can be read.
    DefinitionHeader header;
    if (!old_definitions->ReadAt(0, header.Bytes(), DefinitionHeader::kSize)) {
        return Fail("Rebuild: Database definition file could not be opened");
    }
    std::vector<TableEntry> tables;
    std::unordered_map<std::string, size_t> table_by_name;
    for (size_t slot = 0;; ++slot) {
        TableEntry entry;
        entry.offset = TableDefinitionOffset(slot);
        if (!old_definitions->ReadAt(entry.offset, entry.definition.Bytes(), TableDefinition::kSize)) {
            break;
        }
        entry.live_length = entry.definition.LiveLength();
        const TableDefinition& definition = entry.definition;
        size_t from = 0;
        size_t to = 0;
        for (int j = 0; j < std::clamp(definition.ColumnCount(), 0, static_cast<int>(kMaxColumns)); ++j) {
            const auto length = static_cast<size_t>(std::max(definition.ColumnLength(j), 0));
            if (definition.IsLiveColumn(j)) {
                if (!entry.live.empty() && entry.live.back().from + entry.live.back().length == from) {
                    entry.live.back().length += length;
                } else {
                    entry.live.push_back({from, to, length});
                }
                to += length;
            }
            from += length;
        }
        const TableDefinition compact = Compacted(entry);
        size_t at = 0;
        for (int column = 0; column < compact.ColumnCount(); ++column) {
            const auto length = static_cast<size_t>(std::max(compact.ColumnLength(column), 0));
            if (compact.IsKeyColumn(column)) {
                entry.keys.push_back({column, at, length, 0});
            }
            at += length;
        }
        table_by_name.emplace(LowerCased(entry.definition.Name()), tables.size());
        tables.push_back(std::move(entry));
    }

    leftovers.Add(offsets_path);
    std::optional<std::vector<int64_t>> markers = FindMarkers(*old_data);
    std::optional<File> offsets = File::Create(offsets_path, File::Access::Exclusive);
    if (!markers || !offsets) {
        return Fail("Rebuild: Disk-Write error");
    }
    {
        std::string bytes(markers->size() * 8, '\0');
        for (size_t i = 0; i < markers->size(); ++i) {
            WriteInt64LE(&bytes[i * 8], (*markers)[i]);
        }
        if (!offsets->WriteAt(0, bytes.data(), bytes.size())) {
            return Fail("Rebuild: Disk-Write error");
        }
    }

    // Copy the live records in file order. A marker inside the data of a record
    // already seen is part of that data, not a record of its own.
    ForwardReader reader(*old_data);
    BufferedAppender appender(*new_data);
    TableEntry* current = nullptr;
    int64_t covered_until = 0;
    bool end_known = true;  // covered_until is where the record before ends
    bool cut_off = false;
    for (const int64_t offset : *markers) {
        if (offset < covered_until) {
            continue;
        }
        if (offset > covered_until && end_known) {
            unreadable_ += RecordsWithoutMarker(reader, covered_until, offset);
        }
        const char* header_bytes = reader.Read(offset, RecordHeader::kSize);
        if (header_bytes == nullptr) {
            ++unreadable_;  // the file ends inside the header
            cut_off = true;
            break;
        }
        RecordHeader old_header;
        std::memcpy(old_header.Bytes(), header_bytes, RecordHeader::kSize);
        const int stored = old_header.StoredLength();
        if (stored < 0 || stored > kMaxRecordLength) {
            ++unreadable_;  // not a header this engine wrote: damaged
            end_known = false;
            continue;
        }
        covered_until = offset + static_cast<int64_t>(RecordHeader::kSize) + stored;
        end_known = true;
        if (!old_header.HasDeletedFlag()) {
            ++unreadable_;  // neither live nor deleted: damaged
            continue;
        }
        if (!old_header.IsLive()) {
            continue;
        }
        // Records of one table mostly follow each other: the last table
        // found is tried first.
        if (current == nullptr || !old_header.IsOfTable(current->definition.Name())) {
            const auto found = table_by_name.find(LowerCased(old_header.TableName()));
            if (found == table_by_name.end()) {
                ++unreadable_;  // its table's name or definition is damaged
                continue;
            }
            current = &tables[found->second];
        }
        const char* data_bytes = reader.Read(offset + static_cast<int64_t>(RecordHeader::kSize),
                                             static_cast<size_t>(stored));
        if (data_bytes == nullptr) {
            ++unreadable_;  // the file ends inside the record
            continue;
        }
        const std::string_view old_data_view(data_bytes, static_cast<size_t>(stored));
        TableEntry& table = *current;
        const auto live_length = static_cast<size_t>(table.live_length);
        if (appender.End() + static_cast<int64_t>(RecordHeader::kSize + live_length) > kMaxNumberFieldOffset) {
            return Fail("Rebuild: Disk-Write error");
        }
        RecordHeader new_header = old_header;
        new_header.SetPrevious(table.chain_head);
        new_header.SetDeleted(false);
        new_header.SetUpdateCount(0);
        new_header.SetStoredLength(table.live_length);
        // Header and compacted data go straight into the appender's buffer:
        // the live columns' bytes, blanks where the old record ends early.
        int64_t new_offset = -1;
        char* out = appender.Reserve(RecordHeader::kSize + live_length, &new_offset);
        std::memcpy(out, new_header.Bytes(), RecordHeader::kSize);
        char* record = out + RecordHeader::kSize;
        for (const LivePart& part : table.live) {
            const size_t n = part.from < old_data_view.size()
                                 ? std::min(part.length, old_data_view.size() - part.from)
                                 : 0;
            std::memcpy(record + part.to, old_data_view.data() + part.from, n);
            std::memset(record + part.to + n, ' ', part.length - n);
        }
        const std::string_view new_record(record, live_length);
        for (KeySpot& spot : table.keys) {
            if (new_record.substr(spot.offset, spot.length).find_first_not_of(' ') != std::string_view::npos) {
                ++spot.entries;
            }
        }
        table.chain_head = new_offset;
        table.records.push_back(new_offset);
        if (!appender.FlushIfFull()) {
            return Fail("Rebuild: Disk-Write error");
        }
    }
    const int64_t old_length = old_data->Length();
    if (!cut_off && end_known && covered_until < old_length) {
        unreadable_ += RecordsWithoutMarker(reader, covered_until, old_length);
    }
    if (!appender.Flush()) {
        return Fail("Rebuild: Disk-Write error");
    }
    if (!BuildIndex(*new_data, appender.End(), tables, *new_index)) {
        return Fail("Rebuild: Disk-Write error");
    }

    // The compacted catalogue, into its own new file.
    leftovers.Add(new_definition_path);
    std::optional<File> new_definitions = File::Create(new_definition_path, File::Access::Exclusive);
    if (!new_definitions || !new_definitions->WriteAt(0, header.Bytes(), DefinitionHeader::kSize)) {
        return Fail("Rebuild: Disk-Write error");
    }
    for (const TableEntry& table : tables) {
        const TableDefinition compact = Compacted(table);
        if (!new_definitions->WriteAt(table.offset, compact.Bytes(), TableDefinition::kSize)) {
            return Fail("Rebuild: Disk-Write error");
        }
    }
    // All three new files reach the disk before any of them takes an old one's name.
    if (!new_index->Sync() || !new_index->Close()) {
        return Fail("Rebuild: Disk-Write error");
    }
    if (!new_data->Sync() || !new_definitions->Sync()) {
        return Fail("Rebuild: Disk-Write error");
    }
    new_data->Close();
    new_definitions->Close();

    // Switch: each exchange keeps both names in place. The switch record
    // comes first, so that a crash between exchanges is completed by the
    // next open. The old files end up under the Rebuilt names and are
    // deleted once all three are switched.
    if (!WriteSwitchRecord(data_path)) {
        return Fail("Rebuild: Disk-Write error");
    }
    const auto switches = SwitchPairs(data_path);
    size_t done = 0;
    for (; done < switches.size(); ++done) {
        if (!platform::ExchangeFiles(switches[done].first, switches[done].second)) {
            break;
        }
    }
    old_data->Close();
    old_definitions->Close();
    old_index->Close();
    if (done < switches.size()) {
        bool undone = true;
        while (done > 0 && undone) {
            --done;
            undone = platform::ExchangeFiles(switches[done].first, switches[done].second);
        }
        if (!undone) {
            // Neither old nor new files are complete under the database's
            // names: keep every file and the record, so that the next open
            // completes the switch.
            leftovers.Keep();
            return Fail("Rebuild: Disk-Write error");
        }
        platform::RemoveFile(SwitchRecordPath(data_path));
        return Fail("Rebuild: Disk-Write error");
    }
    leftovers.Keep();
    platform::SyncFolder(folder.empty() ? "." : folder);
    RemoveSwitched(data_path);  // what is left over goes at the next open
    return true;
}

}  // namespace varnly::engine
