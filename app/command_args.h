#pragma once
// The argument lists of the programs the user configures (the file viewer, the comparison
// tool, the pre- and post-processing commands): a command text is split into arguments by one
// rule and never handed to a shell, so whatever a path holds (blanks, quotes, '$', ';', '*',
// bytes that are not UTF-8) reaches the program as one argument, byte for byte.
//
// Pure functions; thread-safe; nothing throws but std::bad_alloc.
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"

// Blanks and tabs separate arguments; a double quote starts or ends a group in which blanks
// are kept, and is itself dropped ("a b" is one argument, "" an empty one). A group left open
// runs to the end of the text. A backslash directly before a double quote makes that quote a
// literal one, inside a group or outside (say \"hi\" gives say and "hi"); every other
// backslash is itself (a\b stays a\b, and a\\" is a\ and a literal quote). Nothing else is
// special: no variables, no globs, no command separators.
std::vector<CString> SplitCommandLine(std::u16string_view text);

// The comparison tool's arguments: the template split first, then in each argument "%l"
// becomes the left path, "%r" the right path and "%%" a '%'; a '%' before any other character
// or at the end stays as it is.
std::vector<CString> CompareToolArguments(std::u16string_view parameterTemplate, const CString& left,
                                          const CString& right);
