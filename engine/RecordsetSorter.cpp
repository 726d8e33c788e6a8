/*
 * Orders a recordset's rows by one column and searches them for a value that begins with a text.
 * Sorting collects one key per usable row, tagged with its row number, then hands the keys to the
 * result-set file, which puts the rows in order as they are read. Searching sorts first when the
 * set is not sorted by that column, then tries the rows from 1 upwards. Both take values from a
 * row's work copy or its stored record, so unsaved edits count. The cursor, selected count, sort
 * column and pending state they change belong to the recordset.
 */
#include "engine/RecordsetSorter.h"

#include <algorithm>
#include <memory>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Fields.h"
#include "engine/Recordset.h"
#include "engine/SortKeys.h"
#include "engine/StorageEngine.h"

namespace varnly::engine {

namespace {

// A column's value in a record's data, trimmed; empty when the data ends first.
std::string_view ColumnValue(std::string_view data, int offset, int length) {
    // The sum is taken in size_t, so two large ints cannot overflow. A column at offset 40 with
    // length 20 needs 60 bytes; 55 bytes of data give an empty value, not a cut one.
    if (static_cast<size_t>(offset) + static_cast<size_t>(length) > data.size()) {
        return {};
    }
    return TrimmedView(data.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
}

}  // namespace

// The caller's string doubles as the buffer for a work copy, so after a false return it may hold
// the bytes of a whole record, not a value.
bool Recordset::RowValue(const ResultRow& row, int offset, int length, std::string& value) {
    std::string_view view;
    if (!RowValueView(row, offset, length, view, value)) {
        return false;
    }
    value.assign(view);
    return true;
}

bool Recordset::RowValueView(const ResultRow& row, int offset, int length, std::string_view& value,
                             std::string& scratch) {
    const bool is_new = row.IsNew();
    const bool deleted = row.IsDeleted();
    // A stored row marked deleted ignores its work copy and is valued by its stored record. A new
    // row has no stored record to fall back on, so its work copy is used even when it is deleted,
    // and without one the row is skipped.
    const int64_t work_copy = is_new || !deleted ? row.WorkCopy() : -1;
    if (!is_new && (deleted || work_copy < 0)) {
        return RecordValueView(row.RecordOffset(), offset, length, value);
    }
    if (work_copy < 0) {
        return false;
    }
    // Work copies are read at the record length the recordset holds; a column that ends beyond it
    // comes out empty through ColumnValue.
    scratch.resize(static_cast<size_t>(record_length_));
    if (!engine_.work_file_.ReadAt(work_copy, scratch.data(), scratch.size())) {
        return false;
    }
    value = ColumnValue(scratch, offset, length);
    return true;
}

bool Recordset::RecordValueView(int64_t record, int offset, int length, std::string_view& value) {
    if (record < 0) {
        return false;
    }
    RecordHeader header;
    std::string_view data;
    const RecordStore::ScanResult read = engine_.records_.ScanRecord(record, header, data, true);
    if (read != RecordStore::ScanResult::kOk || !header.HasDeletedFlag() || !header.IsOfTable(table_)) {
        return false;
    }
    value = ColumnValue(data, offset, length);
    return true;
}

int RecordsetSorter::Sort(const char* column, bool ascending) {
    Recordset& rs = recordset_;
    if (column == nullptr) {
        return 0;
    }
    if (!rs.CheckOpen({"RecordsetSort: Database not open", "RecordsetSort: Recordset not open"})) {
        return 0;
    }
    // Has to come before the definition is looked up and the records are scanned.
    rs.engine_.ApplyBeforeWalk();
    const TableDefinition* definition = nullptr;
    int64_t definition_offset = 0;
    if (rs.engine_.catalog_.Find(rs.table_, &definition, &definition_offset, rs.engine_.error_) !=
        Catalog::Lookup::kFound) {
        return rs.Fail("RecordsetSort: Disk-Read error");
    }
    const ColumnPlace place = definition->FindColumn(TrimmedView(column));
    if (place.index < 0 || place.dropped) {
        return rs.Fail(std::string("RecordsetSort: Invalid column name: ") + column);
    }
    const std::string column_name(definition->ColumnName(place.index));

    // The rows are ordered exactly as a walk of a B+-tree of their keys would
    // give them: equal keys keep their order ascending and come reversed
    // descending.
    const int count = rs.rows_->RowCount();
    auto sort_keys = std::make_unique<SortKeys>(place.type, static_cast<size_t>(place.length));
    SortKeys& keys = *sort_keys;
    keys.Reserve(static_cast<size_t>(count));
    ResultRow row;
    std::string_view value;
    std::string scratch;
    int selected = 0;
    // Only the bytes of the sort column are needed from each record: offset 40 and length 20
    // announce the range 40 to 60.
    rs.engine_.records_.BeginScan(place.offset, place.offset + place.length);
    for (int n = 1; n <= count; ++n) {
        int64_t record = 0;
        if (rs.rows_->PlainRecordOffset(n, record)) {
            // A row as the open made it: no need to read it. Its record is
            // there unless the data file is damaged.
            if (!rs.RecordValueView(record, place.offset, place.length, value)) {
                // Returning here leaves the set as it was, since the order, cursor and counts
                // change only after the loop.
                return rs.Fail(rs.engine_.records_.DamagedText("RecordsetSort"));
            }
            keys.Add(value, static_cast<uint32_t>(n));
        } else if (rs.ReadRow(n, row) && rs.RowValueView(row, place.offset, place.length, value, scratch)) {
            keys.Add(value, static_cast<uint32_t>(n));
            selected += row.IsSelected() ? 1 : 0;
        }  // skipped rows are left out
    }
    // With no keys at all, the rows, cursor and selected count stay as they are, yet the column is
    // still recorded as the sort column.
    if (keys.Count() > 0) {
        // Put in order only as far as the rows are read.
        rs.rows_->Reorder(std::move(sort_keys), ascending);
        rs.pending_known_ = false;  // rows have new numbers
        rs.current_ = 1;
        // Rows that could not be sorted are left behind, marks and all: the
        // count must cover only the rows that remain.
        rs.selected_count_ = selected;
    }
    rs.sort_column_ = column_name;
    return 1;
}

int RecordsetSorter::FindRow(const char* column, const char* text) {
    Recordset& rs = recordset_;
    if (column == nullptr || text == nullptr) {
        return 0;
    }
    if (!rs.CheckOpen({"RecordsetFindRow: Database not open", "RecordsetFindRow: Recordset not open"})) {
        return 0;
    }
    const TableDefinition* definition = nullptr;
    int64_t definition_offset = 0;
    if (rs.engine_.catalog_.Find(rs.table_, &definition, &definition_offset, rs.engine_.error_) !=
        Catalog::Lookup::kFound) {
        return rs.Fail("RecordsetFindRow: Disk-Read error");
    }
    const ColumnPlace place = definition->FindColumn(TrimmedView(column));
    if (place.index < 0 || place.dropped) {
        return rs.Fail(std::string("RecordsetFindRow: Invalid column name: ") + column);
    }
    // Only the column is compared, not the direction: a set sorted descending is searched in that
    // order. When Sort fails, it has already set any error text.
    if (!EqualsIgnoringCase(definition->ColumnName(place.index), rs.sort_column_) &&
        !Sort(column, true)) {
        return 0;
    }
    const std::string_view wanted(text);
    ResultRow row;
    std::string value;
    // Announced again after the possible sort, because the values below are read afresh for each
    // row.
    rs.engine_.records_.BeginScan(place.offset, place.offset + place.length);
    for (int n = 1; n <= rs.rows_->RowCount(); ++n) {
        // Deleted rows keep their place in a sorted set, so they must be passed over here or the
        // cursor would land on one.
        if (!rs.ReadRow(n, row) || !row.IsReachable() ||
            !rs.RowValue(row, place.offset, place.length, value)) {
            continue;
        }
        if (StartsWithIgnoringCase(value, wanted)) {
            rs.current_ = n;
            return 1;
        }
    }
    // The cursor does not move for a failed search itself, but a sort done on the way may have set
    // it to 1.
    return rs.Fail("No match Found");
}

}  // namespace varnly::engine
