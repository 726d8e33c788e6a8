#include "shell/DatabaseFileSet.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/StorageEngine.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::shell {

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyBlock = 1 << 20;

// The name a file is copied under before it replaces its target.
std::string TemporaryName(const std::string& target) { return target + ".copying"; }

}  // namespace

DatabaseFileSet DatabaseFileSet::Of(const std::string& data_path) {
    DatabaseFileSet files;
    files.paths_ = {platform::MapPath(data_path), engine::StorageEngine::DefinitionPath(data_path),
                    engine::StorageEngine::IndexPath(data_path)};
    files.folder_ = fs::path(files.paths_[0]).parent_path().string();
    return files;
}

DatabaseFileSet DatabaseFileSet::In(const std::string& folder) const {
    DatabaseFileSet files;
    files.folder_ = folder;
    const auto names = Names();
    for (size_t i = 0; i < kCount; ++i) {
        files.paths_[i] = (fs::path(folder) / names[i]).string();
    }
    return files;
}

std::array<std::string, DatabaseFileSet::kCount> DatabaseFileSet::Names() const {
    std::array<std::string, kCount> names;
    for (size_t i = 0; i < kCount; ++i) {
        names[i] = fs::path(paths_[i]).filename().string();
    }
    return names;
}

int DatabaseFileSet::CopyDatabaseFile(const std::string& source, const std::string& destination,
                                      std::string& error) {
    // Shared: a database that another program holds open exclusively is
    // refused rather than copied while it changes.
    std::optional<platform::File> in = platform::File::Open(source, platform::File::Access::Shared);
    if (!in) {
        error = "Error opening source file: " + source;
        return 0;
    }
    std::optional<platform::File> out =
        platform::File::Create(destination, platform::File::Access::Exclusive);
    if (!out) {
        error = "Error creating destination file: " + destination;
        return 0;
    }
    std::vector<char> block(kCopyBlock);
    int64_t offset = 0;
    for (;;) {
        const int64_t n = in->ReadSomeAt(offset, block.data(), block.size());
        if (n < 0) {
            error = "Error opening source file: " + source;
            return 0;
        }
        if (n == 0) {
            break;
        }
        if (!out->WriteAt(offset, block.data(), static_cast<size_t>(n))) {
            error = "Error writing destination file: " + destination;
            return 0;
        }
        offset += n;
    }
    if (!out->Sync() || !out->Close()) {
        error = "Error writing destination file: " + destination;
        return 0;
    }
    return 1;
}

DatabaseFileSet::CopyResult DatabaseFileSet::CopyTo(const DatabaseFileSet& target) const {
    CopyResult result;
    std::array<std::string, kCount> temporary;
    for (size_t i = 0; i < kCount; ++i) {
        temporary[i] = TemporaryName(target.paths_[i]);
    }
    const auto remove_temporaries = [&] {
        for (const std::string& path : temporary) {
            platform::RemoveFile(path);
        }
    };

    // Targets in use (a database open in this or another program, such as a
    // database server) are not replaced under it; holding them exclusively
    // until the end also keeps anyone from opening them meanwhile.
    std::array<std::optional<platform::File>, kCount> held;
    for (size_t i = 0; i < kCount; ++i) {
        if (platform::FileExists(target.paths_[i])) {
            held[i] = platform::File::Open(target.paths_[i], platform::File::Access::Exclusive);
            if (!held[i]) {
                return {false, i, "Error creating destination file: " + target.paths_[i]};
            }
        }
    }

    for (size_t i = 0; i < kCount; ++i) {
        std::string error;
        if (!CopyDatabaseFile(paths_[i], temporary[i], error)) {
            remove_temporaries();
            // The user knows the target's name, not the temporary one.
            const std::string& named = temporary[i];
            if (const size_t at = error.rfind(named); at != std::string::npos) {
                error.replace(at, named.size(), target.paths_[i]);
            }
            return {false, i, error};
        }
    }

    // Every copy is complete: replace the targets. An existing target is
    // exchanged with its copy (the old file then lies under the temporary
    // name until the end); a missing one is simply renamed into place.
    std::array<bool, kCount> existed{};
    for (size_t i = 0; i < kCount; ++i) {
        existed[i] = platform::FileExists(target.paths_[i]);
        const bool replaced = existed[i] ? platform::ExchangeFiles(temporary[i], target.paths_[i])
                                         : platform::RenameFile(temporary[i], target.paths_[i]);
        if (!replaced) {
            for (size_t j = i; j-- > 0;) {
                if (existed[j]) {
                    platform::ExchangeFiles(temporary[j], target.paths_[j]);
                } else {
                    platform::RenameFile(target.paths_[j], temporary[j]);
                }
            }
            remove_temporaries();
            return {false, i, "Error replacing file: " + target.paths_[i]};
        }
    }
    remove_temporaries();
    return result;
}

}  // namespace varnly::shell
