#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Catalog.h"
#include "engine/ErrorText.h"
#include "engine/IndexFile.h"
#include "engine/RecordStore.h"
#include "engine/TableDefinition.h"

namespace varnly::engine {

// Checks the three files of a closed database against each other and reports
// every inconsistency it finds as one line of text:
//   - definitions whose record length is not the sum of their column lengths;
//   - record headers without the marker (walking the data file from offset 0
//     by each header's stored length; such a header ends the walk), and
//     headers whose deleted flag is neither 'Y' nor 'N';
//   - table chains whose head or previous links do not lead backwards to
//     record headers of that table;
//   - live records of tables missing from the catalogue, and live records that
//     are not on their table's chain;
//   - index entries whose record is not live, belongs to another table or does
//     not hold the entry's value, and live records without one of their key
//     entries.
// The files are opened exclusively, so a database that is open anywhere else
// is refused rather than checked while it changes. Nothing is written.
class DatabaseVerifier {
public:
    DatabaseVerifier();
    ~DatabaseVerifier();
    DatabaseVerifier(const DatabaseVerifier&) = delete;
    DatabaseVerifier& operator=(const DatabaseVerifier&) = delete;

    // The data file path as the application names it (mapped like the
    // engine's). Returns the findings, empty for a sound database, or nothing
    // when the files cannot be opened; Error() then says why.
    std::optional<std::vector<std::string>> Verify(const std::string& data_path);
    const std::string& Error() const { return error_; }

private:
    struct Table {
        TableDefinition definition;
        std::string name;
        bool head_valid = true;  // the chain head field holds a number
    };
    // What is known of one record header of the data file.
    struct Record {
        std::string table;
        bool live = false;
        bool on_chain = false;
        bool data_missing = false;        // the file ends inside its data: keys unknown
        std::optional<int64_t> previous;  // empty when the field is not a number
        std::vector<std::string> keys;    // live records of known tables only
    };

    // Files that a rebuild or a change cut off left beside the database.
    void CheckLeftovers(const std::string& data_path);
    bool OpenFiles(const std::string& data_path);
    void CloseFiles();
    void CheckCatalogue();
    void WalkDataFile();
    void WalkChains();
    void WalkIndex();
    void CompareKeyEntries();

    // The record whose header starts at the offset: one found by the walk of
    // the data file, or, past the point where that walk stopped, one read on
    // demand. Null when no record header starts there.
    Record* RecordAt(int64_t offset);
    Record& Remember(int64_t offset, const RecordHeader& header,
                     std::optional<std::string_view> data);
    const Table* FindTable(std::string_view name) const;
    void Report(std::string text);

    std::string error_;
    std::vector<std::string> findings_;

    std::string index_path_;
    Catalog unused_catalog_;  // the record store wants one; only its scans are used
    ErrorText store_error_;
    IndexFile index_;
    RecordStore store_{unused_catalog_, index_, store_error_};
    std::optional<platform::File> definitions_;

    std::vector<Table> tables_;
    std::map<std::string, size_t> table_slots_;  // lower-case name -> tables_ index
    std::map<int64_t, Record> records_;
    int64_t data_length_ = 0;
    int64_t walk_end_ = 0;  // the walk of the data file covered [0, walk_end_)
    // Index entries as (key in lower case, payload), for the comparison with
    // the keys the records ask for, and the entries as the index holds them.
    std::set<std::pair<std::string, int64_t>> entry_set_;
    std::vector<IndexCursor> entries_;
};

}  // namespace varnly::engine
