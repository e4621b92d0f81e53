// The migration over a store in a temporary file: which version is taken, what reaches the
// new key, and that a run that fails leaves nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>

#include "migrate-settings/migrate_settings.h"
#include "migrate-settings/version_keys.h"
#include "platform/core/win_error.h"
#include "tests/migrate-settings/support/settings_tree.h"
#include "tests/support/temp_dir.h"

namespace {

using migrate::Migration;
using migrate_test::Key;
using migrate_test::TreeKey;

// Deterministic pseudo-random bytes: the same size and seed always give the same vector, so an
// expected tree and the tree written into the store hold identical data. Each byte is the low
// eight bits of one mt19937 draw.
std::vector<std::uint8_t> Bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// A store in a temporary file holding the given version keys below the program's key.
class MigrationStore {
public:
    // Opens the store in a fresh file, expects the status Created, makes the program's key at the
    // root and writes each given version tree below it, each through WriteTree in its own
    // transaction. With the default empty list the program's key has no version keys at all.
    explicit MigrationStore(const std::vector<TreeKey>& versions = {}) {
        store_ = migrate_test::OpenFile(File(), status_);
        EXPECT_TRUE(store_ && status_.kind == plat::SettingsOpenStatus::Created);
        plat::SettingsKey program;
        EXPECT_TRUE(store_->CreateKey(store_->Root(), migrate::kProgramKey, program));
        for (const TreeKey& version : versions) EXPECT_TRUE(migrate_test::WriteTree(*store_, program, version));
    }
    // Tests pass *store to MigrateVersion and reach the store's own calls through ->.
    plat::SettingsStore& operator*() { return *store_; }
    plat::SettingsStore* operator->() { return store_.get(); }
    // RefuseValuesOfType99 and a second connection use this path to reach the same file. The
    // folder below the temporary directory is made by OpenFile, which opens with makeFolders set.
    std::filesystem::path File() const { return dir_.Path("Quillon/registry.db"); }
    // The key of a version as it is now; an empty optional when it is missing.
    std::optional<TreeKey> Version(int version) {
        TreeKey key;
        // ReadTree names the result after the path's last part, so the key's name is the version's
        // key name. Any failure other than ERROR_FILE_NOT_FOUND fails the expectation, so a broken
        // read does not pass as a missing key.
        if (!migrate_test::ReadTree(*store_, migrate::VersionKeyPath(version), key)) {
            EXPECT_EQ(GetLastError(), win32::ERROR_FILE_NOT_FOUND);
            return std::nullopt;
        }
        return key;
    }

private:
    // Declared before store_, so the directory exists when the constructor body calls File(), and
    // store_ is destroyed before dir_.
    TempDir dir_;
    plat::SettingsOpenStatus status_;
    std::unique_ptr<plat::SettingsStore> store_;
};

// The settings of a version, with values that tell the versions apart.
TreeKey Settings(int version) {
    // The values that vary with the version tell a copy from the wrong version apart: Settings(7)
    // holds LogFileLimit 700 and Language "lang of 7". UserLevel and the project list are the same
    // in every version.
    TreeKey key = Key(migrate::VersionKeyName(version));
    key.Dword(u"LogFileLimit", static_cast<std::uint32_t>(version * 100));
    key.Subkey(Key(u"Settings").String(u"Language", CString::Format(u"lang of %i", version)).Dword(u"UserLevel", 2));
    key.Subkey(Key(u"Recent Project List").String(u"Project1", u"/home/u/a.rvo"));
    // The subkeys were added as Settings, then Recent Project List. After folding, "RECENT PROJECT
    // LIST" sorts before "SETTINGS", so subkeys[1] is Settings from here on.
    key.SortLikeTheStore();
    return key;
}

// Takes the key by value, so the caller's tree stays as it is. Only the top name changes, which
// gives equal contents under names the version parser must accept or refuse.
TreeKey Renamed(TreeKey key, std::u16string_view name) {
    key.name = CString(name);
    return key;
}

TEST(MigrateVersion, TakesTheNewestOlderVersionAndCopiesItAsItIs) {
    // The big values of the first case.
    TreeKey large = Key(u"V7.00");
    // Each big item is followed by a small one: a 100 KiB binary, a binary of kSettingsDataMax
    // bytes, a 2000-character name and a subkey whose name has the longest allowed length. A copy
    // that stops or truncates at a big item then shows as a missing or different value after it.
    large.String(u"Before", u"a")
        .Binary(u"HundredKilobytes", Bytes(100 * 1024, 1))
        .Dword(u"AfterHundredKilobytes", 1)
        .Binary(u"Largest", Bytes(plat::kSettingsDataMax, 2))
        .String(u"AfterLargest", u"b")
        .String(CString(2000, u'n'), u"a name of 2000 characters")
        .String(u"AfterLongName", u"c")
        .Subkey(Key(CString(plat::kSettingsKeyNameMax, u'k')).String(u"Inside", u"d"))
        .Subkey(Key(u"SortsAfterTheLongKey").String(u"After", u"e"));
    // Folded, the long run of 'K' sorts before "SORTSAFTERTHELONGKEY", so the long-named subkey
    // comes first.
    large.SortLikeTheStore();

    // Value stores any raw type code with its bytes as given, the highest 32-bit code among them.
    // A correct copy must therefore keep type and bytes unchanged whatever the code. The tree also
    // holds the unnamed value, zero-length data and names beyond ASCII.
    TreeKey types = Key(u"V7.00");
    types.Value(u"TypeZero", {0, {1, 2, 3}})
        .Value(u"ExpandString", {2, {'%', 0, 'X', 0, '%', 0, 0, 0}})
        .Value(u"MultiString", {7, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}})
        .Value(u"Qword", {11, {1, 2, 3, 4, 5, 6, 7, 8}})
        .Value(u"HighestCode", {0xFFFFFFFFu, {9}})
        .String(u"", u"the unnamed value")
        .String(u"EmptyText", u"")
        .Value(u"NoBytesAtAll", {plat::kSettingsString, {}})
        .Binary(u"EmptyBinary", {})
        .Dword(u"Größe", 0xFFFFFFFFu)
        .String(u"名前", u"値")
        .String(u"Face\U0001F600", u"surrogate pair")
        .Subkey(Key(u"Überblick").Binary(u"ÄÖÜ", {0, 0xFF}))
        .Subkey(Key(u"MiXeD cAsE").String(u"lower", u"kept as written"));
    // "MiXeD cAsE" folds to "MIXED CASE". 'M' is below 'Ü', which is not folded, so MiXeD cAsE
    // comes first.
    types.SortLikeTheStore();

    // The expected oldCopy keeps only Kept. Both spellings of HelpFile are dropped, at the top and
    // in Settings, and so is DiffViewerParmTemplate when the source is version 4.
    TreeKey old = Key(u"V4.00");
    old.String(u"helpFILE", u"/old/help")
        .Subkey(Key(u"Settings")
                    .String(u"HelpFile", u"/old/help")
                    .String(u"DiffViewerParmTemplate", u"%1 %2")
                    .String(u"Kept", u"k"));
    TreeKey oldCopy = Key(u"V5.00");
    oldCopy.Subkey(Key(u"Settings").String(u"Kept", u"k"));
    // old has a single subkey, so subkeys[0] is Settings, and values[1] is DiffViewerParmTemplate.
    // The renamed spelling must survive into fiveCopy as written, while both HelpFile spellings
    // are still dropped.
    TreeKey five = Renamed(old, u"V5.00");
    five.subkeys[0].values[1].name = u"DIFFVIEWERparmTemplate";
    TreeKey fiveCopy = Key(u"V6.00");
    fiveCopy.Subkey(Key(u"Settings").String(u"DIFFVIEWERparmTemplate", u"%1 %2").String(u"Kept", u"k"));

    // sourceVersion is 0 whenever nothing is copied. For NoOlderVersion the expected key is the
    // new version's key with nothing in it.
    struct Case {
        const char* what;
        std::vector<TreeKey> before;  // the version keys before the run
        int newVersion;
        Migration::Outcome outcome;
        int sourceVersion;
        TreeKey expected;  // the new version's key afterwards
    };
    // Worked example from the gaps case: versions 3, 5 and 10 migrated into 9. 10 is newer and is
    // passed over, and 4 is absent, so 5 is copied. In the names case only "v6.00" parses, because
    // the lower-case v is accepted and every spelling of 7 is refused, so 6 is taken although 7's
    // contents are present.
    const Case cases[] = {
        {"versions 7 and 6: only 7", {Settings(6), Settings(7)}, 8, Migration::Copied, 7, Settings(7)},
        {"only version 2: nothing, the key made empty", {Settings(2)}, 8, Migration::NoOlderVersion, 0, Key(u"V8.00")},
        {"no version at all", {}, 8, Migration::NoOlderVersion, 0, Key(u"V8.00")},
        {"version 3 is the oldest taken", {Settings(3)}, 4, Migration::Copied, 3, Settings(3)},
        {"version 2 is never taken, also into version 3",
         {Settings(2)},
         3,
         Migration::NoOlderVersion,
         0,
         Key(u"V3.00")},
        {"newer versions and gaps are passed over",
         {Settings(3), Settings(5), Settings(10)},
         9,
         Migration::Copied,
         5,
         Settings(5)},
        {"names compared as the store does; only the names a version's key has",
         {Renamed(Settings(6), u"v6.00"), Renamed(Settings(7), u"V07.00"), Renamed(Settings(7), u"V7.0"),
          Renamed(Settings(7), u"V7.00 "), Renamed(Settings(7), u"V+7.00"), Renamed(Settings(7), u"Vx.00"),
          Renamed(Settings(7), u"V99999999999.00")},
         8,
         Migration::Copied,
         6,
         Settings(6)},
        {"the largest version number", {Settings(7)}, 2147483647, Migration::Copied, 7, Settings(7)},
        {"an existing key is left as it is",
         {Settings(7), Key(u"V8.00").String(u"Own", u"the new version's own")},
         8,
         Migration::KeyExisted,
         0,
         Key(u"V8.00").String(u"Own", u"the new version's own")},
        {"big values and long names, and everything after them", {large}, 8, Migration::Copied, 7, large},
        {"every type code, empty values, names beyond ASCII", {types}, 8, Migration::Copied, 7, types},
        {"HelpFile never, DiffViewerParmTemplate not from version 4", {old}, 5, Migration::Copied, 4, oldCopy},
        {"DiffViewerParmTemplate from version 5", {five}, 6, Migration::Copied, 5, fiveCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new store in a new temporary directory, so no case sees another's keys.
        MigrationStore store(c.before);
        const Migration result = migrate::MigrateVersion(*store, c.newVersion);
        // The failure text is printed only when the outcome differs.
        EXPECT_EQ(result.outcome, c.outcome) << result.failure.ToUtf8();
        EXPECT_EQ(result.sourceVersion, c.sourceVersion);
        // The new version's key must exist in every case, including NoOlderVersion, where it is
        // made empty.
        const std::optional<TreeKey> target = store.Version(c.newVersion);
        ASSERT_TRUE(target);
        // FirstDifference leaves the top names aside, so the next line checks the target's name on
        // its own.
        EXPECT_EQ(migrate_test::FirstDifference(c.expected, *target), "");
        EXPECT_EQ(target->name, migrate::VersionKeyName(c.newVersion));
    }
}

TEST(MigrateVersion, ASecondRunWithTheSameVersionCopiesNothing) {
    MigrationStore store({Settings(7)});
    // The first run copies version 7 into a new version 8 key.
    ASSERT_EQ(migrate::MigrateVersion(*store, 8).outcome, Migration::Copied);
    // The old version changes afterwards; the new key is the new version's own now.
    plat::SettingsKey settings;
    // A value is added to version 7's Settings only after the copy.
    ASSERT_TRUE(store->OpenKey(store->Root(), migrate::VersionKeyPath(7) + u"\\Settings", settings));
    ASSERT_TRUE(store->SetValue(settings, u"Later", plat::MakeStringValue(u"not copied")));

    // The second run finds the version 8 key and returns KeyExisted. Version 8 still equals
    // Settings(7) without "Later", so nothing was copied or merged.
    EXPECT_EQ(migrate::MigrateVersion(*store, 8).outcome, Migration::KeyExisted);
    EXPECT_EQ(migrate_test::FirstDifference(Settings(7), *store.Version(8)), "");
}

TEST(MigrateVersion, ADeepTreeIsCopiedExactly) {
    // Subkeys eight levels deep below the version's key, a few thousand values of the three types with names in mixed
    // case and beyond ASCII, sizes from nothing to a few kilobytes.
    std::mt19937 rng(8);
    // Names are drawn one UTF-16 code unit at a time, so a name may hold one half of the emoji's
    // surrogate pair alone.
    const std::u16string letters = u"abcXYZäßé名😀 _-.";
    auto name = [&](std::size_t length) {
        std::u16string text;
        while (text.size() < length) text += letters[rng() % letters.size()];
        return text;
    };
    // Each key gets 5 to 34 values. Each value name ends in its index, so names within one key
    // differ even when the random part repeats.
    std::function<TreeKey(std::u16string, int)> make = [&](std::u16string keyName, int depth) {
        TreeKey key = Key(keyName);
        const int values = 5 + static_cast<int>(rng() % 30);
        for (int i = 0; i < values; ++i) {
            const std::u16string valueName = name(1 + rng() % 12) + CString::Format(u"%i", i).str();
            switch (rng() % 3) {
                case 0:
                    key.String(valueName, name(rng() % 200));
                    break;
                case 1:
                    key.Dword(valueName, static_cast<std::uint32_t>(rng()));
                    break;
                default:
                    // Binary sizes run from 0 to 3999 bytes, each drawn from its own seed.
                    key.Binary(valueName, Bytes(rng() % 4000, static_cast<unsigned>(rng())));
                    break;
            }
        }
        // Depths 0 and 1 get three subkeys, deeper keys one or two, and keys at depth 8 none. That
        // gives eight levels below the version's key.
        if (depth < 8) {
            const int subkeys = depth < 2 ? 3 : 1 + static_cast<int>(rng() % 2);
            for (int i = 0; i < subkeys; ++i)
                key.Subkey(make(name(1 + rng() % 10) + CString::Format(u"%i", i).str(), depth + 1));
        }
        return key;
    };
    // rng has a fixed seed, so every run builds the same tree.
    TreeKey source = make(u"V7.00", 0);
    source.SortLikeTheStore();
    // Checks that the random draw really reached the intended size.
    ASSERT_GT(migrate_test::CountValues(source), 2000u);
    // Returns how many levels lie below key: 0 for a key with no subkeys.
    std::function<int(const TreeKey&)> levels = [&](const TreeKey& key) {
        int below = 0;
        for (const TreeKey& sub : key.subkeys) below = std::max(below, 1 + levels(sub));
        return below;
    };
    ASSERT_EQ(levels(source), 8);

    MigrationStore store({source});
    const Migration result = migrate::MigrateVersion(*store, 8);
    ASSERT_EQ(result.outcome, Migration::Copied) << result.failure.ToUtf8();
    EXPECT_EQ(migrate_test::FirstDifference(source, *store.Version(8)), "");
    // The copy has left the source unchanged.
    EXPECT_EQ(migrate_test::FirstDifference(source, *store.Version(7)), "");  // the source as it was
}

// Makes every write of a value of type 99 fail from now on, as a full disk or an I/O error
// would fail a write in the middle of the copy.
void RefuseValuesOfType99(const std::filesystem::path& file) {
    // A separate SQLite connection adds to the file's schema a trigger that aborts each insert
    // into vals whose type column is 99. The store's connection, opened earlier, then meets it on
    // its next write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.type = 99 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(MigrateVersion, AWriteFailingMidCopyUndoesTheWholeRun) {
    TreeKey source = Settings(7);
    // subkeys[1] is Settings (see Settings). The refused value sits after values that copy fine
    // and before one more, so the failure falls in the middle of the copy.
    source.subkeys[1].Value(u"Refused", {99, {1}}).String(u"AfterTheRefusedOne", u"x");
    MigrationStore store({source});
    // Added after the constructor has written the source, so the type 99 value is already stored
    // and only the copy's write is refused.
    RefuseValuesOfType99(store.File());

    const Migration result = migrate::MigrateVersion(*store, 8);
    EXPECT_EQ(result.outcome, Migration::Failed);
    EXPECT_EQ(result.error, win32::ERROR_INVALID_PARAMETER);
    // The message names the source path, the target key, the refused value and the subkey it was
    // being written into.
    EXPECT_EQ(result.failure.ToUtf8(),
              "cannot copy Software\\Quillon\\Wendelkast\\V7.00 into V8.00, writing the value \"Refused\" in the key "
              "Settings");
    // The version 8 key made before the values were copied is missing too, so the whole run was
    // undone.
    EXPECT_FALSE(store.Version(8));  // the key made before the copy is gone with it
    EXPECT_EQ(migrate_test::FirstDifference(source, *store.Version(7)), "");
}

TEST(MigrateVersion, AStoreAnotherConnectionWritesFailsAndChangesNothing) {
    MigrationStore store({Settings(7)});
    plat::SettingsOpenStatus status;
    // The short busy timeout makes the blocked run give up quickly instead of waiting the default
    // 5000 ms.
    auto other = migrate_test::OpenFile(store.File(), status, /*busyTimeoutMs=*/100);
    ASSERT_TRUE(other);
    {
        // The store in the fixture keeps its 5 s; the other connection holds the write lock.
        plat::SettingsStore::Transaction holding(*store);
        // The fixture's connection keeps the transaction open until the end of this block.
        ASSERT_TRUE(holding.IsActive());
        const Migration result = migrate::MigrateVersion(*other, 8);
        EXPECT_EQ(result.outcome, Migration::Failed);
        EXPECT_EQ(result.error, win32::ERROR_BUSY);
        EXPECT_EQ(result.failure.ToUtf8(), "cannot begin a change");
    }
    // The holding transaction ended without Commit and the failed run wrote nothing, so version 8
    // is still missing.
    EXPECT_FALSE(store.Version(8));
    EXPECT_EQ(migrate::MigrateVersion(*other, 8).outcome, Migration::Copied);  // once the lock is gone
}

}  // namespace
