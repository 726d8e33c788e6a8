#pragma once

// Sizes and offsets of the engine's on-disk structures. They are part of the
// file formats that other programs read: never change them.
//
// Definition file (.qdf): a DefinitionHeader at offset 0, then one TableDefinition
// per table at kDefinitionHeaderSize + kTableDefinitionSize * slot.
// Data file (.qdb): records, each a RecordHeader followed by its data; no file header.
// Index file (.qix): IndexPages of kIndexPageSize bytes, the root at offset 0.
// Text and number fields hold NUL-terminated single-byte text; index pages hold
// little-endian binary integers.

#include <cstddef>
#include <cstdint>

namespace varnly::engine::format {

constexpr size_t kNumberWidth = 11;  // decimal text of a signed 32-bit integer + NUL
constexpr size_t kNameWidth = 33;    // names of tables and columns: 32 characters + NUL
constexpr size_t kMaxNameLength = 32;

// DefinitionHeader.
constexpr size_t kDefinitionHeaderSize = 8906;
constexpr size_t kMaxTables = 255;
constexpr size_t kHeaderTableCount = 0;
constexpr size_t kHeaderTableNames = 11;  // slot k at 11 + 33k
constexpr size_t kLocationCount = 8;
constexpr size_t kLocationOffsets[kLocationCount] = {8426, 8526, 8676, 8726,
                                                     8746, 8766, 8786, 8806};
constexpr size_t kLocationWidths[kLocationCount] = {100, 150, 50, 20, 20, 20, 20, 100};

// TableDefinition.
constexpr size_t kTableDefinitionSize = 12441;
constexpr size_t kMaxColumns = 99;
constexpr size_t kDefName = 0;
constexpr size_t kDefColumnCount = 33;
constexpr size_t kDefRecordLength = 44;
constexpr size_t kDefLastRecord = 55;
constexpr size_t kDefColumnNames = 66;        // 99 x 33
constexpr size_t kDefColumnCaptions = 3333;   // 99 x 33
constexpr size_t kDefColumnLengths = 6600;    // 99 x 11
constexpr size_t kDefColumnWidths = 7689;     // 99 x 11
constexpr size_t kDefColumnTypes = 8778;      // 99 x 11
constexpr size_t kDefColumnPrecisions = 9867; // 99 x 11
constexpr size_t kDefColumnScales = 10956;    // 99 x 11
constexpr size_t kDefKeyFlags = 12045;        // 99 x 1
constexpr size_t kDefSecondFlags = 12144;     // 99 x 1
constexpr size_t kDefThirdFlags = 12243;      // 99 x 1
constexpr size_t kDefDroppedFlags = 12342;    // 99 x 1, 'N' = live

constexpr int64_t TableDefinitionOffset(size_t slot) {
    return static_cast<int64_t>(kDefinitionHeaderSize + kTableDefinitionSize * slot);
}

// Column limits.
constexpr int kMaxRecordLength = 16384;
constexpr int kMaxTextLength = 255;
constexpr int kIntegerLength = 11;
constexpr const char* kReservedColumnName = "QDMDELETEDCOLUMN";

// RecordHeader.
constexpr size_t kRecordHeaderSize = 89;
constexpr const char* kRecordMarker = "[QDM123]";  // 8 characters + NUL in a 9-byte field
constexpr size_t kMarkerLength = 8;
constexpr size_t kRecMarker = 0;
constexpr size_t kRecReserved = 9;
constexpr size_t kRecTableName = 10;
constexpr size_t kRecPrevious = 43;
constexpr size_t kRecDeleted = 54;
constexpr size_t kRecReservedFlag = 55;
constexpr size_t kRecReservedNumber = 56;
constexpr size_t kRecUpdateCount = 67;
constexpr size_t kRecStoredLength = 78;

// Offsets kept in number fields are 32-bit, which bounds a data file to 2 GB.
constexpr int64_t kMaxNumberFieldOffset = 2147483647;

// Index file.
constexpr size_t kIndexPageSize = 2720;
constexpr size_t kIndexSlotSize = 128;
constexpr size_t kIndexSlots = 21;      // slots 0 .. 20
constexpr size_t kPageParent = 0;
constexpr size_t kPagePrevious = 8;
constexpr size_t kPageNext = 16;
constexpr size_t kPageCount = 24;
constexpr size_t kPageReserved = 28;
constexpr size_t kPageSlots = 32;       // slot k at 32 + 128k
constexpr size_t kSlotDeleted = 0;
constexpr size_t kSlotKey = 4;          // 108 bytes, NUL-terminated
constexpr size_t kSlotKeyWidth = 108;
constexpr size_t kSlotPayload = 112;
constexpr size_t kSlotChild = 120;
constexpr size_t kMaxKeyLength = 100;

// Result-set rows (ResultRow).
constexpr size_t kResultRowSize = 117;

}  // namespace varnly::engine::format
