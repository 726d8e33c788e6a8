/*
 * Reads and writes one table's definition directly in the fixed-size byte block that is stored in
 * the definition file, so the bytes are the whole state. Column attributes lie in parallel arrays,
 * one for names, one for lengths and so on, and a column number picks the same slot in each.
 * Column and SetColumn move a whole column at once, while FindColumn and LiveLength walk the slots
 * up to the stored column count.
 */
#include "engine/TableDefinition.h"

#include <algorithm>

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;

namespace {

// Column j's place in the array starting at base: the name of column 2 begins 2 * kNameWidth bytes
// after it. None of the three checks j, which must lie in 0 .. kMaxColumns - 1.
size_t NameSlot(size_t base, int j) { return base + kNameWidth * static_cast<size_t>(j); }
size_t NumberSlot(size_t base, int j) { return base + kNumberWidth * static_cast<size_t>(j); }
size_t FlagSlot(size_t base, int j) { return base + static_cast<size_t>(j); }

}  // namespace

TableDefinition::TableDefinition() { bytes_.fill('\0'); }

// The chain head is written out as -1 because 0 is a real offset, that of the first record in the
// data file.
TableDefinition TableDefinition::ForNewTable(std::string_view name) {
    TableDefinition definition;
    definition.SetName(name);
    definition.SetColumnCount(0);
    definition.SetRecordLength(0);
    definition.SetLastRecord(-1);
    return definition;
}

std::string_view TableDefinition::Name() const { return ReadTextField(&bytes_[kDefName], kNameWidth); }
void TableDefinition::SetName(std::string_view name) {
    WriteTextField(&bytes_[kDefName], kNameWidth, name);
}
int TableDefinition::ColumnCount() const { return ReadNumberField(&bytes_[kDefColumnCount]); }
void TableDefinition::SetColumnCount(int count) {
    WriteNumberField(&bytes_[kDefColumnCount], count);
}
int TableDefinition::RecordLength() const { return ReadNumberField(&bytes_[kDefRecordLength]); }
void TableDefinition::SetRecordLength(int length) {
    WriteNumberField(&bytes_[kDefRecordLength], length);
}
int64_t TableDefinition::LastRecord() const { return ReadNumberField(&bytes_[kDefLastRecord]); }
void TableDefinition::SetLastRecord(int64_t offset) {
    WriteNumberField(&bytes_[kDefLastRecord], offset);
}

std::string_view TableDefinition::ColumnName(int j) const {
    return ReadTextField(&bytes_[NameSlot(kDefColumnNames, j)], kNameWidth);
}
int TableDefinition::ColumnLength(int j) const {
    return ReadNumberField(&bytes_[NumberSlot(kDefColumnLengths, j)]);
}
int TableDefinition::ColumnType(int j) const {
    return ReadNumberField(&bytes_[NumberSlot(kDefColumnTypes, j)]);
}
bool TableDefinition::IsKeyColumn(int j) const {
    return ReadFlagField(&bytes_[FlagSlot(kDefKeyFlags, j)]);
}
// Tests the raw byte instead of calling ReadFlagField: whatever is not 'N' or 'n' counts as
// dropped, including the zero byte of a fresh definition.
bool TableDefinition::IsLiveColumn(int j) const {
    const char flag = bytes_[FlagSlot(kDefDroppedFlags, j)];
    return flag == 'N' || flag == 'n';
}

ColumnDefinition TableDefinition::Column(int j) const {
    ColumnDefinition column;
    column.name = std::string(ColumnName(j));
    column.caption = std::string(ReadTextField(&bytes_[NameSlot(kDefColumnCaptions, j)], kNameWidth));
    column.length = ColumnLength(j);
    column.display_width = ReadNumberField(&bytes_[NumberSlot(kDefColumnWidths, j)]);
    column.type = ColumnType(j);
    column.precision = ReadNumberField(&bytes_[NumberSlot(kDefColumnPrecisions, j)]);
    column.scale = ReadNumberField(&bytes_[NumberSlot(kDefColumnScales, j)]);
    column.key = IsKeyColumn(j);
    column.second_flag = ReadFlagField(&bytes_[FlagSlot(kDefSecondFlags, j)]);
    column.third_flag = ReadFlagField(&bytes_[FlagSlot(kDefThirdFlags, j)]);
    column.dropped = !IsLiveColumn(j);
    return column;
}

// Leaves the column count and record length alone; a caller that adds a column has to set both.
void TableDefinition::SetColumn(int j, const ColumnDefinition& column) {
    WriteTextField(&bytes_[NameSlot(kDefColumnNames, j)], kNameWidth, column.name);
    WriteTextField(&bytes_[NameSlot(kDefColumnCaptions, j)], kNameWidth, column.caption);
    WriteNumberField(&bytes_[NumberSlot(kDefColumnLengths, j)], column.length);
    WriteNumberField(&bytes_[NumberSlot(kDefColumnWidths, j)], column.display_width);
    WriteNumberField(&bytes_[NumberSlot(kDefColumnTypes, j)], column.type);
    WriteNumberField(&bytes_[NumberSlot(kDefColumnPrecisions, j)], column.precision);
    WriteNumberField(&bytes_[NumberSlot(kDefColumnScales, j)], column.scale);
    WriteFlagField(&bytes_[FlagSlot(kDefKeyFlags, j)], column.key);
    WriteFlagField(&bytes_[FlagSlot(kDefSecondFlags, j)], column.second_flag);
    WriteFlagField(&bytes_[FlagSlot(kDefThirdFlags, j)], column.third_flag);
    WriteFlagField(&bytes_[FlagSlot(kDefDroppedFlags, j)], column.dropped);
}

// Dropped columns keep their bytes in a record, so the offset grows by them too: with lengths 10,
// 5 (dropped) and 8, the third column is found at offset 15. A dropped match does not end the
// search, since a live column of that name may follow.
ColumnPlace TableDefinition::FindColumn(std::string_view name) const {
    ColumnPlace dropped_match;
    // A stored count above kMaxColumns would lead past the slot arrays; a negative one skips the
    // loop and gives index -1.
    const int count = std::min(ColumnCount(), static_cast<int>(kMaxColumns));
    int offset = 0;
    for (int j = 0; j < count; ++j) {
        const int length = ColumnLength(j);
        if (EqualsIgnoringCase(ColumnName(j), name)) {
            ColumnPlace place{j, offset, length, ColumnType(j), IsKeyColumn(j), !IsLiveColumn(j)};
            if (!place.dropped) {
                return place;
            }
            if (dropped_match.index < 0) {
                dropped_match = place;
            }
        }
        offset += length;
    }
    return dropped_match;
}

// Leaves dropped columns out, unlike the offsets in FindColumn: lengths 10, 5 (dropped) and 8 give
// 18, not 23.
int TableDefinition::LiveLength() const {
    const int count = std::min(ColumnCount(), static_cast<int>(kMaxColumns));
    int length = 0;
    for (int j = 0; j < count; ++j) {
        if (IsLiveColumn(j)) {
            length += ColumnLength(j);
        }
    }
    return length;
}

}  // namespace varnly::engine
