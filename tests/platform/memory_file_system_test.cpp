// What only the in-memory file system can show: permissions denied although the tests
// run as root, the tree helpers and the clock.
#include "platform/core/testing/memory_file_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/win_error.h"
#include "tests/platform/support/fs_test_env.h"

namespace {

using namespace plat;

// Each case gives one mode to one path and expects the call to fail with access denied. It then
// restores 0644 on the file or 0755 on a directory, so every case starts from the same tree.
TEST(MemoryFileSystem, PermissionsAreEnforcedAsForAnOrdinaryUser) {
    MemoryFileSystem fs;
    ASSERT_TRUE(fs.AddFile(u"/d/file", "x"));
    ASSERT_TRUE(fs.AddDirectory(u"/d/sub"));
    ASSERT_TRUE(fs.AddFile(u"/d/sub/inner", "y"));
    CString temp;
    FindData fd;
    struct Case {
        const char* what;
        const char16_t* path;
        std::uint32_t mode;  // given to path first
        std::function<bool()> call;
    };
    // In these octal modes 0300 is write and search without read, 0600 read and write without
    // search, 0500 read and search without write, 0200 write only and 0400 read only.
    const Case cases[] = {
        {"listing without read", u"/d", 0300, [&] { return fs.ListDirectory(u"/d") != nullptr; }},
        {"listing without search", u"/d", 0600, [&] { return fs.ListDirectory(u"/d") != nullptr; }},
        {"a stamp below a directory without search", u"/d", 0600, [&] { return fs.GetFindData(u"/d/file", fd); }},
        {"creating without write", u"/d", 0500,
         [&] { return fs.CreateFile(u"/d/new", CreateMode::CreateNew, 0644) != nullptr; }},
        {"a temporary without write", u"/d", 0500,
         [&] { return fs.CreateTemporaryBeside(u"/d/file", temp) != nullptr; }},
        {"making a directory without write", u"/d", 0500, [&] { return fs.CreateDirectory(u"/d/new"); }},
        {"deleting without write", u"/d", 0500, [&] { return fs.DeleteFile(u"/d/file"); }},
        {"removing without write", u"/d/sub", 0500, [&] { return fs.DeleteFile(u"/d/sub/inner"); }},
        {"renaming out of a read-only directory", u"/d/sub", 0500,
         [&] { return fs.MoveFile(u"/d/sub/inner", u"/d/x", false); }},
        {"moving a read-only directory elsewhere", u"/d/sub", 0500,
         [&] { return fs.MoveFile(u"/d/sub", u"/moved", false); }},
        {"reading without read", u"/d/file", 0200, [&] { return fs.OpenRead(u"/d/file") != nullptr; }},
        {"writing without write", u"/d/file", 0400,
         [&] { return fs.CreateFile(u"/d/file", CreateMode::CreateAlways, 0644) != nullptr; }},
        {"copying an unreadable file", u"/d/file", 0200,
         [&] { return fs.CopyFile(u"/d/file", u"/copy", nullptr, CopyOptions()); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fs.SetMode(c.path, c.mode));
        // The error is cleared first, so the check below proves that the failing call itself set
        // access denied.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(win32::ERROR_ACCESS_DENIED, GetLastError()) << c.what;
        ASSERT_TRUE(fs.SetMode(c.path, c.path == std::u16string_view(u"/d/file") ? 0644 : 0755));
    }
    // Dump prints a kind letter, the octal mode, a byte count for files only, and the path. The
    // original modes and sizes therefore show that nothing was created, deleted or moved.
    EXPECT_EQ("d 0755 /d\nf 0644 1 /d/file\nd 0755 /d/sub\nf 0644 1 /d/sub/inner\n", fs.Dump(u"/d"))
        << "nothing was changed by a denied call";
    EXPECT_FALSE(fs.Exists(u"/copy"));

    // With enforcement switched off, a file of mode 0 still reads back, so the denials above come
    // from the mode checks alone.
    fs.SetEnforcePermissions(false);
    ASSERT_TRUE(fs.SetMode(u"/d/file", 0));
    EXPECT_EQ("x", fstest::ReadFile(fs, u"/d/file").value_or("?"));
}

// AddFile makes missing parents at 0755, as Dump shows for /a and /a/b. It refuses a path that
// exists or lies below a file. It uses a given stamp when there is one; the fifo, added with none,
// takes the clock.
TEST(MemoryFileSystem, HelpersBuildAndShowTreesWithTheClockOrGivenTimes) {
    MemoryFileSystem fs;
    constexpr FileTime kNow = 133000000000000000ULL;
    constexpr FileTime kGiven = 132000000000000000ULL;
    fs.SetTime(kNow);
    EXPECT_EQ(kNow, fs.Now());
    ASSERT_TRUE(fs.AddFile(u"/a/b/file", "bytes", 0600, kGiven));
    ASSERT_TRUE(fs.AddSymlink(u"/a/link", u"b/file"));
    ASSERT_TRUE(fs.AddSpecial(u"/a/fifo"));
    EXPECT_FALSE(fs.AddFile(u"/a/b/file", "again")) << "an existing path";
    EXPECT_FALSE(fs.AddFile(u"/a/b/file/below", "x")) << "below a file";
    EXPECT_EQ("bytes", fs.ReadAll(u"/a/b/file").value_or("?"));
    // ReadAll gives no value for a symlink rather than following it to b/file.
    EXPECT_FALSE(fs.ReadAll(u"/a/link")) << "a link is not read through";
    EXPECT_TRUE(fs.Exists(u"/a/fifo"));
    EXPECT_EQ("d 0755 /a\nd 0755 /a/b\nf 0600 5 /a/b/file\ns 0644 /a/fifo\nl /a/link -> b/file\n", fs.Dump(u"/a"));

    FindData fd;
    ASSERT_TRUE(fs.GetFindData(u"/a/b/file", fd));
    EXPECT_EQ(kGiven, fd.lastWriteTime);
    ASSERT_TRUE(fs.GetFindData(u"/a/fifo", fd));
    EXPECT_EQ(EntryKind::Special, fd.kind);
    EXPECT_EQ(kNow, fd.lastWriteTime);
    // A special entry cannot be opened for reading, and the refusal sets access denied.
    EXPECT_EQ(nullptr, fs.OpenRead(u"/a/fifo"));
    EXPECT_EQ(win32::ERROR_ACCESS_DENIED, GetLastError());

    // A write is stamped by the clock.
    fs.SetTime(kNow + 10);
    ASSERT_TRUE(fstest::WriteFile(fs, u"/a/b/file", "new"));
    ASSERT_TRUE(fs.GetFindData(u"/a/b/file", fd));
    EXPECT_EQ(kNow + 10, fd.lastWriteTime);

    CString name;
    // Until a name is set the volume reports ext4. The one-argument SetFileSystemName then changes
    // what /a/link reports as well.
    ASSERT_TRUE(fs.GetVolumeInformation(u"/a", name));
    EXPECT_EQ(CString(u"ext4"), name);
    fs.SetFileSystemName(u"FAT32");
    ASSERT_TRUE(fs.GetVolumeInformation(u"/a/link", name));
    EXPECT_EQ(CString(u"FAT32"), name);
}

// FileTime counts 100 ns units, so fine lies 1.3 s plus 12.3 us past t0. FAT drops all of that,
// down to t0. exFAT keeps the 1.3 s and drops only the 12.3 us.
TEST(MemoryFileSystem, AFileSystemThatRoundsTimesShowsThemInItsStep) {
    const FileTime t0 = 133000000000000000ULL;  // a multiple of 2 s
    const FileTime fine = t0 + 13000000 + 123;  // 1.3 s and 12.3 us later
    MemoryFileSystem fs;
    // The two-argument SetFileSystemName names the volume from a path prefix down. /fine has none,
    // so it keeps ext4.
    fs.SetFileSystemName(u"/fat", u"FAT");
    fs.SetFileSystemName(u"/ex", u"exFAT");
    for (const char16_t* path : {u"/fine/f", u"/fat/f", u"/fat/d/f", u"/ex/f"})
        ASSERT_TRUE(fs.AddFile(path, "x", 0644, fine));
    ASSERT_TRUE(fs.AddDirectory(u"/fat/dir", 0755, fine));

    struct Case {
        const char16_t* path;
        const char* fileSystem;
        FileTime shown;
    };
    const Case cases[] = {
        {u"/fine/f", "ext4", fine}, {u"/fat", "FAT", t0},     {u"/fat/f", "FAT", t0},
        {u"/fat/d/f", "FAT", t0},   {u"/fat/dir", "FAT", t0}, {u"/ex/f", "exFAT", t0 + 13000000},
    };
    for (const Case& c : cases) {
        const std::string what = CString(c.path).ToUtf8();
        CString name;
        ASSERT_TRUE(fs.GetVolumeInformation(c.path, name)) << what;
        EXPECT_EQ(c.fileSystem, name.ToUtf8()) << what;
        // RoundsFileTimes must be true for exactly those names whose case expects a time different
        // from fine.
        EXPECT_EQ(RoundsFileTimes(name.view()), c.shown != fine) << what;
        // /fat is only checked for its file-system name; its own stamps are not compared.
        if (CString(c.path) == u"/fat") continue;
        FindData fd;
        ASSERT_TRUE(fs.GetFindData(c.path, fd)) << what;
        EXPECT_EQ(c.shown, fd.lastWriteTime) << what;
        EXPECT_EQ(c.shown, fd.lastAccessTime) << what;
        EXPECT_EQ(c.shown, fd.creationTime) << what;
        // The Unix form of the write time must also convert back to the rounded value.
        EXPECT_EQ(c.shown, FileTimeFromUnix(fd.lastWriteUnix)) << what;
    }

    // The same through an open file, a listing and below a held root; a time set on the
    // volume is kept in its steps too.
    auto file = fs.OpenRead(u"/fat/f");
    ASSERT_TRUE(file);
    FindData fd;
    ASSERT_TRUE(file->GetFindData(fd));
    EXPECT_EQ(t0, fd.lastWriteTime);
    auto listing = fs.ListDirectory(u"/fat");
    ASSERT_TRUE(listing);
    int listed = 0;
    while (listing->Next(fd)) {
        if (fd.name != u"f") continue;
        EXPECT_EQ(t0, fd.lastWriteTime);
        ++listed;
    }
    EXPECT_EQ(1, listed);
    // With the root held, a time set through SetFileTimes is still kept in FAT steps: 3.9 s past
    // t0 is stored as 2 s.
    fs.HoldRoot(u"/fat/");
    const FileTime later = t0 + 39000000;  // 3.9 s
    ASSERT_TRUE(fs.SetFileTimes(u"/fat/f", nullptr, &later, &later));
    ASSERT_TRUE(fs.GetFindData(u"/fat/f", fd));
    EXPECT_EQ(t0 + 20000000, fd.lastWriteTime);
    fs.ReleaseRoot(u"/fat/");
}

// Deleting the entry leaves an open read handle working, so its bytes can still be read. A write
// through that handle fails with ERROR_INVALID_HANDLE.
TEST(MemoryFileSystem, AnOpenFileOutlivesItsEntry) {
    MemoryFileSystem fs;
    ASSERT_TRUE(fs.AddFile(u"/f", "still here"));
    auto f = fs.OpenRead(u"/f");
    ASSERT_TRUE(f);
    ASSERT_TRUE(fs.DeleteFile(u"/f"));
    char buffer[16];
    std::size_t got = 0;
    ASSERT_TRUE(f->Read(buffer, sizeof buffer, got));
    EXPECT_EQ("still here", std::string(buffer, got));
    EXPECT_FALSE(f->Write("x", 1)) << "opened for reading";
    EXPECT_EQ(win32::ERROR_INVALID_HANDLE, GetLastError());
}

}  // namespace
