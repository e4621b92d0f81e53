/*
 * Splits a tree page path at its first unescaped "::", and escapes titles so that each splits back
 * as a single level.
 */
#include "controls/property_sheet/tree_page_path.h"

namespace TreePropSheet {

PagePathSplit SplitPagePath(std::u16string_view path) {
    CString element;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        const char16_t next = i + 1 < path.size() ? path[i + 1] : 0;
        // For example, a\::b::c gives element a::b and rest c: the escape yields one colon, and
        // the colon after it stays literal.
        if (c == u'\\' && (next == u'\\' || next == u':')) {
            element += next;
            ++i;
        } else if (c == u':' && next == u':') {
            return {element, CString(path.substr(i + 2)), false};
        } else {
            element += c;
        }
    }
    return {element, CString(), true};
}

CString EscapeTreeTitle(std::u16string_view title) {
    CString out;
    for (char16_t c : title) {
        if (c == u'\\' || c == u':') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace TreePropSheet
