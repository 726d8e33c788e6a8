/*
 * Thin wrappers over the system's file calls and std::filesystem that turn every failure into a
 * plain result: false, 0 or an empty string. They hold no state of their own. The two operations
 * that move names, RenameFile and ExchangeFiles, first ask File::ChangeFaults and do nothing when
 * it answers true. None of them waits for the disk, so a caller that needs a rename to survive a
 * power loss follows it with SyncFolder.
 */
#include "platform/FileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/File.h"
#include <vector>

namespace varnly::platform {

namespace fs = std::filesystem;

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
constexpr int64_t kNameChange = -2;  // the fault hook's offset for a rename or removal
}

uint64_t FileIdentity(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return 0;
    }
    // The device goes above bit 40 and the inode below it: device 1, inode 5 gives 2^40 + 5.
    // Inodes under 2^40 leave the device bits untouched.
    return (static_cast<uint64_t>(st.st_dev) << 40) ^ static_cast<uint64_t>(st.st_ino);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    return !File::ChangeFaults(from, kNameChange, 0) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool ExchangeFiles(const std::string& a, const std::string& b) {
    if (File::ChangeFaults(a, kNameChange, 0)) {
        return false;
    }
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    // Only these two errors lead to the slower way below. Any other, such as a missing file, ends
    // here with both names as they were.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // The file system cannot exchange: keep b reachable under a third name,
    // move a over b in one step, then give a the old b. b never goes missing.
    const std::string keep = b + ".exchange";
    ::unlink(keep.c_str());
    // This also fails when b is missing, before a has been touched.
    if (::link(b.c_str(), keep.c_str()) != 0) {
        return false;
    }
    if (::rename(a.c_str(), b.c_str()) != 0) {
        ::unlink(keep.c_str());
        return false;
    }
    return ::rename(keep.c_str(), a.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error;
}

bool SyncFolder(const std::string& path) {
    // An empty path means the current folder, which is what the parent of a bare file name comes
    // out as.
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool MakeFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // The answer comes from looking at the path afterwards, so it is also false when a plain file
    // already has the name.
    return fs::is_directory(path, error);
}

std::string TempFolder() {
    for (const char* name : {"TMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        std::error_code error;
        if (value != nullptr && *value != '\0' && fs::is_directory(value, error)) {
            return value;
        }
    }
    return "/tmp";
}

std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix) {
    std::string pattern = TempFolder() + "/" + prefix + "XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps writes the chosen characters into the buffer, hence the writable copy with its own
    // terminator. The suffix length tells it where the six X's end, as in "/tmp/aXXXXXX.db" with a
    // suffix of 3.
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    return std::string(name.data());
}

}  // namespace varnly::platform
