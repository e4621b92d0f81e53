// Writing a whole file through a temporary file: a new file, an existing one replaced with its
// permission bits, a link written through, and targets that are refused leaving nothing behind.
#include "platform/core/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/win_error.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Write(const fs::path& path, const std::string& text) {
    return plat::WriteFileReplacing(plat::PosixFs(), CString::FromUtf8(path.string()), text.data(), text.size());
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileReplacing, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    TempDir dir;
    ASSERT_TRUE(Write(dir.Path("new.txt"), "first\n"));
    EXPECT_EQ(Read(dir.Path("new.txt")), "first\n");

    fs::permissions(dir.Path("new.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Write(dir.Path("new.txt"), ""));
    EXPECT_EQ(fs::file_size(dir.Path("new.txt")), 0u);
    EXPECT_EQ(fs::status(dir.Path("new.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"new.txt"});
}

TEST(WriteFileReplacing, WritesThroughALinkAndKeepsTheLink) {
    TempDir dir;
    ASSERT_TRUE(Write(dir.Path("real.txt"), "old"));
    fs::create_symlink(dir.Path("real.txt"), dir.Path("link.txt"));
    ASSERT_TRUE(Write(dir.Path("link.txt"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.txt")));
    EXPECT_EQ(Read(dir.Path("real.txt")), "new");
}

TEST(WriteFileReplacing, RefusesADirectoryOrAMissingFolderAndLeavesNothing) {
    TempDir dir;
    fs::create_directory(dir.Path("folder"));
    EXPECT_FALSE(Write(dir.Path("folder"), "x"));
    EXPECT_EQ(GetLastError(), win32::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Write(dir.Path("missing/a.txt"), "x"));
    EXPECT_EQ(GetLastError(), win32::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_empty(dir.Path("folder")));
}

}  // namespace
