#pragma once
// Languages and help files as data beside the program, in the program's data folder
// (GetProgramDataFolder, app/file_paths.h).
//
// A language is a file "Kem" + a suffix of one to three characters + ".lng" (KemDE.lng),
// read as a resource text (resources/language_file.h: strings, dialogs, menus; never run).
// Its string 132 is the language's name, 133 its note for a missing help file, and its
// string 57344 must equal the program's own ("Wendelkast 8.00") for the file to be used. The
// chosen suffix is the preference "Language" (empty: the built-in US English).
//
// Help is HTML: "Kem.html" for the built-in language, "Kem" + suffix + ".html" for another
// (GetHelpFileName), beside it a context table of the same base name with ".ctx": one line a
// context id in the resource text's string form, `ID<TAB>"page.html#anchor"`, the page
// relative to the help file's folder (FindHelpTopic).
//
// Listing and loading language files never run anything: a file is only read as text. Thread-safe but for
// LoadLanguageLibrary, which installs the program's language (SetLanguageResources) and is called once at start-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "resources/resource_set.h"

class CPreferences;

// One entry of the language list.
struct LanguageModule {
    CString suffix;       // empty for the built-in language
    CString name;         // the language's string 132
    CString displayName;  // the name, and " - " with its string 133 when it has no help file
    CString helpFile;     // the language's own help file, empty when none
};

// "Kem" + suffix + ".lng".
CString GetLanguageFileName(const CString& suffix);
// "Kem.html" for an empty suffix, else "Kem" + suffix + ".html".
CString GetHelpFileName(const CString& suffix);
// folder (with its trailing '/') joined with GetHelpFileName(suffix) when that file exists,
// else empty.
CString FindHelpFile(const CString& folder, const CString& suffix);
// Whether suffix can name a language file: one to three characters, none of them '/', '\\'
// or '.', so the name stays in the data folder.
bool IsLanguageSuffix(const CString& suffix);

// The language file at path, read whole (at most kMaxLanguageFileSize bytes) and parsed, but
// not checked against the program; null with error set ("the file does not exist", "line 3:
// ...") when it is refused.
std::shared_ptr<ResourceSet> ReadLanguageFile(const CString& path, std::string& error);
// The module's string id, at most 256 characters; empty when it has none.
CString LoadModuleString(const ResourceSet& module, std::uint32_t id);
// The two modules' strings 57344 are equal (exactly).
bool IsMatchingLanguageModule(const ResourceSet& program, const ResourceSet& library);

// The built-in language first, then each usable language file of folder in the order the
// folder lists them: files "Kem" + one to three characters + ".lng" that read, have a
// name (string 132) and match the program (57344); the others are left out silently.
std::vector<LanguageModule> FindLanguageModules(const CString& folder);

// One line for the application log: a warning of string id about text (the file, and what
// in it).
struct LanguageWarning {
    std::uint32_t id = 0;
    CString text;
};

// The start-up's language: when "Language" is not empty, the file of that suffix in folder
// is read, matched against the program and checked (resources/language_file.h), and becomes
// the language the program's resources are looked up in first; what the check dropped is
// one warning each. A file that cannot be used (missing, refused, of another version, a
// suffix that names no file of the folder) resets "Language" to empty (marked modified, so
// the reset is saved) with one warning naming the file and the reason. Returns the warnings
// in order, for the caller to log once its log is set up.
std::vector<LanguageWarning> LoadLanguageLibrary(CPreferences& preferences, const CString& folder);

// Where a help context opens: the page's path and its anchor (empty: the page's top).
struct HelpTopic {
    CString page;
    CString anchor;
};
// The topic of context in helpFile's context table: the table's page (relative to the help
// file's folder) and anchor when the table holds the context and the page exists; the help
// file itself (its entry page) for context 0, a context the table lacks, a missing or broken
// table, or a page that does not exist.
HelpTopic FindHelpTopic(const CString& helpFile, std::uint32_t context);
