/*
 * Keeps an open database's definition file as a header plus fixed-size table definitions addressed
 * by slot, reading each on first use and then serving it from memory. A lookup scans the header's
 * names and loads the definition in the matching slot; changes are made on a copy and handed to
 * WriteHeader or WriteDefinition, which update file and cache. With write-back on, definitions are
 * instead marked dirty in memory until Flush. Changes to the cached content raise a generation
 * counter. In shared mode, AppendColumn locks the definition's bytes before it rewrites them.
 */
#include "engine/Catalog.h"

#include <algorithm>
#include <cstdio>

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;
using platform::File;

namespace {

// The pattern must hold exactly one int conversion such as %d. Text beyond 255 characters is cut
// off, not written past the buffer.
std::string Formatted(const char* pattern, int value) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The number of name slots that a header's count lets a reader search.
size_t SearchableSlots(const DefinitionHeader& header) {
    // A damaged count is brought into range: -3 gives 0 slots, so a search ends as not found, and
    // a count above kMaxTables stops at the last slot the header has room for.
    return static_cast<size_t>(std::clamp(header.TableCount(), 0, static_cast<int>(kMaxTables)));
}

// Counts and lengths that every reader of the definition can trust: a
// damaged definition file must never size a buffer or a loop.
bool IsSound(const TableDefinition& definition) {
    // The column count is checked first because it bounds the loop below, which reads one length
    // per column.
    const int count = definition.ColumnCount();
    if (count < 0 || count > static_cast<int>(kMaxColumns) || definition.RecordLength() < 0 ||
        definition.RecordLength() > static_cast<int>(kMaxRecordLength)) {
        return false;
    }
    // The sum is taken in 64 bits and each length is checked before it is added, so many lengths
    // that pass on their own cannot wrap round to a small total.
    int64_t total = 0;
    for (int j = 0; j < count; ++j) {
        const int length = definition.ColumnLength(j);
        if (length < 0 || length > static_cast<int>(kMaxRecordLength)) {
            return false;
        }
        total += length;
    }
    return total <= static_cast<int64_t>(kMaxRecordLength);
}

// The bytes a column takes in a record. Types 1 and 2 derive them from precision and scale and
// ignore the declared length: precision 8 and scale 2 give 11. Type 3 has a fixed size, and other
// types take the length as given.
int EffectiveLength(int type, int length, int precision, int scale) {
    if (type == 1 || type == 2) {
        return precision + scale + 1;
    }
    if (type == 3) {
        return kIntegerLength;
    }
    return length;
}

}  // namespace

bool Catalog::CreateFile(const std::string& path) {
    std::optional<File> file = File::Create(path, File::Access::Exclusive);
    DefinitionHeader header;
    // The chain stops at the first failure, and the result of Close counts too, so success is
    // reported only once the file has been created, written and closed.
    return file && file->WriteAt(0, header.Bytes(), DefinitionHeader::kSize) && file->Close();
}

bool Catalog::Open(const std::string& path, bool shared) {
    file_ = File::Open(path, shared ? File::Access::Shared : File::Access::Exclusive);
    shared_ = shared;
    // Write-back starts off for each opened file, and whatever was cached or held from an earlier
    // one is dropped unwritten, since slot numbers mean nothing across files.
    write_back_ = false;
    cached_header_.reset();
    cached_definitions_.clear();
    dirty_.clear();
    return file_.has_value();
}

void Catalog::Reload() {
    // Raised although nothing is written: readers that kept facts from the dropped definitions
    // must look them up again. The write-back setting itself stays as it was.
    ++generation_;
    cached_header_.reset();
    cached_definitions_.clear();
    dirty_.clear();
}

void Catalog::Close() {
    // Must come before file_ is reset, because held definitions can only be written while the file
    // is open.
    Flush();
    dirty_.clear();
    write_back_ = false;
    file_.reset();
    cached_header_.reset();
    cached_definitions_.clear();
}

const DefinitionHeader* Catalog::ReadHeader() {
    if (cached_header_) {
        return cached_header_.get();
    }
    // Read into a separate object and cached only when the read succeeds, so a failed read leaves
    // no half-filled header behind and the next call tries again.
    auto fresh = std::make_unique<DefinitionHeader>();
    if (!file_ || !file_->ReadAt(0, fresh->Bytes(), DefinitionHeader::kSize)) {
        return nullptr;
    }
    cached_header_ = std::move(fresh);
    return cached_header_.get();
}

bool Catalog::WriteHeader(const DefinitionHeader& header) {
    // Raised before the write is tried, since even a failed write may have changed the file.
    ++generation_;
    if (!file_ || !file_->WriteAt(0, header.Bytes(), DefinitionHeader::kSize)) {
        cached_header_.reset();  // the file may hold part of the write
        return false;
    }
    cached_header_ = std::make_unique<DefinitionHeader>(header);
    return true;
}

const TableDefinition* Catalog::ReadDefinition(size_t slot) {
    // The cache is indexed by slot and may have gaps: reading slot 5 first leaves slots 0 to 4
    // null until they are asked for.
    if (slot < cached_definitions_.size() && cached_definitions_[slot]) {
        return cached_definitions_[slot].get();
    }
    const int64_t offset = TableDefinitionOffset(slot);
    // A definition locked by another engine is read all the same: its changes
    // reach the file whole, inside a change that readers never meet half done.
    if (!file_) {
        return nullptr;
    }
    auto definition = std::make_unique<TableDefinition>();
    if (!file_->ReadAt(offset, definition->Bytes(), TableDefinition::kSize)) {
        return nullptr;
    }
    // Growing the vector moves only the owning pointers, so definitions already handed out stay
    // where they are.
    if (cached_definitions_.size() <= slot) {
        cached_definitions_.resize(slot + 1);
    }
    cached_definitions_[slot] = std::move(definition);
    return cached_definitions_[slot].get();
}

// The offset must be the start of a slot; it is turned into a slot number here without being
// checked. The definition passed in must not be the cached object itself, because the direct path
// frees that object before it writes.
bool Catalog::WriteDefinition(const TableDefinition& definition, int64_t offset) {
    ++generation_;
    const auto slot = static_cast<size_t>((offset - TableDefinitionOffset(0)) / TableDefinition::kSize);
    if (!shared_ && write_back_) {
        if (cached_definitions_.size() <= slot) {
            cached_definitions_.resize(slot + 1);
        }
        // Kept as long as the cache, so that each index Flush visits in dirty_ also exists in
        // cached_definitions_.
        dirty_.resize(cached_definitions_.size(), false);
        cached_definitions_[slot] = std::make_unique<TableDefinition>(definition);
        dirty_[slot] = true;
        return true;
    }
    // The cached copy goes before the write is tried. If the write is refused or fails, the next
    // read fetches what the file holds instead of trusting either version.
    if (slot < cached_definitions_.size()) {
        cached_definitions_[slot].reset();
    }
    // In shared mode, another engine's lock on these bytes refuses the write before anything
    // reaches the file.
    if (!file_ || (shared_ && file_->IsLockedByOther(offset, TableDefinition::kSize)) ||
        !file_->WriteAt(offset, definition.Bytes(), TableDefinition::kSize)) {
        return false;
    }
    if (cached_definitions_.size() <= slot) {
        cached_definitions_.resize(slot + 1);
    }
    cached_definitions_[slot] = std::make_unique<TableDefinition>(definition);
    return true;
}

bool Catalog::SetLastRecord(int64_t offset, int64_t last_record) {
    const TableDefinition* current = DefinitionAt(offset);
    if (current == nullptr) {
        return false;
    }
    const auto slot = static_cast<size_t>((offset - TableDefinitionOffset(0)) / TableDefinition::kSize);
    // The head is changed inside the cached object, so pointers to this definition stay valid and
    // see the new value. The slot is marked dirty just as WriteDefinition would mark it.
    if (!shared_ && write_back_ && current == cached_definitions_[slot].get()) {
        ++generation_;
        cached_definitions_[slot]->SetLastRecord(last_record);
        dirty_.resize(cached_definitions_.size(), false);
        dirty_[slot] = true;
        return true;
    }
    // A copy is needed here: WriteDefinition discards the cached object that current points to.
    TableDefinition definition = *current;
    definition.SetLastRecord(last_record);
    return WriteDefinition(definition, offset);
}

void Catalog::SetWriteBack(bool on) {
    if (!on) {
        // Direct writes do not clear dirty marks, so held definitions go to the file before the
        // mode changes. In shared mode the request to turn write-back on has no effect.
        Flush();
    }
    write_back_ = on && !shared_;
}

bool Catalog::Flush() {
    bool ok = true;
    // One failed write does not stop the others. A definition that could not be written stays
    // dirty, so a later Flush tries it again, while those that were written are not repeated.
    for (size_t slot = 0; slot < dirty_.size(); ++slot) {
        if (!dirty_[slot]) {
            continue;
        }
        const TableDefinition& definition = *cached_definitions_[slot];
        if (file_ && file_->WriteAt(TableDefinitionOffset(slot), definition.Bytes(),
                                    TableDefinition::kSize)) {
            dirty_[slot] = false;
        } else {
            ok = false;
        }
    }
    return ok;
}

// The first slot whose header name matches decides the result; later slots are not tried, even
// when that definition proves unusable. The output pointers are set only on kFound.
Catalog::Lookup Catalog::Find(std::string_view name, const TableDefinition** definition,
                              int64_t* offset, ErrorText& error) {
    const DefinitionHeader* header = ReadHeader();
    if (header == nullptr) {
        error.Set("GetTableDef: Disk-Read error(1)");
        return Lookup::kFailed;
    }
    const size_t slots = SearchableSlots(*header);
    for (size_t slot = 0; slot < slots; ++slot) {
        if (!EqualsIgnoringCase(header->TableName(slot), name)) {
            continue;
        }
        const TableDefinition* found = ReadDefinition(slot);
        if (found == nullptr) {
            error.Set("GetTableDef: Disk-Read error(2)");
            return Lookup::kFailed;
        }
        // The name is stored both in the header and in the definition. If they disagree, the slot
        // may describe another table, so the lookup fails instead of returning the wrong layout.
        if (!EqualsIgnoringCase(found->Name(), name)) {
            error.Set("GetTableDef: Unable to match requested table name");
            return Lookup::kFailed;
        }
        // Checked on each lookup, cached or not, before callers use the counts and lengths to size
        // buffers and loops.
        if (!IsSound(*found)) {
            error.Set(("GetTableDef: " + file_->Path() + " is damaged; run qdmtool verify").c_str());
            return Lookup::kFailed;
        }
        *definition = found;
        *offset = TableDefinitionOffset(slot);
        return Lookup::kFound;
    }
    return Lookup::kNotFound;
}

bool Catalog::UpdateTableDef(const TableDefinition& definition, int64_t offset, ErrorText& error) {
    const DefinitionHeader* header = ReadHeader();
    if (header == nullptr) {
        error.Set("UpdateTableDef: Disk-Read error");
        return false;
    }
    const size_t slots = SearchableSlots(*header);
    size_t slot = 0;
    while (slot < slots && !EqualsIgnoringCase(header->TableName(slot), definition.Name())) {
        ++slot;
    }
    if (slot == slots) {
        return false;
    }
    // Guards against a stale or mixed-up offset: the definition is written only to the slot where
    // the header lists its name, so it cannot overwrite another table.
    if (offset != TableDefinitionOffset(slot)) {
        error.Set("UpdateTableDef: Invalid table offset specified");
        return false;
    }
    if (!WriteDefinition(definition, offset)) {
        error.Set("UpdateTableDef: Disk-Write error");
        return false;
    }
    return true;
}

bool Catalog::AppendTable(std::string_view name, ErrorText& error) {
    const TableDefinition* existing = nullptr;
    int64_t existing_offset = 0;
    switch (Find(name, &existing, &existing_offset, error)) {
        case Lookup::kFound:
            error.Set("AppendTable: Table already exist");
            return false;
        case Lookup::kFailed:
            // The name may well exist; never risk a second table of that name.
            error.Set("AppendTable: Disk-Read error");
            return false;
        case Lookup::kNotFound:
            break;
    }
    const DefinitionHeader* current = ReadHeader();
    if (current == nullptr) {
        error.Set("AppendTable: Disk-Read error");
        return false;
    }
    const int count = current->TableCount();
    if (count >= static_cast<int>(kMaxTables)) {
        error.Set("AppendTable: MAX TABLES PER DATABASE ALREADY REACHED!");
        return false;
    }
    // Find treats a negative count as an empty catalogue and reports not found, so the damage has
    // to be caught here, before the count is used as a slot number.
    if (count < 0) {
        error.Set("AppendTable: Database is corrupted, you must rebuild it!");
        return false;
    }
    // The change is made on a copy, so the cached header keeps the old count if the definition
    // cannot be written. With 3 tables, the new one takes slot 3 and the count becomes 4.
    DefinitionHeader header = *current;
    const auto slot = static_cast<size_t>(count);
    header.SetTableName(slot, name);
    header.SetTableCount(count + 1);
    // The definition goes first: if that step fails, the header is not touched, and the unchanged
    // count keeps searches away from the new slot.
    if (!WriteDefinition(TableDefinition::ForNewTable(name), TableDefinitionOffset(slot)) ||
        !WriteHeader(header)) {
        error.Set("AppendTable: Disk-Write error");
        return false;
    }
    return true;
}

bool Catalog::AppendColumn(std::string_view table, std::string_view column, int type, int width,
                           int length, int precision, int scale, bool key, bool second,
                           bool third, const char* caption, ErrorText& error) {
    // The arguments are checked before the catalogue is read. The length is measured on the name
    // as passed, before trimming, so surrounding blanks count towards the limit.
    if (column.size() > kMaxNameLength) {
        error.Set("AppendColumn: Name length exceeds the maximum allowed for a column name");
        return false;
    }
    if ((type == 1 || type == 2) && precision == 0) {
        error.Set("AppendColumn: Column Precision not specified");
        return false;
    }
    if (type == 4 && (length < 1 || length > kMaxTextLength)) {
        error.Set("AppendColumn: Column must be between 1 and 255 character long.");
        return false;
    }
    if (table.size() > kMaxNameLength) {
        error.Set("AppendColumn: Table name is too long");
        return false;
    }
    const std::string_view column_name = TrimmedView(column);
    if (EqualsIgnoringCase(column_name, kReservedColumnName)) {
        error.Set("AppendColumn: Column name QDMDELETEDCOLUMN is reserved for internal use");
        return false;
    }
    const TableDefinition* found = nullptr;
    int64_t offset = 0;
    // Both a missing table and a failed lookup end here, and this text replaces the one Find
    // stored.
    if (Find(TrimmedView(table), &found, &offset, error) != Lookup::kFound) {
        error.Set("AppendColumn: Disk-Read error and/or invalid table name");
        return false;
    }
    TableDefinition definition = *found;
    const int count = definition.ColumnCount();
    if (count >= static_cast<int>(kMaxColumns)) {
        error.Set(Formatted("AppendColumn: Table reached the maximum# of columns allowed: %d.",
                            static_cast<int>(kMaxColumns)));
        return false;
    }
    // Only a live column blocks the name; the name of a dropped column may be used again.
    const ColumnPlace same_name = definition.FindColumn(column_name);
    if (same_name.index >= 0 && !same_name.dropped) {
        error.Set("AppendColumn: Column already exists in the table");
        return false;
    }
    const int effective = EffectiveLength(type, length, precision, scale);
    // Types 1 and 2 can get here with a negative precision: -5 with scale 2 gives -2.
    if (effective < 0) {
        // A negative length would shift every later column over its neighbour.
        error.Set("AppendColumn: Column length cannot be negative");
        return false;
    }
    if (definition.LiveLength() + effective > kMaxRecordLength) {
        error.Set(Formatted(
            "AppendColumn: Adding the new column causes the table length to exceed the maximum "
            "allowed for a table row. (Max Allowed: %d bytes).",
            kMaxRecordLength));
        return false;
    }
    if (!LockDefinition(offset)) {
        error.Set("AppendColumn: Table is currently in use by another process, retry again.");
        return false;
    }
    if (shared_) {
        // Another engine may have appended a column or moved the chain head
        // between the read above and the lock: extend what the file holds now.
        const TableDefinition* locked = DefinitionAt(offset);
        // The checks above and the new column's index both rest on count. If it has changed, the
        // caller has to start again, and the lock is released first.
        if (locked == nullptr || locked->ColumnCount() != count) {
            UnlockDefinition(offset);
            error.Set("AppendColumn: Table is currently in use by another process, retry again.");
            return false;
        }
        definition = *locked;
    }
    ColumnDefinition declared;
    declared.name = std::string(column_name);
    // A null caption falls back to the trimmed column name, while an empty one is kept as empty.
    declared.caption = caption != nullptr ? std::string(caption) : declared.name;
    declared.length = effective;
    declared.display_width = width;
    declared.type = type;
    declared.precision = precision;
    declared.scale = scale;
    declared.key = key;
    declared.second_flag = second;
    declared.third_flag = third;
    // The old count is the new column's index. With 3 columns and a record length of 40, a column
    // of 11 bytes goes to index 3, the record length becomes 51 and the count 4.
    definition.SetColumn(count, declared);
    definition.SetRecordLength(definition.RecordLength() + effective);
    definition.SetColumnCount(count + 1);
    // The outcome is kept so that the lock is released on success and failure alike before it is
    // reported.
    const bool written = WriteDefinition(definition, offset);
    UnlockDefinition(offset);
    if (!written) {
        error.Set("AppendColumn: Disk-Write error");
        return false;
    }
    return true;
}

const TableDefinition* Catalog::DefinitionAt(int64_t offset) {
    // Accepts only offsets where a slot starts: one before slot 0 or inside a definition gives
    // null, so the division below is exact. The casts keep the arithmetic signed.
    if (offset < TableDefinitionOffset(0) ||
        (offset - TableDefinitionOffset(0)) % static_cast<int64_t>(TableDefinition::kSize) != 0) {
        return nullptr;
    }
    return ReadDefinition(static_cast<size_t>((offset - TableDefinitionOffset(0)) /
                                              static_cast<int64_t>(TableDefinition::kSize)));
}

bool Catalog::LockDefinition(int64_t offset) {
    // Never waits: a range held by another engine gives false at once, and the caller reports the
    // table as in use. Without an open file, shared mode fails as well.
    return !shared_ || (file_ && file_->TryLock(offset, TableDefinition::kSize));
}

bool Catalog::UnlockDefinition(int64_t offset) {
    return !shared_ || (file_ && file_->Unlock(offset, TableDefinition::kSize));
}

bool Catalog::GetLocation(LocationInformation& out, ErrorText& error) {
    const DefinitionHeader* header = ReadHeader();
    if (header == nullptr) {
        error.Set("GetLocationInformation: Disk-Read error");
        return false;
    }
    // The position in this array is the text's index in the header, so the order must match the
    // one in SetLocation, or texts would come back under the wrong names. When the header cannot
    // be read, out is left untouched.
    std::string* fields[kLocationCount] = {&out.company_name, &out.address, &out.city,
                                           &out.state,        &out.zip_code, &out.telephone,
                                           &out.fax,          &out.email};
    for (size_t i = 0; i < kLocationCount; ++i) {
        *fields[i] = std::string(header->Location(i));
    }
    return true;
}

bool Catalog::SetLocation(const LocationInformation& in, ErrorText& error) {
    const DefinitionHeader* current = ReadHeader();
    if (current == nullptr) {
        error.Set("SetLocationInformation: Disk-Read error");
        return false;
    }
    // The header also holds the table names and count, and WriteHeader rewrites all of it, so the
    // texts are changed on a full copy. The cached header keeps the old texts until the write
    // succeeds.
    DefinitionHeader header = *current;
    const std::string* fields[kLocationCount] = {&in.company_name, &in.address, &in.city,
                                                 &in.state,        &in.zip_code, &in.telephone,
                                                 &in.fax,          &in.email};
    for (size_t i = 0; i < kLocationCount; ++i) {
        header.SetLocation(i, *fields[i]);
    }
    if (!WriteHeader(header)) {
        error.Set("SetLocationInformation: Disk-Write error");
        return false;
    }
    return true;
}

}  // namespace varnly::engine
