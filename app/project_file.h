#pragma once
// The project file (".rvo"): a signed file (engine/format/signed_stream.h) holding the
// header, the project's record set and one record set per member that has a path.
//
// Layout (all integers u32, little-endian):
// 1. FileHeader: the magic "Wendelkast Prj7" zero padded to 16 bytes, then the format
//    version (2) and the writing program's version words (WriterVersion).
// 2. The project's BlobStore: record 1 the number of member record sets that follow,
//    record 2 the relative-paths flag (1 or 0), record 4 the project preferences' blob.
// 3. One BlobStore per member with a path, in member order: record 1 the title, record 2
//    the path (relative to the project file when the flag is set, MakeRelativePath, unless a
//    name in it holds a backslash, which a relative path is read as a separator), record
//    3 the flags, and, only for a member whose profile is open, record 4 its frame's
//    placement (the ten-number text of platform/core/window_placement.h) and record 5 its
//    z-order among the open member frames (-1: none).
// 4. The MD5 trailer.
// Texts are UTF-16LE with their NUL; format version 1 (read only) holds them, and the
// preferences' blob, as 8-bit Windows-1252 text.
//
// Reading accepts the magic "Wendelkast Prj7" and the older "Wendelkast Proj" (all 16 bytes
// compared) and the format versions 1 and 2. A missing record gives its default: title and
// path empty, flags 0, no placement, z-order -1, member count 0, relative paths off.
// Writing always makes version 2 with the newer magic.
//
// Errors (ErrorInfo, the project file's path as its text):
//   the file cannot be opened, made or put in place: (1, the Win32 code);
//   a signature that is missing or does not match: (2, 4);
//   a read that fails, a member count the rest of the file cannot hold, a text longer than
//     kMaxStreamText characters: (2, 6) (a read error of the system: (1, its code));
//   a magic that is neither text: (2, 7);
//   a format version other than 1 and 2: (2, 5).
// A failed read leaves the content empty (the preferences as they were before the read).
// Nothing is allocated from a count or size before the bytes left in the file are known to
// hold it.
//
// Pure functions over the streams and a file system; the thread that owns the values.
// Nothing throws except std::bad_alloc.
#include <cstdint>
#include <vector>

#include "engine/format/profile_file.h"
#include "platform/core/cstring.h"
#include "platform/core/file_system.h"

class BinaryReader;
class BinaryWriter;
class CLogger;
class CProjectPreferences;
class ErrorInfo;

// One member as the file holds it.
struct ProjectFileMember {
    CString title;
    // The full path (resolved against the project file when read with the relative-paths
    // flag set; as stored otherwise). A member with an empty path is not written.
    CString path;
    std::uint32_t flags = 0;
    // Records 4 and 5: written for a member whose profile is open; set by the reader when
    // the file holds either of them.
    bool open = false;
    CString placement;  // the ten-number text; empty: none (or one that does not read)
    std::int32_t zOrder = -1;

    friend bool operator==(const ProjectFileMember&, const ProjectFileMember&) = default;
};

struct ProjectFileContent {
    bool relativePaths = true;
    std::vector<ProjectFileMember> members;
    // The format version read (1 or 2); the writer ignores it.
    std::uint32_t version = 2;
};

// The project file's format version and magics.
inline constexpr std::uint32_t kProjectFormatVersion = 2;
inline constexpr char kProjectMagic[] = "Wendelkast Prj7";
inline constexpr char kOlderProjectMagic[] = "Wendelkast Proj";

// Reads the header and the record sets from in (the file without its trailer) into content
// and preferences. False with error set (without text) when the read failed; content is then
// empty. projectPath: the project file's full path, which relative member paths are resolved
// against.
bool ReadProjectData(BinaryReader& in, const CString& projectPath, ProjectFileContent& content,
                     CProjectPreferences& preferences, ErrorInfo& error);
// Writes the header (version 2 with the writer's version words) and the record sets; false
// when the stream failed (error() of the stream tells why).
bool WriteProjectData(BinaryWriter& out, const CString& projectPath, const ProjectFileContent& content,
                      const CProjectPreferences& preferences, const WriterVersion& writer);

// The whole read of a project file: open, check the signature, read, close.
bool LoadProjectFile(plat::FileSystem& fs, const CString& path, ProjectFileContent& content,
                     CProjectPreferences& preferences, ErrorInfo& error);
// The whole write: a signed file written beside the target and put in place only when
// complete (the old file stays as it was on any failure). logger receives a line for every
// leftover temporary file of an earlier save the commit removes; may be null.
bool SaveProjectFile(plat::FileSystem& fs, const CString& path, const ProjectFileContent& content,
                     const CProjectPreferences& preferences, const WriterVersion& writer, ErrorInfo& error,
                     CLogger* logger = nullptr);
