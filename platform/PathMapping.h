#pragma once

#include <string>
#include <string_view>

namespace varnly::platform {

// The folder under which drive-letter paths live: $VARNLY_ROOT, else
// $XDG_DATA_HOME/varnly, else ~/.local/share/varnly.
std::string DataRoot();

// Maps a path as the application names it (often a Windows path such as
// "c:\varnly\varnly.ini") to a native path. "X:\a\b" becomes <DataRoot>/x/a/b,
// backslashes become slashes, and a native absolute path passes unchanged.
// Every fixed path of the system goes through this one function.
std::string MapPath(std::string_view path);

}  // namespace varnly::platform
