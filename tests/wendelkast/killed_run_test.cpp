// Crash safety of the whole program: an unattended run over a tree of a few thousand files is
// killed with SIGKILL at random moments of its run (mid-copy among them). After each kill the
// profile loads (the old or the new one), every file on both sides is one of the versions it
// had, and the next run of the program is not refused, ends with equal trees and leaves no
// temporary file.
//
// A handful of kills by default; WK_E2E_KILL_RUNS sets another count and WK_KILL_SEED repeats
// an earlier run's changes and moments.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/engine/support/two_way_pair.h"
#include "tests/wendelkast/program.h"

namespace {

using namespace kit::scenario;
using Clock = std::chrono::steady_clock;

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? unsigned(std::strtoul(text, nullptr, 10)) : fallback;
}

std::string Contents(std::mt19937& rng, std::size_t size) {
    std::string s(size, ' ');
    for (char& c : s) c = char('a' + rng() % 26);
    return s;
}

std::size_t SomeSize(std::mt19937& rng) {
    const unsigned r = rng() % 100;
    return r < 85 ? rng() % 2000 : r < 99 ? rng() % 20000 : 100000 + rng() % 300000;
}

// Right after a kill: every file on each side holds bytes one of the sides had before the run
// (its own, or the other side's it was being replaced by), and a file the run was not to
// delete is still there. One line per violation.
std::string VersionsKept(TwoWayPair& pair, const Tree& beforeLeft, const Tree& beforeRight, const Plan& plan) {
    std::string violations;
    for (const auto* side : {&pair.left, &pair.right}) {
        const Tree now = side->Read();
        const Tree& own = side == &pair.left ? beforeLeft : beforeRight;
        for (const auto& [path, node] : now.entries) {
            if (node.kind != Node::File) continue;
            const Node* a = beforeLeft.Find(path);
            const Node* b = beforeRight.Find(path);
            if (!(a && a->bytes == node.bytes) && !(b && b->bytes == node.bytes))
                violations += Printable(path) + ": bytes neither side had\n";
        }
        for (const auto& [path, node] : own.entries) {
            if (node.kind != Node::File || now.Find(path)) continue;
            const auto code = plan.find(Bytes(RecordPath(path)));
            const bool deletes = code != plan.end() && (code->second == DEL_M || code->second == DEL_S);
            if (!deletes) violations += Printable(path) + ": gone although the run was not to delete it\n";
        }
    }
    return violations;
}

// Changed, new and deleted files on both sides, conflicts among them.
void Change(TwoWayPair& pair, std::mt19937& rng, int round) {
    const FileTime t = T(1000 + 3 * round);
    for (const auto& [path, node] : pair.left.Read().entries) {
        if (node.kind != Node::File) continue;
        const unsigned r = rng() % 100;
        if (r < 20)
            pair.left.Write(path, Contents(rng, SomeSize(rng)), t);
        else if (r < 25)
            pair.right.Write(path, Contents(rng, SomeSize(rng)), t + kSecond);
        else if (r < 28)
            pair.left.Remove(path);
        if (r >= 20 && r < 22) pair.right.Remove(path);
    }
    for (int i = 0; i < 300; ++i) {
        Side& side = i % 4 == 0 ? pair.right : pair.left;
        side.Write("n" + std::to_string(round) + "/f" + std::to_string(i), Contents(rng, SomeSize(rng)),
                   &side == &pair.left ? t : t + kSecond);
    }
}

TEST(KilledUnattendedRun, AProgramKilledAtRandomMomentsLosesNothing) {
    if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
    const unsigned kills = EnvNumber("WK_E2E_KILL_RUNS", 4);
    const unsigned seed = EnvNumber("WK_KILL_SEED", std::random_device{}());
    SCOPED_TRACE("WK_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    e2e::Sandbox sandbox;
    // The unattended best choice, as the invariants' plan takes it.
    sandbox.WriteSettings({{u"AutoSyncOnAmbiguous", 1}});
    TwoWayPair pair(Backend::Posix);
    Tree initial;
    for (int i = 0; i < 2000; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "d%02d/s%d/f%04d", i % 40, i % 3, i);
        initial.Add(path, Node{Node::File, Contents(rng, SomeSize(rng))});
    }
    pair.Start(initial);
    if (HasFatalFailure()) return;
    const std::vector<std::string> args = {"/AutoSync", Bytes(pair.profile)};
    // The moments spread over what an uninterrupted run takes (its start included).
    double window = 3.0;
    unsigned killedMidRun = 0;
    for (unsigned round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Change(pair, rng, int(round));
        if (HasFatalFailure()) return;
        const Plan plan = pair.Scan({.best = true}).executedPlan;
        const struct {
            Plan plan;
            Tree left, right;
        } before{plan, pair.left.Read(), pair.right.Read()};
        e2e::Running run(sandbox, args, {});
        ASSERT_TRUE(run.Started());
        const auto start = Clock::now();
        const auto moment = start + std::chrono::duration<double>(window * (rng() % 1000) / 1000.0);
        while (Clock::now() < moment && !run.HasEnded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (run.HasEnded()) {
            window = std::chrono::duration<double>(Clock::now() - start).count();
            const e2e::Outcome end = run.Finish();
            EXPECT_TRUE(end.exited && end.code <= 1) << e2e::Describe(end);
        } else {
            killedMidRun += run.ErrSoFar().find("Synchronize") != std::string::npos;
            ASSERT_TRUE(run.Signal(SIGKILL));
            run.Finish();
        }
        std::string why;
        EXPECT_TRUE(pair.ProfileLoads(&why)) << why;
        const std::string violations = VersionsKept(pair, before.left, before.right, before.plan);
        EXPECT_TRUE(violations.empty()) << violations;
        // The next run of the program: not refused (the lock went with the killed one), and
        // it finishes the job.
        const e2e::Outcome next = e2e::Run(sandbox, args);
        EXPECT_TRUE(next.exited && next.code <= 1) << e2e::Describe(next);
        EXPECT_EQ(pair.left.Read(), pair.right.Read());
        EXPECT_TRUE(pair.left.Read(true).Temporaries().empty());
        EXPECT_TRUE(pair.right.Read(true).Temporaries().empty());
        if (HasFailure()) return;
    }
    std::printf("%u of %u runs killed during their synchronisation; an uninterrupted run took %.2f s\n", killedMidRun,
                kills, window);
}

}  // namespace
