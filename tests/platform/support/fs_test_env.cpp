/*
 * Support for file system tests. PosixEnv wraps a temporary directory on the real POSIX file
 * system, and MemoryEnv an in-memory one that starts with its root directory. The free functions
 * write, read, list and scan files through any plat::FileSystem.
 */
#include "tests/platform/support/fs_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/win_error.h"

namespace fstest {

PosixEnv::PosixEnv() : root_(CString::FromUtf8(dir_.Path().native())) {}

plat::FileSystem& PosixEnv::fs() { return plat::PosixFs(); }

void PosixEnv::Symlink(const CString& path, const CString& target) {
    // std::filesystem takes the target first and the link path second, the reverse of this
    // method's parameters.
    std::filesystem::create_symlink(std::filesystem::path(target.ToUtf8()), std::filesystem::path(path.ToUtf8()));
}

MemoryEnv::MemoryEnv() { mem_.AddDirectory(root_); }

bool WriteFile(plat::FileSystem& fs, const CString& path, std::string_view bytes, std::uint32_t mode) {
    auto f = fs.CreateFile(path, plat::CreateMode::CreateAlways, mode);
    // Fails if creating, writing or closing fails; the result of Close counts.
    return f && f->Write(bytes.data(), bytes.size()) && f->Close();
}

std::optional<std::string> ReadFile(plat::FileSystem& fs, const CString& path) {
    auto f = fs.OpenRead(path);
    if (!f) return std::nullopt;
    std::string out;
    char buffer[4096];
    // Reads 4096-byte chunks until a read returns 0 bytes. A failed read discards what was read so
    // far and returns nullopt.
    for (;;) {
        std::size_t got = 0;
        if (!f->Read(buffer, sizeof buffer, got)) return std::nullopt;
        if (got == 0) break;
        out.append(buffer, got);
    }
    return out;
}

std::vector<std::string> ListNames(plat::FileSystem& fs, const CString& path) {
    std::vector<std::string> names;
    auto lister = fs.ListDirectory(path);
    if (!lister) return names;
    plat::FindData fd;
    while (lister->Next(fd))
        if (fd.name != CString(u".") && fd.name != CString(u"..")) names.push_back(fd.name.ToUtf8());
    // Stopping for any reason but ERROR_NO_MORE_FILES fails the test; the names are sorted so
    // their order does not depend on the file system.
    EXPECT_EQ(win32::ERROR_NO_MORE_FILES, GetLastError()) << path.ToUtf8();
    std::sort(names.begin(), names.end());
    return names;
}

bool HasTemporary(plat::FileSystem& fs, const CString& dir) {
    auto lister = fs.ListDirectory(dir);
    plat::FindData fd;
    // A directory that cannot be listed gives false.
    while (lister && lister->Next(fd))
        if (plat::IsTemporaryName(fd.name)) return true;
    return false;
}

}  // namespace fstest
