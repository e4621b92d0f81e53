// Writing a file through a temporary file: a new file, an existing one replaced with its
// permission bits, a link written through, targets that are refused leaving nothing behind, and
// the streaming writer's pieces and failures.
#include "platform/core/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing/fault_file_system.h"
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

// The streaming writer: a file much larger than its buffer written piece by piece, and every
// way it can stop short (a write failing after some bytes, a full disk, a failing flush or
// rename, a writer that goes without Commit) leaving an old target byte for byte and no new
// file behind.
constexpr std::uint32_t kWriteFault = 29;  // ERROR_WRITE_FAULT

class ReplacingFileWriterTest : public testing::Test {
protected:
    CString Target() const { return dir.CPath("out.txt"); }
    // Every new file the writer makes beside the target starts so.
    CString TemporaryPrefix() const { return dir.CPath(".out.txt"); }

    TempDir dir;
    plat::FaultFileSystem faults{plat::PosixFs()};
};

TEST_F(ReplacingFileWriterTest, PiecesLargerAndSmallerThanTheBufferMakeTheWholeFile) {
    dir.WriteFile("out.txt", "old");
    std::string expected;
    plat::ReplacingFileWriter out(faults);
    ASSERT_TRUE(out.Open(Target()));
    // Small pieces that fill the buffer many times, and pieces larger than the buffer.
    for (int i = 0; i < 40000; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        expected += piece;
        ASSERT_TRUE(out.Write(piece));
    }
    const std::string large(plat::ReplacingFileWriter::kBufferSize * 2 + 17, 'x');
    expected += large;
    ASSERT_TRUE(out.Write(large));
    EXPECT_EQ(dir.ReadFile("out.txt"), "old") << "nothing is in place before Commit";
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(dir.ReadFile("out.txt"), expected);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
    // The whole file reached the disk before the rename, and the folder after it.
    EXPECT_EQ(faults.CallCount(plat::FsOp::FileFlush), 1u);
    EXPECT_EQ(faults.CallCount(plat::FsOp::SyncDirectory), 1u);
}

TEST_F(ReplacingFileWriterTest, AFailureAtAnyStepLeavesTheOldFileAndNoNewOne) {
    const std::string old = "the old file\r\n";
    struct Case {
        const char* what;
        std::function<void(plat::FaultFileSystem&, const CString& prefix, const CString& target)> fault;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"a write failing after 1000 bytes",
         [](auto& f, const CString& prefix, const CString&) {
             f.FailWriteAfter(prefix, 1000, kWriteFault, plat::PathMatch::Prefix);
         },
         kWriteFault},
        {"a full disk from the first byte",
         [](auto& f, const CString& prefix, const CString&) {
             f.FailWriteAfter(prefix, 0, win32::ERROR_DISK_FULL, plat::PathMatch::Prefix);
         },
         win32::ERROR_DISK_FULL},
        {"the flush to disk",
         [](auto& f, const CString& prefix, const CString&) {
             f.FailOn(plat::FsOp::FileFlush, prefix, win32::ERROR_DISK_FULL, plat::PathMatch::Prefix);
         },
         win32::ERROR_DISK_FULL},
        {"the close",
         [](auto& f, const CString& prefix, const CString&) {
             f.FailOn(plat::FsOp::FileClose, prefix, win32::ERROR_DISK_FULL, plat::PathMatch::Prefix);
         },
         win32::ERROR_DISK_FULL},
        {"the rename",
         [](auto& f, const CString&, const CString& target) {
             f.FailOn(plat::FsOp::MoveFile, target, win32::ERROR_ACCESS_DENIED);
         },
         win32::ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile("out.txt", old);
        faults.ClearFaults();
        c.fault(faults, TemporaryPrefix(), Target());
        plat::ReplacingFileWriter out(faults);
        ASSERT_TRUE(out.Open(Target()));
        bool written = true;
        for (int i = 0; i < 100000 && written; ++i) written = out.Write("0123456789abcdef\r\n");
        EXPECT_FALSE(out.Commit());
        EXPECT_EQ(GetLastError(), c.code);
        EXPECT_EQ(dir.ReadFile("out.txt"), old);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
    }
}

TEST_F(ReplacingFileWriterTest, AWriterThatGoesWithoutCommitLeavesNothing) {
    dir.WriteFile("out.txt", "old");
    {
        plat::ReplacingFileWriter out(faults);
        ASSERT_TRUE(out.Open(Target()));
        ASSERT_TRUE(out.Write(std::string(plat::ReplacingFileWriter::kBufferSize + 1, 'n')));
    }
    EXPECT_EQ(dir.ReadFile("out.txt"), "old");
    {
        plat::ReplacingFileWriter out(faults);
        ASSERT_TRUE(out.Open(dir.CPath("new.txt")));
        ASSERT_TRUE(out.Write("new"));
        out.Discard();
        EXPECT_FALSE(out.Commit());
    }
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
}
