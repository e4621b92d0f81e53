// A second running program for the tests of a file in use (platform/core/in_use_lock.h): it
// takes the file's lock and keeps it until it is killed.
//
//   in_use_child <file> <ready>   takes the lock, makes <ready>, waits to be killed
//
// Exit code 3 when the file is in use by another program; 1 on other failures.
#include <unistd.h>

#include <cstdio>

#include "platform/core/in_use_lock.h"
#include "platform/core/win_error.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: in_use_child <file> <ready>\n");
        return 1;
    }
    auto lock = plat::InUseLock::Acquire(CString::FromUtf8(argv[1]));
    if (!lock) return GetLastError() == win32::ERROR_SHARING_VIOLATION ? 3 : 1;
    if (FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);
    for (;;) ::pause();
}
