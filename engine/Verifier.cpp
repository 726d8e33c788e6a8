/*
 * Checks the data, definition and index files of a database against each other and returns what
 * does not fit as lines of text. The catalogue is read first, because the later steps look up
 * tables and key columns in it. The data walk then collects every record it can reach in records_,
 * the chain walk marks those that a table's chain leads to, and the index walk collects the
 * entries. Last, the keys computed from the records are compared with the entries in both
 * directions. A damaged spot ends the walk it lies in, while the other checks still run.
 */
#include "engine/Verifier.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/DefinitionHeader.h"
#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "engine/Rebuilder.h"
#include "engine/RecordHeader.h"
#include "engine/WriteAheadLog.h"
#include "engine/StorageEngine.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::engine {

using namespace format;

namespace {

// The link value that ends a record chain, and the head of a table without records.
constexpr int64_t kNone = -1;
constexpr auto kHeaderSize = static_cast<int64_t>(RecordHeader::kSize);

// Text from a file made fit for one line of a report: control and non-ASCII
// bytes are written as \xNN, trailing blanks (key padding) dropped.
std::string Printable(std::string_view text) {
    // Text made of blanks alone gives npos and so becomes empty; "AB  " gives end 1 and keeps two
    // characters.
    const size_t end = text.find_last_not_of(' ');
    text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as \xffffffe9,
        // overrunning the five-byte buffer.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    return "\"" + Printable(text) + "\"";
}

// A number field holds the plain decimal text of an integer. A damaged field
// reads as 0, which would send a check to offset 0 instead of reporting it.
bool IsNumberField(const char* field) {
    // Parsing and printing again must give back the same text. "120" passes; "007" comes back as
    // "7" and fails, as do "12x" and an empty field.
    const std::string_view text = ReadTextField(field, kNumberWidth);
    return !text.empty() && std::to_string(ParseInteger(text)) == text;
}

// Uses the error_code overload so that a failure comes back as -1 instead of an exception.
int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

}  // namespace

DatabaseVerifier::DatabaseVerifier() = default;
DatabaseVerifier::~DatabaseVerifier() = default;

// An empty list means that the checks found nothing to report; nullopt means that they could not
// run, with the reason in error_. All state is reset first, so one object can verify several
// databases in turn.
std::optional<std::vector<std::string>> DatabaseVerifier::Verify(const std::string& data_path) {
    error_.clear();
    findings_.clear();
    tables_.clear();
    table_slots_.clear();
    records_.clear();
    entries_.clear();
    entry_set_.clear();
    data_length_ = 0;
    walk_end_ = 0;
    // Before the files are held here: the check of the log reads them too.
    CheckLeftovers(platform::MapPath(data_path));
    // Some of the files may already be open when a later one fails, so they are closed here too.
    // Leftovers found so far are not returned in this case.
    if (!OpenFiles(data_path)) {
        CloseFiles();
        return std::nullopt;
    }
    // The order matters: Remember needs the catalogue to compute a record's keys, and RecordAt,
    // used by the chain and index walks, relies on the walk_end_ that WalkDataFile sets.
    CheckCatalogue();
    WalkDataFile();
    WalkChains();
    WalkIndex();
    CompareKeyEntries();
    // Runs after the chain and index walks because both can still add records to records_, and
    // on_chain is set by the chain walk. Where a chain breaks off, each live record behind the
    // break is reported here as well.
    for (const auto& [offset, record] : records_) {
        if (!record.live) {
            continue;
        }
        const Table* table = FindTable(record.table);
        if (table == nullptr) {
            Report("data file: live record at " + std::to_string(offset) + " belongs to table " +
                   Quoted(record.table) + ", which is not in the catalogue");
        } else if (!record.on_chain) {
            Report("table " + table->name + ": live record at " + std::to_string(offset) +
                   " is not on the table's chain");
        }
    }
    CloseFiles();
    return std::move(findings_);
}

// Expects the native path. While a switch record exists, the rebuild's other files belong to the
// rebuild waiting to be completed, so they are not listed as leftovers.
void DatabaseVerifier::CheckLeftovers(const std::string& data_path) {
    if (platform::FileExists(Rebuilder::SwitchRecordPath(data_path))) {
        Report("rebuild: an interrupted rebuild is waiting to be completed (" +
               Rebuilder::SwitchRecordPath(data_path) + "); opening the database completes it");
    } else {
        for (const std::string& path : Rebuilder::RebuildFilePaths(data_path)) {
            if (platform::FileExists(path)) {
                Report("rebuild: leftover file of a rebuild that did not finish: " + path +
                       " (the next rebuild removes it)");
            }
        }
    }
    if (WriteAheadLog::IsPending(data_path)) {
        Report("log: committed changes wait to be replayed into the files (" +
               WriteAheadLog::PathFor(data_path) + "); opening the database replays them");
    }
}

bool DatabaseVerifier::OpenFiles(const std::string& data_path) {
    const std::string data = platform::MapPath(data_path);
    const std::string definitions = StorageEngine::DefinitionPath(data);
    index_path_ = StorageEngine::IndexPath(data);
    const std::string* paths[] = {&data, &definitions, &index_path_};
    // Missing files are looked for before any is opened, so that the error can tell a missing file
    // from one that is in use.
    for (const std::string* path : paths) {
        if (!platform::FileExists(*path)) {
            error_ = "Verify: " + *path + " does not exist";
            return false;
        }
    }
    const auto refuse = [this](const std::string& path) {
        error_ = "Verify: Cannot open " + path + " - the database may be open in another program";
        return false;
    };
    if (!store_.Open(data, false)) {
        return refuse(data);
    }
    definitions_ = platform::File::Open(definitions, platform::File::Access::Exclusive);
    if (!definitions_) {
        return refuse(definitions);
    }
    if (!index_.OpenIndexFile(index_path_, false)) {
        return refuse(index_path_);
    }
    // This length bounds both the data walk and the single reads in RecordAt.
    data_length_ = FileSize(data);
    if (data_length_ < 0) {
        error_ = "Verify: Cannot read the size of " + data;
        return false;
    }
    return true;
}

// Also called after OpenFiles has failed partway, when some of the files were never opened.
void DatabaseVerifier::CloseFiles() {
    index_.CloseIndexFile();
    definitions_.reset();
    store_.Close();
}

void DatabaseVerifier::CheckCatalogue() {
    DefinitionHeader header;
    // Without the header tables_ stays empty, and each live record found later is reported as
    // belonging to no known table.
    if (!definitions_->ReadAt(0, header.Bytes(), DefinitionHeader::kSize)) {
        Report("definition file: the header cannot be read");
        return;
    }
    const int count = header.TableCount();
    if (count < 0 || count > static_cast<int>(kMaxTables)) {
        Report("definition file: table count " + std::to_string(count) + " is outside 0 .. " +
               std::to_string(kMaxTables));
    }
    // A count out of range is reported but does not stop the check: a negative one reads no slot,
    // one that is too large reads kMaxTables slots.
    const int tables = std::clamp(count, 0, static_cast<int>(kMaxTables));
    for (int k = 0; k < tables; ++k) {
        const std::string slot_name(header.TableName(static_cast<size_t>(k)));
        Table table;
        if (!definitions_->ReadAt(TableDefinitionOffset(static_cast<size_t>(k)),
                                  table.definition.Bytes(), TableDefinition::kSize)) {
            Report("definition file: the definition of table " + Quoted(slot_name) +
                   " cannot be read");
            continue;
        }
        const TableDefinition& definition = table.definition;
        table.name = std::string(definition.Name());
        // The slot in the header and the definition each store the name. When they differ, the
        // definition's name is the one used from here on.
        if (!EqualsIgnoringCase(table.name, slot_name)) {
            Report("definition file: slot " + std::to_string(k) + " names table " +
                   Quoted(slot_name) + " but its definition names " + Quoted(table.name));
        }
        // The first definition of a name is kept and later ones are skipped, so a name leads to a
        // single entry in tables_.
        if (FindTable(table.name) != nullptr) {
            Report("definition file: table " + Quoted(table.name) + " is defined twice");
            continue;
        }
        const int columns = definition.ColumnCount();
        if (columns < 0 || columns > static_cast<int>(kMaxColumns)) {
            Report("table " + table.name + ": column count " + std::to_string(columns) +
                   " is outside 0 .. " + std::to_string(kMaxColumns));
        }
        // Dropped columns count here, unlike in LiveLength, because they still take up room in a
        // record. The wide type keeps damaged lengths from overflowing the sum.
        int64_t sum = 0;
        for (int j = 0; j < std::clamp(columns, 0, static_cast<int>(kMaxColumns)); ++j) {
            sum += definition.ColumnLength(j);
        }
        if (sum != definition.RecordLength()) {
            Report("table " + table.name + ": record length " +
                   std::to_string(definition.RecordLength()) +
                   " is not the sum of its column lengths (" + std::to_string(sum) + ")");
        }
        // Remembered so that WalkChains skips this table; a damaged head would read as 0 and send
        // it to the record at offset 0.
        table.head_valid = IsNumberField(definition.Bytes() + kDefLastRecord);
        if (!table.head_valid) {
            Report("table " + table.name + ": the chain head field " +
                   Quoted(ReadTextField(definition.Bytes() + kDefLastRecord, kNumberWidth)) +
                   " is not a number");
        }
        // Added before push_back, while tables_.size() is still the index the new table will get.
        // An index stays right when the vector grows, which a pointer would not.
        table_slots_.emplace(LowerCased(TrimmedView(table.name)), tables_.size());
        tables_.push_back(std::move(table));
    }
}

// Records lie back to back, so each one's stored length is what leads to the next. Once a marker
// or length cannot be relied on, there is no way to find the following record and the walk ends.
void DatabaseVerifier::WalkDataFile() {
    store_.BeginScan();
    int64_t offset = 0;
    while (offset < data_length_) {
        const std::string at = std::to_string(offset);
        if (offset + kHeaderSize > data_length_) {
            Report("data file: the file ends inside the record header at " + at);
            break;
        }
        RecordHeader header;
        std::string_view data;
        const RecordStore::ScanResult result = store_.ScanRecord(offset, header, data, true);
        if (result == RecordStore::ScanResult::kUnreadable) {
            Report("data file: no record marker at offset " + at +
                   "; the records after it were not walked");
            break;
        }
        const int length = header.StoredLength();
        // The text is tested as well as the value, because a damaged length reads as 0 and would
        // send the walk into the record's own data.
        if (!IsNumberField(header.Bytes() + kRecStoredLength) || length < 0 ||
            length > kMaxRecordLength) {
            Report("data file: record at " + at + " has an invalid stored length " +
                   Quoted(ReadTextField(header.Bytes() + kRecStoredLength, kNumberWidth)) +
                   "; the records after it were not walked");
            break;
        }
        // The walk goes on after this finding, since the flag has no bearing on where the next
        // record starts.
        if (!header.HasDeletedFlag()) {
            Report("data file: record at " + at + " has an invalid deleted flag " +
                   Quoted(std::string_view(header.Bytes() + kRecDeleted, 1)));
        }
        if (result == RecordStore::ScanResult::kNoData) {
            Report("data file: record at " + at + " holds " + std::to_string(length) +
                   " data bytes but the file ends at " + std::to_string(data_length_));
            // The header is intact, so chain links and index entries that point here still find a
            // record, though its keys stay unknown.
            Remember(offset, header, std::nullopt);
            break;
        }
        Remember(offset, header, data);
        offset += kHeaderSize + length;
    }
    // Below this offset every header is known. After an early stop it is the offset of the record
    // that ended the walk, and RecordAt reads from there on as needed.
    walk_end_ = offset;
}

// Without data the record is marked data_missing and gets no keys. Deleted records and those of
// unknown tables get none either, so the comparison expects no index entries for them.
DatabaseVerifier::Record& DatabaseVerifier::Remember(int64_t offset, const RecordHeader& header,
                                                     std::optional<std::string_view> data) {
    Record record;
    record.table = std::string(header.TableName());
    record.live = header.IsLive();
    record.data_missing = !data;
    if (record.live && data) {
        if (const Table* table = FindTable(record.table)) {
            record.keys = RecordStore::KeyEntries(table->definition, *data);
        }
    }
    // A damaged link would read as 0 and look like a link to the first record, so it is kept as
    // nullopt.
    record.previous = IsNumberField(header.Bytes() + kRecPrevious)
                          ? std::optional<int64_t>(header.Previous())
                          : std::nullopt;
    return records_.insert_or_assign(offset, std::move(record)).first->second;
}

// Answers from records_ where it can and otherwise reads the header from the file and remembers
// it. Null means that no record starts at the offset. Negative offsets end there too, as walk_end_
// is never below 0.
DatabaseVerifier::Record* DatabaseVerifier::RecordAt(int64_t offset) {
    if (auto it = records_.find(offset); it != records_.end()) {
        return &it->second;
    }
    // The walk saw every header before walk_end_; an offset between them lies
    // inside some record's data.
    if (offset < walk_end_ || offset + kHeaderSize > data_length_) {
        return nullptr;
    }
    RecordHeader header;
    std::string_view data;
    switch (store_.ScanRecord(offset, header, data, false)) {
        case RecordStore::ScanResult::kUnreadable:
            return nullptr;
        case RecordStore::ScanResult::kNoData:
            return &Remember(offset, header, std::nullopt);
        case RecordStore::ScanResult::kOk:
            break;
    }
    return &Remember(offset, header, data);
}

// A chain leads from the newest record back to older ones, so each link must point to a smaller
// offset. Checking that also guarantees an end: for links 900, 500, 700 the walk stops at 700.
// Deleted records are followed like live ones.
void DatabaseVerifier::WalkChains() {
    for (const Table& table : tables_) {
        const std::string prefix = "table " + table.name + ": ";
        std::string link = "the chain head";
        // No head can reach this value, so the first link passes the test for pointing forward.
        int64_t from = std::numeric_limits<int64_t>::max();
        int64_t at = table.head_valid ? table.definition.LastRecord() : kNone;
        while (at != kNone) {
            const std::string target = std::to_string(at);
            if (at < 0) {
                Report(prefix + link + " holds " + target + ", which is not a record offset");
                break;
            }
            if (at >= from) {
                Report(prefix + link + " points forward to " + target +
                       (at == from ? ", itself (the chain loops)" : ""));
                break;
            }
            Record* record = RecordAt(at);
            if (record == nullptr) {
                Report(prefix + link + " points at " + target + ", which is not a record header");
                break;
            }
            // Stops before marking the record, which otherwise would count as being on its own
            // table's chain.
            if (!EqualsIgnoringCase(record->table, table.name)) {
                Report(prefix + link + " points at " + target + ", a record of table " +
                       Quoted(record->table));
                break;
            }
            // Set before the link is checked: the record itself was reached, even if nothing can
            // be followed from it.
            record->on_chain = true;
            if (!record->previous) {
                Report(prefix + "the record at " + target + " has a previous-record field " +
                       "that is not a number");
                break;
            }
            link = "the record at " + target;
            from = at;
            at = *record->previous;
        }
    }
}

void DatabaseVerifier::WalkIndex() {
    const int64_t size = FileSize(index_path_);
    if (size < static_cast<int64_t>(kIndexPageSize)) {
        Report("index: the root page is missing or cut short");
        return;
    }
    // A sound leaf level holds fewer entries than all pages have slots; a
    // longer walk means the leaf links lead back to an earlier page.
    const int64_t most =
        size / static_cast<int64_t>(kIndexPageSize) * static_cast<int64_t>(kIndexSlots);
    IndexCursor cursor;
    // An empty index is no finding by itself; records that should have entries are reported by
    // CompareKeyEntries.
    if (!index_.First(cursor)) {
        return;
    }
    int64_t walked = 0;
    do {
        if (++walked > most) {
            Report("index: the leaf level does not end (its page links loop)");
            break;
        }
        // The list keeps the keys as stored, for the report texts; the set holds them in lower
        // case, for lookups that ignore case.
        entries_.push_back(cursor);
        entry_set_.emplace(LowerCased(cursor.key), cursor.payload);
    } while (index_.Next(cursor));
    // Entries may lead to records past a point where the data walk stopped.
    for (const IndexCursor& entry : entries_) {
        // Has to happen before CompareKeyEntries, which computes the expected entries from
        // records_. A record added later would make its own correct entry look wrong.
        if (entry.payload >= 0) {
            RecordAt(entry.payload);
        }
    }
}

// Works in both directions: first each index entry must match a key computed from a record, then
// each such key must have an entry. Pairs of key and offset are compared, so the right value
// pointing at the wrong record fails too.
void DatabaseVerifier::CompareKeyEntries() {
    std::set<std::pair<std::string, int64_t>> expected;
    for (const auto& [offset, record] : records_) {
        for (const std::string& key : record.keys) {
            // The index keeps a key up to its first NUL.
            expected.emplace(LowerCased(key.substr(0, key.find('\0'))), offset);
        }
    }
    for (const IndexCursor& entry : entries_) {
        const std::string& key = entry.key;
        const int64_t payload = entry.payload;
        if (expected.count({LowerCased(key), payload}) != 0) {
            continue;
        }
        const std::string what = "index: entry " + Quoted(key) + " ";
        const std::string target = std::to_string(payload);
        // A key starts with the table name and column name run together, so several tables can
        // match: "ABC..." fits table A with column BC as well as table AB with column C.
        std::vector<std::string_view> owners;
        for (const Table& table : tables_) {
            const TableDefinition& definition = table.definition;
            for (int j = 0; j < std::min(definition.ColumnCount(), static_cast<int>(kMaxColumns));
                 ++j) {
                if (definition.IsKeyColumn(j) && definition.IsLiveColumn(j) &&
                    StartsWithIgnoringCase(key,
                                           table.name + std::string(definition.ColumnName(j)))) {
                    owners.push_back(table.name);
                }
            }
        }
        const Record* record = payload >= 0 ? RecordAt(payload) : nullptr;
        if (record != nullptr && record->data_missing && record->live) {
            continue;  // reported with the data file; its value cannot be checked
        }
        // The cases run from the most basic to the most specific, each relying on those before it.
        // The last one is left when the entry leads to a live record of a fitting table whose
        // computed keys do not include it.
        if (owners.empty()) {
            Report(what + "(record " + target + ") names no key column of any table");
        } else if (record == nullptr) {
            Report(what + "points at " + target + ", which is not a record header");
        } else if (!record->live) {
            Report(what + "points at the deleted record at " + target);
        } else if (std::none_of(owners.begin(), owners.end(), [&](std::string_view owner) {
                       return EqualsIgnoringCase(owner, record->table);
                   })) {
            Report(what + "points at " + target + ", a record of table " + Quoted(record->table));
        } else {
            Report(what + "points at the record at " + target + ", which does not hold that value");
        }
    }
    for (const auto& [offset, record] : records_) {
        for (const std::string& key : record.keys) {
            if (entry_set_.count({LowerCased(key.substr(0, key.find('\0'))), offset}) == 0) {
                // The lookup cannot give null: Remember fills keys just for records whose table it
                // found, and tables_ has not changed since.
                Report("table " + FindTable(record.table)->name + ": live record at " +
                       std::to_string(offset) + " has no index entry " + Quoted(key));
            }
        }
    }
}

// Ignores case and surrounding padding, as the keys of table_slots_ were built the same way. The
// pointer refers into tables_ and holds until a table is added or the next Verify clears them.
const DatabaseVerifier::Table* DatabaseVerifier::FindTable(std::string_view name) const {
    const auto it = table_slots_.find(LowerCased(TrimmedView(name)));
    return it == table_slots_.end() ? nullptr : &tables_[it->second];
}

void DatabaseVerifier::Report(std::string text) {
    findings_.push_back(std::move(text));
}

}  // namespace varnly::engine
