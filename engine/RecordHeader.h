#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/FileFormat.h"

namespace varnly::engine {

// The 89 bytes in front of every record of the data file: marker, table name,
// link to the table's previous record, deleted flag, update count and the
// length of the data behind it.
class RecordHeader {
public:
    static constexpr size_t kSize = format::kRecordHeaderSize;

    // All bytes zero (no marker).
    RecordHeader();
    // The header of a record being added: marker, table name, the previous
    // record, live, update count 0 and the stored length.
    static RecordHeader ForNewRecord(std::string_view table, int64_t previous, int stored_length);

    // The first 8 characters equal "[QDM123]" ignoring case.
    bool HasMarker() const;
    std::string_view TableName() const;
    // The table name equals the given one, ignoring case.
    bool IsOfTable(std::string_view table) const;
    int64_t Previous() const;
    void SetPrevious(int64_t offset);
    // Live means the deleted flag holds 'N'; anything else counts as deleted.
    bool IsLive() const;
    // The deleted flag holds 'Y' or 'N' (either case), as every writer leaves
    // it; any other byte is damage.
    bool HasDeletedFlag() const;
    // Marker and deleted flag both sound: a live or a deleted record. A header
    // that a chain, a key entry or a result row names and that is neither
    // belongs to a damaged file.
    bool IsSound() const { return HasMarker() && HasDeletedFlag(); }
    void SetDeleted(bool deleted);
    int UpdateCount() const;
    void SetUpdateCount(int count);
    int StoredLength() const;
    void SetStoredLength(int length);

    char* Bytes() { return bytes_.data(); }
    const char* Bytes() const { return bytes_.data(); }

private:
    std::array<char, kSize> bytes_;
};

}  // namespace varnly::engine
