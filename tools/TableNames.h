#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TableDefinition.h"

namespace varnly::tools {

// Readers of a database's catalogue straight from its definition file, for
// what the engine's operations do not offer. Call them while the database is
// held open exclusively, so that nobody changes the file meanwhile.

// The table names in creation order, read from the header of the definition
// file (the engine offers lookups by name only). Nothing when the header
// cannot be read.
std::optional<std::vector<std::string>> ReadTableNames(const std::string& data_path);

enum class TableLookup { kFound, kNotFound, kUnreadable };

// The definition of the table `name`, found as the engine finds tables (name
// trimmed of blanks, letter case ignored). kNotFound leaves `definition` as it
// was; kUnreadable means the file could not be read or does not hold what its
// header names.
TableLookup ReadTableDefinition(const std::string& data_path, std::string_view name,
                                engine::TableDefinition& definition);

}  // namespace varnly::tools
