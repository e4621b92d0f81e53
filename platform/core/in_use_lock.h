#pragma once
// A file that one running program at a time may have open (a profile, from the moment a
// window or an unattended run opens it until it is closed): an exclusive advisory lock
// (flock) on a lock file beside it, ".NAME.wk-lock" in the file's folder. A second program
// that asks for the same file is refused at once; the lock of a program that is killed goes
// with it (the kernel drops it), so no lock is ever left to clean up by hand. The lock file
// is removed by the last holder when it lets go; one a killed holder left is taken over by
// the next program.
//
// The file is named by its resolved path (links followed, the folder resolved also while
// the file does not exist yet), so two names of one file share one lock. Within one process
// the lock is shared: every Acquire of the same file returns a handle of the one lock, which
// is released when the last handle goes (the program's own windows keep one document per
// file themselves).
//
// Where no lock file can be made (a folder the user may not write, a read-only file system,
// a name too long for one more prefix and suffix, no folder at all), Acquire still succeeds
// with a handle that holds nothing: such a file cannot be saved there either, and its use is
// not refused for want of a lock.
//
// Error contract: Acquire returns null and sets the calling thread's last error to 32
// (ERROR_SHARING_VIOLATION) when another program holds the lock. Nothing throws except
// std::bad_alloc. Threads: any; the process-wide table of held locks is guarded.
#include <memory>

#include "platform/core/cstring.h"

namespace plat {

class InUseLock {
public:
    static std::unique_ptr<InUseLock> Acquire(const CString& path);
    ~InUseLock();
    InUseLock(const InUseLock&) = delete;
    InUseLock& operator=(const InUseLock&) = delete;

    // Whether path names the file this lock is of (compared by the resolved name).
    bool IsFor(const CString& path) const;
    // Whether a lock file is held (false for a file where none can be made).
    bool Holds() const;
    // The lock file's path (empty where none is held).
    CString LockFilePath() const;

    struct Held;

private:
    explicit InUseLock(std::shared_ptr<Held> held) : held_(std::move(held)) {}
    std::shared_ptr<Held> held_;
};

}  // namespace plat
