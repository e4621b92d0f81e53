/*
 * Tests for CSyncRecord. Each test builds records from FileStamp values made by Stamp and gives
 * them sides through GiveSides or the stamp setters. It then checks the side queries, the
 * permitted-action masks, flag updates, resets, side switching, the exact text of Dump and the
 * database time shift. Describe turns a whole record into one string, so a test can check that
 * SwitchSides run twice, or a ShiftDatabaseTimes that declines, leaves every field as it was. The
 * shift tests build an entry with ShiftedEntry and usually call Decide before shifting.
 */
#include "engine/tree/sync_record.h"

#include <gtest/gtest.h>

#include "engine/decision/comparer.h"

namespace {

constexpr FileTime kT = 133549796967891234ULL;  // 2024-03-15 12:34:56.789.123.400

// All three times are set to the same t, so a later shift or compare sees the same value in each.
// The size defaults to 0.
FileStamp Stamp(std::u16string_view name, std::uint32_t attributes, FileTime t, std::uint64_t size = 0) {
    FileStamp s;
    s.attributes = attributes;
    s.creationTime = t;
    s.lastAccessTime = t;
    s.lastWriteTime = t;
    s.SetSize(size);
    s.SetName(name);
    return s;
}

// Which current stamps GiveSides installs. NONE leaves both sides null, and no case adds database
// stamps.
enum Sides { NONE, LEFT_FILE, RIGHT_FILE, BOTH_FILES, LEFT_DIR_RIGHT_FILE, BOTH_DIRS };

void GiveSides(CSyncRecord& r, Sides sides) {
    // Both stamps carry the name "f", so any two sides given here have equal names. The Dump kinds
    // show 0x20 printing as "f" and 0x10 as "d".
    const FileStamp file = Stamp(u"f", 0x20, kT);
    const FileStamp dir = Stamp(u"f", 0x10, kT);
    switch (sides) {
        case NONE:
            break;
        case LEFT_FILE:
            r.SetLeftStamp(file);
            break;
        case RIGHT_FILE:
            r.SetRightStamp(file);
            break;
        case BOTH_FILES:
            r.SetLeftStamp(file);
            r.SetRightStamp(file);
            break;
        case LEFT_DIR_RIGHT_FILE:
            r.SetLeftStamp(dir);
            r.SetRightStamp(file);
            break;
        case BOTH_DIRS:
            r.SetLeftStamp(dir);
            r.SetRightStamp(dir);
            break;
    }
}

TEST(SyncRecordTest, NewRecordIsEmpty) {
    const CSyncRecord r;
    EXPECT_EQ(r.db, nullptr);
    EXPECT_EQ(r.left, nullptr);
    EXPECT_EQ(r.right, nullptr);
    EXPECT_EQ(r.filterState, nullptr);
    EXPECT_TRUE(r.GetPath().IsEmpty());
    // ORing the seven codes checks that all of them are zero in one expectation.
    EXPECT_EQ(r.PA | r.AC | r.BC | r.ST | r.FG | r.BL | r.BR, 0);
}

// The table shows the rule. A record differs when only one side exists or when the kinds differ.
// Both sides missing, or both of the same kind, counts as not differing.
TEST(SyncRecordTest, SidesDiffer) {
    struct Case {
        Sides sides;
        bool differ;
    } const cases[] = {
        {NONE, false},       {LEFT_FILE, true},           {RIGHT_FILE, true},
        {BOTH_FILES, false}, {LEFT_DIR_RIGHT_FILE, true}, {BOTH_DIRS, false},
    };
    for (const Case& c : cases) {
        CSyncRecord r;
        GiveSides(r, c.sides);
        EXPECT_EQ(r.SidesDiffer(), c.differ) << c.sides;
    }
}

// The expected masks follow the sides: 0x388 with both present, 0x128 with the left only, 0x248
// with the right only, and 0 with neither. INVALID, EQUAL and DEL_D give 0 even with both files
// present.
TEST(SyncRecordTest, PermittedActions) {
    struct Case {
        Sides sides;
        ActionCode ac;
        std::uint32_t mask;
    } const cases[] = {
        {BOTH_FILES, INVALID, 0},
        {BOTH_FILES, EQUAL, 0},
        {BOTH_FILES, DEL_D, 0},
        {BOTH_FILES, AMBIGUOUS, 0x388},
        {BOTH_FILES, CP_M, 0x388},
        {LEFT_DIR_RIGHT_FILE, SKIP, 0x388},
        {LEFT_FILE, CP_M, 0x128},
        {LEFT_FILE, DEL_M, 0x128},
        {LEFT_FILE, EQUAL, 0},
        {RIGHT_FILE, CP_S, 0x248},
        {RIGHT_FILE, UPDATE_D, 0x248},
        {NONE, CP_M, 0},
        {NONE, DEL_D, 0},
    };
    for (const Case& c : cases) {
        CSyncRecord r;
        GiveSides(r, c.sides);
        r.AC = c.ac;
        // The sides and code are streamed so that a failing row can be identified in the loop
        // output.
        EXPECT_EQ(r.PermittedActions(), c.mask) << c.sides << " " << int(c.ac);
    }
}

// SetAction returns the code it was given. An unchanged code leaves FG at 0, while a new one sets
// FG_MARKED and touches no other code.
TEST(SyncRecordTest, SetActionMarksOnlyAChange) {
    CSyncRecord r;
    r.AC = CP_M;
    EXPECT_EQ(r.SetAction(CP_M), CP_M);
    EXPECT_EQ(r.FG, 0);
    EXPECT_EQ(r.SetAction(SKIP), SKIP);
    EXPECT_EQ(r.AC, SKIP);
    EXPECT_EQ(r.FG, FG_MARKED);
    EXPECT_EQ(r.PA, INVALID);  // only AC changes
}

// The cases keep the content state in FG's 0x0C bits: 1 sets 0x04, 2 sets 0x08 and 0 clears both,
// while the other bits stay. For example, 0x37 with state 2 clears 0x04 to give 0x33, then sets
// 0x08 to give 0x3B. State 7 is out of range, leaves FG unchanged and still reads back as 1.
TEST(SyncRecordTest, ContentStateBits) {
    struct Case {
        std::uint8_t before;
        int state;
        std::uint8_t after;
        int read;
    } const cases[] = {
        {0x00, 1, 0x04, 1}, {0x08, 1, 0x04, 1}, {0x33, 1, 0x37, 1}, {0x04, 2, 0x08, 2},
        {0x37, 2, 0x3B, 2}, {0x0C, 0, 0x00, 0}, {0x3F, 0, 0x33, 0}, {0x04, 7, 0x04, 1},
    };
    for (const Case& c : cases) {
        CSyncRecord r;
        r.FG = c.before;
        r.SetContentState(c.state);
        EXPECT_EQ(r.FG, c.after) << int(c.before) << " " << c.state;
        EXPECT_EQ(r.GetContentState(), c.read);
    }
}

// The loop runs once without and once with database stamps. The return value is true only in the
// first run, and in both runs the path and any database pair survive.
TEST(SyncRecordTest, ResetCurrentKeepsOnlyTheDatabase) {
    for (bool inDatabase : {false, true}) {
        CSyncRecord r;
        GiveSides(r, BOTH_FILES);
        // The database pair is copied from the current stamps, so both database sides equal the
        // current ones.
        if (inDatabase) r.SetDatabaseStamps(*r.left, *r.right);
        r.SetPath(u"A\\B");
        r.PA = r.AC = r.BC = CP_M;
        r.ST = DONE;
        r.BL = r.BR = POS_BIAS;
        r.FG = 0x3F;
        // Every code was set to a non-zero value first, so the zero check below shows that
        // ResetCurrent clears each of them.
        EXPECT_EQ(r.ResetCurrent(), !inDatabase);
        EXPECT_EQ(r.left, nullptr);
        EXPECT_EQ(r.right, nullptr);
        EXPECT_EQ(r.IsInDatabase(), inDatabase);
        EXPECT_EQ(r.PA | r.AC | r.BC | r.ST | r.FG | r.BL | r.BR, 0);
        EXPECT_EQ(r.GetPath(), CString(u"A\\B"));
    }
}

TEST(SyncRecordTest, StampsAreCopiedIntoTheExistingOnesAndShareNames) {
    CSyncRecord r;
    // Setting a stamp again writes into the stamp already held instead of allocating a new one, so
    // the pointer saved below stays valid.
    r.SetLeftStamp(Stamp(u"Name.txt", 0x20, kT, 5));
    const FileStamp* held = r.left.get();
    // The FindData overload is used with a time one tick later and a size one larger, so the copy
    // can be seen in both fields.
    plat::FindData d = Stamp(u"Name.txt", 0x20, kT + 1, 6).ToFindData();
    r.SetLeftStamp(d);
    EXPECT_EQ(r.left.get(), held);  // copied into the existing stamp
    EXPECT_EQ(r.left->lastWriteTime, kT + 1);
    EXPECT_EQ(r.left->GetSize(), 6u);

    r.SetRightStamp(d);
    // With every name equal, SharesNameWith is true between the current left and each of the other
    // three stamps.
    r.SetDatabaseStamps(*r.left, *r.right);
    EXPECT_TRUE(r.right->SharesNameWith(*r.left));
    EXPECT_TRUE(r.db->left.SharesNameWith(*r.left));
    EXPECT_TRUE(r.db->right.SharesNameWith(*r.left));

    // A database pair read separately still ends up shared with equal current names.
    FileStampPair pair{Stamp(u"Name.txt", 0x20, kT), Stamp(u"NAME.TXT", 0x20, kT)};
    // The database left spelling matches the current left and so shares with it. The right differs
    // only in case and keeps its own spelling and time.
    r.SetDatabaseStamps(pair);
    EXPECT_TRUE(r.db->left.SharesNameWith(*r.left));
    EXPECT_EQ(r.db->right.GetName(), u"NAME.TXT");
    EXPECT_EQ(r.db->right.lastWriteTime, kT);

    // The record's own database stamps as the source.
    r.SetDatabaseStamps(r.db->right, r.db->left);
    // The record's own database stamps are passed swapped, and each side must still get the
    // other's old name. The setter therefore has to read both sources before writing either.
    EXPECT_EQ(r.db->left.GetName(), u"NAME.TXT");
    EXPECT_EQ(r.db->right.GetName(), u"Name.txt");
    // Dropping the database pair must make IsInDatabase false.
    r.DropDatabase();
    EXPECT_FALSE(r.IsInDatabase());
}

// Every field of a record, for comparing two of them.
std::string Describe(const CSyncRecord& r) {
    // Dump's text has no names or reserved fields, so these are appended for all four stamps. This
    // lets a byte-exact comparison catch a name or reserved value left on the wrong side.
    std::string out = r.Dump().ToUtf8();
    auto stamp = [&](const FileStamp* s) {
        // A missing stamp becomes "-", so a stamp that moved from one side to the other changes
        // the string.
        if (!s) return std::string("-");
        return std::to_string(s->reserved0) + "," + std::to_string(s->reserved1) + "," + CString(s->GetName()).ToUtf8();
    };
    out += stamp(r.left.get()) + "|" + stamp(r.right.get()) + "|" + stamp(r.db ? &r.db->left : nullptr) + "|" +
           stamp(r.db ? &r.db->right : nullptr);
    return out;
}

// The table shows how SwitchSides maps values. CP_M swaps with CP_S and DEL_M with DEL_S, while
// EQUAL, UPDATE_D, SKIP, DEL_D, AMBIGUOUS and INVALID stay. In FG, 0x10 and 0x20 swap, so 0x11
// becomes 0x21 and 0x2E becomes 0x1E, while 0x30 has both bits and stays.
TEST(SyncRecordTest, SwitchSidesExchangesTheSidesAndTwiceIsTheIdentity) {
    struct Case {
        ActionCode pa, ac, bc;
        std::uint8_t fg, switchedFg;
        ActionCode switchedPa, switchedAc, switchedBc;
        bool inDatabase;
    } const cases[] = {
        {CP_M, DEL_S, AMBIGUOUS, 0x11, 0x21, CP_S, DEL_M, AMBIGUOUS, true},
        {DEL_M, CP_S, CP_M, 0x2E, 0x1E, DEL_S, CP_M, CP_S, false},
        {EQUAL, UPDATE_D, SKIP, 0x30, 0x30, EQUAL, UPDATE_D, SKIP, true},
        {DEL_D, INVALID, DEL_D, 0x00, 0x00, DEL_D, INVALID, DEL_D, true},
    };
    for (const Case& c : cases) {
        CSyncRecord r;
        r.SetLeftStamp(Stamp(u"left.txt", 0x20, kT, 1));
        // The two database stamps differ in name, attributes and size, so a partial swap would
        // show in Describe.
        if (c.inDatabase) r.SetDatabaseStamps(Stamp(u"dbl.txt", 0x20, kT, 3), Stamp(u"dbr.txt", 0x10, kT, 4));
        r.SetPath(u"DIR\\LEFT.TXT");
        r.PA = c.pa;
        r.AC = c.ac;
        r.BC = c.bc;
        r.ST = FAILED;
        r.FG = c.fg;
        // Different biases on each side make their exchange visible.
        r.BL = POS_BIAS;
        r.BR = NEG_BIAS;
        const std::string before = Describe(r);

        // Only the left current stamp exists, so after the switch it must be on the right and the
        // left must be null.
        r.SwitchSides();
        EXPECT_EQ(r.left, nullptr);
        ASSERT_NE(r.right, nullptr);
        EXPECT_EQ(r.right->GetName(), u"left.txt");
        if (c.inDatabase) {
            EXPECT_EQ(r.db->left.GetName(), u"dbr.txt");
            EXPECT_EQ(r.db->right.GetName(), u"dbl.txt");
        }
        EXPECT_EQ(r.PA, c.switchedPa);
        EXPECT_EQ(r.AC, c.switchedAc);
        EXPECT_EQ(r.BC, c.switchedBc);
        EXPECT_EQ(r.FG, c.switchedFg);
        // Each side's shift class goes with its stamps.
        EXPECT_EQ(r.BL, NEG_BIAS);
        EXPECT_EQ(r.BR, POS_BIAS);

        r.SwitchSides();
        // A second switch must restore every code, name and reserved field exactly.
        EXPECT_EQ(Describe(r), before);
    }
}

// These widths must match the separator and the missing-stamp filler that Dump writes, character
// for character.
const std::string kSeparator(196, '-');
const std::string kMissing(193, '.');

TEST(SyncRecordTest, DumpWithAllFourStamps) {
    CSyncRecord r;
    r.SetLeftStamp(Stamp(u"a.txt", 0x20, kT, 0x10));
    // The right stamp has time 0 and a size wider than 32 bits, to check the zero-time text and
    // the 16-hex-digit size.
    r.SetRightStamp(Stamp(u"A.TXT", 0x21, 0, 0x1234567890ULL));
    r.SetDatabaseStamps(Stamp(u"a.txt", 0x10, kT + kOneHour), Stamp(u"a.txt", 0x80, kT));
    r.SetPath(u"DIR\\A.TXT");
    r.PA = UPDATE_D;
    r.AC = AMBIGUOUS;
    r.BC = CP_S;
    r.ST = CANCELLED;
    r.BL = FENCE_BIAS;
    r.BR = NUL_BIAS;
    r.FG = 0x2B;
    const std::string t = "2024-03-15 12:34:56.789.123.400 (01da76d53018c122)";
    const std::string t1 = "2024-03-15 13:34:56.789.123.400 (01da76dd91dd2922)";
    const std::string zero = "1601-01-01 00:00:00.000.000.000 (0000000000000000)";
    // The rows go current left, database left, database right, then current right. FA prints the
    // attributes in 8 hex digits and SZ the size in 16. Action and status names are right-aligned
    // to nine columns, bias names to ten, and FG is printed in four hex digits.
    const std::string expected =
        "\"DIR\\A.TXT\"\n" + kSeparator + "\n" + "CL:FA:00000020,CT:" + t + ",AT:" + t + ",WT:" + t +
        ",SZ:0000000000000010\n" + "TL:FA:00000010,CT:" + t1 + ",AT:" + t1 + ",WT:" + t1 + ",SZ:0000000000000000\n" +
        "TR:FA:00000080,CT:" + t + ",AT:" + t + ",WT:" + t + ",SZ:0000000000000000\n" + "CR:FA:00000021,CT:" + zero +
        ",AT:" + zero + ",WT:" + zero + ",SZ:0000001234567890\n" + kSeparator + "\n" +
        "FL:f,FR:f,PA: UPDATE_D,AC:AMBIGUOUS,BC:     CP_S,ST:CANCELLED,BL:FENCE_BIAS,BR:  NUL_BIAS,FG:002b\n";
    EXPECT_EQ(r.Dump().ToUtf8(), expected);
}

// A missing stamp prints the filler on its row and "x" as its kind. An empty path prints as a pair
// of quotes.
TEST(SyncRecordTest, DumpWithMissingStamps) {
    struct Case {
        Sides sides;
        std::string kinds;
    } const cases[] = {
        {NONE, "FL:x,FR:x"},
        {BOTH_DIRS, "FL:d,FR:d"},
        {LEFT_DIR_RIGHT_FILE, "FL:d,FR:f"},
        {RIGHT_FILE, "FL:x,FR:f"},
    };
    for (const Case& c : cases) {
        CSyncRecord r;
        GiveSides(r, c.sides);
        // Present stamps reuse DumpText, so only the layout around them is checked here.
        const std::string l = r.left ? r.left->DumpText().ToUtf8() : kMissing;
        const std::string rt = r.right ? r.right->DumpText().ToUtf8() : kMissing;
        const std::string expected = "\"\"\n" + kSeparator + "\n" + "CL:" + l + "\n" + "TL:" + kMissing + "\n" +
                                     "TR:" + kMissing + "\n" + "CR:" + rt + "\n" + kSeparator + "\n" + c.kinds +
                                     ",PA:  INVALID,AC:  INVALID,BC:  INVALID,ST:  CREATED,BL:   NO_BIAS,"
                                     "BR:   NO_BIAS,FG:0000\n";
        EXPECT_EQ(r.Dump().ToUtf8(), expected);
    }
}

TEST(SyncRecordTest, EnumerationNames) {
    EXPECT_EQ(CString(ActionCodeName(UPDATE_D)), CString(u"UPDATE_D"));
    EXPECT_EQ(CString(ActionCodeName(CP_S)), CString(u"CP_S"));
    // Values past the end of each enumeration give "?".
    EXPECT_EQ(CString(ActionCodeName(10)), CString(u"?"));
    EXPECT_EQ(CString(SyncStatusName(DONE)), CString(u"DONE"));
    EXPECT_EQ(CString(SyncStatusName(6)), CString(u"?"));
    EXPECT_EQ(CString(BiasName(NEG_BIAS)), CString(u"NEG_BIAS"));
    EXPECT_EQ(CString(BiasName(0xFFFFFFFF)), CString(u"?"));
}

TEST(SyncRecordTest, PathKeepsEveryCodeUnit) {
    // The texts cover an empty path, ASCII, Latin-1, a supplementary character stored as a
    // surrogate pair, an unpaired surrogate and 5000 units. Each must round-trip unchanged through
    // the path and a copy of it.
    const std::u16string texts[] = {u"",
                                    u"A\\B.TXT",
                                    u"\u00C4\u00D6\\\u00FF",
                                    u"\u0416\\\U0001F600",
                                    std::u16string(u"X\xDC80Y"),
                                    std::u16string(5000, u'Z')};
    for (const std::u16string& t : texts) {
        CSyncRecord r;
        r.SetPath(t);
        EXPECT_EQ(r.GetPath().str(), t);
        EXPECT_TRUE(r.path.Equals(t));
        PackedText copy = r.path;
        EXPECT_EQ(copy.ToString().str(), t);
    }
}

}  // namespace

namespace {

// An entry whose left side moved by one hour against the database (a daylight-saving
// change on a FAT volume) while the right side is as stored.
void ShiftedEntry(CSyncRecord& r, FileTime leftTime) {
    // Both database stamps and the right stamp sit at kT with size 5, so only the left current
    // time can make the sides differ.
    r.SetDatabaseStamps(Stamp(u"a.txt", 0x20, kT, 5), Stamp(u"a.txt", 0x20, kT, 5));
    r.SetLeftStamp(Stamp(u"a.txt", 0x20, leftTime, 5));
    r.SetRightStamp(Stamp(u"a.txt", 0x20, kT, 5));
}

// ShiftDatabaseTimes declines here in two situations. Either neither bias is POS_BIAS or NEG_BIAS,
// or the record has no database at all.
TEST(SyncRecordShiftTest, NoShiftChangesNothing) {
    struct Case {
        bool inDatabase;
        Bias left, right;
    } const cases[] = {
        {true, NUL_BIAS, NO_BIAS},   {true, NO_BIAS, NO_BIAS},    {true, NUL_BIAS, NUL_BIAS},
        {true, FENCE_BIAS, NO_BIAS}, {false, POS_BIAS, NEG_BIAS},
    };
    const ComparerOptions options;
    for (const Case& c : cases) {
        CSyncRecord r;
        ShiftedEntry(r, kT + kOneHour);
        if (!c.inDatabase) r.DropDatabase();
        r.Decide(options);
        // The mark, BC and ST are changed after Decide, so a declined shift that still reset them
        // would change Describe.
        r.FG |= FG_MARKED;
        r.BC = SKIP;
        r.ST = DONE;
        const std::string before = Describe(r);
        // The pair must not be reallocated either.
        const FileStampPair* pair = r.db.get();
        EXPECT_FALSE(r.ShiftDatabaseTimes(c.left, c.right, options)) << int(c.left) << " " << int(c.right);
        EXPECT_EQ(Describe(r), before);
        EXPECT_EQ(r.db.get(), pair);
        if (r.db) {
            EXPECT_EQ(r.db->left.lastWriteTime, kT);
        }
    }
}

// POS_BIAS adds kOneHour to all three times of that side's database stamp and NEG_BIAS subtracts
// it. In the first case, the database left moves from kT to kT+kOneHour and matches the current
// left, giving EQUAL. In the third case, the database moves to kT-kOneHour and is two hours off.
// In the fourth case, the shift makes the right side look changed as well, giving AMBIGUOUS.
TEST(SyncRecordShiftTest, ShiftMovesTheDatabaseSideAndDecidesAgain) {
    struct Case {
        Bias left, right;
        FileTime currentLeft;
        FileTime dbLeft, dbRight;
        ActionCode before, after;
    } const cases[] = {
        // The left side is one hour later: without the shift it looks changed.
        {POS_BIAS, NUL_BIAS, kT + kOneHour, kT + kOneHour, kT, CP_M, EQUAL},
        {NEG_BIAS, NO_BIAS, kT - kOneHour, kT - kOneHour, kT, CP_M, EQUAL},
        // Shifting the wrong way or the other side leaves a difference.
        {NEG_BIAS, NUL_BIAS, kT + kOneHour, kT - kOneHour, kT, CP_M, CP_M},
        {NUL_BIAS, POS_BIAS, kT + kOneHour, kT, kT + kOneHour, CP_M, AMBIGUOUS},
    };
    const ComparerOptions options;
    for (const Case& c : cases) {
        CSyncRecord r;
        ShiftedEntry(r, c.currentLeft);
        r.Decide(options);
        EXPECT_EQ(r.PA, c.before);
        // A user edit, a BC code and a status are set before the shift, so the test can check that
        // the new decision wipes them.
        r.SetAction(SKIP);
        r.BC = CP_S;
        r.ST = FAILED;
        EXPECT_TRUE(r.ShiftDatabaseTimes(c.left, c.right, options));
        EXPECT_EQ(r.db->left.creationTime, c.dbLeft);
        EXPECT_EQ(r.db->left.lastAccessTime, c.dbLeft);
        EXPECT_EQ(r.db->left.lastWriteTime, c.dbLeft);
        EXPECT_EQ(r.db->right.lastWriteTime, c.dbRight);
        EXPECT_EQ(r.PA, c.after);
        EXPECT_EQ(r.AC, c.after);  // the user's edit is gone with the old decision
        EXPECT_EQ(r.BC, INVALID);
        EXPECT_EQ(r.ST, CREATED);
        EXPECT_EQ(r.FG, FG_DECIDED);  // the mark of the edit goes
    }
    // The content state survives the shift and still counts in the new decision.
    CSyncRecord r;
    // Decide is not called first here, yet the shift still returns true and decides, with the
    // content state counting toward EQUAL.
    ShiftedEntry(r, kT + kOneHour);
    r.SetContentState(CONTENT_EQUAL);
    r.FG |= FG_MARKED;
    EXPECT_TRUE(r.ShiftDatabaseTimes(POS_BIAS, NO_BIAS, options));
    EXPECT_EQ(r.FG, FG_DECIDED | FG_CONTENT_EQUAL);
    EXPECT_EQ(r.PA, EQUAL);
}

}  // namespace
