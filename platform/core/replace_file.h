#pragma once
// Writes a file so that it is never left half written: the bytes go to a new file beside the
// target (".NAME.wk~" and eight characters of [0-9a-z], made exclusively), which is flushed
// to disk, closed and renamed over the target; then the directory is flushed. Any failure
// removes the new file and leaves an existing target exactly as it was (a failing directory
// flush after the rename is reported too, with the new file in place). The new file gets the
// target's permission bits when the target exists, else the umask's (0666 & ~umask). A
// target that is a symbolic link is written through: the file it points to is replaced and
// the link kept.
//
// For the program's own text files that a user chooses (a saved log, a profile's export),
// which are not signed. Threads: as the file system's. Errors: false with the Win32 code as
// the last error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/file_system.h"

namespace plat {

// A file written piece by piece and put in place as a whole (see above), for a text too
// large to hold in memory: Write collects at most kBufferSize bytes before it hands them to
// the file, so memory does not grow with the file.
//
//     ReplacingFileWriter out(fs);
//     if (!out.Open(path)) ...;              // the target looked at, the new file made
//     for (...) out.Write(piece.data(), piece.size());
//     if (!out.Commit()) ...;                // the last error says why
//
// The first failure sticks: later Writes do nothing and return false, and Commit removes the
// new file and returns false with that failure's code as the last error. A writer that goes
// without Commit (a cancel, an early return) removes the new file; Discard does so at once.
// The file system must outlive the writer. One thread at a time.
class ReplacingFileWriter {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    explicit ReplacingFileWriter(FileSystem& fs);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // Looks at the target (a directory is refused with 5; any failure to look but a missing
    // target stops here) and makes the new file beside it. False with the last error set;
    // nothing is left behind.
    bool Open(const CString& path);
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // The rest of the bytes, the target's mode, fsync, close, rename, the directory's fsync.
    // True when the new file is in place and flushed.
    bool Commit();
    // Removes the new file now; the target stays as it was. Nothing after a Commit.
    void Discard();

    // No failure so far (an open writer that has written what it was given).
    bool IsGood() const { return file_ != nullptr && error_ == 0; }
    // The code of the first failure, 0 while none.
    std::uint32_t Error() const { return error_; }
    // The target (a link's file once Open looked at it) and the new file's path.
    const CString& TargetPath() const { return target_; }
    const CString& TemporaryPath() const { return temp_; }

private:
    bool Fail();
    bool FlushBuffer();

    FileSystem& fs_;
    std::unique_ptr<File> file_;
    CString target_;
    CString temp_;
    bool keepMode_ = false;
    std::uint32_t mode_ = 0;
    std::uint32_t error_ = 0;
    std::vector<char> buffer_;
};

// The writer over one buffer: the whole file in one call.
bool WriteFileReplacing(FileSystem& fs, const CString& path, const void* data, std::size_t size);

}  // namespace plat
