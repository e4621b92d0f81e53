#pragma once
// A profile file loaded into a database and saved from it, the whole sequence of each: the
// signed file, its checks and the database's reader and writer (CSyncDataBase::Load and
// Save), for every program that reads or writes profiles. A caller that asks what to do
// after a failure (the profile document's abort/retry/ignore question) calls them again.
//
// Load: the database is emptied; the file is opened, its MD5 signature checked (before a
// byte of it is read as a profile; from 1 MiB on, where the file system runs threads, on a
// second thread over a second open of the same file while the profile is read, the read kept
// and its log written only when the signature holds, with the same outcome), the profile
// read and apply called with the file's format version; the file is closed; after a successful load the temporary files
// that earlier saves of it left behind (cut short) are removed (RemoveSaveLeftovers, logged to the database's logger).
// Save: the file is opened as a signed file (a temporary file beside it, signed_stream.h);
// store is called, then the database written (format 3, with the writer's version words)
// and the file closed, which puts it in place. Before that nothing of the old file changed.
//
// Errors: false with error set (it is reset first) and the path as its text:
//   the file cannot be opened (load), or is read-only or its temporary file cannot be made
//   (save), or the close fails:
//     (1, the Win32 code of the failure, 0);
//   a signature that is missing or does not match: CheckSignature's error;
//   the reader fails: CSyncDataBase::Load's category and code, and the read position in the
//     file as the extra value; the writer fails: (2, 6, 0);
//   store returns false: (2, 6, 0).
// The reader's and the writer's own failures are logged by the database as they happen;
// the returned record is the caller's to log. A failed load leaves the database empty (roots
// not valid); apply is called only for a profile that was read whole.
//
// The database's file system and logger are used. Its index (a Proxy built over it) must be
// cleared before a load: the load empties the tree the index points into. The thread that
// owns the database (a load may run one thread of its own, joined before it returns); nothing
// throws except std::bad_alloc.
#include <cstdint>
#include <functional>

#include "platform/core/cstring.h"

class CSyncDataBase;
class ErrorInfo;

// The version words 2 to 4 of a saved file's header: the writing program's major version;
// minor version x 65536 + build; revision.
struct WriterVersion {
    std::uint32_t major = 0;
    std::uint32_t minorBuild = 0;
    std::uint32_t revision = 0;
};

// apply: the caller's part of a profile read whole, given the file's format version (the
// document reads its own blob records by it); may be empty.
bool LoadProfileFile(const CString& path, CSyncDataBase& database, ErrorInfo& error,
                     const std::function<void(std::uint32_t version)>& apply = {});

// store: the caller's part before the database is written (the document puts its own blob
// records into the blob store); false fails the save. May be empty.
bool SaveProfileFile(const CString& path, CSyncDataBase& database, const WriterVersion& writer, ErrorInfo& error,
                     const std::function<bool()>& store = {});
