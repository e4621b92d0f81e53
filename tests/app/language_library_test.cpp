// Language files and help files as data in the program's data folder: the list of languages,
// the start-up's language with its warnings, the help file names, the context table and the
// data folder of a build tree and of an installed tree.
#include "app/language_library.h"

#include <gtest/gtest.h>

#include "app/file_paths.h"
#include "app/preferences.h"
#include "platform/core/file_system.h"
#include "resources/language_file.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/support/temp_dir.h"

namespace {

// A language file's text: its name (string 132), note (133), program (57344) and more lines.
std::string Language(const std::string& name, const std::string& program = "Wendelkast 8.00",
                     const std::string& more = {}) {
    std::string text = "57344\t\"" + program + "\"\n";
    if (!name.empty()) text += "132\t\"" + name + "\"\n133\t\"Keine Hilfe!\"\n";
    return text + more;
}

class LanguageLibraryTest : public testing::Test {
protected:
    void TearDown() override { SetLanguageResources(nullptr); }
    CString Folder() const { return dir.Root(); }
    TempDir dir;
};

TEST_F(LanguageLibraryTest, HelpFileNamesFollowTheSuffix) {
    const struct {
        const char16_t* suffix;
        const char16_t* help;
        const char16_t* language;
    } cases[] = {
        {u"", u"Kem.html", u"Kem.lng"}, {u"DE", u"KemDE.html", u"KemDE.lng"}, {u"ptb", u"Kemptb.html", u"Kemptb.lng"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetHelpFileName(c.suffix), c.help);
        EXPECT_EQ(GetLanguageFileName(c.suffix), c.language);
    }
    dir.WriteFile("KemDE.html", "<html></html>");
    EXPECT_EQ(FindHelpFile(Folder(), u"DE"), Folder() + u"KemDE.html");
    EXPECT_EQ(FindHelpFile(Folder(), u""), u"");
}

// The built-in language first, then every usable file in the order the folder lists them;
// without a help file a display name carries its language's note.
TEST_F(LanguageLibraryTest, TheListHasTheBuiltInLanguageFirstThenTheUsableFilesAsListed) {
    dir.WriteFile("KemDE.lng", Language("Deutsch"));
    dir.WriteFile("KemDE.html", "<html></html>");
    dir.WriteFile("KemFR.lng", Language("Fran\xC3\xA7"
                                        "ais"));
    dir.WriteFile("Kemxyz.lng", Language("Test"));
    dir.WriteFile("Kem.lng", Language("No suffix"));                  // nothing between prefix and ".lng"
    dir.WriteFile("KemABCD.lng", Language("Too long"));               // a suffix of four
    dir.WriteFile("KemOLD.lng", Language("Alt", "Wendelkast 7.00"));  // another version
    dir.WriteFile("KemNO.lng", Language(""));                         // no name
    dir.WriteFile("KemBIN.lng", std::string("\x7f"
                                            "ELF\x02\x01\x01\0",
                                            8));  // a program
    dir.WriteFile("KemBAD.lng", Language("Kaputt", "Wendelkast 8.00", "dialog 1\n"));
    dir.MakeDirectory("KemDIR.lng");
    dir.WriteFile("KemIT.txt", Language("Italiano"));

    const std::vector<LanguageModule> modules = FindLanguageModules(Folder());
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules[0].suffix, u"");
    EXPECT_EQ(modules[0].name, u"US-English");
    EXPECT_EQ(modules[0].displayName, u"US-English - No help file available!");
    EXPECT_EQ(modules[0].helpFile, u"");

    // The usable ones in the folder's own order.
    std::vector<CString> listed;
    auto listing = plat::PosixFs().ListDirectory(Folder());
    plat::FindData entry;
    while (listing && listing->Next(entry))
        for (const char16_t* usable : {u"KemDE.lng", u"KemFR.lng", u"Kemxyz.lng"})
            if (entry.name == usable) listed.push_back(entry.name);
    std::vector<CString> found;
    for (std::size_t i = 1; i < modules.size(); ++i) found.push_back(GetLanguageFileName(modules[i].suffix));
    EXPECT_EQ(found, listed);
    for (const LanguageModule& m : modules) {
        if (m.suffix == u"DE") {
            EXPECT_EQ(m.displayName, u"Deutsch");
            EXPECT_EQ(m.helpFile, Folder() + u"KemDE.html");
        }
        if (m.suffix == u"FR") {
            EXPECT_EQ(m.displayName, u"Fran\u00E7ais - Keine Hilfe!");
        }
    }
}

// At start-up: a usable file becomes the program's language; one that cannot be used leaves
// the built-in texts, empties "Language" (marked, so the reset is saved) and says why.
TEST_F(LanguageLibraryTest, AFileThatCannotBeUsedResetsTheLanguageWithAWarningNamingTheFileAndWhy) {
    std::string oversize(kMaxLanguageFileSize + 100, '#');
    const struct {
        const char* what;
        const char* file;  // written as KemXX.lng, or nothing
        std::string bytes;
        const char16_t* language;
        std::string reason;
    } cases[] = {
        {"missing", nullptr, {}, u"XX", "(the file does not exist)"},
        {"another version", "KemXX.lng", Language("X", "Wendelkast 7.00"), u"XX",
         "(it was made for \"Wendelkast 7.00\", not for \"Wendelkast 8.00\")"},
        {"damaged", "KemXX.lng", Language("X", "Wendelkast 8.00", "menu 1\n"), u"XX", "(line 4: "},
        {"a program", "KemXX.lng",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0",
                     9),
         u"XX", "(the file is not a text"},
        {"oversize", "KemXX.lng", oversize, u"XX", "(the file is larger than 16 MiB)"},
        {"not UTF-8", "KemXX.lng", Language("X") + "1052\t\"\xFF\"\n", u"XX", "(the file is not UTF-8 text)"},
        {"a suffix that leaves the folder", nullptr, {}, u"/..", "names no file of the program's folder"},
    };
    for (const auto& c : cases) {
        if (c.file) dir.WriteFile(c.file, c.bytes);
        CAppPreferences preferences;
        preferences.Item(PREF_LANGUAGE)->SetText(c.language);
        preferences.ClearModified();
        const std::vector<LanguageWarning> warnings = LoadLanguageLibrary(preferences, Folder());
        EXPECT_EQ(LanguageResources(), nullptr) << c.what;
        EXPECT_EQ(preferences.GetText(PREF_LANGUAGE), u"") << c.what;
        EXPECT_TRUE(preferences.Item(PREF_LANGUAGE)->IsModified()) << c.what;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_EQ(warnings[0].id, std::uint32_t(IDS_LANGUAGE_FILE_REFUSED)) << c.what;
        const std::string text = warnings[0].text.ToUtf8();
        EXPECT_EQ(text.rfind((Folder() + GetLanguageFileName(c.language)).ToUtf8(), 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        if (c.file) std::filesystem::remove(dir.Path(c.file));
    }
}

// A file with one string whose placeholders differ keeps the built-in text for that string
// only, and says so.
TEST_F(LanguageLibraryTest, AUsableFileIsTheLanguageExceptWhatDoesNotFitWithOneWarningEach) {
    dir.WriteFile("KemDE.lng", Language("Deutsch", "Wendelkast 8.00",
                                        "1052\t\"Protokoll in Datei\"\n"
                                        "1104\t\"%i speichern?\"\n"
                                        "menu 190\npopup \"Wartung\"\nitem 33161 \"&Wartung\"\nend\nend\n"));
    CAppPreferences preferences;
    preferences.Item(PREF_LANGUAGE)->SetText(u"DE");
    preferences.ClearModified();
    const std::vector<LanguageWarning> warnings = LoadLanguageLibrary(preferences, Folder());
    ASSERT_NE(LanguageResources(), nullptr);
    EXPECT_EQ(LoadString(IDS_LOG_TO_FILE), u"Protokoll in Datei");
    EXPECT_EQ(LoadString(IDS_SAVE_PROFILE_CHANGES), u"Save profile changes to %s?");
    EXPECT_EQ(FindResource<Menu>(190).get(), BuiltinResources().FindMenu(190));
    EXPECT_EQ(preferences.GetText(PREF_LANGUAGE), u"DE");
    EXPECT_FALSE(preferences.IsModified());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].id, std::uint32_t(IDS_LANGUAGE_STRING_REFUSED));
    EXPECT_EQ(warnings[0].text, Folder() + u"KemDE.lng: string 1104");
    EXPECT_EQ(warnings[1].id, std::uint32_t(IDS_LANGUAGE_MENU_REFUSED));
    EXPECT_EQ(warnings[1].text, Folder() + u"KemDE.lng: menu 190");

    // The built-in language loads nothing and says nothing.
    SetLanguageResources(nullptr);
    CAppPreferences builtin;
    EXPECT_TRUE(LoadLanguageLibrary(builtin, Folder()).empty());
    EXPECT_EQ(LanguageResources(), nullptr);
}

TEST_F(LanguageLibraryTest, AHelpContextOpensItsPageAndAnchorOrElseTheEntryPage) {
    dir.WriteFile("Kem.html", "entry");
    dir.WriteFile("help/prefs.html", "page");
    dir.WriteFile("Kem.ctx",
                  "# contexts\n1016\t\"help/prefs.html#language\"\n1017\t\"help/prefs.html\"\n"
                  "1018\t\"help/gone.html#x\"\n1019\t\"../outside.html#x\"\n1020\t\"/etc/passwd\"\n");
    const CString help = Folder() + u"Kem.html";
    const struct {
        std::uint32_t context;
        CString page;
        const char16_t* anchor;
    } cases[] = {
        {1016, Folder() + u"help/prefs.html", u"language"},
        {1017, Folder() + u"help/prefs.html", u""},
        {1018, help, u""},  // the page does not exist
        {1019, help, u""},  // outside the help's folder
        {1020, help, u""},  // an absolute path
        {4711, help, u""},  // not in the table
        {0, help, u""},     // no context
    };
    for (const auto& c : cases) {
        const HelpTopic topic = FindHelpTopic(help, c.context);
        EXPECT_EQ(topic.page, c.page) << c.context;
        EXPECT_EQ(topic.anchor, c.anchor) << c.context;
    }
    // A broken table: every context opens the entry page.
    dir.WriteFile("Kem.ctx", "1016\t\"help/prefs.html#language\"\nbroken line\n");
    EXPECT_EQ(FindHelpTopic(help, 1016).page, help);
    dir.WriteFile("Kem.ctx", std::string("\0\1\2", 3));
    EXPECT_EQ(FindHelpTopic(help, 1016).page, help);
}

TEST_F(LanguageLibraryTest, TheDataFolderIsTheInstalledShareFolderElseTheProgramsOwn) {
    dir.MakeDirectory("usr/bin");
    dir.MakeDirectory("build/wendelkast");
    const CString bin = dir.CPath("usr/bin") + u"/";
    const CString build = dir.CPath("build/wendelkast") + u"/";
    EXPECT_EQ(DataFolderOf(bin), bin);
    EXPECT_EQ(DataFolderOf(build), build);
    dir.MakeDirectory("usr/share/wendelkast");
    EXPECT_EQ(DataFolderOf(bin), dir.CPath("usr/share/wendelkast") + u"/");
    EXPECT_EQ(GetProgramDataFolder(), GetProgramFolder());  // this test program lies in a build tree
}

}  // namespace
