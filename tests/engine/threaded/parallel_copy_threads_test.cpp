// A first synchronisation of many small files into an empty side, with the fault injector
// asked for threads so that the files of each directory are copied several at once (run
// under the thread sanitizer in CI). Whatever goes wrong midway (the target fills up, a
// directory of it turns read-only, sources change after the scan, a directory is swapped
// for a link) nothing is lost: each file is on the target complete or not at all, every
// entry that failed is reported once by its path, and the next run completes the copy.
#include <gtest/gtest.h>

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
    std::function<void(TwoWayPair&)> heal;  // what the user repairs before the next run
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
    Before before;
    before.plan = pair.Scan({.best = true}).plan;
    before.left = pair.left.Read();
    before.right = pair.right.Read();

    const SyncResult r = pair.Sync({.best = true, .ignoreErrors = !abort, .beforeExecute = [&](ScriptedWatcher&) {
                                        fault.arm(pair);
                                        before.left = pair.left.Read();  // what the run starts from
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
    // Nothing lost on either side, nothing half there, and the next run completes the copy.
    fault.heal(pair);
    EXPECT_EQ(CheckSyncInvariants(pair, before), "");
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
