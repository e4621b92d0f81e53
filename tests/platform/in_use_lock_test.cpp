// A file used by one running program at a time: another program's lock refuses at once, the
// lock of a killed program goes with it, the last holder of a process removes the lock file,
// two names of one file share one lock, and where no lock file can be made the file is not
// refused. in_use_child is the other program.
#include "platform/core/in_use_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/child_process.h"
#include "platform/core/win_error.h"
#include "tests/support/temp_dir.h"

namespace {

bool WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 2000; ++i) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(InUseLock, AnotherProgramsLockRefusesAtOnceAndGoesWithItWhenItIsKilled) {
#ifndef WK_IN_USE_CHILD
    GTEST_SKIP() << "in_use_child was not built";
#else
    TempDir dir;
    dir.WriteFile("work.kem", "profile");
    const CString file = dir.CPath("work.kem");
    auto other = plat::ChildProcess::Start(WK_IN_USE_CHILD, {file.ToUtf8(), dir.Path("ready").string()});
    ASSERT_TRUE(other);
    ASSERT_TRUE(WaitForFile(dir.Path("ready")));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::InUseLock::Acquire(file), nullptr);
    EXPECT_EQ(GetLastError(), win32::ERROR_SHARING_VIOLATION);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Another name of the same file is the same file.
    dir.MakeSymlink("work.kem", "link.kem");
    EXPECT_EQ(plat::InUseLock::Acquire(dir.CPath("link.kem")), nullptr);

    other.reset();  // killed: its lock file stays, its lock does not
    EXPECT_TRUE(dir.Exists(".work.kem.wk-lock"));
    auto lock = plat::InUseLock::Acquire(file);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->Holds());
    EXPECT_TRUE(lock->IsFor(dir.CPath("link.kem")));
    EXPECT_FALSE(lock->IsFor(dir.CPath("other.kem")));
    // Now this program holds it: another is refused.
    auto refused = plat::ChildProcess::Start(WK_IN_USE_CHILD, {file.ToUtf8(), dir.Path("ready2").string()});
    plat::ChildExit end;
    ASSERT_TRUE(refused && refused->Wait(end));
    EXPECT_TRUE(end.exited && end.code == 3);
    lock.reset();
    EXPECT_FALSE(dir.Exists(".work.kem.wk-lock"));
#endif
}

TEST(InUseLock, OneProcessSharesOneLockUntilItsLastHandleGoes) {
    TempDir dir;
    const CString file = dir.CPath("new.kem");  // not made yet: its folder names it
    auto first = plat::InUseLock::Acquire(file);
    auto second = plat::InUseLock::Acquire(file);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->LockFilePath(), dir.CPath(".new.kem.wk-lock"));
    first.reset();
    EXPECT_TRUE(dir.Exists(".new.kem.wk-lock"));
    second.reset();
    EXPECT_FALSE(dir.Exists(".new.kem.wk-lock"));
}

TEST(InUseLock, WhereNoLockFileCanBeMadeTheFileIsNotRefused) {
    auto lock = plat::InUseLock::Acquire(u"/no/such/folder/work.kem");
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->Holds());
    EXPECT_TRUE(lock->LockFilePath().IsEmpty());
}

}  // namespace
