#pragma once

#include <string>

namespace varnly::engine {

// One filter condition of a recordset, resolved against the table definition
// when the recordset is opened.
struct FilterColumn {
    static constexpr size_t kMaxValueLength = 257;

    // The operator, decoded when the condition is resolved.
    enum class Op { kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kNotEqual };

    bool resolved = false;
    std::string column;     // trimmed, at most 32 characters
    std::string op;         // "=", "<", "<=", ">", ">=" or "<>"
    std::string value;      // as given, untrimmed
    int type = -1;
    int offset = -1;        // byte offset of the column in a record
    int length = 0;
    bool key = false;
    double number = 0;      // the value read as a number, for columns of types 1 to 3
    Op code = Op::kEqual;   // op, decoded
    int caller_first = 0;   // carried for the caller, never used by the engine
    int caller_second = 0;
};

}  // namespace varnly::engine
