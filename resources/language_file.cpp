/*
 * Reads a language file into a ResourceSet and prunes it against the built-in resources. Strings
 * whose placeholders differ, dialogs whose controls differ in class, custom class or id, and menus
 * whose item kinds, commands or nesting differ are erased, every other kind of resource is
 * dropped, and each removal becomes a LanguageIssue. Entries the built-in set lacks are kept
 * unchecked.
 */
#include "resources/language_file.h"

#include <tuple>

#include "resources/checked_format.h"
#include "resources/resource_text.h"

namespace {

// A dialog's controls as the program addresses them: class and id, in template order.
std::vector<std::tuple<ControlClass, std::string, std::int32_t>> ControlShape(const DialogTemplate& dialog) {
    // Text, position and style are left out, so a translation may reword or resize controls but
    // not add, remove, reorder or renumber them.
    std::vector<std::tuple<ControlClass, std::string, std::int32_t>> shape;
    for (const DialogControl& c : dialog.controls) shape.emplace_back(c.kind, c.customClass, c.id);
    return shape;
}

// A menu's items depth first: their kind, command and depth.
void MenuShape(const std::vector<MenuItem>& items, int depth,
               std::vector<std::tuple<MenuItem::Kind, std::uint32_t, int>>& shape) {
    for (const MenuItem& item : items) {
        // Only command items contribute a command; others record 0. The depth is recorded too, so
        // moving an item into a submenu changes the shape.
        shape.emplace_back(item.kind, item.kind == MenuItem::Kind::Command ? item.command : 0, depth);
        MenuShape(item.items, depth + 1, shape);
    }
}

std::vector<std::tuple<MenuItem::Kind, std::uint32_t, int>> MenuShape(const Menu& menu) {
    std::vector<std::tuple<MenuItem::Kind, std::uint32_t, int>> shape;
    MenuShape(menu.items, 0, shape);
    return shape;
}

}  // namespace

bool ReadLanguageText(std::string_view bytes, std::string_view fileName, ResourceSet& out, std::string& error) {
    const std::string prefix = fileName.empty() ? std::string() : std::string(fileName) + ": ";
    // The size check comes before the byte scans; the message gives the limit in whole MiB by
    // integer division.
    if (bytes.size() > kMaxLanguageFileSize) {
        error = prefix + "the file is larger than " + std::to_string(kMaxLanguageFileSize / (1024 * 1024)) + " MiB";
        return false;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        error = prefix + "the file is not a text (it holds a NUL byte)";
        return false;
    }
    if (restext::HasInvalidUtf8(bytes)) {
        error = prefix + "the file is not UTF-8 text";
        return false;
    }
    // No image files: a line that names one does not read.
    const ResourceSet::FileLookup noFiles = [](std::string_view) -> std::optional<std::string_view> {
        return std::nullopt;
    };
    return out.Parse(bytes, fileName, noFiles, error);
}

std::vector<LanguageIssue> CheckLanguageResources(ResourceSet& language, const ResourceSet& builtin) {
    std::vector<LanguageIssue> issues;
    // Ids are collected first and erased after each loop, so the set is not changed while its
    // entries are being iterated.
    std::vector<std::uint32_t> drop;
    for (const auto& [id, text] : language.Strings().Entries()) {
        const std::u16string* own = builtin.Strings().Find(id);
        // A string with no built-in counterpart has nothing to be checked against and stays.
        if (own && !PlaceholdersMatch(text, *own)) drop.push_back(id);
    }
    for (std::uint32_t id : drop) {
        language.EraseString(id);
        issues.push_back({LanguageIssue::Kind::String, id, "string " + std::to_string(id)});
    }
    drop.clear();
    for (const auto& [id, dialog] : language.Dialogs()) {
        const DialogTemplate* own = builtin.FindDialog(id);
        if (own && ControlShape(dialog) != ControlShape(*own)) drop.push_back(id);
    }
    for (std::uint32_t id : drop) {
        language.EraseDialog(id);
        issues.push_back({LanguageIssue::Kind::Dialog, id, "dialog " + std::to_string(id)});
    }
    drop.clear();
    for (const auto& [id, menu] : language.Menus()) {
        const Menu* own = builtin.FindMenu(id);
        if (own && MenuShape(menu) != MenuShape(*own)) drop.push_back(id);
    }
    for (std::uint32_t id : drop) {
        language.EraseMenu(id);
        issues.push_back({LanguageIssue::Kind::Menu, id, "menu " + std::to_string(id)});
    }
    // Whatever remains besides texts is erased; each returned name becomes an issue with id 0.
    for (std::string& what : language.EraseAllButTexts())
        issues.push_back({LanguageIssue::Kind::OtherKind, 0, std::move(what)});
    return issues;
}
