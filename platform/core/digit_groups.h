#pragma once
// Numbers shown with their digits in groups of three, and the thousands separator every
// grouped number uses. Thread-safe.
#include <cstdint>

#include "platform/core/cstring.h"

// The thousands separator of every grouped number the program shows: "." until one is set.
// The windowing layer sets the user's locale's at start (UseLocaleThousandsSeparator,
// platform/gui/locale_numbers.h); tests set their own. An empty text sets ".".
void SetThousandsSeparator(const CString& separator);
CString ThousandsSeparator();

// Inserts separator between groups of three digits counted from the right ("1234567" ->
// "1.234.567" with "."); a leading sign stays in front. Three digits or fewer, and a text
// that is not a sign and digits, stay as they are. Without a separator: ThousandsSeparator().
void GroupDigits(CString& text, const CString& separator);
void GroupDigits(CString& text);
// value in decimal digits grouped by ThousandsSeparator() (4294967296 -> "4.294.967.296").
CString GroupedNumber(std::uint64_t value);
