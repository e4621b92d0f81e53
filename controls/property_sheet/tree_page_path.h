#pragma once
// The page titles of a tree property sheet are paths: "::" separates the levels
// ("Application::General" puts the page "General" under the node "Application"). Inside an
// element, "\::" stands for a literal "::" and "\\" for a backslash, so any title can be one
// element: EscapeTreeTitle makes it so, and SplitPagePath gives it back.
//
// Pure functions; thread-safe.
#include <string_view>

#include "platform/core/cstring.h"

namespace TreePropSheet {

struct PagePathSplit {
    CString element;  // the first level, unescaped
    CString rest;     // what follows its "::" (still escaped), empty for the last level
    bool last = true;  // no "::" followed: element is the path's last level
};

// The first "::" not preceded by an odd number of backslashes ends the first element;
// without one the whole path is the element. The element is unescaped in one pass ("\\"
// gives '\', "\::" gives "::", any other backslash stays).
PagePathSplit SplitPagePath(std::u16string_view path);

// The title with every backslash doubled, then every "::" written "\::".
CString EscapeTreeTitle(std::u16string_view title);

}  // namespace TreePropSheet
