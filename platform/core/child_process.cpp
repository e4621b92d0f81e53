#include "platform/core/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/win_error.h"

extern char** environ;

namespace plat {
namespace {

// posix_spawn's file actions, released however Start leaves.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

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
    int found = ENOENT;
    std::size_t start = 0;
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
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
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
        if (program_pid != 0) {
            if (program_pid < 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        ::execve(file.c_str(), argv.data(), environ);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes at the exec (no report) or carries the errno of what failed.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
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
    rc = posix_spawn(&pid, program.c_str(), &fa.actions, nullptr, argv.data(), environ);
    if (rc != 0) {
        SetLastError(Win32FromErrno(rc));
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    ChildExit ignored;
    Reap(true, ignored);
}

bool ChildProcess::Signal(int signal) {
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

bool ChildProcess::Wait(ChildExit& out) { return Reap(true, out); }

bool ChildProcess::HasEnded(ChildExit& out) { return Reap(false, out); }

bool ChildProcess::Reap(bool block, ChildExit& out) {
    if (!reaped_) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {
            SetLastError(Win32FromErrno(errno));
            return false;
        }
        if (r == 0) return false;  // still running (only without blocking)
        reaped_ = true;
        exit_.exited = WIFEXITED(status);
        exit_.code = exit_.exited ? WEXITSTATUS(status) : 0;
        exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    out = exit_;
    return true;
}

}  // namespace plat
