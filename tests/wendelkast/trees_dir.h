#pragma once
// A folder for the trees of a whole-program test: in memory (/dev/shm) where it is at hand,
// since tens of thousands of small files are made and removed there in seconds where a busy
// disk takes minutes to remove them; else under the temporary directory. Removed with
// everything in it at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace e2e {

struct TreesDir {
    TreesDir() {
        const bool memory = std::filesystem::is_directory("/dev/shm");
        std::string pattern = memory ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string();
        pattern += "/wk-trees-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TreesDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TreesDir(const TreesDir&) = delete;
    TreesDir& operator=(const TreesDir&) = delete;

    std::filesystem::path path;  // empty when it could not be made
};

}  // namespace e2e
