#pragma once
// The text of a profile's export ("Export Profile Content"): a diagnostic dump of one profile
// with program and system information, the three preference sets, the roots, both filter
// lists and one block per entry of the plan with its record and the protection rules that
// match it.
//
// The text is UTF-8 with a byte-order mark and CR LF line ends, as a text file of the Windows
// design is. It is made and handed to the writer piece by piece (the header, the legend, then
// each entry's block), never as one text, so memory does not grow with the plan.
//
// The thread that owns the database. Nothing throws but std::bad_alloc.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/cstring.h"

class CSyncDataBase;
class Proxy;

// What the header shows besides the database: the arguments 1 to 7 and 12 of string 1216.
struct ProfileDumpHeader {
    CString date;
    CString systemVersion;
    CString programVersion;
    CString applicationSettings;  // CPreferences::Dump of the application's preferences
    CString newProfileSettings;   // of the defaults for new profiles
    CString title;
    CString documentPath;
    CString profileSettings;  // of the profile's own preferences
};

// Receives the bytes; false stops the dump (a failed write).
using DumpWriter = std::function<bool(std::string_view bytes)>;

// Appends text as UTF-8 (a lone surrogate as U+FFFD), each "\n" as "\r\n".
void AppendDumpText(std::string& out, std::u16string_view text);

// The whole dump: the byte-order mark; string 1216 with its twelve texts (the protection rules
// one a line as "%03i:%s", numbered from 0 in list order; the selection rules one a line); the
// legend 1217; then for each entry of the index in order its record's dump, "FI: " with '+'
// when the entry is protected, else '-', a group ",%c%03i%c" for each rule that matches it in
// the order its filter state lists them ('E' exclusion or 'N' normal, the rule's number, '+'
// active or '-' not), and a blank line. False as soon as the writer refuses a piece.
bool WriteProfileDump(const ProfileDumpHeader& header, const CSyncDataBase& database, const Proxy& index,
                      const DumpWriter& write);
