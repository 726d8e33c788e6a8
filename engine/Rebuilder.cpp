#include "engine/Rebuilder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/DefinitionHeader.h"
#include "engine/Fields.h"
#include "engine/IndexFile.h"
#include "engine/RecordHeader.h"
#include "engine/RecordStore.h"
#include "engine/StorageEngine.h"
#include "engine/TableDefinition.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::engine {

using namespace format;
using platform::File;

namespace {

constexpr size_t kBlockSize = 1 << 20;

// A table found in the definition file.
struct TableEntry {
    TableDefinition definition;  // as it was, columns not yet compacted
    int64_t offset = 0;
    int live_length = 0;
    int64_t chain_head = -1;     // in the new data file
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Every offset where the marker text begins, compared ignoring case, read in
// large blocks that overlap by the marker's length.
std::optional<std::vector<int64_t>> FindMarkers(const File& data) {
    std::vector<int64_t> offsets;
    std::vector<char> block(kBlockSize + kMarkerLength);
    const std::string_view marker(kRecordMarker, kMarkerLength);
    for (int64_t start = 0;; start += static_cast<int64_t>(kBlockSize)) {
        const int64_t got = data.ReadSomeAt(start, block.data(), block.size());
        if (got < 0) {
            return std::nullopt;
        }
        const auto length = static_cast<size_t>(got);
        const size_t last_start = std::min(length, kBlockSize);
        const char* const begin = block.data();
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, '[', last_start - static_cast<size_t>(at - begin)))) != nullptr;
             ++at) {
            const auto i = static_cast<size_t>(at - begin);
            if (i + kMarkerLength <= length &&
                EqualsIgnoringCase(std::string_view(at, kMarkerLength), marker)) {
                offsets.push_back(start + static_cast<int64_t>(i));
            }
        }
        if (length < block.size()) {
            return offsets;
        }
    }
}

// Sequential reads of the old data file through one large window.
class ForwardReader {
public:
    explicit ForwardReader(const File& file) : file_(file) {}

    // The bytes [offset, offset + length), or null when the file ends first.
    const char* Read(int64_t offset, size_t length) {
        if (offset < start_ || offset + static_cast<int64_t>(length) > start_ + filled_) {
            window_.resize(std::max(kBlockSize, length));
            start_ = offset;
            filled_ = std::max<int64_t>(0, file_.ReadSomeAt(offset, window_.data(), window_.size()));
            if (static_cast<int64_t>(length) > filled_) {
                return nullptr;
            }
        }
        return window_.data() + (offset - start_);
    }

private:
    const File& file_;
    std::vector<char> window_;
    int64_t start_ = 0;
    int64_t filled_ = 0;
};

// Appends to the new data file through a buffer and keeps the offsets.
class BufferedAppender {
public:
    explicit BufferedAppender(File& file) : file_(file) {}

    int64_t Append(const char* a, size_t a_length, const char* b, size_t b_length) {
        const int64_t offset = written_ + static_cast<int64_t>(buffer_.size());
        buffer_.append(a, a_length);
        buffer_.append(b, b_length);
        return offset;
    }
    bool FlushIfFull() { return buffer_.size() < kBlockSize || Flush(); }
    bool Flush() {
        if (!file_.WriteAt(written_, buffer_.data(), buffer_.size())) {
            return false;
        }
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

// Fills the new index from the new data file one key column at a time: the
// column's keys are sorted first (stable, so equal keys keep their record
// order, as one insertion after another would leave them) and then inserted in
// order, which touches each index page once instead of at random.
bool BuildIndex(const File& data, int64_t end, const std::vector<TableEntry>& tables,
                IndexFile& index) {
    for (const TableEntry& table : tables) {
        const TableDefinition compact = Compacted(table);
        for (int column = 0; column < compact.ColumnCount(); ++column) {
            if (!compact.IsKeyColumn(column)) {
                continue;
            }
            std::vector<std::pair<std::string, int64_t>> keys;
            ForwardReader reader(data);
            RecordHeader header;
            for (int64_t offset = 0; offset < end;) {
                const char* bytes = reader.Read(offset, RecordHeader::kSize);
                if (bytes == nullptr) {
                    return false;
                }
                std::memcpy(header.Bytes(), bytes, RecordHeader::kSize);
                const auto length = static_cast<size_t>(std::max(header.StoredLength(), 0));
                const int64_t data_start = offset + static_cast<int64_t>(RecordHeader::kSize);
                if (header.IsOfTable(compact.Name())) {
                    const char* record = reader.Read(data_start, length);
                    if (record == nullptr) {
                        return false;
                    }
                    if (auto key = RecordStore::KeyEntry(compact, column, std::string_view(record, length))) {
                        keys.emplace_back(std::move(*key), offset);
                    }
                }
                offset = data_start + static_cast<int64_t>(length);
            }
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                return CompareIgnoringCase(a.first, b.first) < 0;
            });
            for (const auto& [key, offset] : keys) {
                if (!index.Insert(key, offset)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool Rebuilder::Fail(const char* text) {
    error_.Set(text);
    return false;
}

bool Rebuilder::Rebuild(const std::string& given_path) {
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

    if (platform::FileExists(new_data_path)) {
        return Fail(
            "Rebuild: Cannot overwrite rebuild file, file should not exist unless a previous "
            "rebuild failed!");
    }
    std::optional<File> old_data = File::Open(data_path, File::Access::Exclusive);
    if (!old_data) {
        return Fail("Rebuild: Specified database is open by another process");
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
    IndexFile index;
    if (!old_index || !IndexFile::CreateIndexFile(new_index_path) ||
        !index.OpenIndexFile(new_index_path, false)) {
        return Fail("Rebuild: Could create index file");
    }
    index.SetWriteBack(true);  // the new index is this run's alone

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
    int64_t covered_until = 0;
    std::string new_record;
    for (const int64_t offset : *markers) {
        if (offset < covered_until) {
            continue;
        }
        const char* header_bytes = reader.Read(offset, RecordHeader::kSize);
        if (header_bytes == nullptr) {
            break;
        }
        RecordHeader old_header;
        std::memcpy(old_header.Bytes(), header_bytes, RecordHeader::kSize);
        const int stored = old_header.StoredLength();
        if (stored < 0 || stored > kMaxRecordLength) {
            continue;  // not a header this engine wrote
        }
        covered_until = offset + static_cast<int64_t>(RecordHeader::kSize) + stored;
        if (!old_header.IsLive()) {
            continue;
        }
        const auto found = table_by_name.find(LowerCased(old_header.TableName()));
        if (found == table_by_name.end()) {
            continue;
        }
        const char* data_bytes = reader.Read(offset + static_cast<int64_t>(RecordHeader::kSize),
                                             static_cast<size_t>(stored));
        if (data_bytes == nullptr) {
            continue;  // the file ends inside the record
        }
        const std::string_view old_data_view(data_bytes, static_cast<size_t>(stored));
        TableEntry& table = tables[found->second];
        const TableDefinition& definition = table.definition;
        new_record.assign(static_cast<size_t>(table.live_length), ' ');
        size_t from = 0;
        size_t to = 0;
        const int count = std::clamp(definition.ColumnCount(), 0, static_cast<int>(kMaxColumns));
        for (int j = 0; j < count; ++j) {
            const auto length = static_cast<size_t>(std::max(definition.ColumnLength(j), 0));
            if (definition.IsLiveColumn(j)) {
                if (from < old_data_view.size()) {
                    const size_t n = std::min(length, old_data_view.size() - from);
                    std::memcpy(&new_record[to], old_data_view.data() + from, n);
                }
                to += length;
            }
            from += length;
        }
        RecordHeader new_header = old_header;
        new_header.SetPrevious(table.chain_head);
        new_header.SetDeleted(false);
        new_header.SetUpdateCount(0);
        new_header.SetStoredLength(table.live_length);
        if (appender.End() + static_cast<int64_t>(RecordHeader::kSize + new_record.size()) >
            kMaxNumberFieldOffset) {
            return Fail("Rebuild: Disk-Write error");
        }
        const int64_t new_offset = appender.Append(new_header.Bytes(), RecordHeader::kSize,
                                                   new_record.data(), new_record.size());
        table.chain_head = new_offset;
        if (!appender.FlushIfFull()) {
            return Fail("Rebuild: Disk-Write error");
        }
    }
    if (!appender.Flush()) {
        return Fail("Rebuild: Disk-Write error");
    }
    if (!BuildIndex(*new_data, appender.End(), tables, index)) {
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
    if (!index.Sync()) {
        return Fail("Rebuild: Disk-Write error");
    }
    index.CloseIndexFile();
    if (!new_data->Sync() || !new_definitions->Sync()) {
        return Fail("Rebuild: Disk-Write error");
    }
    new_data->Close();
    new_definitions->Close();

    // Switch: each exchange keeps both names in place. The old files end up
    // under the Rebuilt names and are deleted once all three are switched.
    const std::pair<const std::string*, const std::string*> switches[] = {
        {&new_definition_path, &definition_path},
        {&new_index_path, &index_path},
        {&new_data_path, &data_path},
    };
    size_t done = 0;
    for (; done < std::size(switches); ++done) {
        if (!platform::ExchangeFiles(*switches[done].first, *switches[done].second)) {
            break;
        }
    }
    if (done < std::size(switches)) {
        while (done > 0) {
            --done;
            platform::ExchangeFiles(*switches[done].first, *switches[done].second);
        }
        return Fail("Rebuild: Disk-Write error");
    }
    old_data->Close();
    old_definitions->Close();
    old_index->Close();
    return true;  // the leftovers now hold the old files and are deleted
}

}  // namespace varnly::engine
