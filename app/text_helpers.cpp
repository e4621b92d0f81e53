/*
 * Two small CString edits: inserting a character at a clamped position, and stripping a menu
 * text's accelerator prefix, shortcut and ampersands.
 */
#include "app/text_helpers.h"

#include <algorithm>

void InsertChar(CString& text, long position, char16_t c) {
    const std::size_t at =
        position < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position), text.GetLength());
    text.str().insert(text.str().begin() + static_cast<std::ptrdiff_t>(at), c);
}

CString PlainMenuText(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u'&') ++i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    while (i < text.size() && text[i] == u' ') ++i;
    std::u16string_view rest = text.substr(i);
    rest = rest.substr(0, rest.find(u'\t'));
    CString out;
    for (char16_t c : rest)
        if (c != u'&') out += c;
    return out;
}
