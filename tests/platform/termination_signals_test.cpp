// The termination signals turned into bytes of a pipe: each signal arrives once, in order,
// and is named.
#include "platform/core/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Raising each signal with raise() in this process only lets the test go on if the handler records
// the signal; the default action of SIGTERM, SIGINT or SIGHUP would end the test binary.
TEST(TerminationSignals, EachSignalArrivesOnceInOrderAndTheProcessGoesOn) {
    const int fd = plat::WatchTerminationSignals();
    ASSERT_GE(fd, 0);
    // A second call gives back the same descriptor, so the handler and its pipe are set up only
    // once however often the call is made.
    EXPECT_EQ(plat::WatchTerminationSignals(), fd);  // installed once
    // With nothing raised yet the call returns 0 right away instead of waiting for a signal.
    EXPECT_EQ(plat::TakeTerminationSignal(), 0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(plat::TakeTerminationSignal(), SIGTERM);
    EXPECT_EQ(plat::TakeTerminationSignal(), SIGINT);
    EXPECT_EQ(plat::TakeTerminationSignal(), SIGHUP);
    // After the three queued signals are taken in the order they were raised, the queue is empty
    // again and 0 comes back.
    EXPECT_EQ(plat::TakeTerminationSignal(), 0);
}

TEST(TerminationSignals, Names) {
    EXPECT_EQ(std::string(plat::TerminationSignalName(SIGTERM)), "SIGTERM");
    EXPECT_EQ(std::string(plat::TerminationSignalName(SIGINT)), "SIGINT");
    EXPECT_EQ(std::string(plat::TerminationSignalName(SIGHUP)), "SIGHUP");
    // A number with no name of its own falls back to "signal " followed by the number.
    EXPECT_EQ(std::string(plat::TerminationSignalName(42)), "signal 42");
}

TEST(TerminationSignals, AWriteToAPipeWithoutReaderFailsInsteadOfEndingTheProcess) {
    // With SIGPIPE ignored, the write below returns -1 with EPIPE instead of the signal ending the
    // process.
    plat::IgnoreBrokenPipes();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
}

}  // namespace
