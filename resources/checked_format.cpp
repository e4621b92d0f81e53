/*
 * Guards translated format templates: each text's placeholders are split into an ordered list of
 * printf conversions and a sorted list of numbered inserts, and a loaded text is used only when
 * both lists equal those of the built-in text. Multi-line templates are split at newlines and
 * checked line by line.
 */
#include "resources/checked_format.h"

#include <algorithm>
#include <utility>

namespace {

// Empty pieces are kept: "a\n\nb" gives "a", "", "b", and a trailing newline gives a final empty
// line, so line counts compare exactly.
std::vector<CString> Split(const CString& text) {
    std::vector<CString> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.Find(u'\n', start);
        if (nl == CString::npos) {
            lines.push_back(text.Mid(start));
            return lines;
        }
        lines.push_back(text.Mid(start, nl - start));
        start = nl + 1;
    }
}

// The placeholders as two lists: the printf conversions in their order (each takes the
// next argument) and the numbered inserts sorted by number (each names its argument, so a
// translation may move them).
std::pair<std::vector<FormatPlaceholder>, std::vector<FormatPlaceholder>> Arguments(std::u16string_view text) {
    std::vector<FormatPlaceholder> ordered, inserts;
    for (const FormatPlaceholder& p : ParsePlaceholders(text)) (p.insert == 0 ? ordered : inserts).push_back(p);
    // Sorting by insert number makes the order of inserts irrelevant; the conversion breaks ties,
    // so a number used twice compares the same however the two are ordered.
    std::stable_sort(inserts.begin(), inserts.end(), [](const FormatPlaceholder& a, const FormatPlaceholder& b) {
        return a.insert != b.insert ? a.insert < b.insert : a.conversion < b.conversion;
    });
    return {std::move(ordered), std::move(inserts)};
}

}  // namespace

bool PlaceholdersMatch(std::u16string_view candidate, std::u16string_view builtin) {
    return Arguments(candidate) == Arguments(builtin);
}

CString CheckedTemplate(std::u16string_view candidate, std::u16string_view builtin) {
    return PlaceholdersMatch(candidate, builtin) ? CString(candidate) : CString(builtin);
}

CString LoadTemplate(std::uint32_t id) { return CheckedTemplate(LoadString(id), LoadBuiltinString(id)); }

std::vector<CString> LoadTemplateLines(std::uint32_t id) {
    std::vector<CString> builtin = Split(LoadBuiltinString(id));
    std::vector<CString> loaded = Split(LoadString(id));
    // Lines cannot be paired when the counts differ, so every built-in line is used.
    if (loaded.size() != builtin.size()) return builtin;
    for (std::size_t i = 0; i < loaded.size(); ++i) loaded[i] = CheckedTemplate(loaded[i], builtin[i]);
    return loaded;
}
