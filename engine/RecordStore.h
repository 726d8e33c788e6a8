#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Catalog.h"
#include "engine/ErrorText.h"
#include "engine/IndexFile.h"
#include "engine/RecordHeader.h"
#include "engine/TableDefinition.h"
#include "platform/File.h"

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

    // Reads the header at the offset and up to max_length bytes of its data
    // (the smaller of that and the stored length) into data. The deleted flag is
    // not examined.
    bool ReadDatabaseRecord(std::string_view table, RecordHeader& header, std::string& data,
                            int64_t offset, int max_length, ErrorText& error);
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
    // Every live key column holds a non-blank value inside the data.
    bool RecordsetAreAllKeysPopulated(std::string_view table, std::string_view data,
                                      ErrorText& error);

    // The index keys of a record's live key columns with non-blank values:
    // table name, column name and the value padded to the column length
    // (right-justified for number types), cut to 100 characters.
    static std::vector<std::string> KeyEntries(const TableDefinition& definition,
                                               std::string_view data);

    // Shared mode: non-blocking lock of a record's 89 header bytes.
    // Exclusive mode: succeed without locking.
    bool LockRecordHeader(int64_t offset);
    bool UnlockRecordHeader(int64_t offset);

private:
    bool HeaderLockedByOther(int64_t offset) const;

    Catalog& catalog_;
    IndexFile& index_;
    ErrorText& engine_error_;
    std::optional<platform::File> file_;
    bool shared_ = false;
    std::string buffer_;  // reused for reads and appends
};

}  // namespace varnly::engine
