#pragma once
// Message texts with numbered inserts, as the status panes' strings are written:
// "%1!u!" is the first argument as an unsigned decimal number, "%2" the second (the same),
// "%%" a '%'. An insert whose number has no argument, and any other '%' sequence, stay as
// they are written.
//
// Pure functions; thread-safe.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/core/cstring.h"

CString FormatMessageInserts(std::u16string_view format, std::initializer_list<std::uint64_t> args);
// The same over string id's text, through the checked template (a translation whose
// inserts differ from the built-in text's is not used: resources/checked_format.h).
CString FormatMessageFromResource(std::uint32_t id, std::initializer_list<std::uint64_t> args);
