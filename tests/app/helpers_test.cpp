// The application's small shared helpers: the character insertion, menu texts, exception
// texts, share roots, the selection mark of an entry and the version texts.
#include <gtest/gtest.h>

#include <tuple>

#include "app/exception_texts.h"
#include "app/file_paths.h"
#include "app/network_share.h"
#include "app/text_helpers.h"
#include "app/version_texts.h"
#include "engine/filters/protection_filters.h"
#include "engine/proxy.h"
#include "engine/tree/fs_tree.h"
#include "tests/support/temp_dir.h"

namespace {

// Compares and prints as UTF-8 std::string, so failures are readable.
std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(TextHelpers, InsertedCharacters) {
    // The position is clamped to the text: 99 appends at the end and -5 inserts at the front.
    const std::tuple<long, const char*> inserts[] = {{0, "Xabc"}, {2, "abXc"}, {3, "abcX"}, {99, "abcX"}, {-5, "Xabc"}};
    for (const auto& [at, out] : inserts) {
        CString text = u"abc";
        InsertChar(text, at, u'X');
        EXPECT_EQ(U8(text), out) << at;
    }
}

TEST(TextHelpers, MenuTextsRepeatedInAContextMenuLoseAccessKeysNumbersAndShortcuts) {
    struct Case {
        const char16_t* text;
        const char* plain;
    };
    // A single '&' is removed, and "&&" is removed entirely rather than turned into '&'. A leading
    // number is dropped together with the spaces after it, and so is a tab with everything
    // following it. "42" is only a number, so nothing remains.
    const Case cases[] = {
        {u"&1 Skip", "Skip"},
        {u"&Best Choice\tCtrl+B", "Best Choice"},
        {u"&2 Inverse Skip", "Inverse Skip"},
        {u"&5 Copy Left >> Right", "Copy Left >> Right"},
        {u"Change &Protection State", "Change Protection State"},
        {u"&&&12  Two && more\tX", "Two  more"},
        {u"&Report...\tCtrl+R", "Report..."},
        {u"42", ""},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainMenuText(c.text).ToUtf8(), c.plain) << CString(c.text).ToUtf8();
}

TEST(ExceptionTexts, EveryStandardCodeHasANameAndASentence) {
    struct Case {
        std::uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0xC0000005, "Access Violation"},
        {0x80000001, "Guard Page"},
        {0x80000002, "Datatype Misalignment"},
        {0x80000003, "Breakpoint"},
        {0x80000004, "Single Step"},
        {0xC0000006, "In Page Error"},
        {0xC0000008, "Invalid Handle"},
        {0xC0000017, "No Memory"},
        {0xC000001D, "Illegal Instruction"},
        {0xC0000025, "Noncontinuable Exception"},
        {0xC0000026, "Invalid Disposition"},
        {0xC000008C, "Array Bounds Exceeded"},
        {0xC000008D, "Float Denormal Operand"},
        {0xC000008E, "Float Divide by Zero"},
        {0xC000008F, "Float Inexact Result"},
        {0xC0000090, "Float Invalid Operation"},
        {0xC0000091, "Float Overflow"},
        {0xC0000092, "Float Stack Check"},
        {0xC0000093, "Float Underflow"},
        {0xC0000094, "Integer Divide by Zero"},
        {0xC0000095, "Integer Overflow"},
        {0xC0000096, "Privileged Instruction"},
        {0xC00000FD, "Stack Overflow"},
        {0xE06D7363, "Microsoft C++ Exception"},
    };
    // Each known code needs both an exact name and a description that is a real sentence: not the
    // unknown fallback and longer than 10 characters.
    for (const Case& c : cases) {
        EXPECT_EQ(U8(ExceptionCodeName(c.code)), c.name);
        const std::string sentence = U8(ExceptionCodeDescription(c.code));
        EXPECT_NE(sentence, "Unknown Exception") << c.name;
        EXPECT_GT(sentence.size(), 10u) << c.name;
    }
    EXPECT_EQ(U8(ExceptionCodeDescription(0xC0000005)),
              "The thread attempted to read from or write to a virtual address for which it does not have the "
              "appropriate access");
    EXPECT_EQ(U8(ExceptionCodeDescription(0xC0000017)),
              "The allocation attempt failed because of a lack of available memory or heap corruption.");
    // Here the description is only the name plus "Exception", which still passes the length check
    // above.
    EXPECT_EQ(U8(ExceptionCodeDescription(0xC0000008)), "Invalid Handle Exception");
    // An unknown code is named by its value as eight zero-padded uppercase hex digits.
    EXPECT_EQ(U8(ExceptionCodeName(0x12AB)), "000012AB");
    EXPECT_EQ(U8(ExceptionCodeDescription(0x12AB)), "Unknown Exception");
}

TEST(NetworkShares, ShareRootsAreRecognisedButNeverConnected) {
    // A root needs two leading backslashes, a server and a share. Mixed or repeated separators
    // collapse to single backslashes, while drive paths, POSIX paths, a missing share or a single
    // leading backslash give the empty string.
    const std::pair<const char16_t*, const char*> roots[] = {
        {u"\\\\srv\\share\\dir", "\\\\srv\\share"},
        {u"\\\\srv\\share", "\\\\srv\\share"},
        {u"\\\\srv//\\share/dir/x", "\\\\srv\\share"},
        {u"C:\\dir", ""},
        {u"/mnt/share", ""},
        {u"\\\\srv\\", ""},
        {u"\\srv\\share", ""},
    };
    for (const auto& [path, root] : roots) EXPECT_EQ(U8(GetUncShareRoot(path)), root) << U8(path);

    // For each code tried, connecting fails and leaves the caller's error record as it was set.
    for (const std::uint32_t code : {2u, 5u, 1326u}) {
        ErrorInfo error;
        error.Set(ERROR_CATEGORY_SYSTEM, code, 0, u"\\\\srv\\share\\x");
        EXPECT_FALSE(ConnectNetworkShare(error, u"\\\\srv\\share\\x"));
        EXPECT_EQ(error.category, ERROR_CATEGORY_SYSTEM);  // the record as it was
        EXPECT_EQ(error.code, code);
    }
}

TEST(SelectionMark, MarksTheRecordAndItsFilterState) {
    FSTree tree;
    FSTreeNode* node = tree.FindOrInsertChild(tree.GetRoot(), u"a");
    RecordFilterState state;
    ProxyEntry entry;
    entry.node = node;
    // With no filter state, marking touches only the record's FG bit.
    SetEntrySelectionMark(entry, true);
    EXPECT_TRUE(node->record.FG & FG_MARKED);
    node->record.filterState = &state;
    // With a filter state attached, the mark is also counted in state.marked.
    SetEntrySelectionMark(entry, true);
    EXPECT_EQ(state.marked, 1);
    node->record.FG |= 0x40;
    SetEntrySelectionMark(entry, false);
    EXPECT_FALSE(node->record.FG & FG_MARKED);
    // Unmarking clears only FG_MARKED, so other flag bits such as 0x40 survive.
    EXPECT_TRUE(node->record.FG & 0x40);  // the other flags stay
    EXPECT_EQ(state.marked, 0);
    // state is destroyed before tree, so the record must not keep pointing at it.
    node->record.filterState = nullptr;
}

}  // namespace

namespace {

TEST(VersionTexts, TheSystemsVersionInFiveLines) {
    // The text has five lines, each ended by '\n'. It begins with MajorVersion and reports
    // PlatformId 0 with a CSDVersion starting "Linux ".
    const std::string text = GetOSVersionText().ToUtf8();
    EXPECT_EQ(text.rfind("MajorVersion: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nMinorVersion: "), std::string::npos);
    EXPECT_NE(text.find("\nBuildNumber: "), std::string::npos);
    EXPECT_NE(text.find("\nPlatformId: 0\nCSDVersion: Linux "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(GetShell32MajorVersion(), 6);
}

}  // namespace

namespace {

TEST(FileVersionInfo, TheProgramsOwnBlock) {
    CFileVersionInfo info;
    // A null module opens the running program's own version block.
    const FixedFileInfo* fixed = info.OpenModule(nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->signature, 0xFEEF04BDu);
    // The high 16 bits hold the major number and the low 16 the minor, so 0x00080000 reads as 8.0.
    EXPECT_EQ(fixed->fileVersionMS, 0x00080000u);  // 8.0
    EXPECT_EQ(fixed->fileVersionLS, 0u);           // .0.0
    EXPECT_EQ(fixed->fileType, std::uint32_t(kVerTypeApplication));
    std::vector<VersionBlock::Translation> table;
    ASSERT_TRUE(info.GetTranslations(table));
    // 1200 is 0x04B0, so language 0x0409 with this code page gives the string block key "040904b0"
    // used below.
    EXPECT_EQ(table, (std::vector<VersionBlock::Translation>{{0x0409, 1200}}));
    CString text;
    ASSERT_TRUE(info.QueryString("040904b0", "InternalName", text));
    EXPECT_EQ(U8(text), "Wendelkast");
    // No block exists for another language, so the query fails.
    EXPECT_FALSE(info.QueryString("040704b0", "InternalName", text));

    std::uint32_t version = 0;
    EXPECT_EQ(U8(GetProgramVersionText(&version)), "Wendelkast 8.0.0");
    // The packed value is major + minor × 256 + build × 65536, here 8.
    EXPECT_EQ(version, 8u);  // 8 + 0 x 256 + 0 x 65536
    EXPECT_EQ(U8(GetProgramVersionText()), "Wendelkast 8.0.0");
}

TEST(FileVersionInfo, ALanguageFileHasItsOwnBlockAndOtherFilesNone) {
    TempDir dir;
    dir.WriteFile("KemDE.lang",
                  "1201\t\"Erfolgreich beendet.\"\n"
                  "version\n"
                  "    file-version 1.2.3.4\n"
                  "    product-version 8.0.0.0\n"
                  "    strings 040704b0\n"
                  "        ProductVersion \"8.0.0\"\n"
                  "    end\n"
                  "    translation 0x0407 1200\n"
                  "end\n");
    dir.WriteFile("strings-only.lang", "1201\t\"Erfolgreich beendet.\"\n");
    dir.WriteFile("garbage.lang", "version\n  nonsense\n");
    CFileVersionInfo info;
    const FixedFileInfo* fixed = info.Open(dir.CPath("KemDE.lang"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->fileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->fileVersionLS, 0x00030004u);
    EXPECT_EQ(fixed->productVersionMS, 0x00080000u);
    std::vector<VersionBlock::Translation> table;
    ASSERT_TRUE(info.GetTranslations(table));
    EXPECT_EQ(table, (std::vector<VersionBlock::Translation>{{0x0407, 1200}}));
    CString text;
    // The block key and the string name are matched regardless of case.
    EXPECT_TRUE(info.QueryString("040704B0", "productversion", text));
    EXPECT_EQ(U8(text), "8.0.0");

    // Each failed Open clears the earlier block: Fixed() is null, the translation table is emptied
    // and queries fail. This holds for a file without a version section, a malformed one, a
    // missing file and the empty path.
    for (const char* name : {"strings-only.lang", "garbage.lang", "missing.lang", ""}) {
        EXPECT_EQ(info.Open(dir.CPath(name)), nullptr) << name;
        EXPECT_EQ(info.Fixed(), nullptr) << name;  // the earlier block is gone
        EXPECT_FALSE(info.GetTranslations(table)) << name;
        EXPECT_TRUE(table.empty());
        EXPECT_FALSE(info.QueryString("040704b0", "ProductVersion", text)) << name;
    }
    // The test binary itself yields no block through Open, unlike OpenModule above.
    EXPECT_EQ(info.Open(CString::FromUtf8(GetProgramFolder().ToUtf8() + "app_tests")), nullptr);  // an executable
}

}  // namespace
