#pragma once
// Small text operations of the application's displays. Thread-safe.
#include <cstddef>
#include <string_view>

#include "platform/core/cstring.h"

// Inserts c into text before position (clamped to the text: a negative position inserts
// in front, one past the end appends).
void InsertChar(CString& text, long position, char16_t c);
// A menu item's text as a context menu repeats it: leading '&' characters, then digits, then
// blanks dropped, the rest cut at a tab, every '&' removed ("&1 Skip" -> "Skip", "&Best
// Choice\tCtrl+B" -> "Best Choice").
CString PlainMenuText(std::u16string_view text);
