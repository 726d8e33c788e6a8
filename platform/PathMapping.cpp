/*
 * Turns path names in the Windows style into native ones by text alone, without looking at the
 * disk. MapPath changes the slashes first and then places drive-letter paths under DataRoot, which
 * reads the environment again on each call. Nothing is created here, and ".." parts pass through
 * unresolved.
 */
#include "platform/PathMapping.h"

#include <cctype>
#include <cstdlib>

namespace varnly::platform {

namespace {

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
    // A lone "/" is kept, so the root folder does not turn into an empty path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string DataRoot() {
    std::string root = FromEnvironment("VARNLY_ROOT");
    // A variable that is set but empty counts as unset.
    if (!root.empty()) {
        return WithoutTrailingSlash(root);
    }
    std::string data_home = FromEnvironment("XDG_DATA_HOME");
    if (!data_home.empty()) {
        return WithoutTrailingSlash(data_home) + "/varnly";
    }
    std::string home = FromEnvironment("HOME");
    return WithoutTrailingSlash(home.empty() ? std::string("/tmp") : home) + "/.local/share/varnly";
}

std::string MapPath(std::string_view path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    const bool has_drive = native.size() >= 2 && native[1] == ':' &&
                           std::isalpha(static_cast<unsigned char>(native[0]));
    if (!has_drive) {
        return native;
    }
    std::string drive(1, static_cast<char>(std::tolower(static_cast<unsigned char>(native[0]))));
    std::string rest = native.substr(2);
    if (rest.empty() || rest.front() != '/') {
        // With a root of /srv, "C:\Data\a.ini" becomes /srv/c/Data/a.ini. The slash added here
        // makes "C:a" come out as /srv/c/a and a bare "C:" as /srv/c/. Only the drive letter is
        // lowered.
        rest.insert(rest.begin(), '/');
    }
    return DataRoot() + "/" + drive + rest;
}

}  // namespace varnly::platform
