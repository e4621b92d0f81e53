// The one errno-to-Win32 table and the texts of its codes: what the user reads when a call
// of the system fails.
#include "platform/core/win_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Each case maps one errno, in one context, to a Win32 code and then checks the text that code
// yields.
TEST(Win32FromErrno, MapsEachErrnoToItsCodeAndEachCodeHasItsText) {
    struct Case {
        const char* what;
        int err;
        ErrnoContext context;
        // Only the ENOENT cases vary this flag: true gives 2 (file not found), false gives 3 (path
        // not found).
        bool parentExists;
        // Some codes are shared: ENOSPC and EDQUOT both give 112, ENOENT with a missing parent and
        // ELOOP both give 3, and EEXIST gives 80 or 183 depending on the context.
        std::uint32_t code;
        const char* text;
    } const cases[] = {
        {"a full disk", ENOSPC, ErrnoContext::Other, true, 112, "There is not enough space on the disk."},
        {"a quota", EDQUOT, ErrnoContext::Other, true, 112, "There is not enough space on the disk."},
        {"a read-only file system", EROFS, ErrnoContext::Other, true, 19, "The media is write protected."},
        {"an input/output error", EIO, ErrnoContext::Other, true, 1117,
         "The request could not be performed because of an I/O device error."},
        {"a missing file", ENOENT, ErrnoContext::Other, true, 2, "The system cannot find the file specified."},
        {"a missing directory part", ENOENT, ErrnoContext::Other, false, 3,
         "The system cannot find the path specified."},
        {"a link met", ELOOP, ErrnoContext::Other, true, 3, "The system cannot find the path specified."},
        {"no permission", EACCES, ErrnoContext::Other, true, 5, "Access is denied."},
        {"an exclusive create of an existing file", EEXIST, ErrnoContext::ExclusiveCreate, true, 80,
         "The file exists."},
        {"making an existing directory", EEXIST, ErrnoContext::MakeDirectory, true, 183,
         "Cannot create a file when that file already exists."},
        {"a directory not empty", ENOTEMPTY, ErrnoContext::Other, true, 145, "The directory is not empty."},
        {"another device", EXDEV, ErrnoContext::Rename, true, 17,
         "The system cannot move the file to a different disk drive."},
        {"an errno without an entry", EDOM, ErrnoContext::Other, true, 31,
         "A device attached to the system is not functioning."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The context and parentExists arguments are passed explicitly here, while the last check
        // below relies on the call working with the errno alone.
        const std::uint32_t code = Win32FromErrno(c.err, c.context, c.parentExists);
        EXPECT_EQ(code, c.code);
        // The text is looked up from the returned code, not from the case, so a wrong code shows
        // up in both expectations.
        EXPECT_EQ(Win32ErrorText(code).ToUtf8(), c.text);
    }
    // Even a zero errno must give a nonzero code, because 0 would read as success; an errno not in
    // the table, such as EDOM above, falls back to 31.
    EXPECT_NE(Win32FromErrno(0), 0u);  // a failure without errno is still a failure
}

}  // namespace
