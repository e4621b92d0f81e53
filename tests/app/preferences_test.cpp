// The preference key table, the three stores, their registry and blob forms, the
// clamp-and-mark rule, the accepted exit codes and the bounds at use.
#include "app/preferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/pre_post_command.h"
#include "app/preference_bounds.h"
#include "app/registry_profile.h"
#include "engine/format/blob_store.h"

namespace {

// The order APP, PROFILE, PROJECT matches the stores array in the first test, so a row's store can
// be compared with the loop index.
enum Store { APP, PROFILE, PROJECT };

// The key table as the stored settings and profile files know it, row by row.
struct Row {
    // The ids in kRows run from 0 to 46 and each appears once, but the rows follow the order of
    // the key table, not the order of the ids.
    int id;
    const char* name;
    PreferenceType type;
    int def;
    // A maximum of 0 means no maximum. Otherwise a value above it is replaced by the default, as
    // the setting and loading tests show.
    unsigned max;
    int attr;
    Store store;
};
// One-letter aliases for the three PREF_TYPE_* values, so each row fits on one line.
constexpr PreferenceType B = PREF_TYPE_BOOL, I = PREF_TYPE_INT, S = PREF_TYPE_STRING;
// There are 47 rows: 24 for the application store, 11 for the profile store and 12 for the project
// store.
const Row kRows[] = {
    {11, "UserLevel", I, 0, 1, 2, APP},
    {15, "PrefTreeWidth", I, 200, 0, 2, APP},
    {6, "AutoSizeCacheThreshold", I, 500, 0, 2, APP},
    {1, "OpenProjectUserSelect", B, 1, 0, 1, APP},
    {2, "AmbiguousIsNotHarmless", B, 1, 0, 1, APP},
    {4, "ShowGMT", B, 0, 0, 1, APP},
    {0, "BatchErrorRepRate", I, 3, 20, 1, APP},
    {12, "Viewer", S, 0, 0, 0, APP},
    {13, "DiffViewer", S, 0, 0, 0, APP},
    {14, "DiffViewerParmTemplate", S, 0, 0, 0, APP},
    {16, "HelpFile", S, 0, 0, 0, APP},
    {17, "Language", S, 0, 0, 0, APP},
    {21, "BalloonTrayTipsTimeout", I, 5, 0, 0, APP},
    {22, "AutoSyncEnable", B, 1, 1, 1, APP},
    {23, "AutoSyncOnError", I, 0, 1, 1, APP},
    {24, "AutoSyncOnAmbiguous", I, 0, 2, 1, APP},
    {25, "AutoSyncOnProjectOpen", I, 0, 2, 1, APP},
    {26, "LogFileEnable", B, 0, 0, 1, APP},
    {27, "LogFileTruncate", B, 0, 0, 1, APP},
    {28, "LogFileAutoSync", B, 0, 0, 1, APP},
    {29, "LogFilePath", S, 0, 0, 1, APP},
    {30, "LogFileLimit", I, 100, 0, 1, APP},
    {31, "LogWindowLimit", I, 100, 0, 1, APP},
    {32, "LogShowUTC", B, 0, 0, 1, APP},
    {8, "AutoRetryDelayOnError", I, 50, 10000, 1, PROFILE},
    {7, "TestPatternCount", I, 0, 0, 2, PROFILE},
    {9, "CopyBufferSize", I, 262144, 0, 1, PROFILE},
    {10, "CopyTraditional", B, 0, 1, 1, PROFILE},
    {5, "IgnoreArchiveBit", B, 1, 0, 1, PROFILE},
    {3, "AutoDSTCompensation", B, 1, 0, 1, PROFILE},
    {18, "HideHarmlessAfterScan", B, 0, 0, 1, PROFILE},
    {19, "SyncIgnoreErrors", B, 0, 0, 1, PROFILE},
    {20, "IgnoreInaccessibleDirs", B, 1, 0, 1, PROFILE},
    {33, "PrecisionTimeStampComp", I, 2000, 3600000, 1, PROFILE},
    {34, "PrecisionEntryPairComp", I, 2000, 3600000, 1, PROFILE},
    {35, "PreProcEnable", B, 0, 0, 1, PROJECT},
    {36, "PreProcNoWait", B, 0, 0, 1, PROJECT},
    {37, "PreProcTitle", S, 0, 0, 1, PROJECT},
    {38, "PreProcCmd", S, 0, 0, 1, PROJECT},
    {39, "PreProcDir", S, 0, 0, 1, PROJECT},
    {40, "PreProcRcOk", S, 0, 0, 1, PROJECT},
    {41, "PostProcEnable", B, 0, 0, 1, PROJECT},
    {42, "PostProcNoWait", B, 0, 0, 1, PROJECT},
    {43, "PostProcTitle", S, 0, 0, 1, PROJECT},
    {44, "PostProcCmd", S, 0, 0, 1, PROJECT},
    {45, "PostProcDir", S, 0, 0, 1, PROJECT},
    {46, "PostProcRcOk", S, 0, 0, 1, PROJECT},
};

// Shorthand that turns a CString into UTF-8, so it can be compared with the plain strings in
// kRows.
std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(PreferenceKeyTable, EveryRowHasItsTypeDefaultMaximumAttributeNameAndOneStore) {
    // The table length is checked first, so the loop can index kRows and PreferenceKeyTable side
    // by side without running past either one.
    ASSERT_EQ(std::size(kRows), kPreferenceCount);
    CAppPreferences app;
    CProfilePreferences profile;
    CProjectPreferences project;
    const CPreferences* stores[] = {&app, &profile, &project};
    for (std::size_t row = 0; row < kPreferenceCount; ++row) {
        const Row& r = kRows[row];
        SCOPED_TRACE(r.name);
        const PreferenceKey& key = PreferenceKeyTable[row];  // in table order
        EXPECT_EQ(key.id, r.id);
        // FindPreferenceKey returns the row inside the table itself, so the two addresses must be
        // equal, not just the contents.
        EXPECT_EQ(&FindPreferenceKey(r.id), &key);
        EXPECT_EQ(U8(key.name), r.name);
        EXPECT_EQ(key.type, r.type);
        EXPECT_EQ(key.defaultNumber, r.def);
        EXPECT_EQ(key.maximum, r.max);
        EXPECT_EQ(key.attribute, r.attr);
        EXPECT_EQ(U8(key.defaultText), "");
        // Each id is held by exactly the one store its row names. Where an item exists, it shares
        // the table key, starts at the row default and is not marked as modified.
        for (int s = 0; s < 3; ++s) {
            const PreferenceItem* item = stores[s]->Item(r.id);
            EXPECT_EQ(item != nullptr, s == r.store) << "store " << s;
            if (item) {
                EXPECT_EQ(&item->Key(), &key);
                EXPECT_EQ(item->Number(), r.def);
                EXPECT_FALSE(item->IsModified());
            }
        }
    }
    // An unknown id gets one shared fallback key: id 47, type int, default 0, no maximum and no
    // name. This holds for one past the last id, for a negative id and for an id far beyond the
    // table, and no store holds an item for such an id.
    for (const int unknown : {47, -1, 100}) {
        const PreferenceKey& fallback = FindPreferenceKey(unknown);
        EXPECT_EQ(fallback.id, 47);
        EXPECT_EQ(fallback.type, PREF_TYPE_INT);
        EXPECT_EQ(fallback.defaultNumber, 0);
        EXPECT_EQ(fallback.maximum, 0u);
        EXPECT_EQ(U8(fallback.name), "");
        EXPECT_EQ(app.Item(unknown), nullptr);
    }
    // A CPreferences built from nullptr and 5 holds no item for any id in the table.
    CPreferences empty(nullptr, 5);
    for (std::size_t id = 0; id < kPreferenceCount; ++id) EXPECT_EQ(empty.Item(static_cast<int>(id)), nullptr);
}

TEST(PreferenceSetting, NumbersAboveTheMaximumBecomeTheDefaultAndOnlyChangesAreMarked) {
    struct Case {
        int id;
        int set;
        int expected;
        bool modified;
    };
    // The maximum check treats the value as unsigned. BatchErrorRepRate has a maximum of 20 and a
    // default of 3. Setting 21 gives 3; -1 reads as 4294967295, which is also above 20, so it
    // gives 3 as well. Neither marks the item, because the stored value was already 3.
    const Case cases[] = {
        {PREF_BATCH_ERROR_REP_RATE, 20, 20, true},  // at the maximum
        {PREF_BATCH_ERROR_REP_RATE, 21, 3, false},  // above: the default, which it already is
        {PREF_BATCH_ERROR_REP_RATE, -1, 3, false},  // negative is above as unsigned
        {PREF_LOG_FILE_LIMIT, -1, -1, true},        // no maximum
        {PREF_LOG_FILE_LIMIT, 100, 100, false},     // equal: no change
        {PREF_USER_LEVEL, 2, 0, false},
        {PREF_USER_LEVEL, 1, 1, true},
        {PREF_PRECISION_TIME_STAMP_COMP, 3600001, 2000, false},  // not a member of CAppPreferences
    };
    for (const Case& c : cases) {
        CAppPreferences prefs;
        prefs.SetNumber(c.id, c.set);
        const PreferenceItem* item = prefs.Item(c.id);
        // For an id the store does not hold, SetNumber does nothing and GetNumber still returns
        // the row default: 2000 for this case.
        if (!item) {
            EXPECT_FALSE(prefs.IsModified());
            EXPECT_EQ(prefs.GetNumber(c.id), c.expected);  // the row's default for an id not held
            continue;
        }
        EXPECT_EQ(item->Number(), c.expected) << c.id << " " << c.set;
        EXPECT_EQ(item->IsModified(), c.modified) << c.id << " " << c.set;
    }
    // Setting an equal value keeps a flag that is set.
    CAppPreferences prefs;
    prefs.SetText(PREF_VIEWER, u"view");
    prefs.SetText(PREF_VIEWER, u"view");
    // The modified flag, once set, stays set: setting the same value again does not clear it.
    EXPECT_TRUE(prefs.Item(PREF_VIEWER)->IsModified());
    prefs.ClearModified();
    prefs.SetText(PREF_VIEWER, u"view");
    // Only after ClearModified does setting an equal value leave the store unmarked.
    EXPECT_FALSE(prefs.IsModified());
}

TEST(PreferenceDefaults, ResetMarksOnlyWhatChanges) {
    CProfilePreferences prefs;
    EXPECT_FALSE(prefs.IsModified());
    prefs.ResetToDefaults();
    EXPECT_FALSE(prefs.IsModified());  // nothing changed
    // The 4096 is set and its mark is then cleared, so the next check sees only what the reset
    // changed.
    prefs.SetNumber(PREF_COPY_BUFFER_SIZE, 4096);
    prefs.ClearModified();
    prefs.ResetToDefaults();
    EXPECT_EQ(prefs.GetNumber(PREF_COPY_BUFFER_SIZE), 262144);
    EXPECT_TRUE(prefs.Item(PREF_COPY_BUFFER_SIZE)->IsModified());
    // An item that already held its default is not marked by the reset.
    EXPECT_FALSE(prefs.Item(PREF_TEST_PATTERN_COUNT)->IsModified());
}

TEST(PreferenceCopy, CopiesValuesWithoutMarkingThem) {
    CProfilePreferences defaults;
    defaults.SetNumber(PREF_AUTO_RETRY_DELAY_ON_ERROR, 700);
    defaults.SetBool(PREF_IGNORE_ARCHIVE_BIT, false);
    CProfilePreferences prefs;
    prefs.SetNumber(PREF_TEST_PATTERN_COUNT, 9);
    prefs.CopyFrom(defaults);
    EXPECT_EQ(prefs.GetNumber(PREF_AUTO_RETRY_DELAY_ON_ERROR), 700);
    EXPECT_FALSE(prefs.GetBool(PREF_IGNORE_ARCHIVE_BIT));
    // CopyFrom takes every value, defaults included: the 9 set here becomes the 0 held by
    // defaults.
    EXPECT_EQ(prefs.GetNumber(PREF_TEST_PATTERN_COUNT), 0);
    // Copying changes values without marking any of them, not even the ones that changed.
    EXPECT_FALSE(prefs.IsModified());
    CAppPreferences app;  // holds none of the profile's keys: nothing changes
    prefs.SetNumber(PREF_COPY_BUFFER_SIZE, 1);
    // The application store holds none of the profile keys, so copying from it leaves 1 in place.
    prefs.CopyFrom(app);
    EXPECT_EQ(prefs.GetNumber(PREF_COPY_BUFFER_SIZE), 1);
}

TEST(PreferenceDump, ProjectDefaultsGiveTwelveLinesInIdOrder) {
    CProjectPreferences prefs;
    CString text;
    // Dump writes one name:value line per item. Booleans appear as 0 or 1 and texts inside quotes.
    prefs.Dump(text);
    EXPECT_EQ(U8(text),
              "PreProcEnable:0\nPreProcNoWait:0\nPreProcTitle:\"\"\nPreProcCmd:\"\"\nPreProcDir:\"\"\n"
              "PreProcRcOk:\"\"\nPostProcEnable:0\nPostProcNoWait:0\nPostProcTitle:\"\"\nPostProcCmd:\"\"\n"
              "PostProcDir:\"\"\nPostProcRcOk:\"\"\n");
    CAppPreferences app;
    app.SetNumber(PREF_LOG_FILE_LIMIT, -1);
    // Dump appends to the text it is given, so whatever the text already holds stays in front.
    text = u"before\n";
    app.Dump(text);
    // The dump follows id order, not table order: id 0, BatchErrorRepRate, comes first, then id 1,
    // although the table starts with UserLevel.
    EXPECT_EQ(U8(text).rfind("before\nBatchErrorRepRate:3\nOpenProjectUserSelect:1\n", 0), 0u);
    // LogFileLimit has no maximum, so -1 is kept and written as a signed number.
    EXPECT_NE(U8(text).find("\nLogFileLimit:-1\n"), std::string::npos);
}

class PreferenceRegistryTest : public ::testing::Test {
protected:
    std::unique_ptr<plat::SettingsStore> store_ = plat::SettingsStore::OpenInMemory();
    RegistryProfile registry_{*store_};

    // Counts the values stored under the application key and this section. It returns 0 when the
    // section key does not exist, and EnumValue is called with rising indexes until it fails.
    std::size_t ValuesIn(std::u16string_view section) {
        plat::SettingsKey key;
        if (!store_->OpenKey(store_->Root(), CString(kApplicationKey) + u"\\" + section, key)) return 0;
        CString name;
        std::size_t n = 0;
        while (store_->EnumValue(key, static_cast<std::uint32_t>(n), name)) ++n;
        return n;
    }
};

TEST_F(PreferenceRegistryTest, LoadTakesStoredValuesWithTheMaximumRule) {
    registry_.WriteProfileInt(u"Settings", u"BatchErrorRepRate", -1);  // 4294967295, above 20
    registry_.WriteProfileInt(u"Settings", u"LogFileLimit", -1);       // no maximum
    registry_.WriteProfileInt(u"Settings", u"UserLevel", 1);
    // A string stored where a boolean is expected is ignored, and the item keeps its default.
    registry_.WriteProfileString(u"Settings", u"ShowGMT", u"1");  // another type: the default
    registry_.WriteProfileString(u"Settings", u"Viewer", u"less");
    registry_.WriteProfileInt(u"Settings", u"Language", 5);  // another type: the default text
    CAppPreferences prefs;
    prefs.SetNumber(PREF_AUTO_SYNC_ON_ERROR, 1);  // loaded over, flag cleared
    // The load sets every item, and an item with nothing stored goes back to its default. So the 1
    // set above becomes 0 again, with its flag cleared.
    prefs.LoadFromRegistry(registry_, u"Settings");
    EXPECT_EQ(prefs.GetNumber(PREF_BATCH_ERROR_REP_RATE), 3);
    EXPECT_EQ(prefs.GetNumber(PREF_LOG_FILE_LIMIT), -1);
    EXPECT_EQ(prefs.GetNumber(PREF_USER_LEVEL), 1);
    EXPECT_EQ(prefs.GetNumber(PREF_SHOW_GMT), 0);
    EXPECT_EQ(U8(prefs.GetText(PREF_VIEWER)), "less");
    EXPECT_EQ(U8(prefs.GetText(PREF_LANGUAGE)), "");
    EXPECT_EQ(prefs.GetNumber(PREF_AUTO_SYNC_ON_ERROR), 0);
    EXPECT_FALSE(prefs.IsModified());

    // Right after a load a save writes nothing.
    CAppPreferences fresh;
    // Nothing is stored in this section, so every item takes its default unmarked and the
    // following save has nothing to write.
    fresh.LoadFromRegistry(registry_, u"Other");
    EXPECT_TRUE(fresh.SaveToRegistry(registry_, u"Other"));
    EXPECT_EQ(ValuesIn(u"Other"), 0u);
}

TEST_F(PreferenceRegistryTest, SaveWritesChangedValuesAndAFailedWriteKeepsItsFlag) {
    CAppPreferences prefs;
    prefs.SetNumber(PREF_LOG_FILE_LIMIT, 250);
    prefs.SetText(PREF_DIFF_VIEWER, u"meld");
    prefs.SetText(PREF_VIEWER, CString(600000, u'v'));  // 1.2 MB: more than the store takes
    // The save returns false when any write fails, but it still writes the other items. Items that
    // were written lose their mark; the item that failed keeps it.
    EXPECT_FALSE(prefs.SaveToRegistry(registry_, u"Settings"));
    EXPECT_FALSE(prefs.Item(PREF_LOG_FILE_LIMIT)->IsModified());
    EXPECT_FALSE(prefs.Item(PREF_DIFF_VIEWER)->IsModified());
    EXPECT_TRUE(prefs.Item(PREF_VIEWER)->IsModified());  // tried again by the next save
    // Exactly two values were written: the failed text is not in the store at all.
    EXPECT_EQ(ValuesIn(u"Settings"), 2u);
    EXPECT_EQ(registry_.GetProfileInt(u"Settings", u"LogFileLimit", 0), 250);
    EXPECT_EQ(U8(registry_.GetProfileString(u"Settings", u"DiffViewer")), "meld");

    prefs.SetText(PREF_VIEWER, u"less");
    EXPECT_TRUE(prefs.SaveToRegistry(registry_, u"Settings"));
    EXPECT_FALSE(prefs.IsModified());
    CAppPreferences again;
    // A new object loads the value back, which checks the round trip through the store.
    again.LoadFromRegistry(registry_, u"Settings");
    EXPECT_EQ(U8(again.GetText(PREF_VIEWER)), "less");
}

// Each part followed by one NUL.
std::u16string Nul(std::initializer_list<std::u16string_view> parts) {
    std::u16string out;
    for (const auto part : parts) {
        out += part;
        // A NUL follows every part, an empty part included. An empty last part therefore adds a
        // single NUL, which ends the record.
        out += u'\0';
    }
    return out;
}

// The UTF-16LE bytes of text.
std::vector<std::uint8_t> Le(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    for (const char16_t c : text) {
        // Low byte first, then high byte: the little-endian order the blob bytes are compared
        // against.
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

TEST(PreferenceBlob, SaveWritesNamesAndValuesWithTheirNulsAndAFinalOne) {
    CProjectPreferences prefs;
    PrePostCommand pre;
    pre.enable = true;
    pre.title = u"T\u00E9";
    pre.acceptedExitCode = u"-1";
    prefs.SetPreProcessing(pre);
    BlobStore blobs;
    // The project preferences are stored as record 3 of the blob store.
    ASSERT_TRUE(prefs.SaveToBlob(blobs, 3));
    EXPECT_TRUE(prefs.IsModified());  // saved only once the file that carries the blob is
    // The empty last value gives two NULs in a row, then comes the final NUL.
    const std::u16string expected = Nul({u"PreProcEnable",
                                         u"1",
                                         u"PreProcNoWait",
                                         u"0",
                                         u"PreProcTitle",
                                         u"T\u00E9",
                                         u"PreProcCmd",
                                         u"",
                                         u"PreProcDir",
                                         u"",
                                         u"PreProcRcOk",
                                         u"-1",
                                         u"PostProcEnable",
                                         u"0",
                                         u"PostProcNoWait",
                                         u"0",
                                         u"PostProcTitle",
                                         u"",
                                         u"PostProcCmd",
                                         u"",
                                         u"PostProcDir",
                                         u"",
                                         u"PostProcRcOk",
                                         u"",
                                         u""});
    // The last 15 units are PostProcRcOk (12), its NUL, the empty value's NUL and the final NUL.
    ASSERT_EQ(expected.substr(expected.size() - 15), std::u16string(u"PostProcRcOk\0\0\0", 15));
    ASSERT_EQ(blobs.Find(3)->data, Le(expected));
    // The size in bytes is twice the number of UTF-16 units.
    EXPECT_EQ(blobs.Find(3)->size, expected.size() * 2);

    CProjectPreferences loaded;
    // Loading the saved record back restores the command's fields and marks nothing.
    loaded.LoadFromBlob(blobs, 3);
    PrePostCommand back;
    loaded.GetPreProcessing(back);
    EXPECT_TRUE(back.enable);
    EXPECT_FALSE(back.noWait);
    EXPECT_EQ(U8(back.title), U8(u"T\u00E9"));
    EXPECT_EQ(U8(back.acceptedExitCode), "-1");
    EXPECT_FALSE(loaded.IsModified());
}

TEST(PreferenceBlob, BadBlobsLoadWhatTheyHoldAndDefaultsForTheRest) {
    // Two name/value pairs followed by the final NUL. The cases below are built from this record
    // or from damaged forms of it.
    const std::u16string good = Nul({u"CopyBufferSize", u"4096", u"TestPatternCount", u"7", u""});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int copyBuffer;
        int testPattern;
        int retryDelay;
        int precision;
    };
    auto le = [](std::u16string_view t) { return Le(t); };
    // Takes the vector by value and returns it with one extra byte, so le(good) stays unchanged
    // for the other cases.
    auto plus = [](std::vector<std::uint8_t> v, std::uint8_t b) {
        v.push_back(b);
        return v;
    };
    // Traced through the rule: a name with no value is skipped, a value that runs to the end
    // without a NUL is still read, and a name given twice keeps the last value. Numbers beyond int
    // become INT_MAX or INT_MIN. AutoRetryDelayOnError has a maximum of 10000, so INT_MAX or -5
    // gives its default 50. " +77ms" reads as 77, "x12" reads as 0, and a record with no pair at
    // all leaves every default.
    const Case cases[] = {
        {"well formed", le(good), 4096, 7, 50, 2000},
        {"an odd last byte", plus(le(good), 0x41), 4096, 7, 50, 2000},
        {"a final name without a value", le(Nul({u"TestPatternCount", u"7"}) + u"CopyBufferSize"), 262144, 7, 50, 2000},
        {"no final NUL", le(Nul({u"TestPatternCount", u"7", u"CopyBufferSize"}) + u"4096"), 4096, 7, 50, 2000},
        {"a name given twice", le(Nul({u"TestPatternCount", u"1", u"TestPatternCount", u"2", u""})), 262144, 2, 50,
         2000},
        {"numbers beyond int",
         le(Nul({u"CopyBufferSize", u"99999999999", u"AutoRetryDelayOnError", u"99999999999", u"TestPatternCount",
                 u"-99999999999", u""})),
         INT_MAX, INT_MIN, 50, 2000},
        {"negative above a maximum", le(Nul({u"AutoRetryDelayOnError", u"-5", u""})), 262144, 0, 50, 2000},
        {"values as wcstol reads them",
         le(Nul({u"AutoRetryDelayOnError", u" +77ms", u"PrecisionTimeStampComp", u"x12", u""})), 262144, 0, 77, 0},
        {"names are case-sensitive, unknown names ignored", le(Nul({u"copybuffersize", u"1", u"Unknown", u"5", u""})),
         262144, 0, 50, 2000},
        {"no NUL at all", le(u"CopyBufferSize4096"), 262144, 0, 50, 2000},
        {"an empty record", {}, 262144, 0, 50, 2000},
        {"one byte", {0x43}, 262144, 0, 50, 2000},
    };
    for (const Case& c : cases) {
        BlobStore blobs;
        blobs.Set(3, c.bytes.data(), c.bytes.size());
        CProfilePreferences prefs;
        prefs.SetNumber(PREF_PRECISION_ENTRY_PAIR_COMP, 5);  // loaded over: the blob lacks it
        prefs.LoadFromBlob(blobs, 3);
        EXPECT_EQ(prefs.GetNumber(PREF_COPY_BUFFER_SIZE), c.copyBuffer) << c.what;
        EXPECT_EQ(prefs.GetNumber(PREF_TEST_PATTERN_COUNT), c.testPattern) << c.what;
        EXPECT_EQ(prefs.GetNumber(PREF_AUTO_RETRY_DELAY_ON_ERROR), c.retryDelay) << c.what;
        EXPECT_EQ(prefs.GetNumber(PREF_PRECISION_TIME_STAMP_COMP), c.precision) << c.what;
        // An item the blob does not hold goes back to its default, even though it was set to 5
        // before the load.
        EXPECT_EQ(prefs.GetNumber(PREF_PRECISION_ENTRY_PAIR_COMP), 2000) << c.what;
        // Loading never marks an item, whatever the blob holds.
        EXPECT_FALSE(prefs.IsModified()) << c.what;
    }
}

TEST(PreferenceBlob, AMissingRecordChangesNothing) {
    BlobStore blobs;
    const std::vector<std::uint8_t> other = Le(Nul({u"CopyBufferSize", u"1", u""}));
    blobs.Set(4, other.data(), other.size());
    CProfilePreferences prefs;
    prefs.SetNumber(PREF_COPY_BUFFER_SIZE, 4096);
    // When the record asked for is missing, neither loader changes any value or clears any flag,
    // even though another record exists.
    prefs.LoadFromBlob(blobs, 3);
    prefs.LoadFromAnsiBlob(blobs, 3);
    EXPECT_EQ(prefs.GetNumber(PREF_COPY_BUFFER_SIZE), 4096);
    EXPECT_TRUE(prefs.IsModified());
}

TEST(PreferenceBlob, OldFilesHoldWindows1252) {
    const std::string bytes(
        "PreProcTitle\0caf\xE9 \x80\0PreProcEnable\0"
        "1\0PostProcRcOk",
        43);
    BlobStore blobs;
    blobs.Set(7, bytes.data(), bytes.size());
    CProjectPreferences prefs;
    // The ANSI loader reads one byte per character. The high bytes become the characters in the
    // expected title.
    prefs.LoadFromAnsiBlob(blobs, 7);
    EXPECT_EQ(U8(prefs.GetText(PREF_PRE_PROC_TITLE)), "caf\u00E9 \u20AC");
    EXPECT_TRUE(prefs.GetBool(PREF_PRE_PROC_ENABLE));
    // A name without a value leaves that item at its default.
    EXPECT_EQ(U8(prefs.GetText(PREF_POST_PROC_RC_OK)), "");
}

TEST(PrePostCommands, AcceptedExitCodesFollowWcstolAndCompareAs32Bits) {
    struct Case {
        const char16_t* accepted;
        bool noWait;
        std::int32_t parsed;
        std::uint32_t exitCode;
        bool bad;
    };
    // The text is read as wcstol reads it: leading blanks and a sign are accepted, reading stops
    // at the first non-digit, and the result is clamped to int. " -12abc" gives -12, so exit code
    // 4294967284 is accepted and 12 is bad. "- 5" has a blank after the sign, so it gives 0 and 5
    // is bad. An empty text accepts any exit code, while "0" rejects 1. With noWait set, no exit
    // code is judged bad.
    const Case cases[] = {
        {u" -12abc", false, -12, static_cast<std::uint32_t>(-12), false},
        {u" -12abc", false, -12, 12, true},
        {u"99999999999", false, INT_MAX, 0x7FFFFFFF, false},
        {u"-99999999999", false, INT_MIN, 0x80000000u, false},
        {u"", false, 0, 1, false},  // no code given: every exit code is accepted
        {u"-1", false, -1, 4294967295u, false},
        {u"0", false, 0, 0, false},
        {u"0", false, 0, 1, true},
        {u"0", true, 0, 1, false},  // not waited for: never judged
        {u"\t\n+7", false, 7, 7, false},
        {u"abc", false, 0, 0, false},  // no digits: 0
        {u"- 5", false, 0, 5, true},
    };
    for (const Case& c : cases) {
        PrePostCommand command;
        command.acceptedExitCode = c.accepted;
        command.noWait = c.noWait;
        // Labels a failing case with its text and its exit code.
        const std::string what = U8(c.accepted) + " / " + std::to_string(c.exitCode);
        EXPECT_EQ(GetAcceptedExitCode(command), c.parsed) << what;
        EXPECT_EQ(IsBadExitCode(command, c.exitCode), c.bad) << what;
    }
    PrePostCommand command;
    command.enable = true;
    command.title = u"x";
    // InitPrePostCommand clears the fields set just above.
    InitPrePostCommand(command);
    EXPECT_FALSE(command.enable);
    EXPECT_TRUE(command.title.IsEmpty());
}

TEST(PrePostCommands, ProjectPreferencesKeepBothCommandsApart) {
    CProjectPreferences prefs;
    // The fields are in the order enable, noWait, title, command, directory, accepted exit code,
    // as the checks below confirm.
    PrePostCommand pre{true, true, u"Before", u"backup --all", u"/srv", u"0"};
    PrePostCommand post{false, true, u"After", u"notify", u"", u""};
    prefs.SetPreProcessing(pre);
    prefs.SetPostProcessing(post);
    EXPECT_TRUE(prefs.IsModified());
    PrePostCommand a, b;
    prefs.GetPreProcessing(a);
    prefs.GetPostProcessing(b);
    // The pre and post commands are stored in separate items: setting the post command leaves the
    // pre command's values as they were.
    EXPECT_TRUE(a.enable && a.noWait);
    EXPECT_EQ(U8(a.command), "backup --all");
    EXPECT_EQ(U8(a.directory), "/srv");
    EXPECT_EQ(U8(a.acceptedExitCode), "0");
    EXPECT_FALSE(b.enable);
    EXPECT_TRUE(b.noWait);
    EXPECT_EQ(U8(b.title), "After");
    EXPECT_EQ(U8(b.command), "notify");
}

TEST(PreferenceBounds, ValuesWithoutAMaximumAreBoundedWhereTheyAreUsed) {
    struct Case {
        std::int32_t value;
        std::uint32_t fileBytes;
        std::size_t windowLines;
        std::uint32_t balloonSeconds;
    };
    // LogFileLimitBytes multiplies kilobytes by 1024, turns negatives into 0 and caps the result.
    // 4194303 gives 4294966272, while 4194304 would wrap to 0 and gives 4294967295 instead. The
    // window limit only turns negatives into 0, and balloon seconds are capped at 600, so 601
    // gives 600.
    const Case cases[] = {
        {100, 102400, 100, 100},
        {0, 0, 0, 0},
        {-1, 0, 0, 0},
        {INT_MIN, 0, 0, 0},
        {4194303, 4294966272u, 4194303, 600},  // the largest whole kilobytes below 4 GiB
        {4194304, 4294967295u, 4194304, 600},  // 4 GiB: capped, not wrapped to 0
        {INT_MAX, 4294967295u, static_cast<std::size_t>(INT_MAX), 600},
        {600, 614400, 600, 600},
        {601, 615424, 601, 600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogFileLimitBytes(c.value), c.fileBytes) << c.value;
        EXPECT_EQ(LogWindowLineLimit(c.value), c.windowLines) << c.value;
        EXPECT_EQ(BalloonTipSeconds(c.value), c.balloonSeconds) << c.value;
    }
}

}  // namespace
