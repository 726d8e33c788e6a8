#pragma once

#include <string>
#include <vector>

#include "engine/ErrorText.h"

namespace varnly::engine {

// Compacts a closed database: copies every live record into a fresh data
// file with its dropped columns left out, writes compacted definitions with
// new record chains and builds a new key index. Superseded and deleted copies
// stay behind, and so do records that cannot be read (counted, see
// Unreadable).
//
// The new files are built beside the old ones ("Rebuilt.qdb", "Rebuilt.qdf",
// "Rebuilt.qix" and the offsets list "offsets.qof" in the database's folder)
// and exchanged with them only when all three are complete and on the disk,
// so a failure at any step leaves the old database as it was, and a data file
// always exists. Before the first exchange a switch record ("Rebuilt.qsw")
// names the new files by their identity; while it exists the exchanges are
// under way, and FinishInterrupted completes them after a crash, or after a
// failure whose undoing failed too. Nothing is deleted before the switch is
// complete, so no file's only copy is ever removed.
//
// Rebuilt files left by a rebuild that never reached the switch are removed
// by the next rebuild.
class Rebuilder {
public:
    explicit Rebuilder(ErrorText& error) : error_(error) {}

    // The data file path as the application names it. False with the error
    // text set on failure; an empty path fails without a text.
    bool Rebuild(const std::string& data_path);

    // Completes the exchanges of a rebuild of the database at the native data
    // path that was cut off, and removes its old files. True when there was
    // none or it is complete now; false when the files are not as the switch
    // record says (nothing is changed then).
    static bool FinishInterrupted(const std::string& data_path);
    // The switch record of the database's folder, and the other files a
    // rebuild makes there.
    static std::string SwitchRecordPath(const std::string& data_path);
    static std::vector<std::string> RebuildFilePaths(const std::string& data_path);

    // How many records the last Rebuild found but could not carry over: a
    // record marker whose header gives an impossible length, a header whose
    // marker or deleted flag is garbled (bytes between one record's end and
    // the next marker), a live record of a table the catalogue does not hold,
    // or one the end of the file cuts off. A rebuild that succeeds with a
    // count above 0 may have lost those rows.
    int Unreadable() const { return unreadable_; }

private:
    bool Fail(const char* text);

    ErrorText& error_;
    int unreadable_ = 0;
};

}  // namespace varnly::engine
