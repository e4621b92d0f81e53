#include "controls/property_sheet/tree_page_path.h"

namespace TreePropSheet {

namespace {

CString Unescape(std::u16string_view text) {
    CString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
        } else if (text[i] == u'\\' && text.substr(i + 1).starts_with(u"::")) {
            out += u"::";
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

PagePathSplit SplitPagePath(std::u16string_view path) {
    std::size_t backslashes = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'\\') {
            ++backslashes;
            continue;
        }
        if (path[i] == u':' && i + 1 < path.size() && path[i + 1] == u':' && backslashes % 2 == 0)
            return {Unescape(path.substr(0, i)), CString(path.substr(i + 2)), false};
        backslashes = 0;
    }
    return {Unescape(path), CString(), true};
}

CString EscapeTreeTitle(std::u16string_view title) {
    CString out;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] == u'\\') {
            out += u"\\\\";
        } else if (title[i] == u':' && i + 1 < title.size() && title[i + 1] == u':') {
            out += u"\\::";
            ++i;
        } else {
            out += title[i];
        }
    }
    return out;
}

}  // namespace TreePropSheet
