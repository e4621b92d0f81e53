/*
 * Finds, reads and installs language files and resolves help contexts, only ever reading files as
 * text. ReadWholeFile underlies both ReadLanguageFile and the context table of FindHelpTopic, and
 * each is parsed by ReadLanguageText into a ResourceSet. FindLanguageModules builds the list of
 * choices, while LoadLanguageLibrary applies the stored choice: it checks the suffix, reads and
 * matches the file, turns each resource issue into a warning, and only then calls
 * SetLanguageResources. A match means the library's title string equals the built-in one; both
 * paths refuse a library that fails it.
 */
#include "app/language_library.h"

#include <algorithm>

#include "app/file_paths.h"
#include "app/preferences.h"
#include "platform/core/file_system.h"
#include "platform/core/win_error.h"
#include "resources/language_file.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr char16_t kPrefix[] = u"Kem";
constexpr char16_t kLanguageExtension[] = u".lng";
constexpr char16_t kHelpExtension[] = u".html";
constexpr char16_t kContextExtension[] = u".ctx";
constexpr std::size_t kModuleStringLimit = 256;

// The whole file, refused beyond limit bytes: false with error set.
bool ReadWholeFile(plat::FileSystem& fs, const CString& path, std::size_t limit, std::string& bytes,
                   std::string& error) {
    std::unique_ptr<plat::File> file = fs.OpenRead(path);
    if (!file) {
        // GetLastError is read right after OpenRead fails; codes 2 and 3 are reported as a missing
        // file, any other as an unreadable one.
        error = GetLastError() == 2 || GetLastError() == 3 ? "the file does not exist" : "the file cannot be read";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (!file->Read(buffer, sizeof buffer, got)) {
            error = "the file cannot be read";
            return false;
        }
        // A read of zero bytes is the end of the file, so an empty file returns true with bytes
        // empty.
        if (got == 0) return true;
        // One byte beyond the limit is enough to know it is too large.
        if (bytes.size() + got > limit) {
            // The message gives the limit in whole MiB: a limit of 4194304 bytes reads "larger
            // than 4 MiB".
            error = "the file is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
            return false;
        }
        bytes.append(buffer, got);
    }
}

bool EndsWith(std::u16string_view text, std::u16string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

CString Quoted(const CString& text) { return u"\"" + text + u"\""; }

}  // namespace

CString GetLanguageFileName(const CString& suffix) { return kPrefix + suffix + kLanguageExtension; }

CString GetHelpFileName(const CString& suffix) { return kPrefix + suffix + kHelpExtension; }

CString FindHelpFile(const CString& folder, const CString& suffix) {
    const CString path = folder + GetHelpFileName(suffix);
    return FileExists(path) ? path : CString();
}

bool IsLanguageSuffix(const CString& suffix) {
    // The length is counted in UTF-16 code units; refusing '/', '\\' and '.' keeps folder + name
    // inside the folder with the fixed extension, and NUL is refused because the name goes to the
    // file system.
    if (suffix.IsEmpty() || suffix.GetLength() > 3) return false;
    return std::none_of(suffix.view().begin(), suffix.view().end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u'.' || c == 0; });
}

std::shared_ptr<ResourceSet> ReadLanguageFile(const CString& path, std::string& error) {
    std::string bytes;
    // Reading stops one read beyond the limit: a huge file is never held whole.
    if (!ReadWholeFile(plat::PosixFs(), path, kMaxLanguageFileSize, bytes, error)) return nullptr;
    auto set = std::make_shared<ResourceSet>();
    if (!ReadLanguageText(bytes, {}, *set, error)) return nullptr;
    return set;
}

CString LoadModuleString(const ResourceSet& module, std::uint32_t id) {
    const std::u16string* text = module.Strings().Find(id);
    if (!text) return CString();
    // The view over the stored text is cut to at most 256 code units; a shorter text is copied
    // whole.
    return CString(std::u16string_view(*text).substr(0, kModuleStringLimit));
}

bool IsMatchingLanguageModule(const ResourceSet& program, const ResourceSet& library) {
    const std::u16string* own = program.Strings().Find(IDS_APP_TITLE);
    const std::u16string* theirs = library.Strings().Find(IDS_APP_TITLE);
    // A side without the title string never matches, so a library without one is always refused.
    return own && theirs && *own == *theirs;
}

std::vector<LanguageModule> FindLanguageModules(const CString& folder) {
    std::vector<LanguageModule> modules;
    const ResourceSet& program = BuiltinResources();
    LanguageModule builtin;
    // The built-in entry, with an empty suffix, comes first even when the folder cannot be listed.
    builtin.name = builtin.displayName = LoadModuleString(program, IDS_LANGUAGE_NAME);
    builtin.helpFile = FindHelpFile(folder, CString());
    if (builtin.helpFile.IsEmpty()) builtin.displayName += u" - " + LoadModuleString(program, IDS_NO_HELP_FILE);
    modules.push_back(builtin);

    std::unique_ptr<plat::DirectoryLister> listing = plat::PosixFs().ListDirectory(folder);
    if (!listing) return modules;
    const std::u16string_view prefix = kPrefix;
    const std::u16string_view extension = kLanguageExtension;
    plat::FindData entry;
    while (listing->Next(entry)) {
        const std::u16string_view name = entry.name.view();
        if (entry.IsDirectory() || !name.starts_with(prefix) || !EndsWith(name, extension)) continue;
        // The suffix: what lies between "Kem" and ".lng"; none, or more than three characters,
        // is not a language file.
        const CString suffix(name.substr(prefix.size(), name.size() - prefix.size() - extension.size()));
        // Rejects, for instance, Kem.lng (empty suffix) and KemABCD.lng (four characters).
        if (!IsLanguageSuffix(suffix)) continue;
        std::string error;
        // Each candidate is read and parsed whole to get its name and title; a read or parse error
        // drops the entry.
        const std::shared_ptr<ResourceSet> library = ReadLanguageFile(folder + entry.name, error);
        if (!library) continue;
        LanguageModule module;
        module.name = LoadModuleString(*library, IDS_LANGUAGE_NAME);
        if (module.name.IsEmpty() || !IsMatchingLanguageModule(program, *library)) continue;
        module.suffix = suffix;
        module.displayName = module.name;
        module.helpFile = FindHelpFile(folder, suffix);
        // The missing-help note comes from the language file itself, so it reads in that language.
        if (module.helpFile.IsEmpty()) module.displayName += u" - " + LoadModuleString(*library, IDS_NO_HELP_FILE);
        modules.push_back(std::move(module));
    }
    return modules;
}

std::vector<LanguageWarning> LoadLanguageLibrary(CPreferences& preferences, const CString& folder) {
    std::vector<LanguageWarning> warnings;
    const CString suffix = preferences.GetText(PREF_LANGUAGE);
    // An empty suffix means the built-in language: nothing is read and no warning is given.
    if (suffix.IsEmpty()) return warnings;
    const CString path = folder + GetLanguageFileName(suffix);
    std::string reason;
    std::shared_ptr<ResourceSet> library;
    // A suffix that cannot name a file is refused before anything is opened; the warning still
    // shows the path built from it.
    if (!IsLanguageSuffix(suffix))
        reason = "the language " + suffix.ToUtf8() + " names no file of the program's folder";
    else
        library = ReadLanguageFile(path, reason);
    // A file that reads but carries another title is refused like a read error, with both titles
    // quoted in the reason.
    if (library && !IsMatchingLanguageModule(BuiltinResources(), *library)) {
        reason = "it was made for " + Quoted(LoadModuleString(*library, IDS_APP_TITLE)).ToUtf8() + ", not for " +
                 Quoted(LoadModuleString(BuiltinResources(), IDS_APP_TITLE)).ToUtf8();
        library.reset();
    }
    if (!library) {
        // The built-in language stays, and the reset is saved with the settings.
        preferences.SetText(PREF_LANGUAGE, u"");
        warnings.push_back({IDS_LANGUAGE_FILE_REFUSED, path + u" (" + CString::FromUtf8(reason) + u")"});
        return warnings;
    }
    // Issues become warnings in the order CheckLanguageResources gives them; any kind other than
    // string, dialog or menu maps to the ignored-kind message, and the library is installed
    // despite them.
    for (const LanguageIssue& issue : CheckLanguageResources(*library, BuiltinResources())) {
        std::uint32_t id = IDS_LANGUAGE_KIND_IGNORED;
        if (issue.kind == LanguageIssue::Kind::String) id = IDS_LANGUAGE_STRING_REFUSED;
        if (issue.kind == LanguageIssue::Kind::Dialog) id = IDS_LANGUAGE_DIALOG_REFUSED;
        if (issue.kind == LanguageIssue::Kind::Menu) id = IDS_LANGUAGE_MENU_REFUSED;
        warnings.push_back({id, path + u": " + CString::FromUtf8(issue.what)});
    }
    SetLanguageResources(std::move(library));
    return warnings;
}

HelpTopic FindHelpTopic(const CString& helpFile, std::uint32_t context) {
    const HelpTopic entry{helpFile, CString()};
    // Context 0 never reads a table; it opens the help file's entry page.
    if (context == 0) return entry;
    const std::u16string_view file = helpFile.view();
    const std::size_t dot = file.rfind(u'.');
    const std::size_t slash = file.rfind(u'/');
    // A help file without a '/' has no folder to resolve pages against, so its own entry is used.
    if (slash == std::u16string_view::npos) return entry;
    // The extension is cut only when the last '.' follows the last '/': "/h/Kem.html" gives
    // "/h/Kem", to which ".ctx" is appended; a dot in a folder name is left alone.
    const CString base(dot != std::u16string_view::npos && dot > slash ? file.substr(0, dot) : file);
    std::string bytes, error;
    if (!ReadWholeFile(plat::PosixFs(), base + kContextExtension, kMaxLanguageFileSize, bytes, error)) return entry;
    ResourceSet table;
    if (!ReadLanguageText(bytes, {}, table, error)) return entry;
    const std::u16string* target = table.Strings().Find(context);
    if (!target) return entry;
    const std::u16string_view text = *target;
    // The text before the first '#' is the page, the rest the anchor: "p.html#x" gives page
    // "p.html" and anchor "x"; without '#' the anchor is empty.
    const std::size_t hash = text.find(u'#');
    const std::u16string_view page = text.substr(0, hash);
    // A page of the help's own folder: no absolute path, no way up.
    if (page.empty() || page.front() == u'/' || page.find(u"..") != std::u16string_view::npos) return entry;
    // The page is joined to the help file's folder including its trailing '/': "/h/" + "p.html".
    HelpTopic topic{CString(file.substr(0, slash + 1)) + CString(page),
                    hash == std::u16string_view::npos ? CString() : CString(text.substr(hash + 1))};
    return FileExists(topic.page) ? topic : entry;
}
