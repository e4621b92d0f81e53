#include "engine/decision/best_choice.h"

#include <gtest/gtest.h>

#include "engine/decision/decision.h"
#include "engine/tree/sync_record.h"
#include "engine/watcher.h"
#include "tests/engine/support/decision_table.h"

namespace {

using namespace kit;

struct ConflictCase {
    const char* name;
    FileStamp left;
    FileStamp right;
    ActionCode bc;
    int content = CONTENT_NOT_COMPARED;
    std::int64_t toleranceMs = 0;
};

TEST(ComputeBestChoiceTest, ConflictsOfTwoEntries) {
    const FileStamp f = File(kT0, 100);
    const ConflictCase cases[] = {
        {"same entry", f, f, UPDATE_D},
        {"same directories", Dir(kT0), Dir(kT0), UPDATE_D},
        {"same stamps, contents differ: equal everything", f, f, CP_M, CONTENT_DIFFERENT},
        {"left newer", File(kT0 + 1, 100), f, CP_M},
        {"right newer", f, File(kT0 + 1, 100), CP_S},
        {"within the pair tolerance", File(kT0 + kSecond, 100), f, UPDATE_D, 0, 2000},
        {"outside the pair tolerance, left newer", File(kT0 + 2 * kSecond, 100), f, CP_M, 0, 2000},
        {"equal times, left larger", File(kT0, 101), f, CP_M},
        {"equal times, right larger", f, File(kT0, 101), CP_S},
        {"left has more attribute bits", File(kT0, 100, 0x21), f, CP_M},
        {"right has more attribute bits", f, File(kT0, 100, 0x23), CP_S},
        {"as many attribute bits: right", File(kT0, 100, 0x21), File(kT0, 100, 0x22), CP_S},
        {"directories differing only in creation time", Dir(kT0 + 1), Dir(kT0), UPDATE_D},
    };
    for (const ConflictCase& c : cases) {
        DecisionTable t;
        FSTreeNode& node = t.Add("E", c.left, c.right);  // not in the database: AMBIGUOUS
        node.record.SetContentState(c.content);
        DecideTree(t.Root(), ComparerOptions());
        ASSERT_EQ(node.record.PA, AMBIGUOUS) << c.name;
        ComparerOptions pair;
        pair.SetToleranceMs(c.toleranceMs);
        EXPECT_TRUE(ComputeBestChoice(t.Root(), pair, nullptr));
        EXPECT_EQ(node.record.BC, c.bc) << c.name;
    }
}

TEST(ComputeBestChoiceTest, UndisputedEntriesKeepTheirPrimaryAction) {
    const FileStamp f = File(kT0, 100);
    DecisionTable t;
    t.Add("C", File(kT0 + 1, 100), f, InDb(f));  // CP_M
    t.Add("D", kAbsent, kAbsent, InDb(f));       // DEL_D
    t.Add("E", f, f, InDb(f));                   // EQUAL
    DecideTree(t.Root(), ComparerOptions());
    ComputeBestChoice(t.Root(), ComparerOptions(), nullptr);
    EXPECT_EQ(t.Codes('B'), "C=CP_M D=DEL_D E=EQUAL");
}

struct SubtreeCase {
    const char* name;
    FileTime leftDirCreated;    // X is a directory on the left ...
    FileTime rightFileWritten;  // ... and a file on the right
    FileTime childWritten;      // X\A, only on the left
    const char* bc;
    ActionCode newest;
};

TEST(ComputeBestChoiceTest, DifferingSubtreeFollowsItsNewestSide) {
    const SubtreeCase cases[] = {
        {"left directory newest", kT0 + 10, kT0 + 5, kT0, "X=CP_M X\\A=CP_M", CP_M},
        {"left child newest", kT0, kT0 + 5, kT0 + 10, "X=CP_M X\\A=CP_M", CP_M},
        {"right file newest", kT0 + 10, kT0 + 20, kT0, "X=CP_S X\\A=DEL_M", CP_S},
        // A tie goes to the side met first: within X the left comes before the right.
        {"tie", kT0 + 10, kT0 + 10, kT0, "X=CP_M X\\A=CP_M", CP_M},
    };
    for (const SubtreeCase& c : cases) {
        DecisionTable t;
        t.Add("X", Dir(c.leftDirCreated), File(c.rightFileWritten, 5));
        t.Add("X\\A", File(c.childWritten, 5), kAbsent);
        DecideTree(t.Root(), ComparerOptions());
        EXPECT_EQ(NewestSide(t["X"]), c.newest) << c.name;
        ComputeBestChoice(t.Root(), ComparerOptions(), nullptr);
        EXPECT_EQ(t.Codes('B'), c.bc) << c.name << "\n" << t.Dump();
    }
}

TEST(ComputeBestChoiceTest, NewestSideTieGoesToTheSideMetFirst) {
    // Z: unchanged directory on the left, changed into a file on the right (CP_S): only
    // its right time counts. Z\C, new on the left, has the same time: the right side,
    // met first, keeps it.
    DecisionTable t;
    t.Add("Z", Dir(kT0), File(kT0 + 7, 5), InDb(Dir(kT0)));
    t.Add("Z\\C", File(kT0 + 7, 5), kAbsent);
    DecideTree(t.Root(), ComparerOptions());
    ASSERT_EQ(t["Z"].record.PA, CP_S);
    EXPECT_EQ(NewestSide(t["Z"]), CP_S);
    ComputeBestChoice(t.Root(), ComparerOptions(), nullptr);
    EXPECT_EQ(t.Codes('B'), "Z=CP_S Z\\C=DEL_M");

    // Nothing to consider (only deletions): EQUAL, and every entry keeps its PA.
    DecisionTable d;
    d.Add("Y", Dir(kT0), kAbsent, InDb(Dir(kT0)));
    d.Add("Y\\F", File(kT0, 5), kAbsent, InDb(File(kT0, 5)));
    DecideTree(d.Root(), ComparerOptions());
    EXPECT_EQ(NewestSide(d["Y"]), EQUAL);
    ComputeBestChoice(d.Root(), ComparerOptions(), nullptr);
    EXPECT_EQ(d.Codes('B'), "Y=DEL_M Y\\F=DEL_M");
}

// Two files the content comparison found different: with equal times only the tie rule
// would choose, overwriting bytes that exist nowhere else, so the user decides; the
// proposal stays for the user's own best-choice command.
TEST(ApplyFirstScanBestChoiceTest, DifferentContentsAtEqualTimesWaitForTheUser) {
    const FileStamp f = File(kT0, 100);
    struct Case {
        const char* name;
        FileStamp left, right;
        Db db;
        int content;
        ActionCode bc, ac;  // ac: after the first scan's best choice (for a recorded pair, the unattended one)
        bool loses;
    } cases[] = {
        {"never synchronised, equal times", f, f, Db(), CONTENT_DIFFERENT, CP_M, AMBIGUOUS, true},
        {"never synchronised, equal times, other attribute bits", f, File(kT0, 100, 0x21), Db(), CONTENT_DIFFERENT,
         CP_S, AMBIGUOUS, true},
        {"never synchronised, the left newer", File(kT0 + 1, 100), f, Db(), CONTENT_DIFFERENT, CP_M, CP_M, false},
        {"never synchronised, contents equal", f, f, Db(), CONTENT_EQUAL, UPDATE_D, UPDATE_D, false},
        {"recorded pair", f, f, InDb(f), CONTENT_DIFFERENT, CP_M, CP_M, false},
    };
    for (const Case& c : cases) {
        DecisionTable t;
        FSTreeNode& node = t.Add("E", c.left, c.right, c.db);
        node.record.SetContentState(c.content);
        t.Decide();
        ComputeBestChoice(t.Root(), ComparerOptions(), nullptr);
        EXPECT_EQ(node.record.BC, c.bc) << c.name;
        EXPECT_EQ(BestChoiceLosesUnrecorded(node), c.loses) << c.name;
        if (c.db) {
            if (!c.loses) ApplyBestChoice(node);
        } else {
            EXPECT_TRUE(ApplyFirstScanBestChoice(t.Root(), nullptr));
        }
        EXPECT_EQ(node.record.AC, c.ac) << c.name;
    }
}

TEST(ApplyFirstScanBestChoiceTest, NeverDeletesWhatWasNeverSynchronised) {
    DecisionTable t;
    // A file on the left newer than a same-named directory on the right: its best choice
    // would delete the directory's contents, which no database holds.
    t.Add("X", File(kT0 + 20, 5), Dir(kT0));
    t.Add("X\\KEEP", kAbsent, File(kT0, 5));
    // A conflict of two files, and a one-sided new directory: applied.
    t.Add("F", File(kT0 + 1, 5), File(kT0, 5));
    t.Add("N", Dir(kT0), kAbsent);
    t.Add("N\\G", File(kT0, 5), kAbsent);
    t.Decide();
    ComputeBestChoice(t.Root(), ComparerOptions(), nullptr);
    ASSERT_EQ(t["X\\KEEP"].record.BC, DEL_S) << t.Dump();
    ApplyFirstScanBestChoice(t.Root(), nullptr);
    EXPECT_EQ(t.Codes('A'), "F=CP_M N=CP_M N\\G=CP_M X=AMBIGUOUS X\\KEEP=AMBIGUOUS") << t.Dump();

    // The user's best-choice command still applies it.
    EXPECT_TRUE(ApplyBestChoice(t["X"]));
    EXPECT_EQ(t["X\\KEEP"].record.AC, DEL_S);
}

TEST(ComputeBestChoiceTest, CancelStops) {
    struct Cancel : CProcessControl {
        bool IsCancelled() override { return true; }
    } cancel;
    DecisionTable t;
    t.Add("A", File(kT0, 1), kAbsent);
    DecideTree(t.Root(), ComparerOptions());
    EXPECT_FALSE(ComputeBestChoice(t.Root(), ComparerOptions(), &cancel));
}

}  // namespace
