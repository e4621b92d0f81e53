#include "engine/decision/decision.h"

#include <gtest/gtest.h>

#include "engine/tree/sync_record.h"
#include "engine/watcher.h"
#include "platform/core/testing/memory_file_system.h"
#include "tests/engine/support/decision_table.h"

namespace {

using namespace kit;

ComparerOptions Options(std::int64_t toleranceMs = 0, bool ignoreArchive = false) {
    ComparerOptions o;
    o.SetToleranceMs(toleranceMs);
    o.SetIgnoreArchive(ignoreArchive);
    return o;
}

struct DecideCase {
    const char* name;
    Side left;
    Side right;
    Db db;
    ActionCode pa;
    Bias bl = NO_BIAS;
    Bias br = NO_BIAS;
    int content = CONTENT_NOT_COMPARED;
    std::uint8_t fg = 0;
    EntryComparers options = ComparerOptions();
};

// The configured comparer as a scan gives it to sides that round times or keep fine ones.
EntryComparers Sides(const ComparerOptions& configured, bool leftRounds, bool rightRounds) {
    return EntryComparers::ForSides(configured, leftRounds, rightRounds);
}

TEST(DecideTest, DecisionTable) {
    const FileStamp f = File(kT0, 100);
    const FileStamp fNew = File(kT0 + 5 * kSecond, 100);
    const FileStamp fBig = File(kT0, 200);
    const FileStamp fLater = File(kT0 + kHour, 100);
    const FileStamp fEarlier = File(kT0 - kHour, 100);
    const FileStamp d = Dir(kT0);
    FileStamp shiftedCreation = f;
    shiftedCreation.creationTime += kHour;
    const std::uint8_t NOT_SYNC = FG_NOT_SYNCHRONISABLE;
    const std::uint8_t LEFT_UNLISTED = FG_LEFT_INACCESSIBLE;
    const std::uint8_t RIGHT_UNLISTED = FG_RIGHT_INACCESSIBLE;

    const DecideCase cases[] = {
        // In the database.
        {"left unchanged, right gone", f, kAbsent, InDb(f), DEL_M, NUL_BIAS},
        {"left changed, right gone", fNew, kAbsent, InDb(f), CP_M},
        {"right unchanged, left gone", kAbsent, f, InDb(f), DEL_S, NO_BIAS, NUL_BIAS},
        {"right changed, left gone", kAbsent, fNew, InDb(f), CP_S},
        {"gone on both sides", kAbsent, kAbsent, InDb(f), DEL_D},
        {"left changed", fNew, f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        {"both changed", fNew, fNew, InDb(f), AMBIGUOUS},
        {"right changed", f, fNew, InDb(f), CP_S, NUL_BIAS},
        {"directories unchanged", d, d, InDb(d), EQUAL, NUL_BIAS, NUL_BIAS},
        {"files unchanged", f, f, InDb(f), EQUAL, NUL_BIAS, NUL_BIAS},
        {"unchanged, database sizes disagree", f, fBig, InDb(f, fBig), AMBIGUOUS, NUL_BIAS, NUL_BIAS},
        {"file became a directory", d, f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        // Not in the database.
        {"new on both sides", f, f, std::nullopt, AMBIGUOUS},
        {"new on the left", f, kAbsent, std::nullopt, CP_M},
        {"new on the right", kAbsent, f, std::nullopt, CP_S},
        {"nowhere", kAbsent, kAbsent, std::nullopt, EQUAL},
        // The content comparison, when both sides are of one kind and size.
        {"content equal turns a copy into an update", fNew, f, InDb(f), UPDATE_D, NO_BIAS, NUL_BIAS, CONTENT_EQUAL},
        {"content equal keeps EQUAL", f, f, InDb(f), EQUAL, NUL_BIAS, NUL_BIAS, CONTENT_EQUAL},
        {"content different makes EQUAL ambiguous", f, f, InDb(f), AMBIGUOUS, NUL_BIAS, NUL_BIAS, CONTENT_DIFFERENT},
        {"content state ignored for different sizes", fBig, f, InDb(f), CP_M, NO_BIAS, NUL_BIAS, CONTENT_EQUAL},
        // Time tolerance and the archive bit.
        {"1.9 s within 2000 ms", File(kT0 + 19 * kSecond / 10, 100), f, InDb(f), EQUAL, NO_BIAS, NUL_BIAS, 0, 0,
         Options(2000)},
        {"1.9 s earlier within 2000 ms", File(kT0 - 19 * kSecond / 10, 100), f, InDb(f), EQUAL, NO_BIAS, NUL_BIAS, 0, 0,
         Options(2000)},
        {"2.0 s outside 2000 ms", File(kT0 + 2 * kSecond, 100), f, InDb(f), CP_M, NO_BIAS, NUL_BIAS, 0, 0,
         Options(2000)},
        {"1 unit off without tolerance", File(kT0 + 1, 100), f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        // The tolerance holds only for a side whose file system rounds times.
        {"1.9 s on a side that keeps fine times", File(kT0 + 19 * kSecond / 10, 100), f, InDb(f), CP_M, NO_BIAS,
         NUL_BIAS, 0, 0, Sides(Options(2000), false, false)},
        {"1.9 s on a side that rounds times", File(kT0 + 19 * kSecond / 10, 100), f, InDb(f), EQUAL, NO_BIAS, NUL_BIAS,
         0, 0, Sides(Options(2000), true, false)},
        {"1.9 s on both sides, the left rounds", File(kT0 + 19 * kSecond / 10, 100), File(kT0 + 19 * kSecond / 10, 100),
         InDb(f), CP_S, NO_BIAS, NO_BIAS, 0, 0, Sides(Options(2000), true, false)},
        {"1.9 s on both sides, the right rounds", File(kT0 + 19 * kSecond / 10, 100),
         File(kT0 + 19 * kSecond / 10, 100), InDb(f), CP_M, NO_BIAS, NO_BIAS, 0, 0, Sides(Options(2000), false, true)},
        {"archive bit ignored on a side that keeps fine times", File(kT0, 100, 0x00), f, InDb(f), EQUAL, NUL_BIAS,
         NUL_BIAS, 0, 0, Sides(Options(2000, true), false, false)},
        {"archive bit alone, ignored", File(kT0, 100, 0x00), f, InDb(f), EQUAL, NUL_BIAS, NUL_BIAS, 0, 0,
         Options(0, true)},
        {"archive bit alone, compared", File(kT0, 100, 0x00), f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        // The side biases.
        {"one hour later", fLater, f, InDb(f), CP_M, POS_BIAS, NUL_BIAS},
        {"one hour earlier", fEarlier, f, InDb(f), CP_M, NEG_BIAS, NUL_BIAS},
        {"only the creation time shifted", shiftedCreation, f, InDb(f), EQUAL, NO_BIAS, NUL_BIAS},
        {"one hour later and another size", File(kT0 + kHour, 101), f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        {"one hour and one unit", File(kT0 + kHour + 1, 100), f, InDb(f), CP_M, NO_BIAS, NUL_BIAS},
        // The crawl marks of the entry itself.
        {"not synchronisable", f, kAbsent, InDb(f), SKIP, NO_BIAS, NO_BIAS, 0, NOT_SYNC},
        {"not synchronisable, new", f, kAbsent, std::nullopt, SKIP, NO_BIAS, NO_BIAS, 0, NOT_SYNC},
        {"unlisted directory not deleted", d, kAbsent, InDb(d), SKIP, NUL_BIAS, NO_BIAS, 0, LEFT_UNLISTED},
        {"unlisted directory not replaced by a file", d, fNew, InDb(d, f), SKIP, NUL_BIAS, NO_BIAS, 0, LEFT_UNLISTED},
        {"unlisted directory still created", d, kAbsent, std::nullopt, CP_M, NO_BIAS, NO_BIAS, 0, LEFT_UNLISTED},
        {"unlisted directory equal", d, d, InDb(d), EQUAL, NUL_BIAS, NUL_BIAS, 0, RIGHT_UNLISTED},
        {"right unlisted directory not replaced", fNew, d, InDb(f, d), SKIP, NO_BIAS, NUL_BIAS, 0, RIGHT_UNLISTED},
    };
    for (const DecideCase& c : cases) {
        DecisionTable t;
        FSTreeNode& node = t.Add("E", c.left, c.right, c.db);
        node.record.SetContentState(c.content);
        node.record.FG |= c.fg;
        node.record.Decide(c.options);
        const CSyncRecord& r = node.record;
        EXPECT_EQ(r.PA, c.pa) << c.name;
        EXPECT_EQ(r.AC, c.pa) << c.name;
        EXPECT_EQ(int(r.BL), int(c.bl)) << c.name;
        EXPECT_EQ(int(r.BR), int(c.br)) << c.name;
        EXPECT_TRUE(r.FG & FG_DECIDED) << c.name;
    }
}

TEST(DecideTest, CrawlMarksSkipEverythingUnseenBelow) {
    const FileStamp f = File(kT0, 10);
    const FileStamp d = Dir();
    DecisionTable t;
    // U: left listing failed. What the right side and the database hold below it must
    // not be read as deleted on the left.
    t.Add("U", d, d, InDb(d)).record.FG |= FG_LEFT_INACCESSIBLE;
    t.Add("U\\GONE", kAbsent, f, InDb(f));  // would be DEL_S
    t.Add("U\\NEW", kAbsent, f);            // would be CP_S
    t.Add("U\\SUB", kAbsent, d, InDb(d));   // would be DEL_S
    t.Add("U\\SUB\\X", kAbsent, f, InDb(f));
    // L: a symbolic link on the left, once a directory in the database, with contents.
    t.Add("P", d, kAbsent, InDb(d));  // would be DEL_M, but L stays on the left
    t.Add("P\\L", f, kAbsent, InDb(d)).record.FG |= FG_NOT_SYNCHRONISABLE;
    t.Add("P\\L\\Y", kAbsent, kAbsent, InDb(f));  // would be DEL_D
    t.Add("OK", f, kAbsent, InDb(f));             // unaffected: DEL_M

    DecideTree(t.Root(), ComparerOptions());
    EXPECT_EQ(t.Codes('P'),
              "OK=DEL_M P=SKIP P\\L=SKIP P\\L\\Y=SKIP U=EQUAL U\\GONE=SKIP U\\NEW=SKIP U\\SUB=SKIP U\\SUB\\X=SKIP")
        << t.Dump();
    EXPECT_EQ(t.Codes('A'), t.Codes('P'));
    EXPECT_TRUE(IsLockedByCrawl(t["U\\SUB\\X"]));
    EXPECT_TRUE(IsLockedByCrawl(t["P\\L"]));
    EXPECT_FALSE(IsLockedByCrawl(t["U"]));
    EXPECT_FALSE(IsLockedByCrawl(t["P"]));
    EXPECT_TRUE(IsUnlistedDirectory(t["U"]));

    // Decided again record by record (after a daylight-saving shift), the marks hold.
    for (FSTreeNode* n : FSTree::Subtree(&t.Root())) n->record.Decide(ComparerOptions());
    ApplyCrawlMarks(t.Root());
    EXPECT_EQ(t["U\\GONE"].record.PA, SKIP);
    EXPECT_TRUE(DeriveActionCodes(t.Root(), nullptr));
    EXPECT_EQ(t["U\\GONE"].record.AC, SKIP);
    EXPECT_EQ(t["P\\L\\Y"].record.AC, SKIP);
}

TEST(SideBiasTest, FatSideTakesTheOneShiftFound) {
    const FileStamp f = File(kT0, 10);
    const FileStamp later = File(kT0 + kHour, 10);
    DecisionTable t;
    t.Add("A", later, f, InDb(f));
    t.Add("B", later, f, InDb(f));
    t.Add("C", later, kAbsent, InDb(f));
    t.Add("N", later, kAbsent);  // not in the database: no bias
    DecideTree(t.Root(), ComparerOptions());
    EXPECT_EQ(SideBias(t.Root(), true, true), POS_BIAS);
    EXPECT_EQ(SideBias(t.Root(), true, false), NO_BIAS);  // not a FAT volume
    EXPECT_EQ(SideBias(t.Root(), false, true), NUL_BIAS);

    t.Add("D", f, f, InDb(f));  // one exact match among the shifted entries
    DecideTree(t.Root(), ComparerOptions());
    EXPECT_EQ(SideBias(t.Root(), true, true), NO_BIAS);

    DecisionTable none;
    none.Add("N", f, f);
    DecideTree(none.Root(), ComparerOptions());
    EXPECT_EQ(SideBias(none.Root(), true, true), NO_BIAS);
}

TEST(SideBiasTest, FatVolumeByFileSystemName) {
    plat::MemoryFileSystem fs;
    struct Case {
        const char16_t* type;
        bool fat;
    } cases[] = {{u"FAT", true}, {u"exFAT", true}, {u"ext4", false}, {u"NTFS", false}};
    for (const Case& c : cases) {
        fs.SetFileSystemName(c.type);
        EXPECT_EQ(IsFatVolume(fs, u"/"), c.fat) << CString(c.type).ToUtf8();
    }
}

struct CancelAfter : CProcessControl {
    explicit CancelAfter(int n) : left(n) {}
    bool IsCancelled() override { return left-- <= 0; }
    int left;
};

TEST(DeriveActionCodesTest, DirectoryAgainstFileMakesCopiesAmbiguous) {
    const FileStamp f = File(kT0, 10);
    const FileStamp d = Dir();
    DecisionTable t;
    t.Add("X", d, f);                    // AMBIGUOUS: mixed subtree
    t.Add("X\\A", f, kAbsent);           // CP_M
    t.Add("X\\B", f, kAbsent, InDb(f));  // DEL_M stays
    t.Add("X\\C", d, kAbsent);
    t.Add("X\\C\\D", f, kAbsent);
    t.Add("Y", d, d, InDb(d));
    t.Add("Y\\Z", kAbsent, f);  // one-directional: CP_S
    DecideTree(t.Root(), ComparerOptions());
    EXPECT_TRUE(DeriveActionCodes(t.Root(), nullptr));
    EXPECT_EQ(t.Codes('A'), "X=AMBIGUOUS X\\A=AMBIGUOUS X\\B=DEL_M X\\C=AMBIGUOUS X\\C\\D=AMBIGUOUS Y=EQUAL Y\\Z=CP_S")
        << t.Dump();
    EXPECT_TRUE(t["X\\A"].record.FG & FG_MARKED);   // changed by the pass
    EXPECT_FALSE(t["Y\\Z"].record.FG & FG_MARKED);  // unchanged
}

// D\C\C was synchronised; one side replaced directory D by a file, the other added
// D\C\A\X and changed Z.TXT. The new entries are AMBIGUOUS and stay on their side until
// the user decides, so D\C cannot be deleted there: it waits for the decision too (a
// deletion planned for it failed on every run, the directory not being empty).
TEST(DeriveActionCodesTest, ADirectoryKeepingAnAmbiguousEntryIsNotDeleted) {
    const FileStamp f = File(kT0, 10);
    const FileStamp changed = File(kT0 + kSecond, 11);
    const FileStamp d = Dir();
    for (const bool leftKeeps : {true, false}) {
        // The side that keeps the directory, and the side that replaced it by a file.
        auto add = [&](DecisionTable& t, const char* path, const Side& keeping, const Side& other, const Db& db) {
            if (leftKeeps)
                t.Add(path, keeping, other, db);
            else
                t.Add(path, other, keeping, db);
        };
        DecisionTable t;
        add(t, "D", d, File(kT0 + kSecond, 5), InDb(d));
        add(t, "D\\C", d, kAbsent, InDb(d));
        add(t, "D\\C\\C", f, kAbsent, InDb(f));
        add(t, "D\\C\\A", d, kAbsent, Db());
        add(t, "D\\C\\A\\X", f, kAbsent, Db());
        add(t, "Z.TXT", changed, f, InDb(f));
        DecideTree(t.Root(), ComparerOptions());
        ASSERT_EQ(t["D\\C"].record.PA, leftKeeps ? DEL_M : DEL_S);
        EXPECT_TRUE(DeriveActionCodes(t.Root(), nullptr));
        const std::string del = leftKeeps ? "DEL_M" : "DEL_S";
        const std::string copy = leftKeeps ? "CP_M" : "CP_S";
        EXPECT_EQ(t.Codes('A'),
                  "D=AMBIGUOUS D\\C=AMBIGUOUS D\\C\\A=AMBIGUOUS D\\C\\A\\X=AMBIGUOUS D\\C\\C=" + del + " Z.TXT=" + copy)
            << t.Dump();
    }
}

TEST(DeriveActionCodesTest, OneDirectionalSubtreeLiftsCopiesToTheFirstDirectoryOnTheTarget) {
    const FileStamp f = File(kT0, 10);
    const FileStamp d = Dir();
    DecisionTable t;
    t.Add("P", d, d, InDb(d));              // EQUAL: exists on the right
    t.Add("P\\N", d, kAbsent, InDb(d));     // DEL_M, lifted to CP_M
    t.Add("P\\N\\M", d, kAbsent, InDb(d));  // DEL_M, lifted to CP_M
    t.Add("P\\N\\M\\F", f, kAbsent);        // new: CP_M
    t.Add("P\\N\\G", f, kAbsent, InDb(f));  // DEL_M
    // The mirror image on the other side.
    t.Add("Q", d, d, InDb(d));
    t.Add("Q\\N", kAbsent, d, InDb(d));
    t.Add("Q\\N\\F", kAbsent, f);
    DecideTree(t.Root(), ComparerOptions());
    EXPECT_TRUE(DeriveActionCodes(t.Root(), nullptr));
    EXPECT_EQ(t.Codes('A'),
              "P=EQUAL P\\N=CP_M P\\N\\G=DEL_M P\\N\\M=CP_M P\\N\\M\\F=CP_M Q=EQUAL Q\\N=CP_S Q\\N\\F=CP_S")
        << t.Dump();
    // The root is never changed.
    EXPECT_EQ(t.Root().record.AC, INVALID);
}

TEST(DeriveActionCodesTest, LiftStopsAtTheRootAndCancelStops) {
    const FileStamp f = File(kT0, 10);
    DecisionTable t;
    t.Add("N", Dir(), kAbsent, InDb(Dir()));
    t.Add("N\\F", f, kAbsent);
    DecideTree(t.Root(), ComparerOptions());
    CancelAfter never(1000);
    EXPECT_TRUE(DeriveActionCodes(t.Root(), &never));
    EXPECT_EQ(t.Codes('A'), "N=CP_M N\\F=CP_M");
    EXPECT_EQ(t.Root().record.AC, INVALID);
    CancelAfter at(1);
    EXPECT_FALSE(DeriveActionCodes(t.Root(), &at));
}

}  // namespace
