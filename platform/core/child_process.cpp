/*
 * Starts child processes in three ways and tracks the ones this process owns. StartDetached
 * double-forks: an intermediate child starts a new session and forks the program, then exits at
 * once so the caller reaps it straight away, and a close-on-exec pipe brings back the errno of a
 * failed fork or exec. Start and StartCommand use posix_spawn with file actions that redirect
 * streams, change directory or close descriptors in the child only. A ChildProcess keeps the pid;
 * Reap stores the first exit status it collects, so Wait and Poll repeat it. The destructor kills
 * or releases an unwaited child according to OnDrop.
 */
#include "platform/core/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/child_reaper.h"
#include "platform/core/win_error.h"

// The current environment, passed to posix_spawn and execve so that children inherit it.
extern char** environ;

namespace plat {
namespace {

// posix_spawn's file actions, released however Start leaves.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Returns 0 or posix_spawn's error number. Descriptor 0 is opened read-only, 1 and 2 are created
// or truncated with mode 0644, and an empty path means /dev/null.
int Redirect(FileActions& fa, int fd, const std::string& path) {
    const char* target = path.empty() ? "/dev/null" : path.c_str();
    const int flags = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    return posix_spawn_file_actions_addopen(&fa.actions, fd, target, flags, 0644);
}

// The file a program name stands for: a name with a '/' as it is, else the first executable
// file of that name on PATH. Empty with errno set when there is none.
std::string FindProgram(const std::string& program) {
    if (program.empty()) {
        errno = ENOENT;
        return {};
    }
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Stays ENOENT unless a regular file was found that could not be executed. The search still
    // goes on, so an executable file in a later directory wins over that EACCES.
    int found = ENOENT;
    std::size_t start = 0;
    // The `<=` also visits an empty last segment. PATH "a::b" gives "a", "." and "b", "a:" gives
    // "a" and ".", and an empty PATH gives "." alone.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate;
        candidate.reserve(end - start + program.size() + 2);
        if (end > start)
            candidate.append(dirs, start, end - start);
        else
            candidate.push_back('.');
        candidate.push_back('/');
        candidate.append(program);
        struct stat st {};
        // Directories and other non-regular files of that name are skipped without changing found.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            found = EACCES;
        }
        start = end + 1;
    }
    errno = found;
    return {};
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& args) {
    const std::string file = FindProgram(program);
    if (file.empty()) {
        SetLastError(Win32FromErrno(errno));
        return false;
    }
    // Everything the children need is made before the fork: after it only async-signal-safe
    // calls run there.
    std::vector<char*> argv;
    // argv[0] is the name as the caller gave it; only execve gets the resolved file.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    // Close-on-exec lets a successful execve close the grandchild's write end without a report, so
    // the parent reads end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        SetLastError(Win32FromErrno(errno));
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        SetLastError(Win32FromErrno(error));
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t program_pid = ::fork();
        // The intermediate process exits at once, so the program is no child of the caller and is
        // never waited for by it. A failed second fork is reported through the pipe first.
        if (program_pid != 0) {
            if (program_pid < 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        // If /dev/null opens as one of 0 to 2 it must stay open; only a higher descriptor is
        // closed.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        ::execve(file.c_str(), argv.data(), environ);
        // Reached only when execve failed. The errno goes to the parent, and 127 ends this
        // grandchild.
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Reaping the intermediate process leaves no zombie. Once it has exited, its write end of the
    // pipe is closed too.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes at the exec (no report) or carries the errno of what failed.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Only a whole errno counts as failure; zero bytes mean the exec succeeded.
    if (got == sizeof error) {
        SetLastError(Win32FromErrno(error));
        return false;
    }
    return true;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                  const std::string& stdoutPath, const std::string& stderrPath) {
    FileActions fa;
    int rc = Redirect(fa, 0, {});
    if (rc == 0) rc = Redirect(fa, 1, stdoutPath);
    if (rc == 0) rc = Redirect(fa, 2, stderrPath);
    if (rc != 0) {
        SetLastError(Win32FromErrno(rc));
        return nullptr;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // program is used as a path; posix_spawn does not search PATH.
    rc = posix_spawn(&pid, program.c_str(), &fa.actions, nullptr, argv.data(), environ);
    if (rc != 0) {
        SetLastError(Win32FromErrno(rc));
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, OnDrop::Kill));
}

namespace {

// path taken against base when it is relative and a base is given.
std::string Against(const std::string& base, const std::string& path) {
    // Empty or absolute paths and an empty base pass unchanged. With base "/w" or "/w/", path "x"
    // becomes "/w/x".
    if (path.empty() || path.front() == '/' || base.empty()) return path;
    return base.back() == '/' ? base + path : base + "/" + path;
}

// This process's directory, empty when it cannot be read.
std::string CurrentDirectory() {
    // getcwd with a null buffer allocates the string, which is freed after copying.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return {};
    std::string out(cwd);
    std::free(cwd);
    return out;
}

}  // namespace

CommandPlace PlaceCommand(const std::string& program, const std::string& directory, const std::string& workDirectory) {
    CommandPlace place;
    // A bare name stays bare so that FindProgram searches PATH. "bin/tool" with work directory
    // "/p" becomes "/p/bin/tool".
    place.program = program.find('/') == std::string::npos ? program : Against(workDirectory, program);
    place.directory = directory.empty() ? workDirectory : Against(workDirectory, directory);
    return place;
}

std::unique_ptr<ChildProcess> ChildProcess::StartCommand(const std::vector<std::string>& argv,
                                                         const std::string& directory,
                                                         const std::string& workDirectory) {
    if (argv.empty() || argv.front().empty()) {
        SetLastError(win32::ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const CommandPlace place = PlaceCommand(argv.front(), directory, workDirectory);
    std::string file = FindProgram(place.program);
    if (file.empty()) {
        SetLastError(Win32FromErrno(errno));
        return nullptr;
    }
    // A file found relative to this process's directory (a relative PATH entry, a relative
    // program without a work directory) must not be looked for again in the child's.
    if (file.front() != '/') file = Against(CurrentDirectory(), file);
    if (!place.directory.empty()) {
        struct stat st {};
        if (::stat(place.directory.c_str(), &st) != 0) {
            const int error = errno;
            // ENOENT is converted with its own context, so that a missing directory is reported
            // apart from a missing program.
            SetLastError(error == ENOENT ? Win32FromErrno(ENOENT, ErrnoContext::Other, false) : Win32FromErrno(error));
            return nullptr;
        }
        if (!S_ISDIR(st.st_mode)) {
            SetLastError(Win32FromErrno(ENOTDIR));
            return nullptr;
        }
    }
    FileActions fa;
    int rc = Redirect(fa, 0, {});
    // Both actions are glibc extensions. The directory change happens in the child only.
    if (rc == 0 && !place.directory.empty())
        rc = posix_spawn_file_actions_addchdir_np(&fa.actions, place.directory.c_str());
    // Whatever this process holds open (the settings database, log files, sockets) stays ours.
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&fa.actions, 3);
    if (rc != 0) {
        SetLastError(Win32FromErrno(rc));
        return nullptr;
    }
    std::vector<char*> args;
    // Here argv[0] is the caller's own first element; the resolved file is passed only as
    // posix_spawn's path.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    rc = posix_spawn(&pid, file.c_str(), &fa.actions, nullptr, args.data(), environ);
    if (rc != 0) {
        SetLastError(Win32FromErrno(rc));
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, OnDrop::Release));
}

// A child already reaped needs nothing. A Kill child gets SIGKILL and a blocking reap whose result
// is ignored.
ChildProcess::~ChildProcess() {
    if (reaped_) return;
    if (onDrop_ == OnDrop::Release) {
        ReapInBackground(pid_);
        return;
    }
    ::kill(pid_, SIGKILL);
    ChildExit ignored;
    Reap(true, ignored);
}

bool ChildProcess::Signal(int signal) {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (reaped_) {
        SetLastError(Win32FromErrno(ESRCH));
        return false;
    }
    if (::kill(pid_, signal) != 0) {
        SetLastError(Win32FromErrno(errno));
        return false;
    }
    return true;
}

bool ChildProcess::Wait(ChildExit& out) { return Reap(true, out) == ChildState::Ended; }

ChildState ChildProcess::Poll(ChildExit& out) { return Reap(false, out); }

// The first collected status is kept in exit_. Every later call returns it without calling waitpid
// again.
ChildState ChildProcess::Reap(bool block, ChildExit& out) {
    if (!reaped_) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {
            SetLastError(Win32FromErrno(errno));
            return ChildState::Failed;
        }
        // waitpid returns 0 only with WNOHANG, while the child still runs.
        if (r == 0) return ChildState::Running;  // only without blocking
        reaped_ = true;
        exit_.exited = WIFEXITED(status);
        // code is meaningful only for a normal exit, and signal only when a signal ended the
        // child; otherwise each is 0.
        exit_.code = exit_.exited ? WEXITSTATUS(status) : 0;
        exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    out = exit_;
    return ChildState::Ended;
}

}  // namespace plat
