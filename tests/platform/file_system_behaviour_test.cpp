// One set of behaviour tests that the real and the in-memory file system both pass, so
// engine tests on the in-memory one see what a real run sees.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/core/file_system.h"
#include "platform/core/win_error.h"
#include "tests/platform/support/fs_test_env.h"

namespace {

using namespace plat;
using fstest::ListNames;
using fstest::ReadFile;
using fstest::WriteFile;

// Typed fixture: Env owns the file system under test and a root directory, and each test builds
// its entries below that root. A fresh Env is constructed for each test, because gtest makes a new
// fixture object for every test.
template <typename Env>
class FileSystemBehaviour : public ::testing::Test {
protected:
    FileSystem& fs() { return env_.fs(); }
    // P joins a relative name to the root with a single slash. For example, u"full/inside" becomes
    // root + "/full/inside", so nested names need their directories made first.
    CString P(std::u16string_view rel) const { return env_.root() + u"/" + rel; }
    Env env_;
};

// Every TYPED_TEST below runs once for each type listed in fstest::Envs, named by
// fstest::EnvNames, which is how one set of expectations is applied to each file system.
TYPED_TEST_SUITE(FileSystemBehaviour, fstest::Envs, fstest::EnvNames);

// Two different nonzero stamps, so a time that was swapped, dropped or left at its old value shows
// up as a mismatch.
constexpr FileTime kTime1 = 133000000000000000ULL;  // 2022
constexpr FileTime kTime2 = 133100000000000000ULL;

TYPED_TEST(FileSystemBehaviour, ListingGivesDotEntriesFirstThenEveryEntryWithItsStamp) {
    auto& fs = this->fs();
    ASSERT_TRUE(WriteFile(fs, this->P(u"plain"), "12345"));
    ASSERT_TRUE(WriteFile(fs, this->P(u".hidden"), ""));
    ASSERT_TRUE(WriteFile(fs, this->P(u"locked"), "x", 0444));
    ASSERT_TRUE(fs.CreateDirectory(this->P(u"dir")));
    // Links are made through the environment, not through FileSystem; the target is the relative
    // name u"plain".
    this->env_.Symlink(this->P(u"link"), u"plain");

    auto lister = fs.ListDirectory(this->env_.root());
    ASSERT_TRUE(lister);
    FindData fd;
    // The first two entries must be "." and "..", both reported as directories, before any real
    // entry.
    ASSERT_TRUE(lister->Next(fd));
    EXPECT_EQ(CString(u"."), fd.name);
    EXPECT_TRUE(fd.IsDirectory());
    ASSERT_TRUE(lister->Next(fd));
    EXPECT_EQ(CString(u".."), fd.name);
    EXPECT_TRUE(fd.IsDirectory());

    // The remaining entries are keyed by name, so their order is not checked; a duplicate name
    // would collapse into one key and fail the count below.
    std::map<std::string, FindData> seen;
    while (lister->Next(fd)) seen[fd.name.ToUtf8()] = fd;
    // The end of a listing is Next returning false with ERROR_NO_MORE_FILES as the last error, and
    // a further call must repeat both.
    EXPECT_EQ(win32::ERROR_NO_MORE_FILES, GetLastError());
    EXPECT_FALSE(lister->Next(fd)) << "the end stays the end";
    EXPECT_EQ(win32::ERROR_NO_MORE_FILES, GetLastError());

    struct Expect {
        const char* name;
        EntryKind kind;
        std::uint32_t attributes;
        std::uint64_t size;
    };
    // A leading dot gives HIDDEN and mode 0444 gives READONLY. The link reports NORMAL with size
    // 0, so its target's five bytes are not seen through it.
    const Expect expected[] = {
        {"plain", EntryKind::File, FILE_ATTRIBUTE_NORMAL, 5},
        {".hidden", EntryKind::File, FILE_ATTRIBUTE_HIDDEN, 0},
        {"locked", EntryKind::File, FILE_ATTRIBUTE_READONLY, 1},
        {"dir", EntryKind::Directory, FILE_ATTRIBUTE_DIRECTORY, 0},
        {"link", EntryKind::Symlink, FILE_ATTRIBUTE_NORMAL, 0},
    };
    // Exactly five real entries: "." and ".." were consumed above and never reach the map.
    ASSERT_EQ(std::size(expected), seen.size());
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(seen.count(e.name));
        const FindData& got = seen[e.name];
        EXPECT_EQ(e.kind, got.kind);
        EXPECT_EQ(e.attributes, got.attributes);
        EXPECT_EQ(e.size, got.Size());
        EXPECT_TRUE(got.shortName.IsEmpty());
        // Both times must be filled in; a zero would mean the stamp left them unset.
        EXPECT_NE(0u, got.lastWriteTime);
        EXPECT_NE(0u, got.creationTime);
        // The listing and the stamp of the single path agree.
        FindData one;
        // Fetching the single path must give the same kind, attributes, write time, inode and name
        // as the listing entry, so code may rely on either source.
        ASSERT_TRUE(fs.GetFindData(this->P(CString::FromUtf8(e.name)), one));
        EXPECT_EQ(got.kind, one.kind);
        EXPECT_EQ(got.attributes, one.attributes);
        EXPECT_EQ(got.lastWriteTime, one.lastWriteTime);
        EXPECT_EQ(got.inode, one.inode);
        EXPECT_EQ(got.name, one.name);
    }
}

TYPED_TEST(FileSystemBehaviour, TimesAndAttributesAreSetAsTheStampDefinesThem) {
    auto& fs = this->fs();
    const CString file = this->P(u"f");
    const CString dir = this->P(u"d");
    ASSERT_TRUE(WriteFile(fs, file, "abc", 0640));
    ASSERT_TRUE(fs.CreateDirectory(dir));

    // The second pointer sets the access time and the third the write time, as the reads below
    // show: here access becomes kTime2 and write becomes kTime1.
    ASSERT_TRUE(fs.SetFileTimes(file, &kTime1, &kTime2, &kTime1));
    FindData fd;
    ASSERT_TRUE(fs.GetFindData(file, fd));
    EXPECT_EQ(kTime1, fd.lastWriteTime);
    EXPECT_EQ(kTime2, fd.lastAccessTime);
    ASSERT_TRUE(fs.SetFileTimes(file, nullptr, nullptr, &kTime2));  // null leaves a time alone
    ASSERT_TRUE(fs.GetFindData(file, fd));
    // Only the write time moved to kTime2; the access time is still kTime2 from the first call.
    EXPECT_EQ(kTime2, fd.lastWriteTime);
    EXPECT_EQ(kTime2, fd.lastAccessTime);

    struct Case {
        const char* what;
        bool onDirectory;
        std::uint32_t set;
        std::uint32_t attributes;  // afterwards
        std::uint32_t mode;        // afterwards
    };
    // The cases run in order on the same file, each starting from the mode the previous one left.
    // 0640 loses owner write to become 0440, and HIDDEN alone adds nothing. NORMAL gives back only
    // the owner's write bit, and ARCHIVE is dropped. A directory never reports READONLY and keeps
    // its mode.
    const Case cases[] = {
        {"READONLY clears every write bit", false, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY, 0440},
        {"HIDDEN changes nothing", false, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY,
         0440},
        {"clearing READONLY gives the owner write", false, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, 0640},
        {"ARCHIVE changes nothing", false, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_NORMAL, 0640},
        {"READONLY never on a directory", true, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY, 0755},
    };
    // Gives the directory a known mode, so the last case can check that asking for READONLY left
    // 0755 untouched.
    ASSERT_TRUE(fs.SetPermissions(dir, 0755));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString& path = c.onDirectory ? dir : file;
        ASSERT_TRUE(fs.SetFileAttributes(path, c.set));
        EXPECT_EQ(c.attributes, fs.GetFileAttributes(path));
        ASSERT_TRUE(fs.GetFindData(path, fd));
        EXPECT_EQ(c.mode, fd.mode);
    }
    // A missing path answers INVALID_FILE_ATTRIBUTES, with the not-found code as the last error.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, fs.GetFileAttributes(this->P(u"missing")));
    EXPECT_EQ(win32::ERROR_FILE_NOT_FOUND, GetLastError());
}

// A file may be written while its owner may write it: not a read-only one (any caller, the
// superuser too), never a directory, a link or a missing entry.
TYPED_TEST(FileSystemBehaviour, OnlyAFileItsOwnerMayWriteMayBeWritten) {
    auto& fs = this->fs();
    const CString file = this->P(u"f");
    ASSERT_TRUE(WriteFile(fs, file, "abc", 0644));
    ASSERT_TRUE(fs.CreateDirectory(this->P(u"d")));
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool may;
    };
    // Only the owner's write bit decides: 0466 grants others write but the owner none, so it is
    // refused just like 0444.
    for (const Case& c : {Case{"0644", 0644, true}, Case{"owner only", 0600, true}, Case{"0444", 0444, false},
                          Case{"the others may, the owner not", 0466, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fs.SetPermissions(file, c.mode));
        EXPECT_EQ(fs.MayWriteFile(file), c.may);
    }
    // A directory and a missing path are refused as well, though neither is a read-only file.
    EXPECT_FALSE(fs.MayWriteFile(this->P(u"d")));
    EXPECT_FALSE(fs.MayWriteFile(this->P(u"missing")));
}

// Each failing call must return false and set one exact Win32 code. The cases cover stamps,
// listings, opens, creates, deletes, renames, attribute and permission changes, path resolution
// and temporary files.
TYPED_TEST(FileSystemBehaviour, FailuresGiveTheirWin32Codes) {
    auto& fs = this->fs();
    ASSERT_TRUE(WriteFile(fs, this->P(u"file"), "x"));
    ASSERT_TRUE(WriteFile(fs, this->P(u"other"), "y"));
    ASSERT_TRUE(fs.CreateDirectory(this->P(u"full")));
    ASSERT_TRUE(WriteFile(fs, this->P(u"full/inside"), "z"));
    ASSERT_TRUE(fs.CreateDirectory(this->P(u"empty")));
    // One link to a file and one to a directory, so both kinds of link can be checked as never
    // followed.
    this->env_.Symlink(this->P(u"link"), u"file");
    this->env_.Symlink(this->P(u"dirlink"), u"full");

    // Out-parameters shared by every case through capture by reference; their contents after a
    // failure are not checked.
    FindData fd;
    CString s;
    struct Case {
        const char* what;
        std::function<bool()> call;
        std::uint32_t code;
    };
    // The codes are raw numbers compared with GetLastError. A missing final name and a missing or
    // non-directory parent give different codes. A relative path and a drive-letter root get the
    // same code as a missing parent.
    const Case cases[] = {
        {"stamp of a missing file", [&] { return fs.GetFindData(this->P(u"nope"), fd); }, 2},
        {"stamp in a missing directory", [&] { return fs.GetFindData(this->P(u"nodir/nope"), fd); }, 3},
        {"stamp below a file", [&] { return fs.GetFindData(this->P(u"file/x"), fd); }, 3},
        {"listing a missing directory", [&] { return fs.ListDirectory(this->P(u"nope")) != nullptr; }, 3},
        {"listing a file", [&] { return fs.ListDirectory(this->P(u"file")) != nullptr; }, 3},
        {"listing through a link", [&] { return fs.ListDirectory(this->P(u"dirlink")) != nullptr; }, 3},
        {"opening a missing file", [&] { return fs.OpenRead(this->P(u"nope")) != nullptr; }, 2},
        {"opening in a missing directory", [&] { return fs.OpenRead(this->P(u"nodir/x")) != nullptr; }, 3},
        {"opening a directory", [&] { return fs.OpenRead(this->P(u"full")) != nullptr; }, 5},
        {"opening a link", [&] { return fs.OpenRead(this->P(u"link")) != nullptr; }, 3},
        {"creating over a link",
         [&] { return fs.CreateFile(this->P(u"link"), CreateMode::CreateAlways, 0644) != nullptr; }, 3},
        {"creating a new file that exists",
         [&] { return fs.CreateFile(this->P(u"file"), CreateMode::CreateNew, 0644) != nullptr; }, 80},
        {"creating in a missing directory",
         [&] { return fs.CreateFile(this->P(u"nodir/x"), CreateMode::CreateAlways, 0644) != nullptr; }, 3},
        {"creating over a directory",
         [&] { return fs.CreateFile(this->P(u"empty"), CreateMode::CreateAlways, 0644) != nullptr; }, 5},
        {"deleting a directory", [&] { return fs.DeleteFile(this->P(u"empty")); }, 5},
        {"deleting a missing file", [&] { return fs.DeleteFile(this->P(u"nope")); }, 2},
        {"removing a non-empty directory", [&] { return fs.RemoveDirectory(this->P(u"full")); }, 145},
        {"removing a missing directory", [&] { return fs.RemoveDirectory(this->P(u"nope")); }, 2},
        {"removing a file as a directory", [&] { return fs.RemoveDirectory(this->P(u"file")); }, 3},
        {"making a directory that exists", [&] { return fs.CreateDirectory(this->P(u"empty")); }, 183},
        {"making a directory over a file", [&] { return fs.CreateDirectory(this->P(u"file")); }, 183},
        {"making a directory in a missing one", [&] { return fs.CreateDirectory(this->P(u"nodir/x")); }, 3},
        {"renaming onto an existing file", [&] { return fs.MoveFile(this->P(u"file"), this->P(u"other"), false); },
         183},
        {"renaming a missing file", [&] { return fs.MoveFile(this->P(u"nope"), this->P(u"new"), false); }, 2},
        {"renaming into a missing directory", [&] { return fs.MoveFile(this->P(u"file"), this->P(u"nodir/x"), true); },
         3},
        {"renaming a file over a directory", [&] { return fs.MoveFile(this->P(u"file"), this->P(u"empty"), true); }, 5},
        {"renaming a directory over a full one", [&] { return fs.MoveFile(this->P(u"empty"), this->P(u"full"), true); },
         145},
        {"attributes of a link", [&] { return fs.SetFileAttributes(this->P(u"link"), FILE_ATTRIBUTE_READONLY); }, 1921},
        {"permissions of a link", [&] { return fs.SetPermissions(this->P(u"link"), 0600); }, 1921},
        {"times of a missing file", [&] { return fs.SetFileTimes(this->P(u"nope"), nullptr, nullptr, &kTime1); }, 2},
        {"a relative path", [&] { return fs.GetFindData(u"relative/file", fd); }, 3},
        {"a Windows root", [&] { return fs.ListDirectory(u"C:\\Data\\") != nullptr; }, 3},
        {"volume of a missing path", [&] { return fs.GetVolumeInformation(this->P(u"nodir/x"), s); }, 3},
        {"resolving a missing path", [&] { return fs.ResolvePath(this->P(u"nope"), s); }, 2},
        {"a temporary beside a missing directory",
         [&] { return fs.CreateTemporaryBeside(this->P(u"nodir/x"), s) != nullptr; }, 3},
    };
    // Clearing the last error first keeps a code left by an earlier case from passing for this
    // one.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(c.code, GetLastError()) << c.what;
    }
    // Nothing above changed the entries it failed on.
    EXPECT_EQ(std::vector<std::string>({"dirlink", "empty", "file", "full", "link", "other"}),
              ListNames(fs, this->env_.root()));
    // value_or("?") turns a failed read into a visible mismatch.
    EXPECT_EQ("x", ReadFile(fs, this->P(u"file")).value_or("?"));
    EXPECT_EQ("y", ReadFile(fs, this->P(u"other")).value_or("?"));
}

// A link is an entry of its own: its stamp, a rename and a delete all act on the link, and the
// target reads back unchanged afterwards.
TYPED_TEST(FileSystemBehaviour, LinksAreHandledAsEntriesNeverFollowed) {
    auto& fs = this->fs();
    ASSERT_TRUE(WriteFile(fs, this->P(u"target"), "keep"));
    this->env_.Symlink(this->P(u"link"), u"target");
    FindData fd;
    ASSERT_TRUE(fs.GetFindData(this->P(u"link"), fd));
    EXPECT_EQ(EntryKind::Symlink, fd.kind);
    ASSERT_TRUE(fs.MoveFile(this->P(u"link"), this->P(u"moved"), false));
    ASSERT_TRUE(fs.GetFindData(this->P(u"moved"), fd));
    EXPECT_EQ(EntryKind::Symlink, fd.kind);
    ASSERT_TRUE(fs.DeleteFile(this->P(u"moved")));
    EXPECT_EQ("keep", ReadFile(fs, this->P(u"target")).value_or("?"));
    // Only the target remains, so the delete removed the renamed link and nothing else.
    EXPECT_EQ(std::vector<std::string>({"target"}), ListNames(fs, this->env_.root()));
    // The root of a side may be a link; it is resolved once.
    this->env_.Symlink(this->P(u"rootlink"), this->env_.root());
    CString resolved, real;
    // The expected path is built from the resolved root rather than env root, so the check holds
    // even when the root itself lies behind a link.
    ASSERT_TRUE(fs.ResolvePath(this->env_.root(), real));
    ASSERT_TRUE(fs.ResolvePath(this->P(u"rootlink/target"), resolved));
    // Resolving through rootlink must land on the real root plus "/target", with no trace of the
    // link's name.
    EXPECT_EQ((real + u"/target").ToUtf8(), resolved.ToUtf8());
}

TYPED_TEST(FileSystemBehaviour, FilesReadWriteSeekAndTruncate) {
    auto& fs = this->fs();
    const CString path = this->P(u"data");
    // "hello world" is 11 bytes; seeking to 6 leaves the five bytes of "world".
    ASSERT_TRUE(WriteFile(fs, path, "hello world"));
    auto in = fs.OpenRead(path);
    ASSERT_TRUE(in);
    std::uint64_t size = 0;
    ASSERT_TRUE(in->GetSize(size));
    EXPECT_EQ(11u, size);
    ASSERT_TRUE(in->Seek(6));
    char buffer[16];
    std::size_t got = 0;
    // The 16-byte buffer is larger than what remains, so one Read returns all five bytes and
    // reports the count in got.
    ASSERT_TRUE(in->Read(buffer, sizeof buffer, got));
    EXPECT_EQ("world", std::string(buffer, got));
    // At end of file Read still succeeds and reports zero bytes, so the count, not the return
    // value, marks the end.
    ASSERT_TRUE(in->Read(buffer, sizeof buffer, got));
    EXPECT_EQ(0u, got) << "end of file";
    EXPECT_TRUE(in->Close());

    ASSERT_TRUE(WriteFile(fs, path, "short"));  // CreateAlways truncates
    EXPECT_EQ("short", ReadFile(fs, path).value_or("?"));
    auto out = fs.CreateFile(this->P(u"new"), CreateMode::CreateNew, 0600);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("ab", 2));
    // SetMode on the open handle replaces the 0600 given at creation, as the stamp read after
    // Close shows.
    ASSERT_TRUE(out->SetMode(0640));
    // Same order as SetFileTimes: access is kTime2, write is kTime1, and the first time is left
    // alone.
    ASSERT_TRUE(out->SetTimes(nullptr, &kTime2, &kTime1));
    ASSERT_TRUE(out->Flush());
    ASSERT_TRUE(out->Close());
    FindData fd;
    ASSERT_TRUE(fs.GetFindData(this->P(u"new"), fd));
    EXPECT_EQ(2u, fd.Size());
    EXPECT_EQ(0640u, fd.mode);
    EXPECT_EQ(kTime1, fd.lastWriteTime);
    EXPECT_EQ(kTime2, fd.lastAccessTime);
}

TYPED_TEST(FileSystemBehaviour, DirectoriesAreMadeRenamedAndRemovedOnlyWhenEmpty) {
    auto& fs = this->fs();
    ASSERT_TRUE(fs.CreateDirectory(this->P(u"a")));
    ASSERT_TRUE(fs.SetPermissions(this->P(u"a"), 0510));
    struct Case {
        std::uint32_t templateMode;
        std::uint32_t made;
    };
    // The template's bits, plus owner write and search while the run works in it.
    for (const Case c : {Case{0510, 0710}, Case{0755, 0755}, Case{0000, 0300}}) {
        ASSERT_TRUE(fs.SetPermissions(this->P(u"a"), c.templateMode));
        ASSERT_TRUE(fs.CreateDirectoryFromTemplate(this->P(u"b"), this->P(u"a")));
        FindData fd;
        ASSERT_TRUE(fs.GetFindData(this->P(u"b"), fd));
        // Worked cases: 0510 gains owner write to become 0710. 0755 already has both bits and
        // stays 0755. 0000 gets just owner write and search, giving 0300.
        EXPECT_EQ(c.made, fd.mode) << std::oct << c.templateMode;
        // Removing b lets the next case create it again from the new template mode.
        ASSERT_TRUE(fs.RemoveDirectory(this->P(u"b")));
    }
    // The template was last set to 0000; 0755 lets the file below be written.
    ASSERT_TRUE(fs.SetPermissions(this->P(u"a"), 0755));
    ASSERT_TRUE(WriteFile(fs, this->P(u"a/f"), "1"));
    // A non-empty directory is renamed as a whole, contents included, without the replace flag.
    ASSERT_TRUE(fs.MoveFile(this->P(u"a"), this->P(u"c"), false));
    EXPECT_EQ("1", ReadFile(fs, this->P(u"c/f")).value_or("?"));
    // Removal must fail while c still holds f.
    EXPECT_FALSE(fs.RemoveDirectory(this->P(u"c")));
    ASSERT_TRUE(fs.DeleteFile(this->P(u"c/f")));
    ASSERT_TRUE(fs.RemoveDirectory(this->P(u"c")));
    EXPECT_TRUE(ListNames(fs, this->env_.root()).empty());
    ASSERT_TRUE(WriteFile(fs, this->P(u"x"), "new"));
    ASSERT_TRUE(WriteFile(fs, this->P(u"y"), "old"));
    // With the replace flag set, a rename overwrites an existing file; the case with the flag
    // clear is among the failures above.
    ASSERT_TRUE(fs.MoveFile(this->P(u"x"), this->P(u"y"), true));
    EXPECT_EQ("new", ReadFile(fs, this->P(u"y")).value_or("?"));
    EXPECT_TRUE(fs.SyncDirectory(this->env_.root()));
    EXPECT_TRUE(fs.SyncFileSystem(this->env_.root()));
    CString name;
    // Any non-empty volume name is accepted; its value depends on the file system.
    EXPECT_TRUE(fs.GetVolumeInformation(this->env_.root(), name));
    EXPECT_FALSE(name.IsEmpty());
}

// Two temporaries beside the same target get different names in the target's directory. Each is
// recognised by IsTemporaryName, is at most 12 characters however long the target name is, and has
// mode 0600. The target itself need not exist.
TYPED_TEST(FileSystemBehaviour, TemporaryFilesAreNewShortAndPrivate) {
    auto& fs = this->fs();
    CString first, second;
    auto a = fs.CreateTemporaryBeside(this->P(u"target-with-a-rather-long-name.txt"), first);
    auto b = fs.CreateTemporaryBeside(this->P(u"target-with-a-rather-long-name.txt"), second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(first, second);
    for (const CString& t : {first, second}) {
        EXPECT_EQ(this->env_.root(), ParentPath(t));
        EXPECT_TRUE(IsTemporaryName(LastComponent(t)));
        EXPECT_LE(LastComponent(t).GetLength(), 12u);
        FindData fd;
        ASSERT_TRUE(fs.GetFindData(t, fd));
        EXPECT_EQ(0600u, fd.mode);
    }
}

// GetFullPathName works on the text alone. ".." drops the previous name, while "." and repeated
// slashes vanish. ".." at the root stays at "/", and a trailing slash is kept.
TYPED_TEST(FileSystemBehaviour, FullPathNamesAreLexical) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"/a/b/../c", u"/a/c"}, {u"/a/./b//c/", u"/a/b/c/"}, {u"/..", u"/"}, {u"/a/b/..", u"/a"}, {u"/", u"/"},
        {u"//x", u"/x"},
    };
    for (const auto& c : cases) {
        CString out;
        ASSERT_TRUE(this->fs().GetFullPathName(c.in, out));
        EXPECT_EQ(CString(c.out).ToUtf8(), out.ToUtf8()) << CString(c.in).ToUtf8();
    }
    CString out;
    // A relative name is made absolute against some directory; only the leading slash and the kept
    // tail are checked, because that directory depends on the run.
    ASSERT_TRUE(this->fs().GetFullPathName(u"rel/x", out));
    EXPECT_TRUE(out.StartsWith(u"/") && out.EndsWith(u"/rel/x")) << out.ToUtf8();
}

}  // namespace
