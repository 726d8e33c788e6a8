#pragma once

#include <span>
#include <string_view>

namespace varnly::model {

// One column of the retail database as EnsureSchema declares it. Integer
// columns (type 3) are declared with length 0; the engine stores 11.
struct ColumnDeclaration {
    const char* name;
    int type;    // 3 integer, 4 text
    int length;  // characters of a text column
    int display_width;
    bool key;
};

struct TableDeclaration {
    const char* name;
    std::span<const ColumnDeclaration> columns;
};

// The declarations of the retail database in the order EnsureSchema makes
// them: every table with its columns, then the later additions, which name
// tables again (columns appended to employee and Bank, the purchases table).
std::span<const TableDeclaration> SchemaDeclarations();

// The length in characters of a column as the schema declares it: a text
// column's declared length, 11 for an integer column. Names compare ignoring
// case; 0 for a table or column the schema does not declare.
int ColumnLength(std::string_view table, std::string_view column);

// The identity keys in the order of their first seeding.
std::span<const char* const> IdentityKeyNames();

// The states and provinces a new database is seeded with.
std::span<const char* const> SeededStates();

}  // namespace varnly::model
