#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ErrorText.h"
#include "engine/FilterColumn.h"
#include "engine/ResultRow.h"
#include "engine/ResultSetFile.h"
#include "engine/TableDefinition.h"

namespace varnly::engine {

class StorageEngine;

// The rows of one table that matched a recordset's filter when it was opened,
// held as ResultRows in a result-set file, with a cursor over them. Edits go
// to copies in the engine's work file, deletions and additions are marks in
// the rows; nothing reaches the database before Update().
//
// Operations return 1 or 0 like the engine's and keep their failure text in
// the recordset's own last error text.
class Recordset {
public:
    Recordset(StorageEngine& engine, int id);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int Id() const { return id_; }

    int AddFilterColumn(const char* column, const char* op, const char* value, int caller_first,
                        int caller_second);
    int Open(const char* table);
    // Releases the row locks and deletes the result-set file.
    int Close();
    int IsConnected() const { return open_ ? 1 : 0; }

    int MoveFirst();
    int MoveNext();
    int MovePrev();
    int MoveLast();
    int CanBookmark();
    int GetBookmark(int& bookmark);
    int SetBookmark(int bookmark);
    int GetRowCount(int& count);

    int AddRow();
    int SetFieldValue(const char* column, const char* value);
    int GetFieldValue(const char* column, std::string& value);
    int DeleteCurrentRow(int& direction);
    int DeleteAll();
    int Update();

    int LockCurrentRecord();
    int UnlockCurrentRecord();
    int LockAll();
    int UnlockAll();
    int GetLastError(std::string& text) const;

    int Sort(const char* column, int ascending);
    int FindRow(const char* column, const char* text);

    int SelectRow(int row);
    int DeselectRow(int row);
    int SelectRowsRange(int first, int last);
    int IsRowSelected(int row);
    int GetSelectedRowCount(int& count);

    // Fails with the text, which goes to this recordset's last error.
    int FailWith(std::string_view text) { return Fail(text); }

private:
    // The texts of the common checks of one operation.
    struct CheckTexts {
        const char* database;
        const char* recordset;
        const char* no_current_row = nullptr;
        const char* unreadable_row = nullptr;
    };

    int Fail(std::string_view text);
    // Database open and recordset open; with a current row, also that it is
    // set and readable into row.
    bool CheckOpen(const CheckTexts& texts);
    bool CheckCurrentRow(const CheckTexts& texts, ResultRow& row);
    // The first reachable row in [from, to] stepping by step; 0 when none, -1
    // when a row cannot be read.
    int FindReachable(int from, int to, int step);
    bool ReadRow(int row, ResultRow& out) { return rows_ && rows_->Read(row, out); }
    // Rows with a work copy or a deleted mark are remembered for the update run.
    bool WriteRow(int row, const ResultRow& in);
    // A live column of the table by name, and the table's current record
    // length; false with the text set when the definition cannot be read or the
    // column does not exist. Kept between calls in exclusive mode.
    enum class ColumnLookup { kFound, kNoTable, kNoColumn };
    ColumnLookup LookUpColumn(std::string_view name, ColumnPlace& place, int& record_length);
    // Reads a stored record (header and up to the recordset's record length),
    // kept between calls in exclusive mode until the engine writes a record.
    bool ReadRecord(int64_t offset, int max_length, int& stored_length, const std::string*& data);
    // Shared mode: releases the header locks that the rows hold.
    void ReleaseRowLocks();
    // Locks a stored row's header for an edit or deletion unless it is locked
    // already; false when the lock is refused.
    bool LockForEdit(ResultRow& row);
    // After an update: drops a lock the edit took, keeps one the caller asked for.
    void ReleaseEditLock(ResultRow& row);
    // After an update that moved the record: a lock the row keeps goes to the
    // new copy, since the superseded one needs no protection.
    void MoveKeptLock(ResultRow& row);
    // Drops the caller's request on a locked row; the lock itself stays while
    // an edit still needs it.
    void ReleaseRequestedLock(ResultRow& row);
    // Locks a stored row's header at the caller's request.
    bool LockRequested(ResultRow& row);
    // The value of a column in a row for sorting and finding; false when the
    // row is skipped.
    bool RowValue(const ResultRow& row, int offset, int length, std::string& value);
    // The same as a view, valid until the next record is read; scratch holds
    // the row's work copy when the value comes from there.
    bool RowValueView(const ResultRow& row, int offset, int length, std::string_view& value,
                      std::string& scratch);
    // The same from the stored record at an offset; false when no sound
    // record of the table is there.
    bool RecordValueView(int64_t record, int offset, int length, std::string_view& value);
    // Sets or clears a row's selected mark and keeps the count; a null text
    // stores nothing on that failure.
    bool MarkSelected(int row, bool selected, const char* read_text, const char* write_text);

    friend class RecordsetSorter;

    StorageEngine& engine_;
    const int id_;
    ErrorText error_;
    bool open_ = false;
    std::unique_ptr<ResultSetFile> rows_;
    int record_length_ = 0;
    int column_count_ = 0;
    int selected_count_ = 0;
    int current_ = -1;
    int64_t definition_offset_ = -1;
    std::string table_;
    std::string sort_column_;
    std::string field_buffer_;  // a field as SetFieldValue writes it
    std::vector<FilterColumn> filters_;

    // Rows the next update run must visit, in no order and possibly more than
    // once; all rows when not known (after a sort).
    std::vector<int> pending_;
    bool pending_known_ = true;

    // Exclusive mode caches, valid while their generation matches.
    std::vector<std::pair<std::string, ColumnPlace>> columns_;  // few: searched in order
    size_t next_column_ = 0;  // where the next search starts
    int columns_record_length_ = 0;
    uint64_t columns_generation_ = ~uint64_t{0};
    int64_t record_offset_ = -1;
    int record_stored_length_ = 0;
    int record_read_length_ = 0;
    std::string record_data_;
    uint64_t record_generation_ = ~uint64_t{0};
    std::string field_bytes_;  // a field read from a work copy
};

}  // namespace varnly::engine
