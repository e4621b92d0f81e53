// Native path rules of the application's helpers: folders, base names, member paths
// relative to a project file and back, normalisation and dialog results.
#include "app/file_paths.h"

#include <gtest/gtest.h>

#include <random>

#include "app/file_dialog_filter.h"
#include "tests/support/temp_dir.h"

namespace {

// Compares and prints paths as UTF-8 std::string, so a failing expectation shows readable text
// instead of UTF-16 code units.
std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(FilePaths, FoldersAndBaseNames) {
    struct Case {
        const char16_t* path;
        const char* folder;
        const char* base;
    };
    // The base name loses only the last dot and what follows it: "c.tar.gz" gives "c.tar" and
    // "name." gives "name". A name that begins with a dot, such as ".profile", is kept whole, and
    // a dot in a folder, as in "/a.d/name", is not an extension. A folder has no trailing slash
    // except the root "/", and a bare name has the empty folder.
    const Case cases[] = {
        {u"/a/b.kem", "/a", "b"},
        {u"/a/b/c.tar.gz", "/a/b", "c.tar"},
        {u"b.kem", "", "b"},
        {u"/b.kem", "/", "b"},
        {u"/a/.profile", "/a", ".profile"},
        {u"/a/name.", "/a", "name"},
        {u"/a.d/name", "/a.d", "name"},
        {u"", "", ""},
    };
    for (const Case& c : cases) {
        // All cases share one test, so the streamed path identifies the one that failed.
        EXPECT_EQ(U8(ExtractFolder(c.path)), c.folder) << U8(c.path);
        EXPECT_EQ(U8(GetFileBaseName(c.path)), c.base) << U8(c.path);
    }
}

TEST(FilePaths, MemberPathsRelativeToTheProjectFile) {
    struct Case {
        const char16_t* project;
        const char16_t* member;
        const char* relative;
    };
    // The base is the project file's folder. A member in or below it gets "./", and each folder to
    // climb gets one "../": "/p/r/s/q.rvo" and "/x.kem" give three steps. Folders compare
    // case-sensitively, so "/P" is not "/p".
    const Case cases[] = {
        {u"/p/q.rvo", u"/p/x.kem", "./x.kem"},
        {u"/p/q.rvo", u"/p/a/b/x.kem", "./a/b/x.kem"},
        {u"/p/q.rvo", u"/x.kem", "../x.kem"},
        {u"/p/r/q.rvo", u"/p/s/x.kem", "../s/x.kem"},
        {u"/p/r/s/q.rvo", u"/x.kem", "../../../x.kem"},
        {u"/q.rvo", u"/x.kem", "./x.kem"},
        {u"/p/q.rvo", u"/P/x.kem", "../P/x.kem"},            // case matters: another folder
        {u"/p/q.rvo", u"/p/./a/../x.kem", "./x.kem"},        // lexically normalised first
        {u"/p/q.rvo", u"relative/x.kem", "relative/x.kem"},  // not absolute: as it is
    };
    for (const Case& c : cases) {
        const CString relative = MakeRelativePath(c.project, c.member);
        EXPECT_EQ(U8(relative), c.relative) << U8(c.project) << " " << U8(c.member);
    }

    struct Resolve {
        const char16_t* project;
        const char16_t* stored;
        const char* full;
    };
    // Only stored paths that begin with '.' are resolved against the project's folder, with '\\'
    // read as a separator there. Others, including "a\\b.kem", come back unchanged. Steps above
    // the root stop at "/", so "../../../x.kem" from "/p" is "/x.kem".
    const Resolve resolves[] = {
        {u"/p/q.rvo", u"../x.kem", "/x.kem"},
        {u"/p/q.rvo", u"..\\x.kem", "/x.kem"},  // written by the Windows program
        {u"/p/q.rvo", u".\\a\\b.kem", "/p/a/b.kem"},
        {u"/p/q.rvo", u"/abs/x.kem", "/abs/x.kem"},  // absolute: as it is
        {u"/p/q.rvo", u"a\\b.kem", "a\\b.kem"},      // not beginning with '.': as it is
        {u"/p/q.rvo", u"", ""},
        {u"/p/q.rvo", u"../../../x.kem", "/x.kem"},  // no further up than the root
    };
    for (const Resolve& r : resolves) {
        EXPECT_EQ(U8(ResolveMemberPath(r.project, r.stored)), r.full) << U8(r.stored);
    }
}

TEST(FilePaths, ResolvingARelativeMemberPathGivesThePathBack) {
    // The fixed seed makes the 2000 generated cases the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(12345);
    // The names include a case pair, dots, a space, non-ASCII letters and one beginning with ".."
    // that is not a parent step, so the round trip must treat each as an ordinary name.
    const char16_t* names[] = {u"a", u"B", u"b", u"dir.d", u".hidden", u"x y", u"\u00E9t\u00E9", u"..x"};
    auto randomPath = [&](int minDepth) {
        CString path;
        // The depth is minDepth to minDepth + 4. The project may lie directly under "/", while a
        // member always has at least one component.
        const int depth = minDepth + static_cast<int>(random() % 5);
        for (int i = 0; i < depth; ++i) path += CString(u"/") + names[random() % std::size(names)];
        return path;
    };
    for (int i = 0; i < 2000; ++i) {
        const CString project = randomPath(0) + u"/project.rvo";
        const CString member = randomPath(1);
        const CString relative = MakeRelativePath(project, member);
        // Only a result beginning with '.' is resolved relative to the project, so any other
        // result would make the round trip meaningless.
        ASSERT_TRUE(relative.StartsWith(u".")) << U8(relative);
        EXPECT_EQ(U8(ResolveMemberPath(project, relative)), U8(member)) << U8(project) << " " << U8(member);
    }
}

// A file counts when it is a regular file or a symlink to one. A directory, a missing name and the
// empty path do not.
TEST(FilePaths, FilesExistOnlyAsFilesAndNormalisedPathsOnlyWhenThere) {
    TempDir dir;
    dir.WriteFile("f.kem", "x");
    dir.MakeDirectory("d");
    dir.MakeSymlink(dir.Path("f.kem").string(), "link");
    EXPECT_TRUE(FileExists(dir.CPath("f.kem")));
    EXPECT_TRUE(FileExists(dir.CPath("link")));
    EXPECT_FALSE(FileExists(dir.CPath("d")));
    EXPECT_FALSE(FileExists(dir.CPath("missing")));
    EXPECT_FALSE(FileExists(u""));

    char16_t buffer[512];
    // The '#' fill shows which characters the call wrote: the NUL after the result, and none at
    // all when it fails.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const CString messy = dir.CPath("d") + u"/.././/f.kem";
    // The ".." and the doubled slashes are resolved against the real folder, and the call returns
    // the number of characters written before the NUL.
    const std::size_t n = NormalizePathByShell(messy, buffer, std::size(buffer));
    EXPECT_EQ(U8(CString(buffer, n)), U8(dir.CPath("f.kem")));
    EXPECT_EQ(buffer[n], u'\0');
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(NormalizePathByShell(dir.CPath("missing"), buffer, std::size(buffer)), 0u);
    // A capacity equal to the path's length leaves no room for the NUL, so the call returns 0 and
    // writes nothing.
    EXPECT_EQ(NormalizePathByShell(dir.CPath("f.kem"), buffer, dir.CPath("f.kem").GetLength()),
              0u);               // no room for the NUL
    EXPECT_EQ(buffer[0], u'#');  // untouched
}

TEST(FilePaths, TheProgramFolderHoldsThisTestProgram) {
    const CString folder = GetProgramFolder();
    // The trailing '/' lets a file name be appended directly, as the FileExists check does with
    // the test binary's name.
    ASSERT_TRUE(folder.EndsWith(u'/'));
    EXPECT_TRUE(FileExists(folder + u"app_tests"));
}

// Quotes go only where they wrap the whole name: a quote inside a name, or at one end only,
// is one of its characters.
TEST(FilePaths, OnlyQuotesWrappingTheWholeNameAreTakenOff) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"\"/tmp/my profile.kem\"", u"/tmp/my profile.kem"},
        {u"/tmp/q/it\"s.kem", u"/tmp/q/it\"s.kem"},
        {u"\"/tmp/q/it\"s.kem\"", u"/tmp/q/it\"s.kem"},
        {u"\"/tmp/q/it", u"\"/tmp/q/it"},
        {u"/tmp/q/it\"", u"/tmp/q/it\""},
        {u"\"\"", u""},
        {u"\"", u"\""},
        {u"", u""},
        {u"/tmp/plain.kem", u"/tmp/plain.kem"},
    };
    for (const auto& [given, name] : cases)
        EXPECT_EQ(U8(UnquoteWholeName(given)), U8(CString(name))) << U8(CString(given));
}

TEST(FilePaths, DialogResultsWithOneOrSeveralFiles) {
    struct Case {
        std::u16string text;
        std::vector<std::string> paths;
    };
    // Dialog text is NUL-separated and ends with an empty string. A lone path is returned as it
    // is. With several parts, the first is the folder and each later name is joined to it, and the
    // root gives "/a.kem" without a doubled slash. The lengths are passed explicitly because the
    // literals contain NULs.
    const Case cases[] = {
        {std::u16string(u"/p/x.kem\0\0", 10), {"/p/x.kem"}},
        {std::u16string(u"/p\0a.kem\0b.kem\0\0", 16), {"/p/a.kem", "/p/b.kem"}},
        {std::u16string(u"/\0a.kem\0\0", 9), {"/a.kem"}},
        {std::u16string(u"/p\0a.kem", 8), {"/p/a.kem"}},  // the final empty string missing
        {std::u16string(u"\0", 1), {}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const CString& p : SplitMultiString(c.text)) got.push_back(U8(p));
        EXPECT_EQ(got, c.paths);
    }
}

// What a dialog hands over for several files reads back as the same paths in the same order,
// whatever folders they share.
TEST(FilePaths, SeveralChosenFilesJoinIntoTheTextThatSplitsBackIntoThem) {
    // Cases cover files in different folders and names holding quote characters, and each set must
    // still split back exactly.
    const std::vector<std::vector<const char16_t*>> cases = {
        {},
        {u"/p/x.kem"},
        {u"/p/b.kem", u"/p/a.kem"},
        {u"/p/q/a.kem", u"/p/r/b.kem"},
        {u"/a.kem", u"/p/b.kem"},
        {u"/p/it\"s.kem", u"/p/\"quoted\".kem"},
    };
    for (const auto& names : cases) {
        std::vector<CString> paths(names.begin(), names.end());
        const CString text = JoinMultiString(paths);
        EXPECT_EQ(SplitMultiString(text.view()), paths) << U8(text);
    }
    // Files from one folder join as the folder followed by each name in the given order (b before
    // a, not sorted), ended by a double NUL.
    EXPECT_EQ(JoinMultiString({u"/p/b.kem", u"/p/a.kem"}).str(), std::u16string(u"/p\0b.kem\0a.kem\0\0", 16));
}

}  // namespace

namespace {

TEST(FileDialogFilters, PairsOfDescriptionAndPatterns) {
    struct Case {
        const char16_t* filter;
        std::vector<std::string> nameFilters;
    };
    // The filter is description|patterns pairs ended by "||". Patterns are split at ';' with
    // spaces dropped, "*.*" becomes "*", and the list is appended in parentheses unless the
    // description already shows it. An empty description ends parsing, and a pair with no actual
    // pattern is dropped.
    const Case cases[] = {
        {u"Profiles (*.kem)|*.kem|All files (*.*)|*.*||", {"Profiles (*.kem)", "All files (*.*) (*)"}},
        {u"Projects|*.rvo; *.RVO||", {"Projects (*.rvo *.RVO)"}},
        {u"Logs (*.log *.txt)|*.log;*.txt", {"Logs (*.log *.txt)"}},  // no final "||"
        {u"Text|*.txt||Ignored|*.x||", {"Text (*.txt)"}},             // stops at the empty description
        {u"Nothing||Text|*.txt||", {"Text (*.txt)"}},                 // an empty patterns field: left out
        {u"Empty|;;|Text|*.txt||", {"Text (*.txt)"}},                 // a pair without a pattern is left out
        {u"", {}},
        {u"|", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const FileDialogFilter& f : ParseFileDialogFilter(c.filter))
            got.push_back(FileDialogNameFilter(f).ToUtf8());
        EXPECT_EQ(got, c.nameFilters) << CString(c.filter).ToUtf8();
    }
}

}  // namespace

namespace {

TEST(FilePaths, ASaveProposesTheTitleCutBeforeTheFirstCharacterAFileNameShouldNotHold) {
    struct Case {
        const char16_t* title;
        const char* proposed;
    };
    // The title is cut at the first space, '#', '%', ';', '/' or '\\'. The given extension is then
    // appended, and an empty result uses the default name, as a leading space does. Non-ASCII
    // letters are kept, so the expected literal is the UTF-8 of the title.
    const Case cases[] = {
        {u"Profile1", "Profile1.kem"},
        {u"my profile", "my.kem"},
        {u"a#b", "a.kem"},
        {u"50%", "50.kem"},
        {u"x;y", "x.kem"},
        {u"dir/name", "dir.kem"},
        {u"back\\slash", "back.kem"},
        {u"", "Untitled.kem"},
        {u" leading", "Untitled.kem"},
        {u"w\u00e4hrung", "w\xc3\xa4hrung.kem"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(ProposedSaveName(c.title, u"kem", u"Untitled")), c.proposed) << U8(c.title);
}

TEST(FilePaths, OneFileIsRecognisedThroughLinksAndOtherSpellings) {
    TempDir dir;
    dir.WriteFile("a/work.kem", "x");
    dir.WriteFile("a/other.kem", "y");
    dir.MakeSymlink(dir.Path("a/work.kem").string(), "link.kem");
    // Existing files match through a symlink and through "." and ".." spellings.
    EXPECT_TRUE(IsSameFile(dir.CPath("a/work.kem"), dir.CPath("link.kem")));
    EXPECT_TRUE(IsSameFile(dir.CPath("a/work.kem"), dir.CPath("a/../a/./work.kem")));
    EXPECT_FALSE(IsSameFile(dir.CPath("a/work.kem"), dir.CPath("a/other.kem")));
    // Files that do not exist are the same only when spelt the same.
    EXPECT_TRUE(IsSameFile(dir.CPath("a/gone.kem"), dir.CPath("a/gone.kem")));
    // For a missing file only the text is compared, so two spellings of one path are different
    // files.
    EXPECT_FALSE(IsSameFile(dir.CPath("a/gone.kem"), dir.CPath("a/../a/gone.kem")));
}

}  // namespace
