#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/StorageEngine.h"

namespace varnly::dbaccess {

// Column names and the values to set them to, in order.
using FieldValues = std::vector<std::pair<std::string, std::string>>;

// A filter condition of a recordset (RecordsetAddFilterColumn): column,
// operator ("=", "<", "<=", ">", ">=", "<>") and value.
struct Condition {
    std::string column;
    std::string op;
    std::string value;
};
using Conditions = std::vector<Condition>;

// Operations that do in one call what callers would otherwise do in many
// recordset calls, run on an engine: by DatabaseConnection in local mode and
// by the server for a client's request, so that over the network each is one
// request and one reply instead of one per step. Each returns 1 on success
// and 0 on failure, like the engine's own operations.

// Adds the conditions of `where` to recordset `id` as filters and opens it
// on `table`; 0 at the first that fails (the recordset's last error says why).
int OpenWhere(engine::StorageEngine& engine, int id, const std::string& table,
              const Conditions& where);

// Sets the fields of the current row in order, each as RecordsetSetFieldValue
// does; stops at the first that fails, whose reason is then the recordset's
// last error text, exactly as that one RecordsetSetFieldValue leaves it. The
// fields before it stay set.
int SetFields(engine::StorageEngine& engine, int id, const FieldValues& fields);
// RecordsetAddRow, then SetFields on the new row.
int AddRowWithFields(engine::StorageEngine& engine, int id, const FieldValues& fields);

// The values of `columns` in the first row of `table` whose `column` equals
// `value`, read through a recordset of its own that is closed again. 0 when
// the table cannot be opened, no row matches or a column cannot be read.
int LookUpFields(engine::StorageEngine& engine, const std::string& table,
                 const std::string& column, const std::string& value,
                 const std::vector<std::string>& columns, std::vector<std::string>& values);
// The same, telling a row that is not there from a failure: 1 with `found`
// false (and `values` empty texts) when no row matches; 0 when the table
// cannot be opened or a column cannot be read, with the reason in `why`.
int LookUpRow(engine::StorageEngine& engine, const std::string& table, const std::string& column,
              const std::string& value, const std::vector<std::string>& columns, bool& found,
              std::vector<std::string>& values, std::string& why);

// Adds `delta` to the number in `field` of the first row of `table` that
// meets every condition of `where` and stores it, cut to a whole number, with the row
// locked from before the read until after the update, so that no other user's
// change in between is lost; a lock held by another user fails at once (the
// caller may try again). `result` receives the stored text. The field is read
// as filters read numbers (digits with an optional sign and point; any other
// text is 0). On failure `why`, when given, receives the reason: the text
// that the failing recordset operation left.
int AddToField(engine::StorageEngine& engine, const std::string& table, const Conditions& where,
               const std::string& field, long long delta, std::string& result,
               std::string* why = nullptr);

}  // namespace varnly::dbaccess
