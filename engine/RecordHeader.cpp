/*
 * Builds and decodes the fixed block of bytes in front of a record. Each accessor reads or writes
 * its field directly in that block, so the bytes can go to and from the file as they are. Nothing
 * is checked on reading: callers test the marker and deleted flag before relying on the rest.
 */
#include "engine/RecordHeader.h"

#include <cstring>

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;

RecordHeader::RecordHeader() { bytes_.fill('\0'); }

RecordHeader RecordHeader::ForNewRecord(std::string_view table, int64_t previous,
                                        int stored_length) {
    RecordHeader header;
    WriteTextField(&header.bytes_[kRecMarker], 9, kRecordMarker);
    WriteTextField(&header.bytes_[kRecTableName], kNameWidth, table);
    header.SetPrevious(previous);
    header.SetDeleted(false);
    WriteFlagField(&header.bytes_[kRecReservedFlag], false);
    WriteNumberField(&header.bytes_[kRecReservedNumber], 0);
    header.SetUpdateCount(0);
    header.SetStoredLength(stored_length);
    return header;
}

bool RecordHeader::HasMarker() const {
    static_assert(kMarkerLength == sizeof(uint64_t));
    uint64_t found;
    uint64_t marker;
    std::memcpy(&found, &bytes_[kRecMarker], sizeof found);
    std::memcpy(&marker, kRecordMarker, sizeof marker);
    // The word comparison settles the usual exact marker; only a miss pays for the comparison
    // ignoring case.
    return found == marker ||
           EqualsIgnoringCase(std::string_view(&bytes_[kRecMarker], kMarkerLength), kRecordMarker);
}

std::string_view RecordHeader::TableName() const {
    return ReadTextField(&bytes_[kRecTableName], kNameWidth);
}

bool RecordHeader::IsOfTable(std::string_view table) const {
    // Headers carry the name as the table was created: compare those bytes
    // first, and ignoring case only when they differ.
    const char* field = &bytes_[kRecTableName];
    const size_t n = table.size();
    // The NUL right after n bytes rules out a longer stored name: "Orders" must not match a field
    // holding "OrdersOld".
    if (n < kNameWidth && field[n] == '\0') {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, field + i, sizeof a);
            std::memcpy(&b, table.data() + i, sizeof b);
            if (a != b) {
                // The byte loop below then stops at the difference with i < n, which leads to the
                // comparison ignoring case.
                break;
            }
        }
        while (i < n && field[i] == table[i]) {
            ++i;
        }
        if (i == n) {
            return true;
        }
    }
    return EqualsIgnoringCase(TableName(), table);
}

int64_t RecordHeader::Previous() const { return ReadNumberField(&bytes_[kRecPrevious]); }
void RecordHeader::SetPrevious(int64_t offset) { WriteNumberField(&bytes_[kRecPrevious], offset); }

bool RecordHeader::IsLive() const {
    const char flag = bytes_[kRecDeleted];
    // A garbled flag is neither live nor soundly deleted; HasDeletedFlag tells it from a real 'Y'.
    return flag == 'N' || flag == 'n';
}
bool RecordHeader::HasDeletedFlag() const {
    // Clearing bit 0x20 turns 'n' (0x6E) into 'N' (0x4E).
    const char flag = static_cast<char>(bytes_[kRecDeleted] & ~0x20);  // upper case
    return flag == 'N' || flag == 'Y';
}

void RecordHeader::SetDeleted(bool deleted) { WriteFlagField(&bytes_[kRecDeleted], deleted); }

int RecordHeader::UpdateCount() const { return ReadNumberField(&bytes_[kRecUpdateCount]); }
void RecordHeader::SetUpdateCount(int count) { WriteNumberField(&bytes_[kRecUpdateCount], count); }

int RecordHeader::StoredLength() const { return ReadNumberField(&bytes_[kRecStoredLength]); }
// This can exceed the data last written: an 80-byte update in place of a 100-byte record keeps
// 100, so the record's extent stays unchanged.
void RecordHeader::SetStoredLength(int length) {
    WriteNumberField(&bytes_[kRecStoredLength], length);
}

}  // namespace varnly::engine
