// The walk of both roots on several threads at once (run under the thread sanitizer in CI):
// the tree it makes is the one a single thread makes, questions come from several threads
// and are answered one at a time, and an end or a cancel stops every thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scan/tree_crawl.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/win_error.h"
#include "tests/engine/support/kit.h"
#include "tests/engine/support/scripted_watcher.h"
#include "tests/support/temp_dir.h"

namespace {

// Every node with its stamps, marks and path, in tree order (a directory's times change as
// leftovers are removed and made again between two walks).
std::vector<std::string> Dump(FSTree& tree) {
    std::vector<std::string> lines;
    for (FSTreeNode* node : FSTree::Subtree(tree.GetRoot())) {
        const CSyncRecord& r = node->record;
        std::string line = std::to_string(node->depth) + " " + r.GetPath().ToUtf8() + " " + std::to_string(r.FG);
        for (const FileStamp* stamp : {r.left.get(), r.right.get()})
            line += !stamp ? " -"
                           : " " + CString(stamp->GetName()).ToUtf8() + ":" + std::to_string(stamp->GetSize()) + ":" +
                                 std::to_string(stamp->IsDirectory() ? 0 : stamp->lastWriteTime);
        lines.push_back(line);
    }
    return lines;
}

// Two sides that overlap in part: t<a>/s<b>/u<c>/f<f> on the left, every second t on the
// right with other sizes, case twins on the right, a link and a leftover on each side.
struct Sides {
    TempDir left, right;
    Sides() {
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 5; ++b)
                for (int c = 0; c < 4; ++c)
                    for (int f = 0; f < 3; ++f) {
                        const std::string path = "t" + std::to_string(a) + "/s" + std::to_string(b) + "/u" +
                                                 std::to_string(c) + "/f" + std::to_string(f);
                        left.WriteFile(path, "x");
                        if (a % 2 == 0) right.WriteFile(path, "yy");
                    }
        right.WriteFile("t1/Twin", "a");
        right.WriteFile("t1/TWIN/inner", "b");
        left.MakeSymlink("t0", "link");
        right.MakeSymlink("t2", "link");
        Leftovers();
    }
    void Leftovers() const {
        for (const TempDir* side : {&left, &right}) {
            side->WriteFile("t2/s1/.wk~0000efgh", "t");
            std::filesystem::permissions(side->Path("t2/s1/.wk~0000efgh"),
                                         std::filesystem::perms(plat::kTemporaryMode));
        }
    }
};

TEST(TreeCrawlThreads, SeveralThreadsMakeTheTreeOneThreadMakes) {
    Sides sides;
    FSTree parallel;
    kit::RecordingLogger parallelLog;
    ASSERT_TRUE(plat::PosixFs().RunsInParallel());
    TreeCrawl many(plat::PosixFs(), nullptr, &parallelLog, false, 6);
    // Every node completed once, from whichever thread.
    std::mutex mutex;
    std::map<const FSTreeNode*, int> completed;
    const TreeCrawl::Outcome a =
        many.Run(*parallel.GetRoot(), sides.left.Root(), sides.right.Root(), [&](FSTreeNode& node) {
            const std::lock_guard lock(mutex);
            ++completed[&node];
        });
    for (FSTreeNode* node : FSTree::Subtree(parallel.GetRoot())) EXPECT_EQ(completed[node], 1);
    EXPECT_FALSE(sides.left.Exists("t2/s1/.wk~0000efgh"));
    EXPECT_FALSE(sides.right.Exists("t2/s1/.wk~0000efgh"));

    sides.Leftovers();
    plat::FaultFileSystem oneThread(plat::PosixFs());
    ASSERT_FALSE(oneThread.RunsInParallel());
    FSTree single;
    kit::RecordingLogger singleLog;
    TreeCrawl one(oneThread, nullptr, &singleLog, false, 6);
    const TreeCrawl::Outcome b = one.Run(*single.GetRoot(), sides.left.Root(), sides.right.Root());

    EXPECT_EQ(Dump(parallel), Dump(single));
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(b.result, 0);
    // Two leftovers removed, two links and one case twin warned about, on either walk.
    EXPECT_EQ(parallelLog.Entries().size(), 5u);
    EXPECT_EQ(singleLog.Entries().size(), 5u);
    // 6 t, 30 s, 120 u, 360 f, the link and the twins' node; its inner file where the
    // directory came first in the file system's order.
    FSTreeNode* twin = FSTree::FindChild(FSTree::FindChild(parallel.GetRoot(), u"T1"), u"TWIN");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(Dump(parallel).size(), std::size_t(6 + 30 + 120 + 360 + 1 + 1) + twin->children.size());
}

// Listings fail on many directories at once; each failure is one question, answered in
// turn, and each directory skipped by its answer is marked and leaves the rest walked.
TEST(TreeCrawlThreads, QuestionsFromSeveralThreadsAreAnsweredOneAtATime) {
    Sides sides;
    plat::FaultFileSystem faults(plat::PosixFs());
    faults.SetRunsInParallel(true);
    std::vector<CString> failing;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 5; b += 2) {
            const CString dir = sides.left.CPath("t" + std::to_string(a) + "/s" + std::to_string(b));
            faults.FailOn(plat::FsOp::ListDirectory, dir, win32::ERROR_IO_DEVICE);
            failing.push_back(dir);
        }
    ScriptedWatcher script;
    script.answers.assign(failing.size(), WATCHER_ANSWER_IGNORE);
    FSTree tree;
    kit::RecordingLogger log;
    TreeCrawl crawl(faults, &script.watcher, &log, false, 6);
    const TreeCrawl::Outcome outcome = crawl.Run(*tree.GetRoot(), sides.left.Root(), sides.right.Root());
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.endedSide, -1);
    EXPECT_EQ(script.Questions().size(), failing.size());
    EXPECT_EQ(log.CountRecords(ERROR_CATEGORY_SYSTEM, win32::ERROR_IO_DEVICE), int(failing.size()));
    int marked = 0, walked = 0;
    for (FSTreeNode* node : FSTree::Subtree(tree.GetRoot())) {
        if (node->record.FG & FG_LEFT_INACCESSIBLE) ++marked;
        if (node->depth == 3 && node->record.left) ++walked;
    }
    EXPECT_EQ(marked, int(failing.size()));
    // The files of the other s directories are all there.
    EXPECT_EQ(walked, 6 * 2 * 4 * 3);
}

TEST(TreeCrawlThreads, AnAbortOrACancelStopsEveryThread) {
    Sides sides;
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "abort");
        plat::FaultFileSystem faults(plat::PosixFs());
        faults.SetRunsInParallel(true);
        faults.FailOn(plat::FsOp::ListDirectory, sides.left.CPath("t3/s2"), win32::ERROR_IO_DEVICE);
        ScriptedWatcher script;
        if (cancel)
            script.onEvent = [&](std::uint32_t event, std::uintptr_t) {
                if (event == WATCHER_EVENT_QUESTION) script.watcher.RequestCancel();
            };
        script.answers = {cancel ? WATCHER_ANSWER_IGNORE : WATCHER_ANSWER_ABORT};
        FSTree tree;
        TreeCrawl crawl(faults, &script.watcher, nullptr, false, 6);
        const TreeCrawl::Outcome outcome = crawl.Run(*tree.GetRoot(), sides.left.Root(), sides.right.Root());
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.cancelled, cancel);
        EXPECT_EQ(outcome.endedSide, cancel ? -1 : 0);
    }
}

}  // namespace
