// Language files as data: what refuses a file as a whole, and what the check against the
// built-in resources drops one by one.
#include "resources/language_file.h"

#include <gtest/gtest.h>

#include "resources/string_ids.h"

namespace {

// Every case must be refused and leave the set empty, so no part of a bad file is kept, even when
// some of its lines would parse.
TEST(LanguageFile, AFileThatIsNotAResourceTextIsRefusedWhole) {
    // The length 16 is given because the literal holds NUL bytes that would end a C-string
    // constructor early. The literal is split so the hex escape does not take in the letters after
    // it. The valid line appended after the bytes shows that the NUL alone refuses the file.
    const std::string elf = std::string(
                                "\x7f"
                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                16) +
                            "57344\t\"Wendelkast 8.00\"\n";
    // One byte over the limit, so the size check refuses the file before its content is read as
    // lines.
    std::string oversize(kMaxLanguageFileSize + 1, '#');
    oversize[0] = '#';
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"a program named like a language file", elf, "KemXX.lng: the file is not a text (it holds a NUL byte)"},
        {"larger than the limit", oversize, "KemXX.lng: the file is larger than 16 MiB"},
        {"not UTF-8", "1052\t\"Protokoll \xE4nderung\"\n", "KemXX.lng: the file is not UTF-8 text"},
        {"a bad line", "1052\t\"Protokoll\"\nnonsense here\n", "KemXX.lng: line 2: unknown keyword 'nonsense'"},
        {"an image it does not carry", "icon 128 \"app-16.png\"\n", nullptr},
    };
    for (const auto& c : cases) {
        ResourceSet set;
        std::string error;
        EXPECT_FALSE(ReadLanguageText(c.bytes, "KemXX.lng", set, error)) << c.what;
        // The image case gives no expected text, so for it only the refusal and the empty set are
        // checked.
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.what;
        }
        EXPECT_TRUE(set.Strings().Entries().empty()) << c.what;
    }
    ResourceSet set;
    std::string error;
    // Exactly at the limit is accepted. The first 25 bytes hold the one string line (4 digits, a
    // tab, 18 characters between two quotes), and every remaining byte is a newline, which adds no
    // entries.
    std::string exactlyTheLimit(kMaxLanguageFileSize, '\n');
    exactlyTheLimit.replace(0, 25, "1052\t\"Protokoll in Datei\"");
    EXPECT_TRUE(ReadLanguageText(exactlyTheLimit, "KemXX.lng", set, error)) << error;
    // IDS_LOG_TO_FILE must be 1052 for this lookup to find the text from the first line.
    EXPECT_EQ(*set.Strings().Find(IDS_LOG_TO_FILE), u"Protokoll in Datei");
}

// Each resource that would not fit the program is dropped alone, so the built-in one of its
// id is used; what fits stays.
TEST(LanguageFile, TheCheckDropsWhatDoesNotFitTheBuiltInResourcesOneByOne) {
    const ResourceSet& builtin = BuiltinResources();
    const std::string text = R"(
1104	"%s speichern?"
1052	"Protokoll in Datei"
1300	"\"%i\", Pfade: [%s] - [%s]"
34000	" Dateien: %2!u!, Ordner: %1!u! "
34002	" Ausw.: %1!s! "
99999	"nur hier"
dialog 132 "Neues Profil" 260 92
    static 1006 "Verzeichnisse waehlen." 7 7 246 9
    static -1 "&Links:" 7 22 24 9
    edit 1002 "" 34 20 198 13
    button 1003 "..." 236 20 17 13
    static -1 "&Rechts:" 7 40 24 9
    edit 1004 "" 34 38 198 13
    button 1005 "..." 236 38 17 13
    check 1044 "&binaer" 34 56 198 10
    button 1 "&OK" 146 72 50 14
    button 2 "&Abbrechen" 203 72 50 14
end
dialog 188 "Fenster" 260 154
    static -1 "&Fenster:" 7 7 180 9
    listbox 1000 "" 7 18 182 129
    button 3 "&Aktivieren" 196 7 57 14
    button 1 "&Ok" 196 25 57 14
end
dialog 199 "Info" 220 84
    static 1056 "" 10 10 21 21
    static 1062 "x" 40 27 170 9
    static 1058 "" 40 9 170 14
    static 1059 "" 40 40 170 9
    static 1061 "" 40 51 170 9
    button 1 "OK" 163 64 50 14
end
menu 202
    popup "Protokoll"
        item 33175 "&Kopieren"
        item 33173 "&Sichern..."
        separator
        item 33174 "&Leeren"
        separator
        item 33171 "&Angedockt"
        item 33172 "&Verbergen"
    end
end
menu 190
    popup "Wartung"
        item 33161 "&Wartung"
    end
end
accelerators 128
    Ctrl+N 57600
end
)";
    ResourceSet language;
    std::string error;
    // Reading checks only the form of the text, so the mismatches below all pass it; they are
    // found only by the comparison with the built-in set.
    ASSERT_TRUE(ReadLanguageText(text, "KemDE.lng", language, error)) << error;
    // The check removes each mismatched resource from language itself and returns one issue for
    // each. The list is compared in order: strings, then dialogs, menus and other kinds.
    const std::vector<LanguageIssue> issues = CheckLanguageResources(language, builtin);
    const std::vector<LanguageIssue> expected = {
        {LanguageIssue::Kind::String, 1300, "string 1300"},    // a number for the profile's name
        {LanguageIssue::Kind::String, 34002, "string 34002"},  // a text for the count
        {LanguageIssue::Kind::Dialog, 188, "dialog 188"},      // controls missing
        {LanguageIssue::Kind::Dialog, 199, "dialog 199"},      // controls in another order
        {LanguageIssue::Kind::Menu, 190, "menu 190"},          // another command
        {LanguageIssue::Kind::OtherKind, 0, "accelerator table 128"},
    };
    EXPECT_EQ(issues, expected);
    EXPECT_NE(language.Strings().Find(1104), nullptr);
    // String 34000 has its inserts in the other order (%2 before %1) but uses the same set, so it
    // is kept.
    EXPECT_NE(language.Strings().Find(34000), nullptr);  // inserts moved, same set
    // Id 99999 has no built-in string, so it is neither reported nor dropped.
    EXPECT_NE(language.Strings().Find(99999), nullptr);  // no built-in text: nothing loads it
    EXPECT_EQ(language.Strings().Find(1300), nullptr);
    // Dialog 132 keeps the built-in controls and their order, so only its texts differ and it
    // stays.
    EXPECT_NE(language.FindDialog(132), nullptr);
    EXPECT_EQ(language.FindDialog(188), nullptr);
    EXPECT_NE(language.FindMenu(202), nullptr);
    EXPECT_EQ(language.FindMenu(190), nullptr);
    // The accelerator table is reported with id 0 under OtherKind and dropped whole, so the
    // built-in table is used.
    EXPECT_EQ(language.FindAccelerators(128), nullptr);
}

}  // namespace
