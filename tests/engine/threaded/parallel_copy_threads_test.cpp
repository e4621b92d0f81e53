// A first synchronisation of many small files into an empty side, with the fault injector
// asked for threads so that the files of each directory are copied several at once (run
// under the thread sanitizer in CI). Whatever goes wrong midway (the target fills up, a
// directory of it turns read-only, sources change or targets appear after the scan, a
// directory is swapped for a link) nothing is lost: each file is on the target complete or not at all, every
// entry that failed is reported once by its path, and the next run completes the copy.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/execute/sync_executor.h"
#include "tests/engine/support/scenario_runner.h"
#include "tests/engine/support/scripted_watcher.h"
#include "tests/engine/support/sync_invariants.h"
#include "tests/engine/support/two_way_pair.h"

namespace {

using namespace kit::scenario;

constexpr int kDirectories = 3;
constexpr int kFiles = 40;

// Two digits, so that no name is the start of another.
std::string Number(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }
std::string FileName(int d, int f) { return "d" + std::to_string(d) + "/f" + Number(f); }

// 1 to 16 KiB, a different length and letter for every file.
std::string Contents(int d, int f) {
    const int i = d * kFiles + f;
    return std::string(std::size_t(1024 + i * 397 % 15360), char('a' + i % 26));
}

std::uint64_t TotalBytes() {
    std::uint64_t total = 0;
    for (int d = 0; d < kDirectories; ++d)
        for (int f = 0; f < kFiles; ++f) total += Contents(d, f).size();
    return total;
}

struct Fault {
    const char* name;
    bool memoryOnly;  // needs permissions that hold for root too
    bool asks;        // its failures are questions (a changed source fails without one)
    std::function<void(TwoWayPair&)> arm;
    std::function<void(TwoWayPair&)> heal;          // what the user repairs before the next run
    std::function<void(TwoWayPair&)> prepare = {};  // before the scan
};

const Fault kFaults[] = {
    {"TheTargetFillsUp", false, true, [](TwoWayPair& p) { p.faults.FillAfter(p.right.root, TotalBytes() / 3); },
     [](TwoWayPair&) {}},
    {"ADirectoryTurnsReadOnlyMidway", true, true,
     [](TwoWayPair& p) {
         // The tenth temporary file made in d1 turns it read-only, and the run cannot give
         // it back its write permission.
         const CString dir = p.right.Path("d1");
         p.faults.FailOn(plat::FsOp::SetPermissions, dir, 5, plat::PathMatch::Exact, plat::Repeat::Always);
         auto made = std::make_shared<std::atomic<int>>(0);
         p.faults.SetCallHook([&p, dir, made](plat::FsOp op, const CString& path) {
             if (op == plat::FsOp::CreateTemporaryBeside && path.StartsWith(dir.view()) && ++*made == 10)
                 p.Memory()->SetMode(dir, 0555);
         });
     },
     [](TwoWayPair& p) { p.Memory()->SetMode(p.right.Path("d1"), 0755); }},
    {"TargetsAppearAfterTheScan", false, true,
     [](TwoWayPair& p) {
         // The user saves files of the same names on the target after the scan: each is kept.
         for (int f = 0; f < kFiles; f += 5) p.right.Write(FileName(1, f), "the user's own", T(40));
     },
     [](TwoWayPair&) {}, [](TwoWayPair& p) { p.right.MakeDir("d1"); }},
    {"SourcesChangeAfterTheScan", false, false,
     [](TwoWayPair& p) {
         for (int f = 0; f < kFiles; f += 4) p.left.Write(FileName(2, f), "changed after the scan", T(30));
     },
     [](TwoWayPair&) {}},
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

// How many errors and warnings name the entry (by its path on either side).
int TimesReported(const SyncResult& r, TwoWayPair& pair, const std::string& name) {
    int times = 0;
    for (const ErrorInfo& e : r.Problems()) {
        const std::u16string_view text(e.GetText());
        for (const CString& path : {pair.left.Path(name), pair.right.Path(name)}) {
            if (text.find(path.view()) != std::u16string_view::npos) {
                ++times;
                break;
            }
        }
    }
    return times;
}

using Param = std::tuple<Fault, Backend, bool>;  // the fault, the file system, abort or ignore

class ParallelFirstCopy : public ::testing::TestWithParam<Param> {};

TEST_P(ParallelFirstCopy, LosesNothingAndReportsEachFailedEntry) {
    const auto& [fault, backend, abort] = GetParam();
    TwoWayPair pair(backend);
    pair.faults.SetRunsInParallel(true);
    for (int d = 0; d < kDirectories; ++d)
        for (int f = 0; f < kFiles; ++f) pair.left.Write(FileName(d, f), Contents(d, f), T(f));
    if (fault.prepare) fault.prepare(pair);
    Before before;
    before.plan = pair.Scan({.best = true}).plan;
    before.left = pair.left.Read();
    before.right = pair.right.Read();

    const SyncResult r = pair.Sync({.best = true, .ignoreErrors = !abort, .beforeExecute = [&](ScriptedWatcher&) {
                                        fault.arm(pair);
                                        // What the run starts from.
                                        before.left = pair.left.Read();
                                        before.right = pair.right.Read();
                                    }});
    pair.faults.SetCallHook({});
    ASSERT_TRUE(r.executed) << r.LogText();
    EXPECT_EQ(r.run, abort && fault.asks ? RUN_CANCELLED : RUN_FINISHED_WITH_ERRORS) << r.LogText();
    int done = 0, failed = 0;
    const Tree left = pair.left.Read(), right = pair.right.Read();
    for (int d = 0; d < kDirectories; ++d) {
        for (int f = 0; f < kFiles; ++f) {
            const std::string name = FileName(d, f);
            SCOPED_TRACE(name);
            const SyncStatus status = r.status.at(Key(name));
            const Node* copied = right.Find(name);
            if (status == DONE) {
                ++done;
                ASSERT_NE(copied, nullptr);
                EXPECT_EQ(copied->bytes, left.Find(name)->bytes);
                EXPECT_EQ(TimesReported(r, pair, name), 0);
            } else {
                // A file not done is on the target as the run found it: not there, or the
                // user's own.
                const Node* found = before.right.Find(name);
                EXPECT_EQ(copied != nullptr, found != nullptr);
                if (copied && found) {
                    EXPECT_EQ(copied->bytes, found->bytes);
                }
                if (status == FAILED) {
                    ++failed;
                    EXPECT_EQ(TimesReported(r, pair, name), 1) << r.LogText();
                } else {
                    EXPECT_TRUE(abort) << "only an abort leaves entries not started";
                }
            }
        }
    }
    EXPECT_GT(done, 0);
    EXPECT_GT(failed, 0) << r.LogText();
    // Nothing lost on either side, nothing half there, and the next run completes the copy.
    fault.heal(pair);
    EXPECT_EQ(CheckSyncInvariants(pair, before), "");
}

// A small tmpfs mounted on the pair's right root for the scope of a test (root only, and only
// where this process may mount): the target of a first copy that really fills up.
class SmallTmpfs {
public:
    SmallTmpfs(const CString& root, const char* size) : path_(Bytes(root)) {
        mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, size) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // Room for everything: what the user does about a full disk before the next run.
    bool Grow() { return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, "size=64m") == 0; }

private:
    std::string path_;
    bool mounted_ = false;
};

// A first copy of many small files on several threads into a file system that really fills up
// (the kernel's own refusals, not injected ones: a temporary file's write, its creation or its
// rename may be the call that finds the disk full): every file is on the target complete or
// not at all, no temporary file is left, each file not copied is reported once by its path,
// and once there is room the next run copies the rest.
TEST(ParallelCopyThreads, AFirstCopyIntoAFileSystemThatFillsUpLosesNothing) {
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "ignore");
        TwoWayPair pair(Backend::Posix);
        SmallTmpfs tmpfs(pair.right.root, "size=256k,nr_inodes=4096");
        if (!tmpfs.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (root only)";
        pair.faults.SetRunsInParallel(true);
        for (int d = 0; d < kDirectories; ++d)
            for (int f = 0; f < kFiles; ++f) pair.left.Write(FileName(d, f), Contents(d, f), T(f));
        Before before;
        before.plan = pair.Scan({.best = true}).plan;
        before.left = pair.left.Read();
        before.right = pair.right.Read();

        const SyncResult r = pair.Sync({.best = true, .ignoreErrors = !abort});
        ASSERT_TRUE(r.executed) << r.LogText();
        EXPECT_EQ(r.run, abort ? RUN_CANCELLED : RUN_FINISHED_WITH_ERRORS) << r.LogText();
        const Tree right = pair.right.Read(/*withTemporaries=*/true);
        EXPECT_TRUE(right.Temporaries().empty()) << right;
        int done = 0, failed = 0;
        for (int d = 0; d < kDirectories; ++d) {
            for (int f = 0; f < kFiles; ++f) {
                const std::string name = FileName(d, f);
                SCOPED_TRACE(name);
                const SyncStatus status = r.status.at(Key(name));
                const Node* copied = right.Find(name);
                if (status == DONE) {
                    ++done;
                    ASSERT_NE(copied, nullptr);
                    EXPECT_EQ(copied->bytes, Contents(d, f));
                } else {
                    EXPECT_EQ(copied, nullptr) << "a file not done is not on the target";
                    if (status == FAILED) {
                        ++failed;
                        EXPECT_EQ(TimesReported(r, pair, name), 1) << r.LogText();
                    } else {
                        EXPECT_TRUE(abort) << "only an abort leaves entries not started";
                    }
                }
            }
        }
        EXPECT_GT(done, 0);
        EXPECT_GT(failed, 0);
        ASSERT_TRUE(tmpfs.Grow());
        EXPECT_EQ(CheckSyncInvariants(pair, before), "");
        EXPECT_EQ(Difference(pair.left.Read(), pair.right.Read()), "");
    }
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
    const auto& [fault, backend, abort] = info.param;
    return std::string(fault.name) + "_" + BackendName(backend) + (abort ? "_Abort" : "_Ignore");
}

std::vector<Param> Params() {
    std::vector<Param> out;
    for (const Fault& f : kFaults)
        for (Backend b : {Backend::Posix, Backend::Memory})
            for (bool abort : {false, true})
                if (b == Backend::Memory || !f.memoryOnly) out.emplace_back(f, b, abort);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Faults, ParallelFirstCopy, ::testing::ValuesIn(Params()), ParamName);

// The directory the copies go into is swapped for a link to a directory outside both trees
// after the scan: no copy goes through the link, each fails by its path, and once the real
// directory is back the next run copies them.
TEST(ParallelCopyThreads, NoCopyGoesThroughADirectorySwappedForALink) {
    for (Backend backend : {Backend::Posix, Backend::Memory}) {
        SCOPED_TRACE(BackendName(backend));
        TwoWayPair pair(backend);
        pair.faults.SetRunsInParallel(true);
        pair.Start({{"a/pdir/e.txt", "e"}});
        if (HasFatalFailure()) return;
        pair.outside.Build({{"decoy/e.txt", "D"}}, T(0));
        for (int f = 0; f < kFiles; ++f) pair.left.Write("a/pdir/" + Number(f), Contents(0, f), T(10));
        // The threads that try to make a copy's temporary file: more than one. Each try takes
        // a moment, so that no one thread is done with them all before the others wake.
        std::mutex mutex;
        std::set<std::thread::id> threads;
        pair.faults.SetCallHook([&](plat::FsOp op, const CString&) {
            if (op != plat::FsOp::CreateTemporaryBeside && op != plat::FsOp::CopyFile) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        const SyncResult r = pair.Sync(
            {.ignoreErrors = true, .beforeExecute = [&](ScriptedWatcher&) {
                 ASSERT_TRUE(pair.Base().MoveFile(pair.right.Path("a/pdir"), pair.outside.Path("kept"), false));
                 pair.right.Link("a/pdir", Bytes(pair.outside.Path("decoy")));
             }});
        pair.faults.SetCallHook({});
        EXPECT_GT(threads.size(), 1u) << "the copies of one directory are made on several threads";
        EXPECT_EQ(r.run, RUN_FINISHED_WITH_ERRORS);
        EXPECT_EQ(Difference(Tree{{"decoy/e.txt", "D"}, {"kept/e.txt", "e"}}, pair.outside.Read(true)), "")
            << "nothing written behind the link, nor in the directory moved away";
        for (int f = 0; f < kFiles; ++f) {
            const std::string name = "a/pdir/" + Number(f);
            EXPECT_EQ(r.status.at(Key(name)), FAILED) << name;
            EXPECT_EQ(TimesReported(r, pair, name), 1) << name << "\n" << r.LogText();
        }
        pair.right.Remove("a/pdir");
        ASSERT_TRUE(pair.Base().MoveFile(pair.outside.Path("kept"), pair.right.Path("a/pdir"), false));
        const SyncResult next = pair.Sync();
        EXPECT_EQ(next.run, RUN_FINISHED) << next.LogText();
        EXPECT_EQ(Difference(pair.left.Read(), pair.right.Read()), "");
    }
}

}  // namespace
