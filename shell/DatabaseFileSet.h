#pragma once

#include <array>
#include <string>

namespace varnly::shell {

// The three files of one database (data, definition and index file, same
// folder and base name) as native paths, and the copying of all three as one
// step for backup and restore.
class DatabaseFileSet {
public:
    static constexpr size_t kCount = 3;

    // The files of the database whose data file is `data_path` (the form the
    // configuration stores, mapped here).
    static DatabaseFileSet Of(const std::string& data_path);
    // The files of the same names in another folder.
    DatabaseFileSet In(const std::string& folder) const;

    const std::string& Folder() const { return folder_; }
    const std::array<std::string, kCount>& Paths() const { return paths_; }
    // "store.qdb", "store.qdf", "store.qix".
    std::array<std::string, kCount> Names() const;

    // The outcome of CopyTo: when it failed, which file and why.
    struct CopyResult {
        bool ok = true;
        size_t failed_file = 0;  // 0 data, 1 definition, 2 index
        std::string error;
    };

    // Copies the three files over those of `target`, byte for byte. Each file
    // is first copied under a temporary name beside its target; only when all
    // three copies are complete and on the disk are the targets replaced, and
    // a replacement that fails puts the files already replaced back. So the
    // target set is either wholly old or wholly new, never a mix. Targets that
    // another opener holds (a database in use) are refused before anything is
    // copied.
    CopyResult CopyTo(const DatabaseFileSet& target) const;

    // Copies one file byte for byte; 1 on success, 0 with `error` set:
    // "Error opening source file: " + source, "Error creating destination
    // file: " + destination, "Error writing destination file: " + destination.
    static int CopyDatabaseFile(const std::string& source, const std::string& destination,
                                std::string& error);

private:
    std::string folder_;
    std::array<std::string, kCount> paths_;
};

}  // namespace varnly::shell
