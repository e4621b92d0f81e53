#pragma once
// DirectoryReader: reads one directory of a side whole, the way the crawl needs it.
//
// The listing is read completely before any of its entries is used, so no directory stays
// open while the walk is below it (a deep tree cannot run out of file descriptors) and a
// listing failure is met, and put to the user, before any entry of that directory is
// handed out.
//
// What a listing never holds: "." and "..", and the leftovers of interrupted copies
// (plat::IsTemporaryLeftover: a regular file of the temporary name form and mode), which
// are removed, each logged (as information, or the error of a removal that failed) when a
// logger is set. A directory, link or other entry that merely has such a name is an
// ordinary entry.
//
// Errors: a directory that cannot be listed, or whose listing fails part way, is put to
// the user through Watcher::Ask as ErrorInfo (1, code, 0, directory path ending in '/').
// The answers: retry (3, a negative answer, 5 and above) repeats the listing from its
// start (POSIX may already have moved past the failing entry, and a lost entry would look
// deleted); skip (4) goes on without that directory, or with the part read before a
// failure (Skipped, CutShort); abort (0, 1, 2) ends the walk (EndWalk). Without a watcher a
// failure ends the walk. The answer's error record is copied to the caller's ErrorInfo
// (skip and abort). A directory below the root that vanished or was replaced since its
// parent was listed (codes 2 and 3) is Missing, without a question; one denied to the
// user is Skipped without a question when access-denied directories are ignored. A root
// is never skipped silently, and an existing root that reports nothing to list is empty.
//
// Threads: Read may be called from several threads at once (the file system, the watcher
// and the logger are safe for that); the settings are fixed at construction.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/error_info.h"
#include "platform/core/cstring.h"
#include "platform/core/file_system.h"

class CLogger;
class Watcher;

class DirectoryReader {
public:
    enum class Outcome { Listed, CutShort, Skipped, Missing, EndWalk };

    // fs, watcher (null = no questions) and logger (null = no lines) must outlive the reader.
    DirectoryReader(plat::FileSystem& fs, Watcher* watcher, CLogger* logger, bool ignoreAccessDenied);

    // Lists the directory at path (ending in '/', as questions name it) into entries: the
    // first count are this listing's, in the file system's order (the vector is reused and
    // only grows, so a caller that reads many directories allocates per size, not per
    // directory). error gets the answered question's record (Skipped, CutShort, EndWalk).
    // ended (optional) is the walk's own end: once it is set, a failure asks nothing more
    // and ends the listing as EndWalk (without a record in error).
    Outcome Read(const CString& path, bool isRoot, std::vector<plat::FindData>& entries, std::size_t& count,
                 ErrorInfo* error, const std::atomic<bool>* ended = nullptr) const;

    bool IgnoresAccessDenied() const { return ignoreAccessDenied_; }

private:
    enum class Answer { Retry, Skip, End };
    Answer AskAbout(std::uint32_t code, const CString& path, ErrorInfo* error, const std::atomic<bool>* ended) const;
    void RemoveLeftover(const CString& path) const;

    plat::FileSystem& fs_;
    Watcher* watcher_;
    CLogger* logger_;
    bool ignoreAccessDenied_;
};
