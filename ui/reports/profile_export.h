#pragma once
// "Export Profile Content": the profile's content written as a text file the user names
// (app/profile_dump.h). It changes nothing in the profile.
//
// The save dialog (titled "Export profile content", asking before it replaces a file, its
// folder kept as "InitialExportGridDir") proposes the document's title followed by
// "Export.txt". The file is written through plat::ReplacingFileWriter: entry by entry, into a
// new file beside the target that takes the target's place only when all of it is on the disk,
// so a failure at any step (a full disk, a failing write) leaves an existing file byte for
// byte and no new one; the error box then says why (caption "Export profile content", the
// system's reason under "&More..."). Cancel writes nothing.
//
// User-interface thread; the file goes through the document's database's file system.
#include "platform/core/cstring.h"
#include "platform/core/win_time.h"

class CAppDoc;

namespace gui {
class Window;
}

// The export's date: the local time of the moment in the locale's long form, at most 128
// characters (empty when it cannot be converted).
CString ExportDateText(FileTime moment);

// Runs the command for the document; its boxes and dialog are parented to parent.
void ExportProfileContent(CAppDoc& document, gui::Window* parent);
