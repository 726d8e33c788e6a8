#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::shell {

// The one row of system_defaults: the note a new sale starts with and the
// code that opens the cash drawer (decimal byte values separated by commas).
struct SystemDefaults {
    std::string invoice_note;
    std::string cash_register_code;

    bool operator==(const SystemDefaults&) const = default;
};

// The first system_defaults row; nothing when there is none or the table
// cannot be opened.
std::optional<SystemDefaults> ReadSystemDefaults(dbaccess::DatabaseConnection& connection);

// Writes both values into the first system_defaults row, adding the row when
// the table has none, so the table never holds more than the one row it
// creates. False when the recordset cannot be opened or the update fails.
bool WriteSystemDefaults(dbaccess::DatabaseConnection& connection,
                         const SystemDefaults& defaults);

}  // namespace varnly::shell
