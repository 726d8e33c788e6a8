/*
 * Creates a uniquely named temporary folder and points VARNLY_ROOT and TMP into it until the
 * object is destroyed. The constructor remembers the old values before it sets new ones, and the
 * destructor puts them back before it deletes the folder. The environment belongs to the whole
 * process, so objects that overlap must end in reverse order of creation.
 */
#include "tests/support/TempRoot.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace varnly::testing {

namespace {

// A variable that was unset is removed again, since an empty value is not the same as none.
void Restore(const char* name, bool had, const std::string& value) {
    if (had) {
        ::setenv(name, value.c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

TempRoot::TempRoot() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/varnly-test-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = name.data();
    std::filesystem::create_directories(path_ + "/tmp");
    if (const char* root = ::getenv("VARNLY_ROOT")) {
        had_root_ = true;
        old_root_ = root;
    }
    if (const char* tmp = ::getenv("TMP")) {
        had_tmp_ = true;
        old_tmp_ = tmp;
    }
    ::setenv("VARNLY_ROOT", path_.c_str(), 1);
    ::setenv("TMP", (path_ + "/tmp").c_str(), 1);
}

TempRoot::~TempRoot() {
    Restore("VARNLY_ROOT", had_root_, old_root_);
    Restore("TMP", had_tmp_, old_tmp_);
    // With an error code remove_all reports a failure without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace varnly::testing
