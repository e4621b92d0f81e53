/*
 * Turns SIGINT, SIGTERM and SIGHUP into bytes on a non-blocking pipe. WatchTerminationSignals
 * makes the pipe on its first call and installs a handler that writes each signal's number into
 * it. TakeTerminationSignal then reads one number at a time from the reading end. g_pipe holds
 * both ends for the rest of the process.
 */
#include "platform/core/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/win_error.h"

namespace plat {
namespace {

// Both ends stay -1 until WatchTerminationSignals succeeds; TakeTerminationSignal checks the
// reading end to tell whether anything is watched.
int g_pipe[2] = {-1, -1};

extern "C" void WriteSignalNumber(int signal) {
    // errno is saved and restored so the code the signal interrupted sees the value it had before
    // the handler ran.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

int WatchTerminationSignals() {
    // A later call returns the same reading end and installs nothing again.
    if (g_pipe[0] >= 0) return g_pipe[0];
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        SetLastError(Win32FromErrno(errno));
        return -1;
    }
    g_pipe[0] = fds[0];
    g_pipe[1] = fds[1];
    struct sigaction sa {};
    sa.sa_handler = WriteSignalNumber;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &sa, nullptr);
    return g_pipe[0];
}

int TakeTerminationSignal() {
    if (g_pipe[0] < 0) return 0;
    unsigned char byte = 0;
    ssize_t n;
    do {
        n = ::read(g_pipe[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    // An empty non-blocking pipe makes read fail with EAGAIN, which ends the loop and gives 0.
    return n == 1 ? byte : 0;
}

const char* TerminationSignalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            break;
    }
    // The text for an unknown number lives in a per-thread buffer, valid until the same thread
    // calls again.
    static thread_local char text[32];
    std::snprintf(text, sizeof text, "signal %d", signal);
    return text;
}

void IgnoreBrokenPipes() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace plat
