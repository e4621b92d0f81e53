#pragma once
// Writes a whole file so that it is never left half written: the bytes go to a new file
// beside the target (".NAME.wk~" and eight characters of [0-9a-z], made exclusively), which
// is flushed to disk, closed and renamed over the target; then the directory is flushed. Any
// failure removes the new file and leaves an existing target exactly as it was (a failing
// directory flush after the rename is reported too, with the new file in place). The new file
// gets the target's permission bits when the target exists, else the umask's (0666 & ~umask).
// A target that is a symbolic link is written through: the file it points to is replaced and
// the link kept.
//
// For the program's own text files that a user chooses (a saved log), which are not signed.
// Threads: as the file system's. Errors: false with the Win32 code as the last error.
#include <cstddef>

#include "platform/core/cstring.h"
#include "platform/core/file_system.h"

namespace plat {

bool WriteFileReplacing(FileSystem& fs, const CString& path, const void* data, std::size_t size);

}  // namespace plat
