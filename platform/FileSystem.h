#pragma once

#include <cstdint>
#include <string>

namespace varnly::platform {

// Plain file-system operations on native paths. Each returns false on failure
// and never throws.
bool FileExists(const std::string& path);
// A number that names the file itself rather than its name (device and
// inode): it follows the file through renames and exchanges. 0 when the
// file does not exist.
uint64_t FileIdentity(const std::string& path);
bool RemoveFile(const std::string& path);
// Replaces an existing target atomically.
bool RenameFile(const std::string& from, const std::string& to);
// Exchanges two existing files atomically, so that neither name is ever missing.
bool ExchangeFiles(const std::string& a, const std::string& b);
bool CopyFile(const std::string& from, const std::string& to);
// Waits until the folder's entries (names made, renamed, removed) are on the disk.
bool SyncFolder(const std::string& path);
// Makes the folder and any missing parents; an existing folder is fine.
bool MakeFolder(const std::string& path);

// The temporary folder: $TMP, else $TMPDIR, else /tmp (the first that exists).
std::string TempFolder();
// Creates an empty file with a unique name in the temporary folder, made of the
// prefix, random characters and the suffix, and returns its path ("" on failure).
std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix);

}  // namespace varnly::platform
