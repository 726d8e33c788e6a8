#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Catalog.h"
#include "engine/ErrorText.h"
#include "engine/IndexFile.h"
#include "engine/RecordStore.h"
#include "engine/Recordset.h"
#include "engine/WriteAheadLog.h"
#include "engine/TableDefinition.h"
#include "engine/WorkFile.h"
#include "platform/File.h"

namespace varnly::engine {

// The embedded database: one engine object holds at most one open database,
// made of a data file (.qdb), a definition file (.qdf) and an index file (.qix)
// with the same folder and base name, plus a work file for unsaved edits.
//
// Every operation returns 1 on success and 0 on failure. Database-level
// failures store a text "Operation: reason" in the engine's last error text,
// read with GetLastErrorText. Nothing throws.
//
// Paths may be given the way the application names them ("c:\varnly\varnly.qdb");
// they are mapped to native paths first.
class StorageEngine {
public:
    StorageEngine();
    ~StorageEngine();
    StorageEngine(const StorageEngine&) = delete;
    StorageEngine& operator=(const StorageEngine&) = delete;

    // Creates an empty database (data, definition and index file, truncating
    // existing ones) without opening it.
    int Create(const char* path);
    // Opens the database; shared = 0 opens it exclusively (no other opener in
    // this or another process), 1 shared with byte-range locks. The work file is
    // "c:\qdmtrans\" + work_name + ".rs". The two reserved arguments are ignored.
    int OpenDatabase(const char* path, const char* work_name, int reserved1, int reserved2,
                     int shared);
    // Closes every recordset and the files, and deletes the work file.
    int CloseDatabase();
    bool IsOpen() const { return open_; }
    // Takes effect at the next OpenDatabase. Full unless set otherwise.
    void SetDurability(Durability durability) { durability_ = durability; }
    Durability GetDurability() const { return durability_; }
    bool IsShared() const { return shared_; }

    // Copies a table's definition and its offset in the definition file. An
    // unknown name returns 0 and leaves the last error text as it was.
    int GetTableDef(const char* name, TableDefinition& definition, int64_t& offset);
    int UpdateTableDef(const TableDefinition& definition, int64_t offset);
    int LockTableDefinition(const char* name);
    int UnlockTableDefinition(const char* name);
    int AppendTable(const char* name);
    // key, second and third: non-zero means 'Y'. caption may be null.
    int AppendColumn(const char* table, const char* column, int type, int display_width,
                     int length, int precision, int scale, int key, int second, int third,
                     const char* caption);
    int GetLocationInformation(LocationInformation& out);
    int SetLocationInformation(const LocationInformation& in);
    int GetLastErrorText(std::string& out) const;
    // Reserved: always 0, no text.
    int ExportDatabase(const char* source, const char* target);

    // Recordsets. Each operation takes the RecordsetId first; an id that is not
    // in use returns 0 without any text. Failures go to the recordset's own
    // last error text (RecordsetGetLastError), except CreateRecordset's.
    int CreateRecordset(int& id);
    int RecordsetAddFilterColumn(int id, const char* column, const char* op, const char* value,
                                 int caller_first, int caller_second);
    int RecordsetOpen(int id, const char* table);
    int RecordsetClose(int id);
    int RecordsetIsConnected(int id);
    int RecordsetMoveFirst(int id);
    int RecordsetMoveNext(int id);
    int RecordsetMovePrev(int id);
    int RecordsetMoveLast(int id);
    int RecordsetCanBookmark(int id);
    int RecordsetGetBookmark(int id, int& bookmark);
    int RecordsetSetBookmark(int id, int bookmark);
    int RecordsetGetRowCount(int id, int& count);
    int RecordsetAddRow(int id);
    int RecordsetSetFieldValue(int id, const char* column, const char* value);
    int RecordsetGetFieldValue(int id, const char* column, std::string& value);
    int RecordsetDeleteCurrentRow(int id, int& direction);
    int RecordsetDeleteAll(int id);
    int RecordsetUpdate(int id);
    int RecordsetLockCurrentRecord(int id);
    int RecordsetUnlockCurrentRecord(int id);
    int RecordsetLockAll(int id);
    int RecordsetUnlockAll(int id);
    int RecordsetGetLastError(int id, std::string& text);
    int RecordsetSort(int id, const char* column, int ascending);
    int RecordsetFindRow(int id, const char* column, const char* text);
    int RecordsetSelectRow(int id, int row);
    int RecordsetDeselectRow(int id, int row);
    int RecordsetSelectRowsRange(int id, int first, int last);
    int RecordsetIsRowSelected(int id, int row);
    int RecordsetGetSelectedRowCount(int id, int& count);

    // A commit group: the changes until EndCommitGroup reach the disk as one
    // commit (one sync; after a crash all of them or none), while each change
    // inside stays all or nothing on its own and is seen by this engine at
    // once. Other engines see none of it until the group ends; in shared mode
    // the group holds the writer lock throughout, so other engines' changes
    // fail meanwhile. Groups nest: only the outermost end stores. A failed
    // EndCommitGroup stores nothing of the group; closing the database with a
    // group open drops it.
    int BeginCommitGroup();
    int EndCommitGroup();
    bool InCommitGroup() const { return group_depth_ > 0; }

    // A read run: the operations until EndReadRun see the database as one
    // read does, each change of another engine whole or not at all, and in
    // shared mode the commit gate is taken once for the run rather than once
    // per operation. Runs nest. A change of this engine inside a run is
    // allowed; while a run is open, other engines wait to apply their
    // commits, so it must stay short and no other engine of this thread may
    // commit meanwhile.
    int BeginReadRun();
    void EndReadRun() { LeaveRead(); }

    // Compacts the closed database at the path into fresh files. The old files
    // stay untouched until the new ones are complete.
    int Rebuild(const char* path);
    // How many records the last Rebuild found in the data file but could not
    // read, and so left out of the new files (see Rebuilder::Unreadable).
    int LastRebuildUnreadable() const { return last_rebuild_unreadable_; }

    // The record layer, for the recordset operations and for tests.
    RecordStore& Records() { return records_; }
    IndexFile& Index() { return index_; }

    // The show-failures option: when a display is set, every failure text the
    // engine stores is also shown through it. Off (null) by default.
    void SetFailureDisplay(FailureDisplay* display) { failure_display_ = display; }

    // The native paths of a database's files, derived from its data file path.
    static std::string DefinitionPath(const std::string& data_path);
    static std::string IndexPath(const std::string& data_path);

private:
    friend class Recordset;
    friend class RecordsetSorter;
    friend class ResultSetBuilder;

    int Fail(const char* text);
    Recordset* FindRecordset(int id);
    // Every change of the database files runs between these two: its writes
    // are held by the log, and EndChange either commits all of it (ok and
    // every write-back written) or drops all of it. EndChange answers whether
    // the change is committed (inside a group: kept for the group's commit).
    bool BeginChange();
    bool EndChange(bool ok);
    // The index root lock of an update run (shared mode): inside a commit
    // group the first run takes it and the group keeps it until it ends.
    bool LockIndexRoot();
    void UnlockIndexRoot();
    // A read of a shared database runs between these two, so that it sees
    // each change of another process whole or not at all. EnterRead is false
    // when a change did not end in time.
    bool EnterRead();
    void LeaveRead() { log_.LeaveRead(); }
    // Before a walk over the data file (a scan, a sort): the committed bytes
    // held in memory go into the files, so that the walk reads whole windows
    // of the file instead of falling back to reads wherever a record waits
    // in memory.
    void ApplyBeforeWalk() { log_.ApplyCommitted(); }
    // Forgets what the catalogue, index and record layer hold in memory.
    void ReloadFiles();
    // Drops what the catalogue, index and record layer hold in memory when
    // the files changed under them: after a replay all of it; in shared mode,
    // after another engine committed, the definitions, index pages and
    // records read (mapped windows share the page cache and stay).
    void KeepCachesCurrent(WriteAheadLog::Caches caches);
    // Writes what exclusive mode holds back in memory (index pages, table
    // definitions); false when a write failed.
    bool FlushWriteBack();

    FailureDisplay* failure_display_ = nullptr;
    ErrorText error_{&failure_display_};
    int last_rebuild_unreadable_ = 0;
    bool open_ = false;
    bool shared_ = false;
    Durability durability_ = Durability::kFull;
    Catalog catalog_;
    IndexFile index_;
    RecordStore records_{catalog_, index_, error_};
    WorkFile work_file_;
    WriteAheadLog log_;
    int group_depth_ = 0;
    bool root_locked_ = false;
    std::string data_path_;
    std::vector<std::unique_ptr<Recordset>> recordsets_;  // in creation order
};

}  // namespace varnly::engine
