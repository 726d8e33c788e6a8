/*
 * Turns a failed local open into a sentence that tells the user what to do about it. Explain uses
 * the engine's text to recognise work file trouble, then examines the database files itself, and
 * falls back on reporting damage when they show no obstacle. The checks run after the failed open,
 * so they describe the files as they are at that moment.
 */
#include "shell/DatabaseOpenFailure.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Fields.h"
#include "engine/StorageEngine.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::shell {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string DatabaseOpenFailure::Shown(const std::string& path) {
    const std::string native = platform::MapPath(path);
    return native == path ? path : path + " (" + native + ")";
}

// Not a pure check: a missing folder is created, parents included, and one that already exists is
// no error. Making a file in a folder takes both write and search permission, hence the two access
// flags.
std::string DatabaseOpenFailure::FolderProblem(const std::string& folder) {
    const std::string native = platform::MapPath(folder);
    std::error_code error;
    std::filesystem::create_directories(native, error);
    if (error) {
        return "The folder " + Shown(folder) + " cannot be created: " + error.message() + ".";
    }
    if (::access(native.c_str(), W_OK | X_OK) != 0) {
        return "The folder " + Shown(folder) + " cannot be written: " + std::strerror(errno) + ".";
    }
    return {};
}

std::string DatabaseOpenFailure::Explain(const std::string& data_path,
                                         const std::string& engine_text) {
    // Tested first because this failure concerns the work folder, and checking the database files
    // would not explain it.
    if (Contains(engine_text, "temporary folder") || Contains(engine_text, "write file")) {
        const std::string problem = FolderProblem(kWorkFolder);
        return problem.empty() ? "The work file in the folder " + Shown(kWorkFolder) +
                                     " cannot be created."
                               : problem;
    }
    if (engine::TrimmedView(data_path).empty()) {
        return "No database file is set in the connection parameters.";
    }
    const std::array<std::string, 3> native = {platform::MapPath(data_path),
                                               engine::StorageEngine::DefinitionPath(data_path),
                                               engine::StorageEngine::IndexPath(data_path)};
    const std::array<std::string, 3> shown = {Shown(data_path), native[1], native[2]};
    // The first obstacle found is the one reported, in the order data, definition, index.
    // Existence and permission are ruled out before the trial open, so that its failure can be put
    // down to another program holding the file. The trial handle is closed again at once.
    for (size_t i = 0; i < native.size(); ++i) {
        if (!platform::FileExists(native[i])) {
            return "The database file " + shown[i] + " does not exist.";
        }
        if (::access(native[i].c_str(), R_OK | W_OK) != 0) {
            return "There is no permission to read and write the database file " + shown[i] + ".";
        }
        if (!platform::File::Open(native[i], platform::File::Access::Shared)) {
            return "The database file " + shown[i] +
                   " is in use by another program (another copy of this program, qdmtool or a "
                   "database server has the database open).";
        }
    }
    // Every file is there, free and accessible: the engine refused its content.
    size_t damaged = 0;
    // The data file is blamed unless the engine's text names another. The index test comes last
    // and wins, so a text with both words gives 2.
    if (Contains(engine_text, "definition")) damaged = 1;
    if (Contains(engine_text, "index")) damaged = 2;
    return "The database file " + shown[damaged] +
           " is damaged and cannot be opened. Run \"qdmtool verify " + native[0] +
           "\" to see what is wrong, then restore a backup or rebuild the database.";
}

}  // namespace varnly::shell
