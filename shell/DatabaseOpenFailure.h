#pragma once

#include <string>

namespace varnly::shell {

// Why a local database could not be opened, in words a shop owner can act on.
// The engine says only which step failed; this looks at the files themselves:
// which of the three is missing, held by another program, not readable and
// writable, or (when none of these) damaged.
class DatabaseOpenFailure {
public:
    // The engine's work folder, where each open keeps its work file.
    static constexpr const char* kWorkFolder = "c:\\qdmtrans";

    // The reason for a failed open of the database whose data file is
    // `data_path` (as configured), given the engine's failure text.
    static std::string Explain(const std::string& data_path, const std::string& engine_text);

    // The reason a folder the program needs cannot be made or written, or
    // empty when it exists (or was made) and is writable.
    static std::string FolderProblem(const std::string& folder);

    // "c:\varnly\varnly.qdb (/root/.../c/varnly/varnly.qdb)": the configured
    // form with the native path beside it when they differ.
    static std::string Shown(const std::string& path);
};

}  // namespace varnly::shell
