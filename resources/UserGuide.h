#pragma once

#include <string>

namespace varnly::resources {

// The user guide: HTML pages built into the program. A desktop viewer needs
// them as files, so Install writes them into the help folder
// "c:\varnly\help" (mapped under the data root), replacing older copies, and
// returns the native path of the contents page. Returns "" when the folder or
// a page cannot be written.
std::string InstallUserGuide();

// The folder the guide is written to, as a native path.
std::string UserGuideFolder();

}  // namespace varnly::resources
