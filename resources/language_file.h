#pragma once
// Language files: the program's texts in another language, a data file in the resource
// text format (docs/ARCHITECTURE.md, "Resources") holding strings, dialogs and menus. A
// language file is only ever parsed: nothing in it is run, mapped or loaded as code.
//
// ReadLanguageText refuses a file as a whole: larger than kMaxLanguageFileSize, holding a
// NUL byte (a binary file, such as a program named like a language file), not UTF-8, or any
// line that does not read (ResourceSet::Parse; a language file names no image files).
//
// CheckLanguageResources then holds the set against the built-in resources and drops, one
// by one, what would not fit the program, so the built-in resource of that id is used:
// - a string whose placeholders differ from the built-in text's (checked_format.h: printf
//   conversions in order, numbered inserts such as "%1!u!" as a set);
// - a dialog whose controls are not the built-in dialog's controls, the same classes with
//   the same ids in the same order (code addresses controls by id, and a spin's buddy is the
//   control before it);
// - a menu whose items are not the built-in menu's, the same commands, separators and popups
//   in the same places;
// - every resource of another kind (icons, toolbars, accelerator tables, ...), which a
//   language does not replace.
// Resources the built-in set does not have are kept (nothing loads them). Each drop is one
// LanguageIssue.
//
// Pure functions over values; thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/resource_set.h"

inline constexpr std::size_t kMaxLanguageFileSize = 16u * 1024u * 1024u;

// What a check dropped: the kind and id, or for another kind its name ("toolbar 128").
struct LanguageIssue {
    enum class Kind { String, Dialog, Menu, OtherKind };
    Kind kind = Kind::String;
    std::uint32_t id = 0;
    std::string what;  // "string 1104", "dialog 132", "menu 128", "toolbar 128"

    bool operator==(const LanguageIssue&) const = default;
};

// Reads the bytes of a language file into out (which should be empty). False with error
// set ("file too large", "line 3: ...") and out unchanged when the file is refused.
bool ReadLanguageText(std::string_view bytes, std::string_view fileName, ResourceSet& out, std::string& error);

// Drops from language what does not fit builtin (see above); the drops in the order strings,
// dialogs, menus, other kinds, each by id.
std::vector<LanguageIssue> CheckLanguageResources(ResourceSet& language, const ResourceSet& builtin);
