#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/FileFormat.h"

namespace varnly::engine {

// One column as declared in a table definition.
struct ColumnDefinition {
    std::string name;
    std::string caption;
    int length = 0;
    int display_width = 0;
    int type = 0;
    int precision = 0;
    int scale = 0;
    bool key = false;
    bool second_flag = false;
    bool third_flag = false;
    bool dropped = false;
};

// Where a live column lies inside a record.
struct ColumnPlace {
    int index = -1;   // column slot, -1 when not found
    int offset = 0;   // sum of the lengths of the columns before it, dropped ones included
    int length = 0;
    int type = 0;
    bool key = false;
    bool dropped = false;
};

// The 12441-byte definition of one table: its name, column count, record
// length, the head of its record chain and up to 99 column slots.
class TableDefinition {
public:
    static constexpr size_t kSize = format::kTableDefinitionSize;

    // An empty definition: all bytes zero.
    TableDefinition();
    // A new table: the name, no columns, record length 0, chain head -1.
    static TableDefinition ForNewTable(std::string_view name);

    std::string_view Name() const;
    void SetName(std::string_view name);
    int ColumnCount() const;
    void SetColumnCount(int count);
    int RecordLength() const;
    void SetRecordLength(int length);
    // Offset of the most recently appended record, -1 when the table has none.
    int64_t LastRecord() const;
    void SetLastRecord(int64_t offset);

    ColumnDefinition Column(int j) const;
    void SetColumn(int j, const ColumnDefinition& column);
    std::string_view ColumnName(int j) const;
    int ColumnLength(int j) const;
    int ColumnType(int j) const;
    bool IsKeyColumn(int j) const;
    // A column whose dropped flag is not 'N' is absent for every reader.
    bool IsLiveColumn(int j) const;

    // Finds the first live column with this name, ignoring case; a dropped
    // column of the name is reported only when no live one exists
    // (place.dropped set). place.index is -1 when there is none at all.
    ColumnPlace FindColumn(std::string_view name) const;
    // Sum of the lengths of the live columns.
    int LiveLength() const;

    char* Bytes() { return bytes_.data(); }
    const char* Bytes() const { return bytes_.data(); }

private:
    std::array<char, kSize> bytes_;
};

}  // namespace varnly::engine
