#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnly::tools {

// The table names of a database's catalogue in creation order, read from the
// header of its definition file (the engine offers lookups by name only).
// Call it while the engine holds the database open exclusively, so that
// nobody changes the file meanwhile. Nothing when the header cannot be read.
std::optional<std::vector<std::string>> ReadTableNames(const std::string& data_path);

}  // namespace varnly::tools
