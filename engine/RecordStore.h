#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Catalog.h"
#include "engine/ErrorText.h"
#include "engine/IndexFile.h"
#include "engine/RecentRecords.h"
#include "engine/RecordHeader.h"
#include "engine/ResultSetFile.h"
#include "engine/TableDefinition.h"
#include "platform/File.h"
#include "platform/FileWindow.h"

namespace varnly::engine {

// The data file of an open database: records behind their 89-byte headers,
// each table's records chained backwards from the head kept in its definition,
// and the key entries of every live record kept in the index. Records are
// never moved in place: a record that outgrows its space is appended anew and
// the old copy is marked deleted.
//
// Every operation returns false on failure and stores its text in the
// ErrorText it is given (a recordset's), except where the engine's own text is
// named. In shared mode a record header locked by another engine can be neither
// read nor written.
class RecordStore {
public:
    RecordStore(Catalog& catalog, IndexFile& index, ErrorText& engine_error);

    bool Open(const std::string& path, bool shared);
    void Close();
    bool IsOpen() const { return file_.has_value(); }
    platform::File* DataFile() { return file_ ? &*file_ : nullptr; }
    // Forgets what it knows of the file (its end, mapped windows) after a
    // rollback changed the file under it.
    void Reload();
    // Shared mode, after another engine committed: records read before may
    // have changed (Generation moves on). The mapped windows share the page
    // cache, so they stay current.
    void ForgetRecordsRead();

    // Reads the header at the offset and up to max_length bytes of its data
    // (the smaller of that and the stored length) into data. The deleted flag is
    // not examined.
    bool ReadDatabaseRecord(std::string_view table, RecordHeader& header, std::string& data,
                            int64_t offset, int max_length, ErrorText& error);
    // The same for a record that a table's chain, a key entry or a result row
    // names: when the offset holds no whole, sound record of the table (a
    // garbled marker or deleted flag, another table's record, the file ending
    // first), the data file is damaged, and the text says so (DamagedText).
    bool ReadNamedRecord(std::string_view table, RecordHeader& header, std::string& data,
                         int64_t offset, int max_length, ErrorText& error);
    // "operation: <data file> is damaged; run qdmtool verify", the text of
    // every failure that only a damaged data file explains.
    std::string DamagedText(std::string_view operation) const;
    // Rewrites a record: in place when its stored length holds the new data,
    // else appended anew with the old copy marked deleted and the chain head
    // moved. On return *offset is the record's current offset.
    bool WriteDatabaseRecord(RecordHeader header, std::string_view data, int64_t* offset,
                             ErrorText& error);
    // Appends the header (whose stored length is set) and that many data bytes.
    bool AppendDatabaseRecord(const RecordHeader& header, std::string_view data, int64_t* offset,
                              ErrorText& error);
    // Adds a record to a table: appends it, makes it the chain head and adds its
    // key entries. *definition_offset receives the table's definition offset.
    bool AddNewRecord(std::string_view data, int64_t* offset, std::string_view table,
                      int64_t* definition_offset, ErrorText& error);
    // A key entry of the index: the key and the record offset it points at.
    using KeyEntry = std::pair<std::string, int64_t>;
    // AddNewRecord in batches: the record is appended and made the chain head,
    // and its key entries are appended to `keys`, for AddKeyEntries once the
    // batch is complete. In exclusive mode the record may be held back in
    // memory, to go to the file with the others of the batch in few writes;
    // nothing may read it before AddKeyEntries.
    bool AppendNewRecord(std::string_view data, int64_t* offset, std::string_view table,
                         int64_t* definition_offset, std::vector<KeyEntry>& keys, ErrorText& error);
    // Completes a batch: writes the records held back, then adds the key
    // entries to the index in key order (equal keys in the order given), so
    // that a large batch walks the index pages once from left to right
    // instead of visiting them at random. Empties `entries`.
    bool AddKeyEntries(std::vector<KeyEntry>& entries, ErrorText& error);
    // Every live key column holds a non-blank value inside the data.
    bool RecordsetAreAllKeysPopulated(std::string_view table, std::string_view data,
                                      ErrorText& error);

    // Rewrites the record behind a result row with new data and replaces its
    // key entries; a record that moves gets its new offset stored in the row.
    bool UpdateRecord(std::string_view data, int row_number, ResultSetFile& rows,
                      std::string_view table, int64_t definition_offset, ErrorText& error);
    // Marks the record behind a result row (itself marked deleted) deleted,
    // removes its key entries and unhooks it when it is the chain head.
    bool DeleteRecord(std::string_view table, int64_t definition_offset, int row_number,
                      ResultSetFile& rows, ErrorText& error);

    // Walking many records: they are read through a large window of the file,
    // because the records of a walk mostly lie close together. A chain walk
    // runs backwards through the file, a walk of a result set forwards.
    // BeginScan() drops what an earlier walk read, and may name the part of
    // each record's data the walk looks at ([first, last) from the data's
    // start), which is all the walk asks for ahead of time.
    enum class ScanResult {
        kOk,          // header and data in hand
        kNoData,      // the header is in hand but not the data: the file ends early
                      // or the stored length is beyond any record
        kUnreadable,  // no record header at this offset
    };
    void BeginScan(int first = 0, int last = format::kMaxRecordLength);
    // data stays valid until the next call.
    ScanResult ScanRecord(int64_t offset, RecordHeader& header, std::string_view& data,
                          bool forward = false);

    // The index keys of a record's live key columns with non-blank values:
    // table name, column name and the value padded to the column length
    // (right-justified for number types), cut to 100 characters.
    static std::vector<std::string> KeyEntries(const TableDefinition& definition,
                                               std::string_view data);

    // Grows with every record this engine writes: a record read while it stays
    // the same is still what the file holds (exclusive mode).
    uint64_t Generation() const { return generation_; }

    // Shared mode: non-blocking lock of a record's 89 header bytes.
    // Exclusive mode: succeed without locking.
    bool LockRecordHeader(int64_t offset);
    bool UnlockRecordHeader(int64_t offset);

private:
    enum class ReadResult { kOk, kNotOpen, kNoHeader, kNoMarker, kOtherTable, kShortData };
    // ReadDatabaseRecord without its texts.
    ReadResult ReadRecord(std::string_view table, RecordHeader& header, std::string& data,
                          int64_t offset, int max_length);
    // Whether two versions of a record hold the same bytes in every live key
    // column (and so the same key entries).
    static bool SameKeyBytes(const TableDefinition& definition, std::string_view a, std::string_view b);
    // The key of a column at a known place in the record.
    static std::optional<std::string> KeyAt(const TableDefinition& definition, int column,
                                            size_t offset, size_t length, std::string_view data);
    bool HeaderLockedByOther(int64_t offset) const;
    // Exclusive mode: the bytes [offset, offset + n) through the window used
    // last when it holds them, or through the mapped windows when the read
    // continues the reads before it (a walk in file order), so that such walks
    // cost no system call per record; null when the caller should read the
    // file itself. A lone read goes to the file: the first touch of a mapped
    // page costs more than a read call.
    const char* MappedBytes(int64_t offset, size_t n);
    // The bytes of a walk (ScanRecord), a record's header or its data: mapped
    // in exclusive mode, else read into the scan window; null when the file
    // does not hold them all.
    const char* ScanBytes(int64_t offset, size_t n, bool forward, bool at_header);
    // The bytes when the window used last holds them (in shared mode, only
    // below the file's length at the start of the walk); null otherwise.
    const char* HeldForScan(int64_t offset, size_t n) const;
    // Reads a record header, from the mapped window or the records read
    // last when they hold it.
    bool ReadHeaderAt(int64_t offset, RecordHeader& header);
    // Every write of the data file: forgets the records it writes over.
    bool WriteFile(int64_t offset, const void* data, size_t n);

    Catalog& catalog_;
    IndexFile& index_;
    ErrorText& engine_error_;
    std::optional<platform::File> file_;
    bool shared_ = false;
    int64_t end_ = -1;  // exclusive mode: where the next record goes
    // Exclusive mode: records of a batch held back, which belong at end_. A
    // failed write of them leaves the chain head pointing past the file: the
    // change that holds the batch must roll back.
    std::string held_back_;
    bool WriteHeldBack();
    bool AppendNew(std::string_view data, int64_t* offset, std::string_view table,
                   int64_t* definition_offset, bool hold_back, std::vector<KeyEntry>& keys,
                   ErrorText& error);
    uint64_t generation_ = 0;
    std::string buffer_;  // reused for reads and appends
    RecentRecords recent_;
    // Shared mode: record headers this engine holds locked, which no other
    // engine can hold meanwhile.
    std::unordered_set<int64_t> locked_headers_;
    // Shared mode: the part of the file the current walk read last.
    std::vector<char> window_;
    int64_t window_start_ = 0;
    int64_t window_length_ = 0;
    // The file mapped around the latest walks, up to some 64 MB, so that a
    // second walk over a table (a sort after an open) finds it mapped; it
    // stays current as this and other engines write, since the mappings share
    // the page cache. Exclusive mode also reads lone records through it.
    static constexpr size_t kMappedWindows = 60;
    platform::FileWindow mapped_{size_t{1} << 20, size_t{64} << 10, kMappedWindows};
    int64_t shared_limit_ = -1;  // shared mode: the file's length when the walk began
    int scan_first_ = 0;       // the part of the data the walk looks at
    int scan_last_ = format::kMaxRecordLength;
    int64_t last_read_ = -1;   // where the latest read of a record began
    int64_t read_end_ = -1;    // and where it ended
};

}  // namespace varnly::engine
