#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/FileFormat.h"

namespace varnly::engine {

// One 117-byte row of a result-set file: which record it names, its unsaved
// copy in the work file, and the marks a recordset keeps per row (deleted,
// locks, visible, new, selected).
class ResultRow {
public:
    static constexpr size_t kSize = format::kResultRowSize;

    // All bytes zero.
    ResultRow();
    // A row as generation or RecordsetAddRow makes it: no work copy, no marks,
    // visible, new when record_offset is -1 and is_new is set.
    static ResultRow Make(std::string_view table, int64_t definition_offset, int64_t record_offset,
                          int record_length, bool is_new);

    std::string_view TableName() const;
    int64_t DefinitionOffset() const;
    int64_t RecordOffset() const;
    void SetRecordOffset(int64_t offset);
    int64_t WorkCopy() const;
    void SetWorkCopy(int64_t offset);
    int RecordLength() const;
    bool IsDeleted() const;
    void SetDeleted(bool value);
    bool IsHeaderLocked() const;
    void SetHeaderLocked(bool value);
    bool IsEditLock() const;
    void SetEditLock(bool value);
    bool IsLockRequested() const;
    void SetLockRequested(bool value);
    int64_t LockOffset() const;
    int LockLength() const;
    // Sets the locked range: the record's 89 header bytes, or none (-1, 0).
    void SetLockRange(int64_t offset, int length);
    bool IsVisible() const;
    bool IsNew() const;
    void SetNew(bool value);
    bool IsSelected() const;
    void SetSelected(bool value);

    // Navigation stops only on rows that are not deleted and visible.
    bool IsReachable() const { return !IsDeleted() && IsVisible(); }

    // Writes the row's 117 bytes to out with the record offset replaced.
    void CopyTo(char* out, int64_t record_offset) const;

    char* Bytes() { return bytes_.data(); }
    const char* Bytes() const { return bytes_.data(); }

private:
    std::array<char, kSize> bytes_;
};

}  // namespace varnly::engine
