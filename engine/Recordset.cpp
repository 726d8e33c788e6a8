/*
 * Steps through the rows of a query result and buffers edits to them until one call stores them
 * together. Open builds numbered rows that point at records; the first field write to a row copies
 * its record to the work file, and later reads of that row come from the copy. Deletes only mark
 * the row. Update then carries the marked and edited rows into the data file and index as one
 * change, and puts the rows back if it rolls back. In shared mode, edits and explicit requests
 * share one header lock per row, which goes when neither needs it.
 */
#include "engine/Recordset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Fields.h"
#include "engine/RecordsetSorter.h"
#include "engine/ResultSetBuilder.h"
#include "engine/StorageEngine.h"

namespace varnly::engine {

using namespace format;

namespace {

// A row lock covers just the record's header, which is enough because other engines can neither
// read nor write a record whose header is locked.
constexpr int kHeaderLockLength = static_cast<int>(RecordHeader::kSize);

// A column name as the field operations take it: cut to 32 characters, trimmed.
std::string_view ColumnArgument(const char* column) {
    // The strnlen bound means a name without a NUL in its first kMaxNameLength characters is cut
    // there and not read further. The cut comes before the trim, so leading blanks use up part of
    // the limit.
    return TrimmedView(std::string_view(column, strnlen(column, kMaxNameLength)));
}

// The match is exact, so the caller trims first: " <= " passes only after trimming, and "=<" or
// "==" is refused.
bool IsOperator(std::string_view op) {
    for (const char* valid : {"=", "<", "<=", ">", ">=", "<>"}) {
        if (op == valid) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The engine is held by reference and used again in the destructor, so it must outlive the
// recordset.
Recordset::Recordset(StorageEngine& engine, int id)
    : engine_(engine), id_(id), error_(&engine.failure_display_) {}

Recordset::~Recordset() {
    if (open_) {
        ReleaseRowLocks();
    }
}

// Returns 0 so that a method can store its text and fail in one statement; in the bool methods the
// same 0 converts to false.
int Recordset::Fail(std::string_view text) {
    error_.Set(text);
    return 0;
}

// The engine is tested before the recordset, so with both closed the caller gets the database
// text.
bool Recordset::CheckOpen(const CheckTexts& texts) {
    if (!engine_.IsOpen()) {
        return Fail(texts.database);
    }
    if (!open_) {
        return Fail(texts.recordset);
    }
    return true;
}

// Row numbers start at 1, and current_ is -1 after an opening until a move succeeds, so anything
// below 1 means no current row. On success the caller holds its own copy of the row and must pass
// it to WriteRow for a change to last.
bool Recordset::CheckCurrentRow(const CheckTexts& texts, ResultRow& row) {
    if (!CheckOpen(texts)) {
        return false;
    }
    if (current_ < 1) {
        return Fail(texts.no_current_row);
    }
    if (!ReadRow(current_, row)) {
        return Fail(texts.unreadable_row);
    }
    return true;
}

// Returns the first reachable row from `from` to `to` inclusive, 0 when there is none and -1 when
// a row cannot be read, which ends the search. The sign of step picks the end test, so an empty
// range gives 0 at once: from 6 to 5 with step 1 never enters the loop.
int Recordset::FindReachable(int from, int to, int step) {
    ResultRow row;
    int64_t record = 0;
    for (int n = from; step > 0 ? n <= to : n >= to; n += step) {
        // A row as the open made it is reachable without being read.
        if (rows_ && rows_->PlainRecordOffset(n, record)) {
            return n;
        }
        if (!ReadRow(n, row)) {
            return -1;
        }
        if (row.IsReachable()) {
            return n;
        }
    }
    return 0;
}

// Gives back the header locks but leaves the lock marks in the rows as they are. The caller must
// therefore drop the rows right after, as Open, Close and the destructor do, or a second call
// would unlock the same headers again.
void Recordset::ReleaseRowLocks() {
    if (!engine_.IsShared() || !rows_) {
        return;
    }
    // In the order the rows are stored: a sort need not be worked out for
    // this, and rows a sort left out give their locks back too.
    rows_->ForEachMadeRow([this](const ResultRow& row) {
        if (row.IsHeaderLocked() && row.LockOffset() >= 0) {
            engine_.records_.UnlockRecordHeader(row.LockOffset());
        }
    });
}

// Row changes go through here so that Update can find its work without walking the whole set: a
// row with a deleted mark or a work copy is noted in pending_.
bool Recordset::WriteRow(int n, const ResultRow& in) {
    if (!rows_ || !rows_->Write(n, in)) {
        return false;
    }
    // Only a repeat of the latest number is skipped, which covers setting many fields of one row.
    // Writing rows 3, 3, 5, 3 leaves 3, 5, 3 in the list, and Update sorts and removes the
    // duplicates.
    if ((in.IsDeleted() || in.WorkCopy() >= 0) && (pending_.empty() || pending_.back() != n)) {
        pending_.push_back(n);
    }
    return true;
}

// Finds a column's place and the table's present record length, from a small cache of columns
// found earlier or else from the catalog. The cache holds for one catalog generation, so a changed
// definition is looked up afresh. Catalog errors go to the engine's text and not the recordset's;
// callers set their own text from the result.
Recordset::ColumnLookup Recordset::LookUpColumn(std::string_view name, ColumnPlace& place,
                                                int& record_length) {
    if (columns_generation_ == engine_.catalog_.Generation()) {
        // Callers mostly set a row's columns in the same order row after row:
        // the column after the one found last is tried first.
        const size_t count = columns_.size();
        // With an empty cache the loop body never runs, so the modulo never divides by zero. It
        // also wraps the start: after a hit on index 2 of 3, next_column_ is 3, and 3 % 3 begins
        // again at 0.
        for (size_t tried = 0; tried < count; ++tried) {
            const size_t at = (next_column_ + tried) % count;
            if (EqualsIgnoringCase(columns_[at].first, name)) {
                place = columns_[at].second;
                record_length = columns_record_length_;
                next_column_ = at + 1;
                return ColumnLookup::kFound;
            }
        }
    }
    const TableDefinition* definition = nullptr;
    int64_t offset = 0;
    if (engine_.catalog_.Find(table_, &definition, &offset, engine_.error_) != Catalog::Lookup::kFound) {
        return ColumnLookup::kNoTable;
    }
    place = definition->FindColumn(name);
    record_length = definition->RecordLength();
    // A name that is not found is not cached, so asking for it again goes back to the catalog.
    if (place.index < 0) {
        return ColumnLookup::kNoColumn;
    }
    // The first column found under a new generation empties the cache before it is added, so
    // places from two versions of the definition never mix.
    if (columns_generation_ != engine_.catalog_.Generation()) {
        columns_.clear();
        columns_generation_ = engine_.catalog_.Generation();
        columns_record_length_ = record_length;
    }
    columns_.emplace_back(std::string(name), place);
    return ColumnLookup::kFound;
}

// Keeps the last record read, so that several field reads of one row cost one read of the file.
// The kept copy serves only while the offset is the same, no record has been written or forgotten
// since, and it was read at least max_length long. The pointer handed out is valid until the next
// call, which may refill the buffer.
bool Recordset::ReadRecord(int64_t offset, int max_length, int& stored_length,
                           const std::string*& data) {
    RecordStore& records = engine_.records_;
    const bool cached = offset == record_offset_ &&
                        record_generation_ == records.Generation() &&
                        record_read_length_ >= max_length;
    if (!cached) {
        RecordHeader header;
        // Cleared before the read because record_data_ is overwritten even when the read fails;
        // otherwise a later call could take the remains for the old record.
        record_offset_ = -1;
        if (!records.ReadNamedRecord(table_, header, record_data_, offset, max_length, error_)) {
            return false;
        }
        record_offset_ = offset;
        // This is the length in the header, which can exceed the bytes in record_data_ when
        // max_length cut the read.
        record_stored_length_ = header.StoredLength();
        record_read_length_ = max_length;
        record_generation_ = records.Generation();
    }
    stored_length = record_stored_length_;
    data = &record_data_;
    return true;
}

// ---- Filters, opening and closing -------------------------------------------

int Recordset::AddFilterColumn(const char* column, const char* op, const char* value,
                               int caller_first, int caller_second) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetAddFilterColumn: Database not open");
    }
    if (column == nullptr || *column == '\0') {
        return Fail("RecordsetAddFilterColumn: Column name cannot be null");
    }
    if (value == nullptr || *value == '\0') {
        return Fail("RecordsetAddFilterColumn: Column value cannot be null");
    }
    const std::string_view trimmed_op = TrimmedView(op != nullptr ? op : "");
    if (!IsOperator(trimmed_op)) {
        return Fail(
            "RecordsetAddFilterColumn: Invalid comparison operator - valid operators are "
            "[=,<,<=,>,>=,<>]");
    }
    // Filters are checked here and applied at the next Open. They add up over several calls and
    // stay through reopening, until Close clears them.
    if (std::strlen(value) > FilterColumn::kMaxValueLength) {
        return Fail("RecordsetAddFilterColumn: Column value may not exceed 257 characters");
    }
    FilterColumn filter;
    filter.column = std::string(ColumnArgument(column));
    filter.op = std::string(trimmed_op);
    filter.value = value;
    filter.caller_first = caller_first;
    filter.caller_second = caller_second;
    filters_.push_back(std::move(filter));
    return 1;
}

int Recordset::Open(const char* table) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetOpen: No database connection has been established!");
    }
    if (table == nullptr || std::strlen(table) > kMaxNameLength) {
        return Fail("RecordsetOpen: Table name is too long");
    }
    // State of an earlier opening is dropped before the table is looked up, so after a failed Open
    // there is no order or selection count left over.
    sort_column_.clear();
    selected_count_ = 0;
    table_ = std::string(TrimmedView(table));
    const TableDefinition* found = nullptr;
    int64_t offset = 0;
    // Without a definition the earlier rows cannot stay either, since table_ already names the new
    // table. Their locks go first, because ReleaseRowLocks finds them through rows_.
    if (engine_.catalog_.Find(table_, &found, &offset, engine_.error_) != Catalog::Lookup::kFound) {
        ReleaseRowLocks();
        rows_.reset();
        open_ = false;
        return Fail("RecordsetOpen: Error reading the table header");
    }
    // Copied so that the build does not depend on the catalog entry behind the pointer.
    const TableDefinition definition = *found;
    definition_offset_ = offset;
    // This length stays fixed for the whole opening and sizes every work copy, even when the table
    // gains columns meanwhile. The field methods compare it with the current definition length.
    record_length_ = definition.RecordLength();
    column_count_ = definition.ColumnCount();
    open_ = true;

    ResultSetBuilder builder(engine_, definition, offset, filters_);
    // Built into a separate object while rows_ still holds the earlier rows, so their locks can
    // still be found and released below.
    std::unique_ptr<ResultSetFile> fresh = builder.Build();
    // The rows of the earlier opening go now, with the locks they hold.
    ReleaseRowLocks();
    rows_ = std::move(fresh);
    pending_.clear();
    pending_known_ = true;
    columns_.clear();
    // A value the catalog's counter does not reach in practice, so the first lookup goes to the
    // catalog and columns of the earlier table cannot be matched.
    columns_generation_ = ~uint64_t{0};
    record_offset_ = -1;
    current_ = -1;
    if (!rows_) {
        open_ = false;
        return Fail(builder.Failure().empty() ? "RecordsetOpen: Error generating result set"
                                              : builder.Failure());
    }
    // The result is ignored on purpose: a set whose rows are all unreachable still opens, with
    // current_ left at -1. An empty set also opens successfully.
    if (rows_->RowCount() > 0) {
        MoveFirst();
    }
    return 1;
}

int Recordset::Close() {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetClose: No database connection has been established!");
    }
    if (open_) {
        ReleaseRowLocks();
        rows_.reset();
        open_ = false;
    }
    // Filters are cleared even when no recordset was open, so Close also discards filters added
    // for an Open that never came.
    filters_.clear();
    return 1;
}

// ---- Moving and bookmarks ---------------------------------------------------

int Recordset::MoveFirst() {
    if (!CheckOpen({"RecordsetMoveFirst: Database not connected", "RecordsetMoveFirst: Recordset not open"})) {
        return 0;
    }
    if (rows_->RowCount() == 0) {
        return Fail("RecordsetMoveFirst: Recordset contains zero records");
    }
    const int row = FindReachable(1, rows_->RowCount(), 1);
    if (row <= 0) {
        return Fail("RecordsetMoveFirst: No active records in the table");
    }
    current_ = row;
    return 1;
}

int Recordset::MoveNext() {
    if (!CheckOpen({"RecordsetMoveNext: Database not open", "RecordsetMoveNext: Recordset not open"})) {
        return 0;
    }
    // At the last row the search is not started, and current_ stays where it was, as it does after
    // any failed move.
    if (current_ < 1 || current_ >= rows_->RowCount()) {
        return Fail("RecordsetMoveNext: Current record not set and/or eof");
    }
    const int row = FindReachable(current_ + 1, rows_->RowCount(), 1);
    // Here -1 and 0 are told apart: an unreadable row ahead gives one text, and running out of
    // reachable rows gives another.
    if (row < 0) {
        return Fail("RecordsetMoveNext: End of file reached");
    }
    if (row == 0) {
        return Fail("RecordsetMoveNext: No more records");
    }
    current_ = row;
    return 1;
}

int Recordset::MovePrev() {
    if (!CheckOpen({"RecordsetMovePrev: Database not open", "RecordsetMovePrev: Recordset not open"})) {
        return 0;
    }
    // On row 1 or without a current row there is nothing before, so 0 stands in for the search
    // result and both cases end in the same failure.
    const int row = current_ > 1 && current_ <= rows_->RowCount() ? FindReachable(current_ - 1, 1, -1) : 0;
    if (row <= 0) {
        return Fail("RecordsetMovePrev: Reached begining of file");
    }
    current_ = row;
    return 1;
}

int Recordset::MoveLast() {
    if (!CheckOpen({"RecordsetMoveLast: Database not open", "RecordsetMoveLast: Recordset not open"})) {
        return 0;
    }
    if (rows_->RowCount() == 0) {
        return Fail("RecordsetMoveLast: Recordset contains zero records");
    }
    const int row = FindReachable(rows_->RowCount(), 1, -1);
    if (row <= 0) {
        return Fail("RecordsetMoveLast: No active records");
    }
    current_ = row;
    return 1;
}

int Recordset::CanBookmark() {
    return CheckOpen({"RecordsetCanBookmark: Database not open!", "RecordsetCanBookmark: Recordset not open!"}) ? 1 : 0;
}

// A bookmark is simply the row number. It is a position in the present order, not an identity of
// the record, and a new Open makes earlier ones meaningless.
int Recordset::GetBookmark(int& bookmark) {
    if (!CheckOpen({"RecordsetGetBookmark: Database not open!", "RecordsetGetBookmark: Recordset not open"})) {
        return 0;
    }
    if (current_ < 1) {
        return Fail("RecordsetGetBookmark: Current record not set!");
    }
    bookmark = current_;
    return 1;
}

int Recordset::SetBookmark(int bookmark) {
    if (!CheckOpen({"RecordsetSetBookmark: Database not open!", "RecordsetSetBookmark: Recordset not open"})) {
        return 0;
    }
    if (bookmark < 1 || bookmark > rows_->RowCount()) {
        char text[ErrorText::kMaxLength + 1];
        std::snprintf(text, sizeof text,
                      "RecordsetSetBookmark: Invalid bookmark - valid bookmarks range from 0 to %d.",
                      rows_->RowCount());
        return Fail(text);
    }
    // A row may have been deleted since the bookmark was taken, so it is read and tested again
    // before it becomes current.
    ResultRow row;
    if (!ReadRow(bookmark, row)) {
        return Fail("RecordsetSetBookmark: Cannot set requested bookmark");
    }
    if (!row.IsReachable()) {
        return Fail(
            "RecordsetSetBookmark: Requested bookmark points to an inaccessible record within the "
            "recordset.");
    }
    current_ = bookmark;
    return 1;
}

int Recordset::GetRowCount(int& count) {
    if (!CheckOpen({"RecordsetGetRowCount: Database not open!", "RecordsetGetRowCount: Recordset not open"})) {
        return 0;
    }
    count = rows_->RowCount();
    return 1;
}

// ---- Rows and fields ----------------------------------------------------------

int Recordset::AddRow() {
    if (!CheckOpen({"RecordsetAddRow: Database not open!", "RecordsetAddRow: Recordset not open"})) {
        return 0;
    }
    // The row is new, with record offset -1 and no work copy. Append does not put it in pending_,
    // so a row that never gets a field value is not stored by Update; the first SetFieldValue
    // makes the copy that brings it there.
    if (!rows_->Append(ResultRow::Make(table_, definition_offset_, -1, record_length_, true))) {
        return 0;
    }
    current_ = rows_->RowCount();
    // The row goes to the end whatever its values will be, so the set can no longer count as
    // ordered by that column.
    sort_column_.clear();
    return 1;
}

// Locks the record for an edit and notes the lock in the caller's row only; it lasts once the row
// is written. A header this row already holds locked, for example on request, is not locked a
// second time.
bool Recordset::LockForEdit(ResultRow& row) {
    if (!engine_.IsShared() || row.IsHeaderLocked()) {
        return true;
    }
    if (!engine_.records_.LockRecordHeader(row.RecordOffset())) {
        return false;
    }
    row.SetHeaderLocked(true);
    row.SetEditLock(true);
    row.SetLockRange(row.RecordOffset(), kHeaderLockLength);
    return true;
}

// The first write to a row makes its work copy: blanks for a new row, the record's bytes for a
// stored one. Later writes change only the column's bytes in that copy. The data file is untouched
// until Update.
int Recordset::SetFieldValue(const char* column, const char* value) {
    if (column == nullptr || value == nullptr) {
        return 0;
    }
    ResultRow row;
    if (!CheckCurrentRow({"RecordsetSetFieldValue: Database not open!", "RecordsetSetFieldValue: Recordset not open",
                          "RecordsetSetFieldValue: Current record not set!", "RecordsetSetFieldValue: Current record not set"},
                         row)) {
        return 0;
    }
    WorkFile& work = engine_.work_file_;
    if (row.WorkCopy() < 0) {
        std::string copy(static_cast<size_t>(record_length_), ' ');
        bool locked_here = false;
        if (!row.IsNew()) {
            if (row.RecordOffset() < 0) {
                return 0;
            }
            // The record as the field reads just left it, in exclusive mode.
            int stored = 0;
            const std::string* data = nullptr;
            if (!ReadRecord(row.RecordOffset(), record_length_, stored, data)) {
                return 0;
            }
            // A record stored before columns were added can be shorter than the copy, and the rest
            // stays blank: with 40 bytes stored and a record length of 60, the last 20 bytes are
            // spaces.
            std::memcpy(copy.data(), data->data(), std::min(data->size(), copy.size()));
            // Remembers whether this call takes the lock, so that a failed append below gives back
            // only that one and leaves a lock held earlier in place.
            locked_here = engine_.IsShared() && !row.IsHeaderLocked();
            if (!LockForEdit(row)) {
                return Fail("RecordsetSetFieldValue: Unable to lock requested record");
            }
        }
        int64_t at = -1;
        if (!work.Append(copy.data(), copy.size(), &at)) {
            if (locked_here) {
                engine_.records_.UnlockRecordHeader(row.RecordOffset());
            }
            return Fail("RecordsetSetFieldValue: Disk-Write error");
        }
        row.SetWorkCopy(at);
        // Keep the copy and the lock recorded even if a later step fails.
        WriteRow(current_, row);
    }

    const std::string_view name = ColumnArgument(column);
    ColumnPlace place;
    int definition_length = 0;
    const ColumnLookup lookup = LookUpColumn(name, place, definition_length);
    if (lookup == ColumnLookup::kNoTable) {
        return Fail("RecordsetSetFieldValue: Could not read table header");
    }
    if (lookup == ColumnLookup::kNoColumn) {
        return Fail("RecordsetSetFieldValue: Invalid column name: " + std::string(name));
    }
    if (place.dropped) {
        return Fail(
            "RecordsetSetFieldValue: Specified column is no longer accessible - it has been dropped "
            "from the table");
    }
    // The work copy holds the record length of the opening; a column added
    // since lies outside it and must not spill into the next copy.
    if (place.offset + place.length > definition_length ||
        place.offset + place.length > record_length_) {
        return Fail(
            "RecordsetSetFieldValue: Column length Exceeds record boundaries. Reuild the database");
    }
    std::string& field = field_buffer_;
    // The value is cut or filled with blanks to the exact column length: for length 5, "AB"
    // becomes "AB" and three spaces, and "ABCDEFG" becomes "ABCDE". Writing the full length also
    // removes what a longer earlier value left behind.
    field.assign(value, strnlen(value, static_cast<size_t>(place.length)));
    field.resize(static_cast<size_t>(place.length), ' ');
    // WorkCopy is where the copy starts in the work file and place.offset counts from the start of
    // the record, so their sum is the column's position in the work file.
    if (!work.WriteAt(row.WorkCopy() + place.offset, field.data(), field.size())) {
        return Fail("RecordsetSetFieldValue: Disk-Write error");
    }
    // A new value in that column may put the row out of order, so the set no longer counts as
    // sorted by it.
    if (EqualsIgnoringCase(name, sort_column_)) {
        sort_column_.clear();
    }
    return WriteRow(current_, row) ? 1 : 0;
}

// Takes the value from the work copy when there is one, so that a caller sees its own unsaved
// edits, else from the stored record. A new row without a copy, or a column of length 0, gives an
// empty value and success.
int Recordset::GetFieldValue(const char* column, std::string& value) {
    if (column == nullptr) {
        return 0;
    }
    if (!CheckOpen({"RecordsetGetFieldValue: Database not open!", "RecordsetGetFieldValue: Recordset not open"})) {
        return 0;
    }
    if (current_ < 1) {
        return Fail("RecordsetGetFieldValue: Current record not set!");
    }
    // A row as the open made it names its record and has no copy: it need
    // not be read (reports read several fields of many such rows).
    int64_t record = -1;
    int64_t work_copy = -1;
    bool is_new = false;
    if (!rows_->PlainRecordOffset(current_, record)) {
        ResultRow row;
        if (!ReadRow(current_, row)) {
            return Fail("RecordsetGetFieldValue: Current record not set");
        }
        record = row.RecordOffset();
        work_copy = row.WorkCopy();
        is_new = row.IsNew();
    }
    const std::string_view name = ColumnArgument(column);
    ColumnPlace place;
    int definition_length = 0;
    const ColumnLookup lookup = LookUpColumn(name, place, definition_length);
    if (lookup == ColumnLookup::kNoTable) {
        return Fail("Unable to read table definition!");
    }
    if (lookup == ColumnLookup::kNoColumn || place.dropped) {
        return Fail("RecordsetGetFieldValue: Invalid column name: " + std::string(name));
    }
    const int column_end = place.offset + place.length;
    std::string_view field;
    if (place.length == 0) {
        // nothing to read
    } else if (work_copy >= 0) {
        if (column_end > definition_length) {
            return Fail("Unable to read column value");
        }
        // A column added since the opening lies beyond the copy but inside the definition; it is
        // left empty and the call still succeeds.
        if (column_end <= record_length_) {
            field_bytes_.resize(static_cast<size_t>(place.length));
            if (!engine_.work_file_.ReadAt(work_copy + place.offset, field_bytes_.data(), field_bytes_.size())) {
                return Fail("Unable to read column value");
            }
            field = field_bytes_;
        }
    } else if (!is_new && record >= 0) {
        int stored = 0;
        const std::string* data = nullptr;
        // Reads up to the longer of the two lengths, so that a column added since the opening is
        // included when the record already holds it.
        if (!ReadRecord(record, std::max(record_length_, definition_length), stored, data)) {
            return 0;
        }
        // The record ends before the column does. If the column lies inside the definition, the
        // record is older than the column and the value is empty: with 60 bytes stored, a column
        // at 60 to 70 of a 70-byte definition reads as "". Beyond the definition it is an error.
        if (column_end > stored) {
            if (column_end > definition_length) {
                return Fail("RecordsetGetFieldValue: Unable to read column value");
            }
        } else {
            field = std::string_view(*data).substr(static_cast<size_t>(place.offset), static_cast<size_t>(place.length));
        }
    }
    // A value ends at a NUL, as the text of a C string would.
    if (!field.empty()) {
        field = TrimmedView(field.substr(0, strnlen(field.data(), field.size())));
    }
    // The field view points into field_bytes_ or record_data_, both reused by later calls, so the
    // caller gets its own copy.
    value.assign(field);
    return 1;
}

// Marks the row deleted and moves to a neighbour, the next reachable row if there is one
// (direction 1), else the one before (direction 0). With neither, current_ stays on the deleted
// row and direction is not set. The record itself goes only at Update.
int Recordset::DeleteCurrentRow(int& direction) {
    ResultRow row;
    if (!CheckCurrentRow({"RecordsetDeleteCurrentRow: Database not open!", "RecordsetDeleteCurrentRow: Recordset not open",
                          "RecordsetDeleteCurrentRow: Current record not set!",
                          "RecordsetDeleteCurrentRow: Unable to read current record"},
                         row)) {
        return 0;
    }
    const int deleting = current_;
    const int next = FindReachable(current_ + 1, rows_->RowCount(), 1);
    // The result counts only when there is no next row. Then next is at most 0, max gives
    // current_, and the search starts just below it: on row 5, at row 4.
    const int previous = current_ > 1 ? FindReachable(std::max(next, current_) - 1, 1, -1) : 0;
    if (!row.IsDeleted()) {
        if (row.IsNew()) {
            row.SetDeleted(true);
            if (!WriteRow(deleting, row)) {
                engine_.error_.Set("Unable to mark the record as deleted - File access error");
                return 0;
            }
            return 1;
        }
        // The header and data are not used further. The read shows that a record of this table is
        // there, before the row is locked and marked.
        RecordHeader header;
        std::string data;
        if (!engine_.records_.ReadDatabaseRecord(table_, header, data, row.RecordOffset(), record_length_,
                                                 error_)) {
            return 0;
        }
        if (!LockForEdit(row)) {
            return Fail("RecordsetDeleteCurrentRow: Unable to lock requested record");
        }
        row.SetDeleted(true);
        if (!WriteRow(deleting, row)) {
            return Fail("RecordsetDeleteCurrentRow: Error updating record.");
        }
    }
    if (next > 0) {
        current_ = next;
        direction = 1;
    } else if (previous > 0) {
        current_ = previous;
        direction = 0;
    }
    return 1;
}

int Recordset::DeleteAll() {
    if (!CheckOpen({"RecordsetDeleteAll: Database not connected", "RecordsetDeleteAll: Recordset not open"})) {
        return 0;
    }
    // An empty set counts as success, although the text is stored as well.
    if (rows_->RowCount() == 0) {
        Fail("RecordsetDeleteAll: Recordset contains zero records!");
        return 1;
    }
    ResultRow row;
    RecordHeader header;
    std::string data;
    for (int n = 1; n <= rows_->RowCount(); ++n) {
        if (!ReadRow(n, row) || row.IsDeleted()) {
            continue;
        }
        if (!engine_.records_.ReadDatabaseRecord(table_, header, data, row.RecordOffset(), record_length_,
                                                 error_)) {
            return 0;
        }
        LockForEdit(row);  // a refused lock is ignored here
        row.SetDeleted(true);
        WriteRow(n, row);
    }
    return 1;
}

// Ends the edit's claim on the header lock after a commit. If the caller also asked for the lock,
// the header stays locked and only the edit mark goes, so the lock lasts until it is released on
// request.
void Recordset::ReleaseEditLock(ResultRow& row) {
    if (!engine_.IsShared() || !row.IsHeaderLocked()) {
        return;
    }
    if (!row.IsLockRequested()) {
        engine_.records_.UnlockRecordHeader(row.LockOffset());
        row.SetHeaderLocked(false);
        row.SetEditLock(false);
        row.SetLockRange(-1, 0);
    } else if (row.IsEditLock()) {
        row.SetEditLock(false);
    }
}

// An update may have appended the record anew, and a lock the caller asked for must follow it to
// the new offset. It does nothing while the lock already covers the row's record.
void Recordset::MoveKeptLock(ResultRow& row) {
    if (!engine_.IsShared() || !row.IsHeaderLocked() || row.RecordOffset() < 0 ||
        row.LockOffset() == row.RecordOffset()) {
        return;
    }
    // The new header is locked before the old one is released. If that lock is refused, the row
    // keeps the old lock and range, so its marks still match what is held.
    if (engine_.records_.LockRecordHeader(row.RecordOffset())) {
        engine_.records_.UnlockRecordHeader(row.LockOffset());
        row.SetLockRange(row.RecordOffset(), kHeaderLockLength);
    }
}

// Stores pending rows as one change. The index root is locked before the change begins and
// released last, after the rows are settled and flushed. A failed row stops further work, the
// change rolls back, and the rows it touched return to their former state for another try.
int Recordset::Update() {
    if (!CheckOpen({"RecordsetUpdate: Database not open!", "RecordsetUpdate: Recordset not open"})) {
        return 0;
    }
    IndexFile& index = engine_.index_;
    if (!index.LockRoot()) {
        return Fail("RecordsetUpdate: Error locking index pages for update.");
    }
    if (!engine_.BeginChange()) {
        index.UnlockRoot();
        return Fail("RecordsetUpdate: Error locking index pages for update.");
    }
    RecordStore& records = engine_.records_;
    bool failed = false;
    ResultRow row;
    std::string copy(static_cast<size_t>(record_length_), ' ');
    // Only rows with a work copy or a deleted mark have anything to store.
    std::vector<int> visit;
    // When the list is not complete, as pending_known_ tells, every row is visited once and the
    // list is rebuilt from there. Sorting the list makes rows go in ascending order, and also puts
    // duplicates side by side for unique: 3, 5, 3 becomes 3, 5.
    if (pending_known_) {
        visit = std::move(pending_);
        std::sort(visit.begin(), visit.end());
        visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    } else {
        for (int n = 1; n <= rows_->RowCount(); ++n) {
            visit.push_back(n);
        }
        pending_known_ = true;
    }
    // The list was moved from and may be in any state; it must be empty here because the loop
    // below refills it for the next run.
    pending_.clear();
    // The run is one change: the rows as they were before it, to put back
    // when it rolls back, and the rows whose edit locks go once it commits.
    std::vector<std::pair<int, ResultRow>> before;
    before.reserve(visit.size());
    std::vector<std::pair<int, bool>> unlock_after;  // row, and whether its record may have moved
    // The key entries of added rows go into the index in batches, after their
    // records and in key order. A batch ends before a stored row changes, so
    // that equal keys still lie in the order of the rows.
    std::vector<RecordStore::KeyEntry> added_keys;
    added_keys.reserve(visit.size());
    for (const int n : visit) {
        // After a failure the remaining rows are not tried, but they go back on the list so that
        // the next run finds them.
        if (failed) {
            pending_.push_back(n);
            continue;
        }
        // An unreadable row is left for the next run and does not fail this one.
        if (!ReadRow(n, row)) {
            pending_.push_back(n);
            continue;
        }
        if (!row.IsNew() && (row.IsDeleted() || row.WorkCopy() >= 0) && !added_keys.empty() &&
            !records.AddKeyEntries(added_keys, error_)) {
            failed = true;
            // This row is not yet in `before`, so the closing loop would not list it again; it is
            // added here.
            pending_.push_back(n);
            continue;
        }
        if (row.IsDeleted()) {
            before.emplace_back(n, row);
            // A row that never had a record, or whose record an earlier run
            // deleted, leaves only its text: it is not a failure of the run.
            // A stored record that could not be deleted is one: the caller
            // must not believe it gone.
            if (records.DeleteRecord(table_, definition_offset_, n, *rows_, error_)) {
                // DeleteRecord works on the row in the result set, so the row is read again before
                // it is changed. Offset -1 then tells a later run that no record is left, and its
                // failed delete is not counted as a failure.
                ReadRow(n, row);
                row.SetRecordOffset(-1);
                row.SetWorkCopy(-1);
                row.SetNew(false);
                WriteRow(n, row);
                unlock_after.emplace_back(n, false);
            } else if (row.RecordOffset() >= 0) {
                failed = true;
            }
            continue;
        }
        if (row.WorkCopy() < 0) {
            continue;
        }
        if (!engine_.work_file_.ReadAt(row.WorkCopy(), copy.data(), copy.size())) {
            pending_.push_back(n);
            continue;
        }
        // Saved before the record methods can change the row, so that the offset, work copy and
        // new mark can be put back after a rollback.
        before.emplace_back(n, row);
        if (row.IsNew()) {
            int64_t offset = -1;
            int64_t definition_offset = -1;
            if (records.AppendNewRecord(copy, &offset, table_, &definition_offset, added_keys,
                                        error_)) {
                row.SetRecordOffset(offset);
                row.SetWorkCopy(-1);
                row.SetNew(false);
                WriteRow(n, row);
            } else {
                failed = true;
            }
        } else if (records.UpdateRecord(copy, n, *rows_, table_, definition_offset_, error_)) {
            // UpdateRecord stores a changed offset in the row on file; writing the older local row
            // over it would lose the record's new place.
            ReadRow(n, row);  // the record may have moved
            row.SetWorkCopy(-1);
            row.SetNew(false);
            WriteRow(n, row);
            unlock_after.emplace_back(n, true);
        } else {
            failed = true;
        }
    }
    // The last batch has no stored row after it to trigger its entry into the index, so it is
    // added here, still inside the change.
    if (!failed && !records.AddKeyEntries(added_keys, error_)) {
        failed = true;
    }
    const bool committed = engine_.EndChange(!failed);
    if (!committed && !failed) {
        Fail("RecordsetUpdate: Disk-Write error");
    }
    // Edit locks are held until the commit, so that no other engine can lock a changed record
    // while the change may still roll back. The edit claim is dropped first, so that only a lock
    // still asked for is moved to the new offset.
    if (committed) {
        for (const auto& [n, moved] : unlock_after) {
            if (ReadRow(n, row)) {
                ReleaseEditLock(row);
                if (moved) {
                    MoveKeptLock(row);
                }
                WriteRow(n, row);
            }
        }
    }
    // Rolled back: the rows get their marks and copies back, for another try.
    for (const auto& [n, original] : before) {
        // The bytes of the work copy are still in the work file, so restoring the row with its old
        // WorkCopy offset brings the edit back whole.
        if (!committed) {
            ResultRow restored = original;
            WriteRow(n, restored);
        }
        // WriteRow may have listed the same row already; the duplicate does no harm, since the
        // next run removes it.
        if (ReadRow(n, row) && (row.IsDeleted() || row.WorkCopy() >= 0)) {
            // Visited again by the next run, as a full walk would.
            pending_.push_back(n);
        }
    }
    rows_->Flush();
    index.UnlockRoot();
    return committed ? 1 : 0;
}

// ---- Row locks ----------------------------------------------------------------

bool Recordset::LockRequested(ResultRow& row) {
    if (!engine_.records_.LockRecordHeader(row.RecordOffset())) {
        return false;
    }
    row.SetHeaderLocked(true);
    row.SetLockRequested(true);
    row.SetLockRange(row.RecordOffset(), kHeaderLockLength);
    return true;
}

// The counterpart of ReleaseEditLock: while an unsaved edit still claims the lock, the header
// stays locked and only the request mark is cleared. Update then releases it.
void Recordset::ReleaseRequestedLock(ResultRow& row) {
    if (!row.IsEditLock()) {
        engine_.records_.UnlockRecordHeader(row.LockOffset());
        row.SetHeaderLocked(false);
        row.SetLockRange(-1, 0);
    }
    row.SetLockRequested(false);
}

int Recordset::LockCurrentRecord() {
    ResultRow row;
    if (!CheckCurrentRow({"RecordsetLockCurrentRecord: Database not open!", "RecordsetLockCurrentRecord: Recordset not open",
                          "RecordsetLockCurrentRecord: Current record not set!",
                          "RecordsetLockCurrentRecord: Current record not set"},
                         row)) {
        return 0;
    }
    // The header is already locked, for instance by an edit, so only the request is added. The one
    // lock then serves both claims.
    if (row.IsHeaderLocked()) {
        row.SetLockRequested(true);
        return WriteRow(current_, row) ? 1 : Fail("RecordsetLockCurrentRecord: Error locking current record");
    }
    // A new row has no record and so no header to lock; the request is only noted in the row.
    if (row.IsNew()) {
        row.SetLockRequested(true);
        return WriteRow(current_, row) ? 1 : 0;
    }
    if (row.IsDeleted() || row.RecordOffset() < 0) {
        return 0;
    }
    // In exclusive mode no other engine has the file, so the call succeeds without marking the
    // row.
    if (!engine_.IsShared()) {
        return 1;
    }
    if (!LockRequested(row)) {
        return Fail("RecordsetLockCurrentRecord: Unable to lock current record");
    }
    return WriteRow(current_, row) ? 1 : 0;
}

int Recordset::UnlockCurrentRecord() {
    // In exclusive mode there is nothing to release, and the call succeeds even without an open
    // recordset. With the engine closed the test falls through, so that the check below stores its
    // text.
    if (engine_.IsOpen() && !engine_.IsShared()) {
        return 1;
    }
    ResultRow row;
    if (!CheckCurrentRow({"RecordsetUnlockCurrentRecord: Database not open!", "RecordsetUnlockCurrentRecord: Recordset not open",
                          "RecordsetUnlockCurrentRecord: Current record not set!",
                          "RecordsetUnlockCurrentRecord: Current record not set"},
                         row)) {
        return 0;
    }
    // A lock held only for an edit is not released here; the call still reports success.
    if (!row.IsHeaderLocked() || !row.IsLockRequested()) {
        return 1;
    }
    ReleaseRequestedLock(row);
    return WriteRow(current_, row) ? 1 : 0;
}

// Goes on past rows that fail and returns 0 if there was one. It is not all or nothing: locks
// taken before or after a failed row are kept, and UnlockAll gives them back. Deleted rows are
// passed over.
int Recordset::LockAll() {
    if (engine_.IsOpen() && !engine_.IsShared()) {
        return 1;
    }
    if (!CheckOpen({"RecordsetLockAll: Database not open!", "RecordsetLockAll: Recordset not open"})) {
        return 0;
    }
    int result = 1;
    ResultRow row;
    for (int n = 1; n <= rows_->RowCount(); ++n) {
        if (!ReadRow(n, row)) {
            result = 0;
            continue;
        }
        if (row.IsDeleted()) {
            continue;
        }
        // The same rule as for a single row: a header already locked or a row without a record
        // gets only the request mark. A row that has the mark already is not written again.
        if (row.IsHeaderLocked() || row.IsNew()) {
            if (row.IsLockRequested()) {
                continue;
            }
            row.SetLockRequested(true);
        } else if (row.RecordOffset() < 0 || !LockRequested(row)) {
            result = 0;
            continue;
        }
        if (!WriteRow(n, row)) {
            result = 0;
        }
    }
    return result;
}

int Recordset::UnlockAll() {
    if (engine_.IsOpen() && !engine_.IsShared()) {
        return 1;
    }
    if (!CheckOpen({"RecordsetUnlockAll: Database not open!", "RecordsetUnlockAll: Recordset not open"})) {
        return 0;
    }
    int result = 1;
    ResultRow row;
    // A row that cannot be read makes the result 0, but the rest are still unlocked. Rows locked
    // only for an edit keep their locks.
    for (int n = 1; n <= rows_->RowCount(); ++n) {
        if (!ReadRow(n, row)) {
            result = 0;
            continue;
        }
        if (!row.IsHeaderLocked() || !row.IsLockRequested()) {
            continue;
        }
        ReleaseRequestedLock(row);
        WriteRow(n, row);
    }
    return result;
}

int Recordset::GetLastError(std::string& text) const {
    text = error_.Text();
    return 1;
}

// ---- Sorting, finding, selection ---------------------------------------------

int Recordset::Sort(const char* column, int ascending) {
    return RecordsetSorter(*this).Sort(column, ascending != 0);
}

int Recordset::FindRow(const char* column, const char* text) {
    return RecordsetSorter(*this).FindRow(column, text);
}

// Sets or clears the selection of one row. A null text makes the failure silent, leaving the last
// error text as it was, which the range call uses.
bool Recordset::MarkSelected(int n, bool selected, const char* read_text, const char* write_text) {
    ResultRow row;
    if (!ReadRow(n, row)) {
        return read_text != nullptr ? Fail(read_text) : false;
    }
    // An unchanged row returns before the count, so selected_count_ follows real changes:
    // selecting row 4 twice counts it once, and deselecting an unselected row takes nothing off.
    if (row.IsSelected() == selected) {
        return true;
    }
    row.SetSelected(selected);
    if (!WriteRow(n, row)) {
        return write_text != nullptr ? Fail(write_text) : false;
    }
    // Counted only after the write succeeded, so that the count matches the marks stored in the
    // rows.
    selected_count_ += selected ? 1 : -1;
    return true;
}

int Recordset::SelectRow(int row) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetSelectRow: Database not open!");
    }
    // Tests rows_ itself, which is null after Close or a failed Open, so a closed recordset gives
    // the same text as a row number out of range.
    if (!rows_ || row < 1 || row > rows_->RowCount()) {
        return Fail("RecordsetSelectRow: Invalid Row!");
    }
    return MarkSelected(row, true, "RecordsetSelectRow: Error reading specified row",
                        "RecordsetSelectRow: Error selecting specified row")
               ? 1
               : 0;
}

int Recordset::DeselectRow(int row) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetDeselectRow: Database not open!");
    }
    if (!rows_ || row < 1 || row > rows_->RowCount()) {
        return Fail("RecordsetDeselectRow: Invalid Row!");
    }
    return MarkSelected(row, false, "RecordsetDeselectRow: Error reading specified row",
                        "RecordsetDeselectRow: Error selecting specified row")
               ? 1
               : 0;
}

int Recordset::SelectRowsRange(int first, int last) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetSelectAll: Database not open!");
    }
    // Both ends are inclusive, so first equal to last selects one row. A range that passes the end
    // is refused whole, before any row is marked.
    if (!rows_ || first < 1 || first > last || last > rows_->RowCount()) {
        return Fail("Invalid Row Range!");
    }
    for (int n = first; n <= last; ++n) {
        MarkSelected(n, true, nullptr, nullptr);  // unreadable rows are passed over
    }
    return 1;
}

int Recordset::IsRowSelected(int n) {
    if (!engine_.IsOpen()) {
        return Fail("RecordsetIsRowSelected: Database not open!");
    }
    if (!rows_ || n < 1 || n > rows_->RowCount()) {
        return Fail("RecordsetIsRowSelected: Invalid Row!");
    }
    ResultRow row;
    if (!ReadRow(n, row)) {
        return Fail("RecordsetIsRowSelected: Error reading specified row");
    }
    // A row that is not selected gives 0, the same value as a failure, but stores no text.
    return row.IsSelected() ? 1 : 0;
}

int Recordset::GetSelectedRowCount(int& count) {
    if (!CheckOpen({"RecordsetGetRowCount: Database not open!", "RecordsetGetRowCount: Recordset not open"})) {
        return 0;
    }
    // The count is kept up to date by MarkSelected and reset by Open, so no walk over the rows is
    // needed.
    count = selected_count_;
    return 1;
}

}  // namespace varnly::engine
