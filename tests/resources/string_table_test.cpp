/*
 * Tests the string resources from four sides: a text table read through a ResourceSet must equal
 * the compiled-in table, built-in lookups return exact texts, and the line format's escapes and
 * error messages are pinned. An installed language table replaces a text only where its
 * placeholders match the built-in ones. ParseStrings wraps the parse for the format tests. The
 * LanguageTable fixture installs a table through SetLanguageResources and removes it in TearDown,
 * so later tests see only the built-in texts.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "resources/checked_format.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"

namespace {

// Reads a resource text that holds only strings; the errors of a text without a name
// are "line N: reason".
bool ParseStrings(std::string_view text, StringTable& out, std::string& error) {
    ResourceSet set;
    const bool ok = set.Parse(text, "", nullptr, error);
    // The table is copied out even when the parse failed; RejectsBadLines relies on it being empty
    // then.
    out = set.Strings();
    return ok;
}

std::string ReadSourceTable() {
    // WK_SOURCE_DIR is joined to the path at compile time. Binary mode keeps CR LF endings and a
    // byte order mark as they are. A missing file gives an empty string, which the first assertion
    // catches.
    std::ifstream in(WK_SOURCE_DIR "/resources/strings.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StringTable, TheSourceTableParsesAndIsTheCompiledOne) {
    const std::string text = ReadSourceTable();
    ASSERT_FALSE(text.empty());
    StringTable parsed;
    std::string error;
    ASSERT_TRUE(ParseStrings(text, parsed, error)) << error;
    // Any difference between the text file and the compiled-in table, in an id or in a text, fails
    // here.
    EXPECT_EQ(parsed.Entries(), BuiltinStrings().Entries());
}

TEST(StringTable, BuiltinTextsAreExact) {
    const struct {
        std::uint32_t id;
        const char16_t* text;
    } cases[] = {
        {IDS_LOG_TEMPLATES, u"'%s' started\n%s\n'%s' finished\n'%s' cancelled\n'%s' finished with errors"},
        {IDS_LOG_TO_FILE, u"Log to file"},
        {IDS_CANCELLED_BY_USER, u"Procedure was cancelled bei user request."},
        {IDS_ERR_BAD_SIGNATURE,
         u"Try to extract data failed, the document seems to be corrupted.\nPossibly it is not an Wendelkast "
         u"document."},
        {IDS_OS_MESSAGE_DETAILS, u"%s\n\nOperating System Message (%i):\n%s"},
        {IDS_ERR_NESTED_ROOTS, u"The base directories must not be the same or lie inside each other."},
        {IDS_APP_TITLE, u"Wendelkast 8.00"},
        {12345, u""},  // unknown id
    };
    // An id the table lacks yields an empty CString, not an error, as the 12345 case shows.
    for (const auto& c : cases) EXPECT_EQ(LoadString(c.id), CString(c.text)) << c.id;
}

TEST(StringTable, ParsesTheFormat) {
    // The text covers, in order: a byte order mark before a comment, CR LF endings, an empty line,
    // an indented comment, one or two tabs or a space after the id, blanks after the closing
    // quote, raw UTF-8 inside quotes, and a last line with no newline.
    const std::string text =
        "\xEF\xBB\xBF# comment\r\n"
        "\n"
        "   # indented comment\n"
        "1\t\"plain\"\r\n"
        "2\t\t\"esc \\\"q\\\" \\\\ \\n\\r\\t\\u00e4\\uDC80\"  \n"
        "3 \"utf-8 \xC3\xA4 stays\"\n"
        "4\t\"\"";
    StringTable t;
    std::string error;
    ASSERT_TRUE(ParseStrings(text, t, error)) << error;
    ASSERT_EQ(t.Entries().size(), 4u);
    EXPECT_EQ(*t.Find(1), u"plain");
    EXPECT_EQ(*t.Find(2), std::u16string(u"esc \"q\" \\ \n\r\t\u00e4") + char16_t(0xDC80));
    EXPECT_EQ(*t.Find(3), u"utf-8 \u00e4 stays");
    EXPECT_EQ(*t.Find(4), u"");
    // Find returns a pointer so an absent id differs from an empty text: id 4 gives an empty
    // string, id 5 gives null.
    EXPECT_EQ(t.Find(5), nullptr);
}

TEST(StringTable, RejectsBadLines) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"x\t\"a\"", "line 1: unknown keyword 'x'"},
        {"99999999999\t\"a\"", "line 1: the id is too large"},
        {"1\"a\"", "line 1: the id is not followed by a tab"},
        {"1\ta", "line 1: the text does not begin with a double quote"},
        {"1\t\"a", "line 1: the text has no closing double quote"},
        {"1\t\"a\" b", "line 1: text after the closing double quote"},
        {"1\t\"a\\q\"", "line 1: unknown escape \\q"},
        {"1\t\"a\\u12\"", "line 1: \\u needs four hexadecimal digits"},
        {"1\t\"a\\", "line 1: an escape at the end of the line"},
        {"# c\n1\t\"\xFF\"", "line 2: the line is not valid UTF-8"},
        {"1\t\"a\"\n1\t\"b\"", "line 2: id 1 is given twice"},
    };
    for (const auto& c : cases) {
        StringTable t;
        std::string error;
        EXPECT_FALSE(ParseStrings(c.text, t, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(t.Entries().empty());
    }
}

class LanguageTable : public ::testing::Test {
protected:
    void Install(const char* text) {
        auto set = std::make_shared<ResourceSet>();
        std::string error;
        // An ASSERT in a void helper only returns from Install, so a failed parse leaves the
        // previously installed table in place.
        ASSERT_TRUE(set->Parse(text, "", nullptr, error)) << error;
        SetLanguageResources(set);
    }
    // Clearing the override here keeps a translation from leaking into the next test.
    void TearDown() override { SetLanguageResources(nullptr); }
};

TEST_F(LanguageTable, ReplacesTextsAndFallsBackToBuiltin) {
    Install("1052\t\"Protokoll in Datei\"");
    EXPECT_EQ(LoadString(IDS_LOG_TO_FILE), u"Protokoll in Datei");
    EXPECT_EQ(LoadBuiltinString(IDS_LOG_TO_FILE), u"Log to file");
    EXPECT_EQ(LoadString(IDS_LOG), u"Log");  // not in the language table
    // Clearing the override takes effect at once: the next lookup returns the built-in text.
    SetLanguageResources(nullptr);
    EXPECT_EQ(LoadString(IDS_LOG_TO_FILE), u"Log to file");
}

// A translation is used only when it carries exactly the built-in's printf conversions; otherwise
// FormatStringId formats with the built-in text. Then a conversion never reads an argument of
// another type or one that is not passed. "%*s" reads an int width first, so it counts as a
// mismatch.
TEST_F(LanguageTable, TemplatesWithOtherPlaceholdersAreNotUsed) {
    const struct {
        const char* language;
        const char16_t* expected;
    } cases[] = {
        {"1104\t\"%s speichern?\"", u"a.kem speichern?"},                   // same placeholders
        {"1104\t\"%i speichern?\"", u"Save profile changes to a.kem?"},     // number for a text
        {"1104\t\"%s %s speichern?\"", u"Save profile changes to a.kem?"},  // one too many
        {"1104\t\"speichern?\"", u"Save profile changes to a.kem?"},        // none
        {"1104\t\"%*s speichern?\"", u"Save profile changes to a.kem?"},    // reads a width argument
    };
    for (const auto& c : cases) {
        // Each Install replaces the previous case's table, so every case is judged alone.
        Install(c.language);
        EXPECT_EQ(FormatStringId(IDS_SAVE_PROFILE_CHANGES, u"a.kem"), CString(c.expected)) << c.language;
    }
}

TEST_F(LanguageTable, LinesAreCheckedOneByOne) {
    // Lines are split at \n and compared with the built-in lines one by one. Only the fourth line,
    // with %i where the built-in has a text, falls back.
    Install("160\t\"'%s' gestartet\\n%s\\n'%s' beendet\\n%i\\n'%s' mit Fehlern\"");
    std::vector<CString> lines = LoadTemplateLines(IDS_LOG_TEMPLATES);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"'%s' gestartet");
    EXPECT_EQ(lines[3], u"'%s' cancelled");  // "%i" where a text goes: built-in line
    EXPECT_EQ(lines[4], u"'%s' mit Fehlern");

    // With fewer lines than the built-in's five, the whole translation is dropped rather than
    // padded.
    Install("160\t\"'%s' gestartet\\n%s\"");  // too few lines: all built-in
    lines = LoadTemplateLines(IDS_LOG_TEMPLATES);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"'%s' started");
}

// Message texts name their arguments by number ("%1!u!"): a translation may move them, but
// not give an argument another conversion, drop or add one.
TEST(CheckedFormat, NumberedInsertsMatchAsASetPrintfConversionsInOrder) {
    const struct {
        const char16_t* candidate;
        const char16_t* builtin;
        bool match;
    } cases[] = {
        {u" Ordner: %1!u!, Dateien: %2!u! ", u" Folders: %1!u!, Files: %2!u! ", true},
        {u" Dateien: %2!u!, Ordner: %1!u! ", u" Folders: %1!u!, Files: %2!u! ", true},   // moved
        {u" Ordner: %1!s!, Dateien: %2!u! ", u" Folders: %1!u!, Files: %2!u! ", false},  // a text for a number
        {u" Ordner: %1, Dateien: %2!u! ", u" Folders: %1!u!, Files: %2!u! ", false},     // "%1" is a text
        {u" Ordner: %1!u! ", u" Folders: %1!u!, Files: %2!u! ", false},                  // one missing
        {u" Ordner: %1!u!, %3!u! ", u" Folders: %1!u!, Files: %2!u! ", false},           // another number
        {u" Ordner: %1!u, Dateien: %2!u! ", u" Folders: %1!u!, Files: %2!u! ", false},   // not closed
        {u"Sel.: %1!I64u! (100%%)", u" Sel.: %1!u! ", true},                             // size prefix, "%%"
        {u"%12!d!", u"%12!i!", true},                                                    // two digits
        {u"%i von %s", u"%s of %i", false},                                              // printf order counts
    };
    // Numbered inserts (%n!fmt!) are compared as a set of number and conversion pairs, so their
    // order may change. Plain printf conversions must match in order. "%%" is a literal, a size
    // prefix such as I64 leaves the conversion alone, and d and i count as the same.
    for (const auto& c : cases)
        EXPECT_EQ(PlaceholdersMatch(c.candidate, c.builtin), c.match) << CString(c.candidate).ToUtf8();
}

}  // namespace
