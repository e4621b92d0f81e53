// The lock file beside a file in use. Taking it: open (making it) without following a link,
// flock without waiting, then check that the name still leads to the file locked: a holder
// that let go removes the name first and unlocks after, so a program that opened the old
// file and locked it only then finds it no longer named and starts again on a new one. That
// is what makes removing the lock file safe while another program is taking it.
#include "platform/core/in_use_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/win_error.h"

namespace plat {

struct InUseLock::Held {
    std::string key;       // the file's resolved path
    std::string lockFile;  // empty: nothing held
    int fd = -1;
    ~Held() {
        if (fd < 0) return;
        // The name first, then the lock (see above).
        ::unlink(lockFile.c_str());
        ::close(fd);
    }
};

namespace {

std::mutex g_mutex;
std::map<std::string, std::weak_ptr<InUseLock::Held>>& Table() {
    static std::map<std::string, std::weak_ptr<InUseLock::Held>> table;
    return table;
}

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The file's path with links resolved; for a file that does not exist yet its folder's.
std::string ResolveName(const std::string& path) {
    if (std::string whole = RealPath(path); !whole.empty()) return whole;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = RealPath(dir);
    if (folder.empty() || base.empty()) return path;
    return folder == "/" ? "/" + base : folder + "/" + base;
}

std::string LockFileOf(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    if (slash == std::string::npos) return {};
    return key.substr(0, slash + 1) + "." + key.substr(slash + 1) + ".wk-lock";
}

enum class Take { Held, InUse, Impossible };

Take TakeLockFile(const std::string& lockFile, int& fdOut) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd;
        do {
            fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return Take::Impossible;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Take::Impossible;
        }
        // Every user who may open the file may take its lock (a lock file another user made
        // with a narrow umask would otherwise let that user's runs go unnoticed).
        if (st.st_uid == ::geteuid() && (st.st_mode & 0444) != 0444) ::fchmod(fd, 0644);
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Take::InUse : Take::Impossible;
        }
        struct stat named {};
        if (::lstat(lockFile.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
            fdOut = fd;
            return Take::Held;
        }
        // A holder let go and removed the name meanwhile: take the new one.
        ::close(fd);
    }
    return Take::Impossible;
}

}  // namespace

std::unique_ptr<InUseLock> InUseLock::Acquire(const CString& path) {
    const std::string key = ResolveName(path.ToUtf8());
    std::lock_guard lock(g_mutex);
    auto& table = Table();
    if (auto it = table.find(key); it != table.end()) {
        if (auto held = it->second.lock()) return std::unique_ptr<InUseLock>(new InUseLock(std::move(held)));
        table.erase(it);
    }
    auto held = std::make_shared<Held>();
    held->key = key;
    if (const std::string lockFile = LockFileOf(key); !lockFile.empty()) {
        int fd = -1;
        switch (TakeLockFile(lockFile, fd)) {
            case Take::Held:
                held->lockFile = lockFile;
                held->fd = fd;
                break;
            case Take::InUse:
                SetLastError(win32::ERROR_SHARING_VIOLATION);
                return nullptr;
            case Take::Impossible:
                break;
        }
    }
    table[key] = held;
    return std::unique_ptr<InUseLock>(new InUseLock(std::move(held)));
}

InUseLock::~InUseLock() {
    // The table's entry is dropped under its mutex before the last handle lets go, so no
    // Acquire of this process can pick up a lock being released.
    std::lock_guard lock(g_mutex);
    if (held_.use_count() == 1) Table().erase(held_->key);
    held_.reset();
}

bool InUseLock::IsFor(const CString& path) const { return ResolveName(path.ToUtf8()) == held_->key; }

bool InUseLock::Holds() const { return held_->fd >= 0; }

CString InUseLock::LockFilePath() const { return CString::FromUtf8(held_->lockFile); }

}  // namespace plat
