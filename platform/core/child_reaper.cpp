#include "platform/core/child_reaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
namespace {

// A pidfd becomes readable when its process ends, so the thread sleeps in poll() instead of
// looking at its children at intervals; waitpid on each pid alone never takes the end of
// another child of this process (one a test or QProcess waits for).
class Reaper {
public:
    ~Reaper() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            thread = std::move(thread_);
        }
        Wake();
        if (thread.joinable()) thread.join();
        std::lock_guard lock(mutex_);
        for (const Child& child : children_)
            if (child.pidfd >= 0) ::close(child.pidfd);
        if (wake_ >= 0) ::close(wake_);
    }

    void Add(int pid) {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                if (pidfd >= 0) ::close(pidfd);
                return;
            }
            if (wake_ < 0) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            children_.push_back({pid, pidfd});
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        Wake();
    }

    int Count() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(children_.size());
    }

private:
    struct Child {
        int pid;
        int pidfd;  // -1: looked at once a second
    };

    void Wake() {
        std::lock_guard lock(mutex_);
        if (wake_ < 0) return;
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

    void Run() {
        for (;;) {
            std::vector<pollfd> fds;
            bool anyWithoutPidfd = false;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                fds.push_back({wake_, POLLIN, 0});
                for (const Child& child : children_) {
                    if (child.pidfd >= 0)
                        fds.push_back({child.pidfd, POLLIN, 0});
                    else
                        anyWithoutPidfd = true;
                }
            }
            const int ready = ::poll(fds.data(), fds.size(), anyWithoutPidfd ? 1000 : -1);
            if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)!::read(wake_, &count, sizeof count);
            }
            ReapEnded();
        }
    }

    // Every child whose end can be taken now is taken and forgotten.
    void ReapEnded() {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < children_.size();) {
            int status = 0;
            pid_t r;
            do {
                r = ::waitpid(children_[i].pid, &status, WNOHANG);
            } while (r < 0 && errno == EINTR);
            if (r == 0) {
                ++i;
                continue;
            }
            // Ended (or, ECHILD, no longer ours to wait for): forgotten either way.
            if (children_[i].pidfd >= 0) ::close(children_[i].pidfd);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    std::mutex mutex_;
    std::thread thread_;
    std::vector<Child> children_;
    int wake_ = -1;
    bool stopping_ = false;
};

Reaper& TheReaper() {
    static Reaper reaper;
    return reaper;
}

}  // namespace

void ReapInBackground(int pid) { TheReaper().Add(pid); }

int ChildrenAwaitingReap() { return TheReaper().Count(); }

}  // namespace plat
