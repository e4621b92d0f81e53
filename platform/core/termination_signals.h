#pragma once
// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP), turned into something an
// event loop waits on: once watched, each one that arrives writes its number into a pipe
// whose reading end the program watches on its own thread, so the program ends in its own
// time (a running synchronisation cancelled, settings saved) instead of dying where it
// stands. The handler runs in signal context and only writes one byte (write(2) is
// async-signal-safe; a full pipe drops it, a signal is waiting then anyway). SA_RESTART is
// set so that interrupted system calls resume.
//
// Threads: WatchTerminationSignals once, from the main thread, before other threads start;
// TakeTerminationSignal on the thread that watches the pipe.
namespace plat {

// Installs the handlers (the first call) and returns the pipe's reading end (non-blocking,
// close-on-exec); -1 with the last error set when no pipe can be made (the signals then keep
// their default action).
int WatchTerminationSignals();
// The number of the next signal that arrived (SIGHUP 1, SIGINT 2, SIGTERM 15); 0 when none
// is waiting (or nothing is watched).
int TakeTerminationSignal();
// "SIGHUP", "SIGINT", "SIGTERM"; "signal N" for another number.
const char* TerminationSignalName(int signal);

// A write to a pipe or socket whose reader has gone fails with EPIPE instead of ending the
// process (standard error handed to a pager or to a mail pipe that quit early).
void IgnoreBrokenPipes();

}  // namespace plat
