// The walk of both roots into the record tree: what each entry of each side becomes, the
// marks of what could not be walked, the questions about listings and their answers, the
// leftovers of interrupted copies, and the same walk over real directories.
#include "engine/scan/tree_crawl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/tree/fs_tree.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/testing/memory_file_system.h"
#include "platform/core/win_error.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/engine/support/scripted_watcher.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// The tree after a crawl, one line per node in tree order: "<depth> <NAME>", then "L" and
// "R" for the sides holding a stamp, "x" for an entry that cannot be synchronised and "!L"
// / "!R" for a directory not listed on that side. Every node's record path must be its
// place in the tree, database entries no listing named included.
Lines TreeLines(FSTree& tree) {
    Lines lines;
    for (FSTreeNode* node : FSTree::Subtree(tree.GetRoot())) {
        const CSyncRecord& r = node->record;
        std::string line = std::to_string(node->depth) + " " + CString(node->GetName()).ToUtf8();
        if (r.left || r.right) line += " ";
        if (r.left) line += "L";
        if (r.right) line += "R";
        if (r.FG & FG_NOT_SYNCHRONISABLE) line += " x";
        if (r.FG & FG_LEFT_INACCESSIBLE) line += " !L";
        if (r.FG & FG_RIGHT_INACCESSIBLE) line += " !R";
        lines.push_back(line);
        EXPECT_EQ(r.GetPath(), FSTree::GetNodePath(node)) << line;
    }
    return lines;
}

struct Crawl {
    FSTree tree;
    kit::RecordingLogger logger;
    TreeCrawl::Outcome outcome;
    // Each node the walk called complete, with its flags at that moment.
    std::map<const FSTreeNode*, std::vector<std::uint8_t>> completed;

    Lines Run(plat::FileSystem& fs, Watcher* watcher, const CString& left, const CString& right,
              bool ignoreAccessDenied = false, unsigned threads = 1) {
        TreeCrawl crawl(fs, watcher, &logger, ignoreAccessDenied, threads);
        outcome = crawl.Run(*tree.GetRoot(), left, right,
                            [this](FSTreeNode& node) { completed[&node].push_back(node.record.FG); });
        // A walk that went to its end completes every node once, a directory with the marks
        // of its own listings.
        if (outcome.endedSide < 0 && !outcome.cancelled) {
            for (FSTreeNode* node : FSTree::Subtree(tree.GetRoot())) {
                const auto it = completed.find(node);
                EXPECT_TRUE(it != completed.end() && it->second.size() == 1u) << CString(node->GetName()).ToUtf8();
                if (it != completed.end()) {
                    EXPECT_EQ(it->second.front(), node->record.FG) << CString(node->GetName()).ToUtf8();
                }
            }
        }
        return TreeLines(tree);
    }
    // The log entries of one string id, by their texts.
    std::vector<std::string> Logged(std::uint32_t id) const {
        std::vector<std::string> texts;
        for (const ErrorInfo& e : logger.Entries())
            if (e.code == id) texts.push_back(CString(e.GetText()).ToUtf8());
        return texts;
    }
};

// The crawl fixtures: a left root /r and a right root /s of the in-memory file system.
class MemoryCrawl : public ::testing::Test {
protected:
    void SetUp() override {
        fs.AddFile(u"/r/b.txt", "bb");
        fs.AddFile(u"/r/A/x", "x");
        fs.AddFile(u"/r/A/sub/y", "y");
        fs.AddDirectory(u"/r/A/empty");
        fs.AddFile(u"/r/c", "c");
        fs.AddDirectory(u"/s");
    }
    // The left side's lines of the fixture with A/sub seen but not listed on the left.
    static Lines AllButSubListed() { return {"0 A L", "1 EMPTY L", "1 SUB L !L", "1 X L", "0 B.TXT L", "0 C L"}; }
    plat::MemoryFileSystem fs;
    ScriptedWatcher script;
    Crawl crawl;
};

TEST_F(MemoryCrawl, BothSidesMeetInOneTreeByTheirUpperCasedNames) {
    fs.AddFile(u"/s/a/x", "x");
    fs.AddFile(u"/s/B.TXT", "b");
    fs.AddFile(u"/s/d/e", "e");
    // Database entries below a directory no side has any more: their paths are set too.
    FSTreeNode* old = FSTree::FindOrInsertChild(crawl.tree.GetRoot(), u"old");
    FSTree::FindOrInsertChild(FSTree::FindOrInsertChild(old, u"deep"), u"f");
    FSTree::FindOrInsertChild(crawl.tree.GetRoot(), u"zz");

    const Lines lines = crawl.Run(fs, &script.watcher, u"/r/", u"/s/");
    EXPECT_EQ(lines, (Lines{"0 A LR", "1 EMPTY L", "1 SUB L", "2 Y L", "1 X LR", "0 B.TXT LR", "0 C L", "0 D R",
                            "1 E R", "0 OLD", "1 DEEP", "2 F", "0 ZZ"}));
    // Each side's stamp keeps its own name.
    FSTreeNode* a = FSTree::FindChild(crawl.tree.GetRoot(), u"A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CString(a->record.left->GetName()), CString(u"A"));
    EXPECT_EQ(CString(a->record.right->GetName()), CString(u"a"));
    EXPECT_EQ(crawl.outcome.result, 0);
    EXPECT_EQ(crawl.outcome.endedSide, -1);
    EXPECT_TRUE(crawl.outcome.sawEntry[0] && crawl.outcome.sawEntry[1]);
    EXPECT_TRUE(script.Questions().empty());
    EXPECT_TRUE(crawl.logger.Entries().empty());
}

TEST_F(MemoryCrawl, AnEmptyRootIsSeenWholeWithoutEntries) {
    const Lines lines = crawl.Run(fs, &script.watcher, u"/s/", u"/r/");
    EXPECT_EQ(lines.size(), 7u);
    EXPECT_EQ(crawl.outcome.result, 0);
    EXPECT_EQ(crawl.outcome.endedSide, -1);
    EXPECT_FALSE(crawl.outcome.sawEntry[0]);
    EXPECT_TRUE(crawl.outcome.sawEntry[1]);
}

TEST_F(MemoryCrawl, AMissingRootEndsTheWalkBeforeTheOtherRootIsRead) {
    // A vanished root, a missing parent, a file where the root should be; on either side.
    for (const char16_t* missing : {u"/gone/", u"/gone/deeper/", u"/r/c/"}) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(CString(missing).ToUtf8() + (side ? " right" : " left"));
            Crawl c;
            plat::FaultFileSystem faults(fs);
            const Lines lines =
                side == 0 ? c.Run(faults, nullptr, missing, u"/r/") : c.Run(faults, nullptr, u"/r/", missing);
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(c.outcome.result, 1);
            EXPECT_EQ(c.outcome.endedSide, side);
            EXPECT_EQ(c.Logged(win32::ERROR_PATH_NOT_FOUND), (std::vector<std::string>{CString(missing).ToUtf8()}));
            // The right root is not even listed when the left one failed.
            EXPECT_EQ(faults.CallCount(plat::FsOp::ListDirectory), side == 0 ? 1u : 2u);
        }
    }
}

TEST_F(MemoryCrawl, LinksSpecialFilesAndCaseTwinsAreMarkedAndNotWalked) {
    fs.AddSymlink(u"/r/link", u"/r/A");
    fs.AddSpecial(u"/r/fifo");
    // In the file system's order "FOO" comes first: it keeps the stamp, "Foo" is its twin.
    fs.AddFile(u"/r/FOO", "file");
    fs.AddFile(u"/r/Foo/inside", "never walked");
    // On the other side the same name is a directory, walked there.
    fs.AddFile(u"/s/foo/other", "o");
    const Lines lines = crawl.Run(fs, nullptr, u"/r/", u"/s/");
    EXPECT_EQ(lines, (Lines{"0 A L", "1 EMPTY L", "1 SUB L", "2 Y L", "1 X L", "0 B.TXT L", "0 C L", "0 FIFO L x",
                            "0 FOO LR x", "1 OTHER R", "0 LINK L x"}));
    FSTreeNode* foo = FSTree::FindChild(crawl.tree.GetRoot(), u"FOO");
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(CString(foo->record.left->GetName()), CString(u"FOO"));
    EXPECT_FALSE(foo->record.left->IsDirectory());
    EXPECT_EQ(crawl.Logged(IDS_SCAN_SKIP_SYMLINK), (std::vector<std::string>{"/r/link"}));
    EXPECT_EQ(crawl.Logged(IDS_SCAN_SKIP_SPECIAL), (std::vector<std::string>{"/r/fifo"}));
    EXPECT_EQ(crawl.Logged(IDS_SCAN_SKIP_CASE_TWIN), (std::vector<std::string>{"/r/Foo"}));
    EXPECT_EQ(crawl.outcome.result, 0);
}

// Only a regular file of the copy's temporary form and mode is a leftover: removed, one
// log line each. Anything else with such a name is an ordinary entry of the tree.
TEST_F(MemoryCrawl, OnlyTemporaryFilesOfTheProgramsFormAndModeAreLeftovers) {
    const CString temp = CString(u"/r/") + plat::kTemporaryPrefix;
    const CString leftovers[] = {CString(u"/r/A/") + plat::kTemporaryPrefix + u"00000123",
                                 CString(u"/s/sub/") + plat::kTemporaryPrefix + u"00000456"};
    for (const CString& leftover : leftovers) fs.AddFile(leftover, "half", plat::kTemporaryMode);
    fs.AddFile(temp + u"dir00000/inner", "kept");      // a directory
    fs.AddFile(temp + u"00000644", "a user's", 0644);  // a file of another mode
    fs.AddSymlink(temp + u"linklink", u"/r/A");        // a link
    const Lines lines = crawl.Run(fs, nullptr, u"/r/", u"/s/");
    EXPECT_EQ(lines, (Lines{"0 .WK~00000644 L", "0 .WK~DIR00000 L", "1 INNER L", "0 .WK~LINKLINK L x", "0 A L",
                            "1 EMPTY L", "1 SUB L", "2 Y L", "1 X L", "0 B.TXT L", "0 C L", "0 SUB R"}));
    std::vector<std::string> removed = crawl.Logged(IDS_SCAN_TEMPORARY_REMOVED);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{leftovers[0].ToUtf8(), leftovers[1].ToUtf8()}));
    for (const CString& leftover : leftovers) EXPECT_FALSE(fs.Exists(leftover));
    EXPECT_TRUE(fs.Exists(temp + u"dir00000/inner"));
    EXPECT_TRUE(fs.Exists(temp + u"00000644"));
}

// A directory without read permission (the in-memory file system enforces permissions
// even when the tests run as root).
class DeniedCrawl : public MemoryCrawl {
protected:
    void SetUp() override {
        MemoryCrawl::SetUp();
        fs.SetMode(u"/r/A/sub", 0);
    }
};

TEST_F(DeniedCrawl, IgnoreAccessDeniedSkipsWithoutAsking) {
    EXPECT_EQ(crawl.Run(fs, &script.watcher, u"/r/", u"/s/", /*ignoreAccessDenied=*/true), AllButSubListed());
    EXPECT_EQ(crawl.outcome.result, 0);
    EXPECT_EQ(crawl.outcome.endedSide, -1);
    EXPECT_TRUE(script.Questions().empty());
}

TEST_F(DeniedCrawl, AnswersDecideBetweenRetrySkipAndEnd) {
    const Lines all{"0 A L", "1 EMPTY L", "1 SUB L", "2 Y L", "1 X L", "0 B.TXT L", "0 C L"};
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool fixOnQuestion;  // the user repairs the permission before answering
        Lines lines;         // with an ended walk: the entries entered before it ended
        int result;
        bool complete;
    } cases[] = {
        {"retry after a repair", {WATCHER_ANSWER_RETRY}, true, all, 0, true},
        {"retry twice, then skip",
         {WATCHER_ANSWER_RETRY, -1, WATCHER_ANSWER_IGNORE},
         false,
         AllButSubListed(),
         2,
         true},
        {"abort ends the walk", {WATCHER_ANSWER_ABORT}, false, {}, 1, false},
        {"no decision ends the walk", {WATCHER_ANSWER_NONE}, false, {}, 1, false},
        {"answer 2 ends the walk", {2}, false, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs.SetMode(u"/r/A/sub", 0);
        ScriptedWatcher s;
        s.answers.assign(c.answers.begin(), c.answers.end());
        if (c.fixOnQuestion)
            s.onEvent = [&](std::uint32_t event, std::uintptr_t) {
                if (event == WATCHER_EVENT_QUESTION) fs.SetMode(u"/r/A/sub", 0755);
            };
        Crawl run;
        const Lines lines = run.Run(fs, &s.watcher, u"/r/", u"/s/");
        if (c.complete) {
            EXPECT_EQ(lines, c.lines);
        }
        EXPECT_EQ(run.outcome.result, c.result);
        EXPECT_EQ(run.outcome.endedSide, c.complete ? -1 : 0);
        const std::vector<ErrorInfo> questions = s.Questions();
        ASSERT_EQ(questions.size(), c.answers.size());
        EXPECT_EQ(questions[0].category, ERROR_CATEGORY_SYSTEM);
        EXPECT_EQ(questions[0].code, win32::ERROR_ACCESS_DENIED);
        EXPECT_EQ(CString(questions[0].GetText()), CString(u"/r/A/sub/"));
        // A skip or an end is logged with the question's record.
        EXPECT_EQ(run.logger.CountRecords(ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED), c.result == 0 ? 0 : 1);
    }
}

TEST_F(DeniedCrawl, WithoutAWatcherAFailureEndsTheWalk) {
    crawl.Run(fs, nullptr, u"/r/", u"/s/");
    EXPECT_EQ(crawl.outcome.result, 1);
    EXPECT_EQ(crawl.outcome.endedSide, 0);
    EXPECT_EQ(crawl.logger.CountRecords(ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED), 1);
}

TEST_F(MemoryCrawl, ListingThatBreaksOffIsAskedAndCutShort) {
    plat::FaultFileSystem faults(fs);
    struct Case {
        int answer;
        Lines lines;  // checked where the walk went to its end
        int result;
    } cases[] = {
        // The part listed before the failure is kept; the directory is marked not listed.
        {WATCHER_ANSWER_IGNORE, {"0 A L !L", "1 EMPTY L", "0 B.TXT L", "0 C L"}, 2},
        {WATCHER_ANSWER_ABORT, {}, 1},
        // The failure is gone when the user retries: the directory is listed again from
        // its start, each entry once.
        {WATCHER_ANSWER_RETRY, {"0 A L", "1 EMPTY L", "1 SUB L", "2 Y L", "1 X L", "0 B.TXT L", "0 C L"}, 0},
    };
    for (const Case& c : cases) {
        faults.ClearFaults();
        // ".", ".." and "empty", then an I/O error.
        faults.FailListingAfter(u"/r/A", 3, win32::ERROR_IO_DEVICE);
        ScriptedWatcher s;
        s.answers = {c.answer};
        s.onEvent = [&](std::uint32_t event, std::uintptr_t) {
            if (event == WATCHER_EVENT_QUESTION) faults.ClearFaults();
        };
        Crawl run;
        const Lines lines = run.Run(faults, &s.watcher, u"/r/", u"/s/");
        if (c.result != 1) {
            EXPECT_EQ(lines, c.lines) << c.answer;
        }
        EXPECT_EQ(run.outcome.result, c.result) << c.answer;
        EXPECT_EQ(run.outcome.endedSide, c.result == 1 ? 0 : -1);
        ASSERT_EQ(s.Questions().size(), 1u);
        EXPECT_EQ(s.Questions()[0].code, win32::ERROR_IO_DEVICE);
        EXPECT_EQ(CString(s.Questions()[0].GetText()), CString(u"/r/A/"));
    }
}

TEST_F(MemoryCrawl, DirectoryGoneSinceItsParentWasListedIsMarkedWithoutAQuestion) {
    // Removed or replaced by a file between the parent's listing and the descent: its
    // contents were not seen, so they must not look deleted.
    for (std::uint32_t code : {win32::ERROR_FILE_NOT_FOUND, win32::ERROR_PATH_NOT_FOUND}) {
        plat::FaultFileSystem faults(fs);
        faults.FailOn(plat::FsOp::ListDirectory, u"/r/A/sub", code);
        Crawl run;
        EXPECT_EQ(run.Run(faults, &script.watcher, u"/r/", u"/s/"), AllButSubListed());
        EXPECT_EQ(run.outcome.result, 0);
    }
    EXPECT_TRUE(script.Questions().empty());
}

TEST_F(MemoryCrawl, UnlistableRootIsAskedAndNeverComplete) {
    fs.SetMode(u"/r", 0);
    for (int answer : {WATCHER_ANSWER_IGNORE, WATCHER_ANSWER_ABORT}) {
        ScriptedWatcher s;
        s.answers = {answer};
        Crawl run;
        // A root is never skipped silently.
        EXPECT_TRUE(run.Run(fs, &s.watcher, u"/r/", u"/s/", /*ignoreAccessDenied=*/true).empty());
        EXPECT_EQ(run.outcome.result, 1);
        EXPECT_EQ(run.outcome.endedSide, 0) << answer;
        EXPECT_EQ(run.logger.CountRecords(ERROR_CATEGORY_SYSTEM, win32::ERROR_ACCESS_DENIED), 1);
        EXPECT_EQ(s.Questions().size(), 1u);
    }
}

TEST_F(MemoryCrawl, ACancelEndsTheWalkBetweenDirectories) {
    ScriptedWatcher s;
    s.watcher.RequestCancel();
    crawl.Run(fs, &s.watcher, u"/r/", u"/s/");
    EXPECT_EQ(crawl.outcome.result, 1);
    EXPECT_TRUE(crawl.outcome.cancelled);
    EXPECT_EQ(crawl.outcome.endedSide, -1);
}

TEST(PosixCrawl, WalksRealDirectories) {
    TempDir left, right;
    left.MakeDirectory("d/e");
    left.WriteFile("d/f", "ff");
    left.WriteFile("g", "");
    left.MakeSymlink("d", "link");
    right.WriteFile("D/F", "f");
    Crawl crawl;
    const Lines lines = crawl.Run(plat::PosixFs(), nullptr, left.Root(), right.Root(), false,
                                  TreeCrawl::DefaultThreads(plat::PosixFs()));
    EXPECT_EQ(lines, (Lines{"0 D LR", "1 E L", "1 F LR", "0 G L", "0 LINK L x"}));
    EXPECT_EQ(crawl.outcome.result, 0);
    EXPECT_EQ(crawl.outcome.endedSide, -1);
}

}  // namespace
