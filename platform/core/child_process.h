#pragma once
// Child processes: start a program with arguments, send it a signal, wait for its end.
// `Start` serves the tests that drive the command-line tools and the crash-safety test that
// kills a running synchronisation; `StartCommand` runs the programs the user configures to run
// and wait for (the pre- and post-processing commands of a project); StartDetached starts the
// programs the windows hand the user's files to (viewer, comparison tool).
//
// Arguments and paths are bytes as the kernel takes them (UTF-8 for the system's text); no
// shell ever runs, so whatever an argument holds reaches the program as it stands.
// Error contract: Start and StartCommand return null and set the calling thread's last error
// to a Win32 code when the program cannot be started; Signal and Wait return false with the
// last error set on failure. Nothing throws except std::bad_alloc.
//
// Ownership: what becomes of a child that is still running when its ChildProcess goes
// without having waited for it is chosen at the start (OnDrop): a test's own child is killed
// (SIGKILL) and waited for, so no test leaves a process behind; a user's program is released
// to the reaper (child_reaper.h), which waits for its end in the background: it runs on, is
// never signalled, and leaves no zombie.
// Threads: one thread uses one ChildProcess at a time.
#include <memory>
#include <string>
#include <vector>

namespace plat {

// How a child ended.
struct ChildExit {
    bool exited = false;  // returned from main or called exit: code is valid
    int code = 0;         // exit code when exited
    int signal = 0;       // the signal that ended it when not exited

    // The end as a shell reports it: the exit code, or 128 + the number of the signal that
    // ended it.
    int ShellCode() const { return exited ? code : 128 + signal; }
};

// What HasEnded's poll found.
enum class ChildState { Running, Ended, Failed };

// Where a user's command runs: the program file and the child's working directory. A
// relative path is taken against the work directory (against this process's directory when
// that is empty); a program name without '/' stays as it is (StartCommand looks it up in
// PATH). directory empty: the work directory, and without one the child inherits this
// process's directory. Pure; no file is looked at.
struct CommandPlace {
    std::string program;
    std::string directory;  // empty: inherited
};
CommandPlace PlaceCommand(const std::string& program, const std::string& directory, const std::string& workDirectory);

class ChildProcess {
public:
    static constexpr int kKill = 9;        // SIGKILL
    static constexpr int kTerminate = 15;  // SIGTERM

    // What happens to a child still running when its ChildProcess goes unwaited.
    enum class OnDrop {
        Kill,     // killed and waited for (a test's own child)
        Release,  // handed to the reaper: it runs on and is waited for in the background
    };

    // Starts program (a path; not looked up in PATH) with args (without the program
    // name, which becomes argv[0]) in the current environment. Standard output and
    // standard error go to the files named (created or truncated, mode 0644); an empty
    // name sends the stream to /dev/null. Standard input is /dev/null. Dropped unwaited, the
    // child is killed.
    static std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                               const std::string& stdoutPath = {}, const std::string& stderrPath = {});

    // Starts a user's command: argv[0] is the program, the rest its arguments, each passed as
    // it stands. The program and the child's directory are placed by PlaceCommand; a name
    // without '/' is the first executable file of that name on PATH. The child's directory is
    // set in the child only (this process's directory never changes); standard input is
    // /dev/null; standard output, standard error and the environment are this process's; no
    // other descriptor of this process reaches the program. Dropped unwaited, it is released
    // (see above).
    // Failures (null, last error): an empty argv or program 2 (as a missing program); a
    // program not found 2, not executable 5; a directory that is missing or no directory 3,
    // not accessible 5; the start itself (exec) failing: the code of its errno.
    static std::unique_ptr<ChildProcess> StartCommand(const std::vector<std::string>& argv,
                                                      const std::string& directory, const std::string& workDirectory);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return pid_; }
    // Sends signal (kKill, kTerminate, ...) unless the child has been waited for.
    bool Signal(int signal);
    // Blocks until the child ends; a second call returns the same result.
    bool Wait(ChildExit& out);
    // Whether the child has ended, without blocking; fills out when it has.
    bool HasEnded(ChildExit& out) { return Poll(out) == ChildState::Ended; }
    // The same, telling a failed look (last error set) from a child still running.
    ChildState Poll(ChildExit& out);

private:
    ChildProcess(int pid, OnDrop onDrop) : pid_(pid), onDrop_(onDrop) {}
    ChildState Reap(bool block, ChildExit& out);

    int pid_;
    OnDrop onDrop_;
    bool reaped_ = false;
    ChildExit exit_;
};

// Starts program detached from this process: in a session of its own, standard input and
// outputs on /dev/null, never waited for by the caller and never killed when the caller goes
// (the program is the child of a short-lived intermediate process that this call reaps, so no
// zombie is left either). program is a path, or a name looked up in PATH; args as for Start.
// False with the last error set when it cannot be started (not found, not executable, no
// process to be had).
bool StartDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace plat
