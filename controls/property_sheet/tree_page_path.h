#pragma once
// The page titles of a tree property sheet are paths: "::" separates the levels
// ("Application::General" puts the page "General" under the node "Application"). Inside a
// level, a backslash escapes the character after it when that is a backslash or a colon:
// "\\" is a backslash, "\:" a colon (so "\::" is a literal "::"); any other backslash is
// itself. EscapeTreeTitle escapes every backslash and colon of a title, so that any title,
// "::", ':' and '\' at any place included, is one level, and SplitPagePath gives it back.
//
// Pure functions; thread-safe.
#include <string_view>

#include "platform/core/cstring.h"

namespace TreePropSheet {

struct PagePathSplit {
    CString element;   // the first level, unescaped
    CString rest;      // what follows its "::" (still escaped), empty for the last level
    bool last = true;  // no "::" followed: element is the path's last level
};

// Reads the path up to its first "::" that is not part of an escape: that is the first
// level, unescaped; without one the whole path is the level.
PagePathSplit SplitPagePath(std::u16string_view path);

// The title with a backslash before every backslash and every colon.
CString EscapeTreeTitle(std::u16string_view title);

}  // namespace TreePropSheet
