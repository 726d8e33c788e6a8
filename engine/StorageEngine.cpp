/*
 * Ties the three files of a database (data, definition, index), the log that guards them and a
 * work file into one open or closed unit, and passes recordset calls on by number. Work that
 * alters the catalog runs between BeginChange and EndChange, which commits or undoes it as a
 * whole; reads of the files run between EnterRead and LeaveRead. Both entrances learn from the log
 * whether the caches still match the files and refresh them before going on. Commit groups put
 * several changes under one outer pair of calls. Methods answer 1 or 0, and the reason for most
 * failures waits in error_ for GetLastErrorText.
 */
#include "engine/StorageEngine.h"

#include <algorithm>
#include <cstring>

#include "engine/Fields.h"
#include "engine/Rebuilder.h"
#include "platform/FileSystem.h"
#include "platform/HeapTuning.h"
#include "platform/PathMapping.h"

namespace varnly::engine {

using namespace format;
using platform::File;

namespace {

// Written in Windows form, so it has to pass through MapPath before the file system sees it;
// OpenDatabase does that and makes the folder if needed.
constexpr const char* kWorkFolder = "c:\\qdmtrans";

// Drops the data file's extension and puts another one in its place.
std::string WithExtension(const std::string& data_path, const char* extension) {
    // A dot counts as the start of an extension only when it comes after the last slash, so a
    // dotted folder name is left whole. In "/data/v1.2/shop" the last dot is at 8 and the last
    // slash at 10, so ".qdf" is appended: "/data/v1.2/shop.qdf". "/data/shop.dat" becomes
    // "/data/shop.qdf".
    const size_t slash = data_path.rfind('/');
    const size_t dot = data_path.rfind('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? data_path.substr(0, dot) : data_path) + extension;
}

}  // namespace

StorageEngine::StorageEngine() { platform::KeepFreedMemory(); }

// An explicit close beforehand does no harm: CloseDatabase returns at once when nothing is open.
StorageEngine::~StorageEngine() { CloseDatabase(); }

// Create and OpenDatabase pass a path they have already mapped, so MapPath runs twice on it and
// must leave a native path unchanged; otherwise the definition file would be sought in another
// place than the data file. The same holds for IndexPath.
std::string StorageEngine::DefinitionPath(const std::string& data_path) {
    return WithExtension(platform::MapPath(data_path), ".qdf");
}

std::string StorageEngine::IndexPath(const std::string& data_path) {
    return WithExtension(platform::MapPath(data_path), ".qix");
}

// Returns 0 whatever the text, so that a method can record its reason and leave with one "return
// Fail(...)".
int StorageEngine::Fail(const char* text) {
    error_.Set(text);
    return 0;
}

// Makes the files in the order data, definition, index; when a later one fails, the earlier ones
// are removed again so that no partial database keeps the name. The object stays closed
// afterwards: the new database still has to be opened with OpenDatabase.
int StorageEngine::Create(const char* path) {
    if (open_) {
        return Fail("Create: This object is already attached to an open database");
    }
    if (path == nullptr || *path == '\0') {
        return Fail("Create: Error creating database");
    }
    const std::string data_path = platform::MapPath(path);
    const std::string definition_path = DefinitionPath(data_path);
    const std::string index_path = IndexPath(data_path);
    std::optional<File> data = File::Create(data_path, File::Access::Exclusive);
    // The file is only made here, not kept open; a failing close counts as a failure to create it.
    if (!data || !data->Close()) {
        return Fail("Create: Error creating database");
    }
    if (!Catalog::CreateFile(definition_path)) {
        platform::RemoveFile(data_path);
        platform::RemoveFile(definition_path);
        return Fail("Create: Error creating database definition file");
    }
    if (!IndexFile::CreateIndexFile(index_path)) {
        platform::RemoveFile(data_path);
        platform::RemoveFile(definition_path);
        return Fail("Create: Error creating index file");
    }
    // A log left by an earlier database of the name belongs to other files.
    platform::RemoveFile(WriteAheadLog::PathFor(data_path));
    return 1;
}

// The steps build on each other: repair the files on disk, open data, work file, definition and
// index, then the log over the three open database files. A failing step closes what was opened
// before it, and open_ is set last, so after a failure the object counts as closed and the call
// can be made again.
int StorageEngine::OpenDatabase(const char* path, const char* work_name, int /*reserved1*/,
                                int /*reserved2*/, int shared) {
    if (open_) {
        return Fail("OpenDatabase: This object is already connected to a database");
    }
    const std::string work_folder = platform::MapPath(kWorkFolder);
    if (!platform::MakeFolder(work_folder)) {
        return Fail("OpenDatabase: Unable to create temporary folder.");
    }
    // Any value but 0 means shared; the flag decides how the files are opened, whether caches may
    // hold back writes and whether table definitions get real locks.
    const bool is_shared = shared != 0;
    const std::string data_path = platform::MapPath(path != nullptr ? path : "");
    // A rebuild cut off in its switch is completed, and the commits a crash
    // left in the log replayed, before anything reads the files.
    if (path != nullptr && !Rebuilder::FinishInterrupted(data_path)) {
        return Fail("OpenDatabase: Unable to finish an interrupted rebuild; run qdmtool verify");
    }
    if (path != nullptr && !WriteAheadLog::Recover(data_path)) {
        return Fail("OpenDatabase: Unable to replay the log of committed changes; run qdmtool verify");
    }
    if (path == nullptr || !records_.Open(data_path, is_shared)) {
        return Fail("OpenDatabase: Could not open database file");
    }
    // A null work name counts as empty, which gives a file called ".rs" in the work folder.
    const std::string work_path = work_folder + "/" + (work_name != nullptr ? work_name : "") + ".rs";
    if (!work_file_.Create(work_path)) {
        records_.Close();
        return Fail("OpenDatabase: Unable to create a write file");
    }
    // Serves the failures after the work file exists. It does not close the index, since the index
    // is not open yet in the first two uses; the third closes it itself before calling this.
    // Returning Fail's 0 lets each use be a single return.
    const auto undo = [&](const char* text) {
        catalog_.Close();
        records_.Close();
        work_file_.Close();
        return Fail(text);
    };
    if (!catalog_.Open(DefinitionPath(data_path), is_shared)) {
        return undo("OpenDatabase: Error opening database definition file");
    }
    if (!index_.OpenIndexFile(IndexPath(data_path), is_shared)) {
        return undo("OpenDatabase: Error opening index file");
    }
    // Comes after the three opens because the log is handed pointers to the open files. Those
    // files must therefore outlive the log's use of them, which is why CloseDatabase closes the
    // log first. The durability in force at this moment is the one passed to the log.
    if (!log_.Open(data_path, {records_.DataFile(), catalog_.DefinitionFile(), index_.PageFile()},
                   is_shared, durability_)) {
        index_.CloseIndexFile();
        return undo("OpenDatabase: Unable to create the log file");
    }
    shared_ = is_shared;
    data_path_ = data_path;
    group_depth_ = 0;
    // Only this engine can change the files of an exclusive open, so their
    // pages and definitions may wait in memory until a run ends.
    catalog_.SetWriteBack(!is_shared);
    // In shared mode this turns holding back off, as for the catalog: other processes read the
    // same files and could not see pages waiting in this one's memory.
    index_.SetWriteBack(!is_shared);
    open_ = true;
    return 1;
}

// The order matters: recordsets close while the files are still open, an unfinished group is
// dropped, waiting pages are stored, and only then do the log and the files close. Closing an
// object that is not open succeeds.
int StorageEngine::CloseDatabase() {
    if (!open_) {
        return 1;
    }
    for (auto& recordset : recordsets_) {
        recordset->Close();
    }
    recordsets_.clear();
    if (group_depth_ > 0) {
        // A group that never ended is not stored.
        group_depth_ = 0;
        // However deep the nesting was, one call drops the whole group, since the log was told
        // only of the outermost begin. The caches are reloaded next, before the closing change
        // below flushes them.
        log_.EndGroup(false);
        ReloadFiles();
    }
    // A change with no work of its own: EndChange(true) flushes what the index and catalog still
    // hold in memory and commits it. It has to run before the log closes.
    if (BeginChange()) {
        EndChange(true);
    }
    log_.Close();
    records_.Close();
    catalog_.Close();
    index_.CloseIndexFile();
    work_file_.Close();
    open_ = false;
    if (shared_) {
        // The last shared opener removes the log.
        WriteAheadLog::Recover(data_path_);
    }
    return 1;
}

// Looks a table up by its trimmed name, though the length limit applies to the name as given,
// blanks included. The definition is filled in only when the table is found. When it is not, the
// catalog has been given error_ to explain why.
int StorageEngine::GetTableDef(const char* name, TableDefinition& definition, int64_t& offset) {
    if (name == nullptr) {
        return Fail("GetTableDef: Table name cannot be NULL.");
    }
    if (!open_) {
        return Fail("GetTableDef: No database connection has been established!");
    }
    if (std::strlen(name) > kMaxNameLength) {
        return Fail(("GetTableDef: Table name exceeds maximum length - " + std::string(name)).c_str());
    }
    if (!EnterRead()) {
        return Fail("GetTableDef: The database is busy with a change of another process; retry again.");
    }
    const TableDefinition* found = nullptr;
    // The lookup yields a pointer rather than a definition, so the copy is made before LeaveRead,
    // while no other process can change the files and cause the catalog to be reloaded.
    const bool known = catalog_.Find(TrimmedView(name), &found, &offset, error_) == Catalog::Lookup::kFound;
    if (known) {
        definition = *found;
    }
    LeaveRead();
    return known ? 1 : 0;
}

int StorageEngine::UpdateTableDef(const TableDefinition& definition, int64_t offset) {
    if (!open_) {
        return Fail("UpdateTableDef: No database connection has been established!");
    }
    if (!BeginChange()) {
        return Fail("UpdateTableDef: Disk-Write error");
    }
    const bool updated = catalog_.UpdateTableDef(definition, offset, error_);
    // EndChange answers false in two cases: the update itself failed, and error_ was left to the
    // catalog, or the update worked but storing it did not. Only the second gets the Disk-Write
    // text, so that the catalog's own reason is not overwritten.
    if (!EndChange(updated)) {
        return updated ? Fail("UpdateTableDef: Disk-Write error") : 0;
    }
    return 1;
}

int StorageEngine::LockTableDefinition(const char* name) {
    if (!open_) {
        return Fail("LockTableDefinition: No database connection has been established!");
    }
    // With an exclusive open no other process can compete for the definition, so success is
    // reported without looking the name up; here 1 does not show that the table exists.
    if (!shared_) {
        return 1;
    }
    TableDefinition definition;
    int64_t offset = 0;
    // The lookup enters and leaves the read gate by itself, so the gate is no longer held when the
    // lock is taken. A failed lookup leaves a text that begins with "GetTableDef:".
    if (!GetTableDef(name, definition, offset)) {
        return 0;
    }
    return catalog_.LockDefinition(offset) ? 1 : 0;
}

int StorageEngine::UnlockTableDefinition(const char* name) {
    if (!open_) {
        return Fail("UnlockTableDefinition: No database connection has been established!");
    }
    if (!shared_) {
        return 1;
    }
    // The offset is looked up afresh, because the engine does not remember which definitions it
    // locked.
    TableDefinition definition;
    int64_t offset = 0;
    if (!GetTableDef(name, definition, offset)) {
        return 0;
    }
    return catalog_.UnlockDefinition(offset) ? 1 : 0;
}

// The name is checked in full before BeginChange, so a refused name never starts a change that
// would have to be rolled back.
int StorageEngine::AppendTable(const char* name) {
    if (!open_) {
        return Fail("AppendTable: No database connection has been established!");
    }
    if (name == nullptr) {
        return 0;
    }
    if (std::strlen(name) > kMaxNameLength) {
        return Fail("AppendTable: Table name may not exceed 32 characters.");
    }
    const std::string_view trimmed = TrimmedView(name);
    if (trimmed.empty()) {
        // A nameless entry would match every blank lookup and could never be used.
        return Fail("AppendTable: Table name cannot be empty");
    }
    if (!BeginChange()) {
        return Fail("AppendTable: Disk-Write error");
    }
    if (!catalog_.AppendTable(trimmed, error_)) {
        // The result is ignored because EndChange(false) can only answer false; the call is there
        // for its rollback and reload, and the catalog's error text stays in place.
        EndChange(false);
        return 0;
    }
    return EndChange(true) ? 1 : Fail("AppendTable: Disk-Write error");
}

int StorageEngine::AppendColumn(const char* table, const char* column, int type,
                                int display_width, int length, int precision, int scale, int key,
                                int second, int third, const char* caption) {
    if (table == nullptr || column == nullptr) {
        return 0;
    }
    if (!open_) {
        return Fail("AppendColumn: Database not open");
    }
    if (!BeginChange()) {
        return Fail("AppendColumn: Disk-Write error");
    }
    // The three flags arrive as int, and any value but 0 counts as set. As in UpdateTableDef, the
    // Disk-Write text below is used only when the column was appended but could not be stored.
    const bool appended = catalog_.AppendColumn(table, column, type, display_width, length,
                                                 precision, scale, key != 0, second != 0,
                                                 third != 0, caption, error_);
    if (!EndChange(appended)) {
        return appended ? Fail("AppendColumn: Disk-Write error") : 0;
    }
    return 1;
}

int StorageEngine::GetLocationInformation(LocationInformation& out) {
    if (!open_) {
        return Fail("GetLocationInformation: No database connection has been established!");
    }
    if (!EnterRead()) {
        return Fail("GetLocationInformation: The database is busy with a change of another process; retry again.");
    }
    const bool read = catalog_.GetLocation(out, error_);
    LeaveRead();
    return read ? 1 : 0;
}

int StorageEngine::SetLocationInformation(const LocationInformation& in) {
    if (!open_) {
        return Fail("SetLocationInformation: No database connection has been established!");
    }
    if (!BeginChange()) {
        return Fail("SetLocationInformation: Disk-Write error");
    }
    const bool set = catalog_.SetLocation(in, error_);
    if (!EndChange(set)) {
        return set ? Fail("SetLocationInformation: Disk-Write error") : 0;
    }
    return 1;
}

// Meant to be read right after a failure: the engine's own methods do not reset error_ when they
// succeed, so the text may stem from an earlier call.
int StorageEngine::GetLastErrorText(std::string& out) const {
    out = error_.Text();
    return 1;
}

// Caches are brought up to date after the log has let the change begin and before the caller
// touches anything; otherwise a change could be built on outdated pages. Each true answer must be
// followed by one EndChange; after false there is nothing to end.
bool StorageEngine::BeginChange() {
    WriteAheadLog::Caches caches = WriteAheadLog::Caches::kCurrent;
    if (!log_.Begin(&caches)) {
        return false;
    }
    KeepCachesCurrent(caches);
    return true;
}

bool StorageEngine::EndChange(bool ok) {
    // The order is the point: pages still in memory are written first so that the commit covers
    // them. With ok false neither step runs. A failure anywhere in the chain leads to the
    // rollback, after which the caches are reloaded because they may still show the undone change.
    if (ok && FlushWriteBack() && log_.Commit()) {
        return true;
    }
    log_.Rollback();
    ReloadFiles();
    return false;
}

// Nested groups are only counted, and the log hears of the outermost alone. Two begins and two
// ends take group_depth_ through 1, 2, 1, 0, with the log called at the first and the last step.
// If the log refuses, the depth stays 0 and no end is due.
int StorageEngine::BeginCommitGroup() {
    if (!open_) {
        return Fail("BeginCommitGroup: No database connection has been established!");
    }
    if (group_depth_ > 0) {
        ++group_depth_;
        return 1;
    }
    WriteAheadLog::Caches caches = WriteAheadLog::Caches::kCurrent;
    if (!log_.BeginGroup(&caches)) {
        return Fail("BeginCommitGroup: The database is busy with a change of another process; retry again.");
    }
    KeepCachesCurrent(caches);
    group_depth_ = 1;
    return 1;
}

int StorageEngine::EndCommitGroup() {
    if (!open_) {
        return Fail("EndCommitGroup: No database connection has been established!");
    }
    if (group_depth_ == 0) {
        return Fail("EndCommitGroup: No commit group is open");
    }
    // A 1 from an inner end says only that the count went down; whether the group was stored is
    // known when the outermost end returns.
    if (--group_depth_ > 0) {
        return 1;
    }
    // The depth is already 0 here, so the group is over even if this fails: calling again reports
    // that no group is open, and the work has to be repeated in a new one.
    if (!log_.EndGroup(true)) {
        ReloadFiles();
        return Fail("EndCommitGroup: Disk-Write error");
    }
    return 1;
}

void StorageEngine::ReloadFiles() {
    catalog_.Reload();
    index_.Reload();
    records_.Reload();
}

// Does as little as the log's answer allows. For kStale the catalog and index are reloaded, but
// the record file only forgets the records it has read; kReload also reloads the record file, as
// after a rollback.
void StorageEngine::KeepCachesCurrent(WriteAheadLog::Caches caches) {
    switch (caches) {
    case WriteAheadLog::Caches::kCurrent:
        break;
    case WriteAheadLog::Caches::kStale:
        catalog_.Reload();
        index_.Reload();
        records_.ForgetRecordsRead();
        break;
    case WriteAheadLog::Caches::kReload:
        ReloadFiles();
        break;
    }
}

bool StorageEngine::FlushWriteBack() {
    // Both results are taken before they are combined, so a failing index flush does not keep the
    // catalog from being flushed.
    const bool index_ok = index_.Flush();
    const bool catalog_ok = catalog_.Flush();
    return index_ok && catalog_ok;
}

// True means the gate is held and the caches are current, and the caller must call LeaveRead;
// false means nothing is held.
bool StorageEngine::EnterRead() {
    // Only kReplay leads to another round, since the break there leaves the switch and not the
    // loop. The limit keeps a replay that never succeeds from looping for ever: after three such
    // rounds the caller is told the database is busy.
    for (int tries = 0; tries < 3; ++tries) {
        WriteAheadLog::Caches caches = WriteAheadLog::Caches::kCurrent;
        switch (log_.EnterRead(&caches)) {
        case WriteAheadLog::ReadGate::kOpen:
            KeepCachesCurrent(caches);
            return true;
        case WriteAheadLog::ReadGate::kBusy:
            return false;
        case WriteAheadLog::ReadGate::kReplay:
            // An empty change replays the commit a writer left half applied.
            if (BeginChange()) {
                EndChange(true);
            }
            break;
        }
    }
    return false;
}

// The pointer stays owned by recordsets_ and is good only until that recordset is closed; an
// unknown number gives null.
Recordset* StorageEngine::FindRecordset(int id) {
    for (auto& recordset : recordsets_) {
        if (recordset->Id() == id) {
            return recordset.get();
        }
    }
    return nullptr;
}

int StorageEngine::CreateRecordset(int& id) {
    if (!open_) {
        return Fail("CreateRecordset: No database connection has been established!");
    }
    // One above the highest number in use, starting at 1. With 1 and 3 open the next is 4, so gaps
    // are not filled; but once the highest is closed its number is given out again, so callers
    // must not keep the number of a closed recordset.
    int highest = 0;
    for (const auto& recordset : recordsets_) {
        highest = std::max(highest, recordset->Id());
    }
    id = highest + 1;
    recordsets_.push_back(std::make_unique<Recordset>(*this, id));
    return 1;
}

int StorageEngine::RecordsetClose(int id) {
    Recordset* recordset = FindRecordset(id);
    // A recordset that fails to close stays in the list, so its number remains valid for another
    // try.
    if (recordset == nullptr || !recordset->Close()) {
        return 0;
    }
    // Destroys the recordset, so the pointer found above must not be used from here on.
    std::erase_if(recordsets_, [id](const auto& r) { return r->Id() == id; });
    if (recordsets_.empty()) {
        // No row refers to a copy any more: each run of edits starts the
        // work file afresh instead of growing it for as long as the database
        // stays open.
        work_file_.Clear();
    }
    return 1;
}

// The remaining recordset operations look the recordset up and pass the call on.
#define VARNLY_FORWARD(call)                         \
    Recordset* recordset = FindRecordset(id);        \
    return recordset != nullptr ? recordset->call : 0

// The same for operations that read the database files: in shared mode they
// read between two changes of other processes, never in the middle of one.
#define VARNLY_FORWARD_READ(call)                                                      \
    Recordset* recordset = FindRecordset(id);                                          \
    if (recordset == nullptr) {                                                        \
        return 0;                                                                      \
    }                                                                                  \
    if (!EnterRead()) {                                                                \
        return recordset->FailWith("The database is busy with a change of another "    \
                                   "process; retry again.");                           \
    }                                                                                  \
    const int result = recordset->call;                                                \
    LeaveRead();                                                                       \
    return result

int StorageEngine::RecordsetAddFilterColumn(int id, const char* column, const char* op,
                                            const char* value, int caller_first,
                                            int caller_second) {
    VARNLY_FORWARD(AddFilterColumn(column, op, value, caller_first, caller_second));
}
// The gate is held for this one call, not for as long as the recordset is open. Other processes
// may change the files between two calls, and the next EnterRead then refreshes the caches. When
// the gate is refused, the message goes to the recordset through FailWith rather than to error_.
int StorageEngine::RecordsetOpen(int id, const char* table) { VARNLY_FORWARD_READ(Open(table)); }
int StorageEngine::RecordsetIsConnected(int id) { VARNLY_FORWARD(IsConnected()); }
int StorageEngine::RecordsetMoveFirst(int id) { VARNLY_FORWARD_READ(MoveFirst()); }
int StorageEngine::RecordsetMoveNext(int id) { VARNLY_FORWARD_READ(MoveNext()); }
int StorageEngine::RecordsetMovePrev(int id) { VARNLY_FORWARD_READ(MovePrev()); }
int StorageEngine::RecordsetMoveLast(int id) { VARNLY_FORWARD_READ(MoveLast()); }
int StorageEngine::RecordsetCanBookmark(int id) { VARNLY_FORWARD(CanBookmark()); }
int StorageEngine::RecordsetGetBookmark(int id, int& bookmark) {
    VARNLY_FORWARD(GetBookmark(bookmark));
}
int StorageEngine::RecordsetSetBookmark(int id, int bookmark) {
    VARNLY_FORWARD_READ(SetBookmark(bookmark));
}
// For an unknown number the result is 0 and count keeps its old value, so the result has to be
// checked before count is used.
int StorageEngine::RecordsetGetRowCount(int id, int& count) { VARNLY_FORWARD(GetRowCount(count)); }
int StorageEngine::RecordsetAddRow(int id) { VARNLY_FORWARD(AddRow()); }
int StorageEngine::RecordsetSetFieldValue(int id, const char* column, const char* value) {
    VARNLY_FORWARD_READ(SetFieldValue(column, value));
}
int StorageEngine::RecordsetGetFieldValue(int id, const char* column, std::string& value) {
    VARNLY_FORWARD_READ(GetFieldValue(column, value));
}
int StorageEngine::RecordsetDeleteCurrentRow(int id, int& direction) {
    VARNLY_FORWARD_READ(DeleteCurrentRow(direction));
}
int StorageEngine::RecordsetDeleteAll(int id) { VARNLY_FORWARD_READ(DeleteAll()); }
int StorageEngine::RecordsetUpdate(int id) { VARNLY_FORWARD(Update()); }
int StorageEngine::RecordsetLockCurrentRecord(int id) { VARNLY_FORWARD_READ(LockCurrentRecord()); }
int StorageEngine::RecordsetUnlockCurrentRecord(int id) { VARNLY_FORWARD(UnlockCurrentRecord()); }
int StorageEngine::RecordsetLockAll(int id) { VARNLY_FORWARD_READ(LockAll()); }
int StorageEngine::RecordsetUnlockAll(int id) { VARNLY_FORWARD(UnlockAll()); }
// Reads no database file, so it needs no gate and can still be called when another process keeps
// the database busy.
int StorageEngine::RecordsetGetLastError(int id, std::string& text) {
    VARNLY_FORWARD(GetLastError(text));
}
int StorageEngine::RecordsetSort(int id, const char* column, int ascending) {
    VARNLY_FORWARD_READ(Sort(column, ascending));
}
int StorageEngine::RecordsetFindRow(int id, const char* column, const char* text) {
    VARNLY_FORWARD_READ(FindRow(column, text));
}
int StorageEngine::RecordsetSelectRow(int id, int row) { VARNLY_FORWARD(SelectRow(row)); }
int StorageEngine::RecordsetDeselectRow(int id, int row) { VARNLY_FORWARD(DeselectRow(row)); }
int StorageEngine::RecordsetSelectRowsRange(int id, int first, int last) {
    VARNLY_FORWARD(SelectRowsRange(first, last));
}
int StorageEngine::RecordsetIsRowSelected(int id, int row) { VARNLY_FORWARD(IsRowSelected(row)); }
int StorageEngine::RecordsetGetSelectedRowCount(int id, int& count) {
    VARNLY_FORWARD(GetSelectedRowCount(count));
}

#undef VARNLY_FORWARD
#undef VARNLY_FORWARD_READ

// The rebuilder is given error_, so its reasons are read through GetLastErrorText like those of
// other calls. The unreadable figure is replaced by every call, including a failed one or one with
// a null path, and so describes the latest call only.
int StorageEngine::Rebuild(const char* path) {
    Rebuilder rebuilder(error_);
    const bool rebuilt = path != nullptr && rebuilder.Rebuild(path);
    last_rebuild_unreadable_ = rebuilder.Unreadable();
    return rebuilt ? 1 : 0;
}

int StorageEngine::ExportDatabase(const char* /*source*/, const char* /*target*/) { return 0; }

}  // namespace varnly::engine
