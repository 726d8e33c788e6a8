#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FilterColumn.h"
#include "engine/IndexFile.h"
#include "engine/NumberKeyRange.h"
#include "engine/ResultSetFile.h"
#include "engine/TableDefinition.h"

namespace varnly::engine {

class StorageEngine;

// Builds the result set of a recordset being opened: resolves its filter
// conditions against the table definition, then either walks the key index
// from the best condition on a key column or scans the table's record chain,
// and writes one ResultRow per matching record.
class ResultSetBuilder {
public:
    ResultSetBuilder(StorageEngine& engine, const TableDefinition& definition,
                     int64_t definition_offset, std::vector<FilterColumn>& filters);

    // A new result-set file, or null when a condition names no live column, a
    // file cannot be made or the data file is damaged. Index results come in
    // key order (descending for "<" and "<="), scan results oldest record first.
    std::unique_ptr<ResultSetFile> Build();
    // Why Build failed when the reason is a damaged data file (a record the
    // chain or a key entry names is no sound record of the table); empty
    // otherwise.
    const std::string& Failure() const { return failure_; }

    // Whether a record's data passes every resolved condition. A condition on a
    // column that lies beyond the data (added after the record was written)
    // does not exclude it.
    static bool MeetsAllFilterCriteria(const std::vector<FilterColumn>& filters,
                                       std::string_view data);

private:
    // Whether one resolved condition holds for a trimmed column value.
    static bool Meets(const FilterColumn& filter, std::string_view value);
    bool Resolve();
    const FilterColumn* ChooseLookup() const;
    bool FromIndex(const FilterColumn& lookup, ResultSetFile& out);
    bool FromScan(ResultSetFile& out);
    // For a forward walk from a ">" or ">=" lookup on a number key whose keys
    // hold whole values, bounded above by another condition on its column:
    // the keys that can hold a match. Nothing otherwise.
    std::optional<NumberKeyRange> NumberRange(const FilterColumn& lookup,
                                              bool forward_on_whole_values) const;
    // Visits the entries from the cursor on in key order, as long as visit
    // goes on, passing over (and jumping past) those of this column that
    // cannot match and stopping after the last that can.
    void WalkNumberRange(const NumberKeyRange& range, const std::string& prefix, size_t own_length,
                         IndexCursor cursor, const IndexFile::Visitor& visit);
    // The row every generated row copies, with its own record offset.
    const ResultRow& RowTemplate();
    bool AppendRow(ResultSetFile& out, int64_t record_offset);

    StorageEngine& engine_;
    const TableDefinition& definition_;
    const int64_t definition_offset_;
    std::vector<FilterColumn>& filters_;
    std::string table_;
    std::optional<ResultRow> row_template_;
    std::string failure_;
};

}  // namespace varnly::engine
