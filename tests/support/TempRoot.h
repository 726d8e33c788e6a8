#pragma once

#include <string>

namespace varnly::testing {

// A fresh temporary folder for one test: VARNLY_ROOT and TMP point into it while
// the object lives, so nothing a test does reaches the user's home. The folder
// is removed at the end.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return path_; }
    // A path inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_root_;
    std::string old_tmp_;
    bool had_root_ = false;
    bool had_tmp_ = false;
};

}  // namespace varnly::testing
