#pragma once
// Takes writing away from a file or folder while the object lives (tests only): its
// permission bits, and for root, whom the bits do not stop, the file system's immutable
// flag as well. Works() is false where neither stops this process (root on a file system
// without the flag, or without the right to set it): a test then skips that case.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

class WriteProtection {
public:
    explicit WriteProtection(std::filesystem::path path) : path_(std::move(path)) {
        const bool folder = std::filesystem::is_directory(path_);
        std::filesystem::permissions(path_,
                                     folder ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec
                                            : std::filesystem::perms::owner_read);
        if (::geteuid() != 0) {
            works_ = true;
            return;
        }
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            works_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Gives writing back (the flag; TempDir gives the permission bits back when it goes).
    ~WriteProtection() {
        if (fd_ < 0) return;
        int flags = 0;
        if (works_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd_);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;
    bool Works() const { return works_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool works_ = false;
};
