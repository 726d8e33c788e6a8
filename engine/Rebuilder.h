#pragma once

#include <string>

#include "engine/ErrorText.h"

namespace varnly::engine {

// Compacts a closed database: copies every live record into a fresh data
// file with its dropped columns left out, writes compacted definitions with
// new record chains and builds a new key index. Superseded and deleted copies
// and records of unknown tables stay behind.
//
// The new files are built beside the old ones ("Rebuilt.qdb", "Rebuilt.qdf",
// "Rebuilt.qix" and the offsets list "offsets.qof" in the database's folder)
// and exchanged with them only when all three are complete, so a failure at
// any step leaves the old database as it was, and a data file always exists.
class Rebuilder {
public:
    explicit Rebuilder(ErrorText& error) : error_(error) {}

    // The data file path as the application names it. False with the error
    // text set on failure; an empty path fails without a text.
    bool Rebuild(const std::string& data_path);

private:
    bool Fail(const char* text);

    ErrorText& error_;
};

}  // namespace varnly::engine
