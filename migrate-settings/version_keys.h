#pragma once
// The program's settings keys by major version, and the version numbers the tool reads.
//
// Every major version of the program keeps its settings below its own key of the
// settings store, "Software\Quillon\Wendelkast\V<n>.00" (version 8 in "V8.00").
// Pure functions; no store access.
#include <string_view>

#include "platform/core/cstring.h"

namespace migrate {

// The key that holds one key per major version, below the store's root.
inline constexpr char16_t kProgramKey[] = u"Software\\Quillon\\Wendelkast";
// The oldest version whose settings are taken over.
inline constexpr int kOldestSourceVersion = 3;

// "V<version>.00", the name of a version's key below kProgramKey.
CString VersionKeyName(int version);
// kProgramKey + '\' + VersionKeyName(version).
CString VersionKeyPath(int version);

// The version a key name below kProgramKey stands for: "V" (either case, as the store
// compares names), a decimal number without leading zeros from 0 to 2147483647, ".00".
// False for every other name, so that exactly the keys that VersionKeyName would name are
// recognised.
bool ParseVersionKeyName(std::u16string_view name, int& version);

// The tool's argument: a whole decimal number from 1 to 2147483647, after optional leading
// blanks (space, tab, line feed, vertical tab, form feed, carriage return) and an optional
// '+'. Nothing may follow the digits. False for anything else.
bool ParseVersionArgument(std::string_view text, int& version);

}  // namespace migrate
