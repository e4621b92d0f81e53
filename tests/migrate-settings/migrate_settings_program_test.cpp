// The real migrate-settings executable: its exit codes, its one line on standard error, and
// that a store it cannot use (damaged, locked, unwritable, another program writing) stays
// exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "migrate-settings/version_keys.h"
#include "platform/core/win_error.h"
#include "tests/migrate-settings/support/run_tool.h"
#include "tests/migrate-settings/support/settings_tree.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_protection.h"

namespace {

using migrate_test::Key;
using migrate_test::ToolRun;
using migrate_test::TreeKey;

// Expands to an if statement, so it must be the first statement of a test: GTEST_SKIP returns from
// the test body when ToolPath() is empty, and every test below then passes as skipped instead of
// failing.
#define SKIP_WITHOUT_TOOL() \
    if (migrate_test::ToolPath().empty()) GTEST_SKIP() << "migrate-settings is not built"

// Exit code 1 output is compared whole as "migrate-settings: " + reason + "; " + kUsage + "\n", so
// any change to the tool's usage wording must be made here too.
const char kUsage[] =
    "usage: migrate-settings N (copies the settings of the newest older version, 3 to N-1, into the new key of "
    "version N; exit code 0 done or nothing to copy, 1 bad argument, 2 settings store not changed)";

// Language embeds the version number, so copies of version 6 and version 7 differ and a comparison
// shows which one was copied. The key is put in the store's order because trees read back from the
// store are compared with it.
TreeKey Settings(int version) {
    TreeKey key = Key(migrate::VersionKeyName(version));
    key.Subkey(Key(u"Settings").String(u"Language", CString::Format(u"lang of %i", version)).Dword(u"UserLevel", 2));
    key.Subkey(Key(u"Appearance").Subkey(Key(u"MainWnd").Binary(u"WindowPos", {1, 2, 3, 4})));
    key.SortLikeTheStore();
    return key;
}

// A temporary folder whose store file the tool is pointed at (WENDELKAST_REGISTRY).
class ToolStore {
public:
    // Members are built in declaration order (dir_, relative_, env_). The argument has already
    // been moved into relative_ when env_ is built, so env_ must read relative_ and not relative.
    // On destruction the variable is restored before the folder goes.
    explicit ToolStore(std::string relative = "config/Quillon/registry.db")
        : relative_(std::move(relative)), env_("WENDELKAST_REGISTRY", dir_.Path(relative_).string()) {}
    std::filesystem::path File() const { return dir_.Path(relative_); }
    std::string Path() const { return File().string(); }
    const TempDir& Dir() const { return dir_; }
    // Writes the version keys into the store (made when missing).
    void Write(const std::vector<TreeKey>& versions) const {
        plat::SettingsOpenStatus status;
        auto store = migrate_test::OpenFile(File(), status);
        ASSERT_TRUE(store);
        plat::SettingsKey program;
        ASSERT_TRUE(store->CreateKey(store->Root(), migrate::kProgramKey, program));
        for (const TreeKey& version : versions) ASSERT_TRUE(migrate_test::WriteTree(*store, program, version));
    }
    // A version's key as it is now; empty when it is missing (or the store does not open).
    std::optional<TreeKey> Version(int version) const {
        plat::SettingsOpenStatus status;
        auto store = migrate_test::OpenFile(File(), status);
        TreeKey key;
        if (!store || !migrate_test::ReadTree(*store, migrate::VersionKeyPath(version), key)) return std::nullopt;
        return key;
    }
    // Every file below the folder with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            const std::string relative = std::filesystem::relative(entry.path(), dir_.Path()).string();
            files[relative] = entry.is_regular_file() ? dir_.ReadFile(relative) : "<folder>";
        }
        return files;
    }

private:
    TempDir dir_;
    std::string relative_;
    ScopedEnvVar env_;
};

// Every exit code 2 message has this shape: the store path, the reason, then the fixed sentence.
std::string StoreLine(const std::string& path, const std::string& what) {
    return "migrate-settings: " + path + ": " + what + " Nothing was changed.\n";
}

// Each case gets a fresh store whose default path starts with "config". If that folder is absent
// afterwards, the tool rejected the argument before creating anything.
TEST(MigrateSettingsProgram, ABadArgumentExitsOneAndTouchesNoStore) {
    SKIP_WITHOUT_TOOL();
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{}, "the new major version number is missing"},
        {{"8", "9"}, "2 arguments given, one expected"},
        {{""}, "\"\" is not a version number from 1 to 2147483647"},
        {{"abc"}, "\"abc\" is not a version number from 1 to 2147483647"},
        {{"8x"}, "\"8x\" is not a version number from 1 to 2147483647"},
        {{"0"}, "\"0\" is not a version number from 1 to 2147483647"},
        {{"-3"}, "\"-3\" is not a version number from 1 to 2147483647"},
        {{"99999999999"}, "\"99999999999\" is not a version number from 1 to 2147483647"},
        {{"8\n9"}, "\"8?9\" is not a version number from 1 to 2147483647"},  // still one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new ToolStore per case also gives each case its own WENDELKAST_REGISTRY value.
        ToolStore store;
        const ToolRun run = migrate_test::RunTool(c.args, store.Dir());
        EXPECT_TRUE(run.exit.exited);
        EXPECT_EQ(run.exit.code, 1);
        EXPECT_EQ(run.err, "migrate-settings: " + c.reason + "; " + kUsage + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(store.Dir().Path("config")));  // not even the folder
    }
}

TEST(MigrateSettingsProgram, SuccessExitsZeroAndPrintsNothing) {
    SKIP_WITHOUT_TOOL();
    struct Case {
        const char* what;
        std::vector<TreeKey> before;  // no store file at all when empty
        std::string argument;
        TreeKey expected;  // the key of version 8 afterwards
    };
    // With 6 and 7 present, 7 is copied as the newest older version. A V8.00 that already exists
    // keeps its own values. Version 2 lies outside 3 to N-1, so only an empty V8.00 is made.
    const Case cases[] = {
        {"the copy ran", {Settings(6), Settings(7)}, "8", Settings(7)},
        {"blanks and a plus sign before the number", {Settings(7)}, " +8", Settings(7)},
        {"the key existed", {Settings(7), Key(u"V8.00").String(u"Own", u"o")}, "8", Key(u"V8.00").String(u"Own", u"o")},
        {"no older version", {Settings(2)}, "8", Key(u"V8.00")},
        {"no store yet: made with its folders", {}, "8", Key(u"V8.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolStore store;
        // The last case has no versions, so Write is skipped and no store file exists before the
        // run; Write would have created one.
        if (!c.before.empty()) store.Write(c.before);
        const ToolRun run = migrate_test::RunTool({c.argument}, store.Dir());
        EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.exit.code << " " << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        const std::optional<TreeKey> target = store.Version(8);
        ASSERT_TRUE(target);
        // An empty FirstDifference means the two trees are equal.
        EXPECT_EQ(migrate_test::FirstDifference(c.expected, *target), "");
    }
}

TEST(MigrateSettingsProgram, AStoreThatCannotBeUsedExitsTwoAndStaysAsItWas) {
    SKIP_WITHOUT_TOOL();
    struct Case {
        const char* what;
        std::string relative;  // the store file below the temporary folder
        std::function<void(const ToolStore&)> stage;
        std::string reason;
        const char* protect = nullptr;  // a file or folder below the temporary folder made unwritable
    };
    // Opens the file with sqlite directly, bypassing the settings store code. This lets a case add
    // a foreign table or change user_version. Its ASSERTs return only from the lambda.
    auto sql = [](const ToolStore& s, const char* text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(s.File().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"not a database", "registry.db",
         [](const ToolStore& s) { s.Dir().WriteFile("registry.db", std::string(3000, 'x') + "garbage"); },
         "cannot open the settings store: the file is damaged (not a database) and was left as it is."},
        {"a truncated store", "registry.db",
         [](const ToolStore& s) {
             std::vector<TreeKey> many;
             // Five versions (3 to 7), each with 200 strings of 300 characters, make a file of
             // many pages, so cutting it in half removes data from the middle of the structure.
             for (int v = 3; v < 8; ++v) {
                 TreeKey key = Settings(v);
                 for (int i = 0; i < 200; ++i) key.String(CString::Format(u"Value%i", i), CString(300, u'x'));
                 many.push_back(key);
             }
             s.Write(many);
             const std::string bytes = s.Dir().ReadFile("registry.db");
             s.Dir().WriteFile("registry.db", bytes.substr(0, bytes.size() / 2));
         },
         ""},
        {"another program's database", "registry.db",
         [&](const ToolStore& s) { sql(s, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');"); },
         "cannot open the settings store: the file is damaged (unknown schema) and was left as it is."},
        {"a newer version's store", "registry.db",
         [&](const ToolStore& s) {
             // The store is first written as valid. Raising user_version to 2 afterwards is what
             // the tool reports as a newer version's store.
             s.Write({Settings(7)});
             sql(s, "PRAGMA user_version = 2");
         },
         "cannot open the settings store: it was written by a newer version of the program."},
        {"a file where a folder must be", "plain/registry.db",
         [](const ToolStore& s) { s.Dir().WriteFile("plain", "x"); },
         "cannot open the settings store: The system cannot find the path specified."},
        {"a folder where the file must be", "registry.db",
         [](const ToolStore& s) { s.Dir().MakeDirectory("registry.db"); },
         "cannot open the settings store: Access is denied."},
        {"a folder that cannot be written", "locked/registry.db",
         [](const ToolStore& s) { s.Dir().MakeDirectory("locked"); },
         "cannot open the settings store: Access is denied.", "locked"},
        {"a store file that cannot be written", "registry.db", [](const ToolStore& s) { s.Write({Settings(7)}); },
         "cannot open the settings store: it cannot be written.", "registry.db"},
        {"a store in a folder that cannot be written", "locked/registry.db",
         [](const ToolStore& s) { s.Write({Settings(7)}); }, "cannot open the settings store: it cannot be written.",
         "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolStore store(c.relative);
        c.stage(store);
        // A failed ASSERT inside stage only leaves the lambda, so this return stops the whole test
        // instead of running the tool on a half-staged store.
        if (HasFatalFailure()) return;
        std::optional<WriteProtection> protection;
        // The protection is made after staging, because the stage still has to write into the
        // protected file or folder.
        if (c.protect) {
            protection.emplace(store.Dir().Path(c.protect));
            // Where writes are not refused (the message names root), the case is reported and
            // skipped rather than failed.
            if (!protection->Works()) {
                std::printf("skipped, nothing stops root writing here: %s\n", c.what);
                continue;
            }
        }
        // Taken after staging and protection, so the only differences left are the tool's.
        const auto before = store.Files();
        const ToolRun run = migrate_test::RunTool({"8"}, store.Dir());
        EXPECT_TRUE(run.exit.exited);
        EXPECT_EQ(run.exit.code, 2);
        if (c.reason.empty()) {
            // Which page the damage is met on decides the reason given.
            EXPECT_EQ(run.err.rfind("migrate-settings: " + store.Path() +
                                        ": cannot open the settings store: the file "
                                        "is damaged (",
                                    0),
                      0u)
                << run.err;
        } else {
            EXPECT_EQ(run.err, StoreLine(store.Path(), c.reason));
        }
        EXPECT_EQ(run.out, "");
        const auto after = store.Files();
        // The logs of the run lie in the same folder.
        auto withoutLogs = [](std::map<std::string, std::string> files) {
            files.erase("run.out");
            files.erase("run.err");
            return files;
        };
        EXPECT_TRUE(withoutLogs(after) == withoutLogs(before)) << "files changed, made or moved";
    }
}

TEST(MigrateSettingsProgram, AStoreInASystemFolderThatRefusesFilesExitsTwo) {
    // The kernel's own file system refuses new files also to root.
    SKIP_WITHOUT_TOOL();
    // Skips the test where there is no /sys file system.
    if (!std::filesystem::exists("/sys/kernel")) GTEST_SKIP() << "no /sys";
    // The store path is outside any temporary folder, so this folder only receives the run's logs.
    TempDir logs;
    ScopedEnvVar env("WENDELKAST_REGISTRY", "/sys/registry.db");
    const ToolRun run = migrate_test::RunTool({"8"}, logs);
    EXPECT_EQ(run.exit.code, 2);
    EXPECT_EQ(run.err, StoreLine("/sys/registry.db", "cannot open the settings store: Access is denied."));
    // The refused file must not appear afterwards.
    EXPECT_FALSE(std::filesystem::exists("/sys/registry.db"));
}

TEST(MigrateSettingsProgram, AStoreLockedByAnotherProgramExitsTwoAndStaysByteForByte) {
    SKIP_WITHOUT_TOOL();
    // A helper process holds the lock, because a lock held inside this process would not be
    // another program's.
    const std::string child = migrate_test::SettingsChildPath();
    if (child.empty()) GTEST_SKIP() << "settings_store_child is not built";
    ToolStore store("registry.db");
    store.Write({Settings(7)});
    TempDir side;
    // The child locks the store, then creates the "ready" file inside side.
    auto holder = plat::ChildProcess::Start(child, {"lock", store.Path(), side.Path("ready").string()});
    ASSERT_TRUE(holder);
    // Polls for up to 3000 × 10 ms = 30 s before giving up.
    for (int i = 0; i < 3000 && !side.Exists("ready"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(side.Exists("ready"));
    const auto before = store.Files();

    // Logs go to side instead of the store's folder, so the snapshots are compared as they are,
    // without removing log files.
    const ToolRun run = migrate_test::RunTool({"8"}, side);
    EXPECT_EQ(run.exit.code, 2);
    EXPECT_EQ(run.err, StoreLine(store.Path(),
                                 "cannot open the settings store: another program kept it locked beyond the wait."));
    EXPECT_TRUE(store.Files() == before);

    holder.reset();  // killed: its lock goes with it
    // The refused run left no V8.00. Once the lock is gone, the next run copies version 7 in full.
    EXPECT_FALSE(store.Version(8));
    EXPECT_EQ(migrate_test::RunTool({"8"}, side).exit.code, 0);
    EXPECT_EQ(migrate_test::FirstDifference(Settings(7), *store.Version(8)), "");
}

TEST(MigrateSettingsProgram, AnotherProgramWritingPastTheWaitExitsTwoAndLeavesNoKey) {
    SKIP_WITHOUT_TOOL();
    ToolStore store;
    store.Write({Settings(7)});
    TempDir logs;
    {
        // This test holds the store's write lock (a transaction of its own) while the tool runs.
        plat::SettingsOpenStatus status;
        auto writer = migrate_test::OpenFile(store.File(), status);
        ASSERT_TRUE(writer);
        // The transaction is held for the whole tool run. It ends with the block, before the
        // checks below reopen the store.
        plat::SettingsStore::Transaction holding(*writer);
        ASSERT_TRUE(holding.IsActive());
        const ToolRun run = migrate_test::RunTool({"8"}, logs);
        EXPECT_EQ(run.exit.code, 2);
        EXPECT_EQ(run.err, StoreLine(store.Path(), "cannot begin a change: The requested resource is in use."));
    }
    // The tool gave up at "begin a change", so no key was created. A run made after the
    // transaction ends succeeds.
    EXPECT_FALSE(store.Version(8));
    EXPECT_EQ(migrate_test::RunTool({"8"}, logs).exit.code, 0);
    EXPECT_EQ(migrate_test::FirstDifference(Settings(7), *store.Version(8)), "");
}

TEST(MigrateSettingsProgram, AWriteFailingMidCopyExitsTwoAndLeavesNoKey) {
    SKIP_WITHOUT_TOOL();
    ToolStore store;
    TreeKey source = Settings(7);
    // Index 1 is Settings after sorting (Appearance comes first). A value of type 99 and a string
    // "After" are added there, so the refused write happens mid-copy.
    source.subkeys[1].Value(u"Refused", {99, {1}}).String(u"After", u"x");
    store.Write({source});
    {
        // From now on every write of a value of type 99 fails, as a full disk would.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.File().c_str(), &db), SQLITE_OK);
        // The trigger is added after Write, so the source itself is stored. It fires only on the
        // tool's insert of the type 99 value.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.type = 99 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    TempDir logs;
    const ToolRun run = migrate_test::RunTool({"8"}, logs);
    EXPECT_EQ(run.exit.code, 2);
    EXPECT_EQ(run.err, StoreLine(store.Path(),
                                 "cannot copy Software\\Quillon\\Wendelkast\\V7.00 into V8.00, writing the value "
                                 "\"Refused\" in the key Settings: The parameter is incorrect."));
    // The values copied before the refusal are gone too, so no part of V8.00 remains, and V7.00 is
    // unchanged.
    EXPECT_FALSE(store.Version(8));
    EXPECT_EQ(migrate_test::FirstDifference(source, *store.Version(7)), "");
}

TEST(MigrateSettingsProgram, TwoRunsStartedAtOnceMakeOneCompleteCopy) {
    SKIP_WITHOUT_TOOL();
    ToolStore store;
    // Big enough that the first run is still copying when the second wants the store.
    TreeKey source = Settings(7);
    // 50 groups of 1000 numbers add 50,000 values on top of the Settings tree.
    for (int k = 0; k < 50; ++k) {
        TreeKey group = Key(CString::Format(u"Group%02d", k));
        for (int i = 0; i < 1000; ++i) group.Dword(CString::Format(u"Value%04d", i), static_cast<std::uint32_t>(i * k));
        source.Subkey(group);
    }
    source.SortLikeTheStore();
    store.Write({source});
    TempDir logs;
    // Three rounds, each ending with V8.00 deleted, so every round starts a fresh race.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The names "a" and "b" keep the two runs' logs apart in the same folder.
        auto a = migrate_test::StartTool({"8"}, logs, "a");
        auto b = migrate_test::StartTool({"8"}, logs, "b");
        ASSERT_TRUE(a && b);
        // Collect is called for both before any check, so neither child is left running when an
        // expectation fails.
        const ToolRun runs[] = {migrate_test::Collect(*a, logs, "a"), migrate_test::Collect(*b, logs, "b")};
        int done = 0;
        for (const ToolRun& run : runs) {
            // Each found the key made by the other, or waited past its time-out and changed nothing.
            EXPECT_TRUE(run.exit.exited && (run.exit.code == 0 || run.exit.code == 2)) << run.exit.code;
            if (run.exit.code == 0) {
                ++done;
                EXPECT_EQ(run.err, "");
            } else {
                EXPECT_EQ(run.err, StoreLine(store.Path(), "cannot begin a change: The requested resource is in use."));
            }
        }
        // One run may time out waiting, but at least one must finish the copy, and the key must
        // match the source exactly.
        EXPECT_GE(done, 1);
        const std::optional<TreeKey> target = store.Version(8);
        ASSERT_TRUE(target);
        EXPECT_EQ(migrate_test::FirstDifference(source, *target), "");

        plat::SettingsOpenStatus status;
        auto cleaner = migrate_test::OpenFile(store.File(), status);
        // Removes the copy so the next round has something to copy.
        ASSERT_TRUE(cleaner && cleaner->DeleteKeyTree(cleaner->Root(), migrate::VersionKeyPath(8)));
    }
}

}  // namespace
