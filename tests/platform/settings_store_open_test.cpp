// Opening the settings store: where the file is, the modes it is made with, and what
// happens to a damaged, newer, locked or unreachable file. Also what two programs do to
// one file at the same time (settings_store_child is the second program).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/child_process.h"
#include "platform/core/settings_store.h"
#include "platform/core/win_error.h"
#include "tests/support/env_var.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_protection.h"

namespace {

using plat::SettingsKey;
using plat::SettingsOpenStatus;
using plat::SettingsStore;

// Returns the permission bits together with setuid, setgid and sticky. The result of stat is not
// checked, so a missing path reads as 0 from the zeroed struct.
unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Runs sql on the file with SQLite itself, to stage a file the store did not write.
void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // An ASSERT here returns only from Sql. The caller carries on, though the failure is still
    // recorded against the test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store in dir with one value, closed again.
void MakeStoreWithValue(const CString& path, std::u16string_view text) {
    // The store is dereferenced without a check, so path must be openable. The store closes when
    // the helper returns, which leaves the file ready for the test to touch.
    SettingsOpenStatus status;
    auto store = SettingsStore::Open(path, status);
    SettingsKey key;
    ASSERT_TRUE(store->CreateKey(store->Root(), u"Software\\Quillon", key));
    ASSERT_TRUE(store->SetValue(key, u"Kept", plat::MakeStringValue(text)));
}

CString ReadKept(SettingsStore& store) {
    SettingsKey key;
    plat::SettingsValue value;
    CString text;
    if (!store.OpenKey(store.Root(), u"Software\\Quillon", key) || !store.QueryValue(key, u"Kept", value) ||
        !plat::ReadStringValue(value, text)) {
        return u"<none>";
    }
    return text;
}

// Polls every 10 ms, up to 3000 times (about 30 s), for a child's ready file. Returns false if the
// file never appears.
bool WaitForFile(const std::filesystem::path& p) {
    for (int i = 0; i < 3000; ++i) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// out names the file that takes the child's output. Without WK_SETTINGS_CHILD defined at build
// time there is no child program, and nullptr is returned.
std::unique_ptr<plat::ChildProcess> StartChild(const std::vector<std::string>& args, const std::string& out = {}) {
#ifdef WK_SETTINGS_CHILD
    return plat::ChildProcess::Start(WK_SETTINGS_CHILD, args, out);
#else
    (void)args;
    (void)out;
    return nullptr;
#endif
}

#ifndef WK_SETTINGS_CHILD
// Tests that need the child are skipped rather than failed when it was not built. With the child
// the macro does nothing.
#define SKIP_WITHOUT_CHILD() GTEST_SKIP() << "settings_store_child was not built"
#else
#define SKIP_WITHOUT_CHILD() (void)0
#endif

// The cases trace the order of precedence. A non-empty own variable wins and is made absolute
// against the working directory. Failing that, an absolute XDG_CONFIG_HOME gives its own
// subfolder. Otherwise HOME is used with .config added.
TEST(SettingsStorePath, FollowsTheEnvironment) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The working directory is read so the relative case can expect its absolute form.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const Case cases[] = {
        {"/tmp/own.db", "/x", "/h", "/tmp/own.db"},
        {"rel/own.db", "/x", "/h", std::string(cwd) + "/rel/own.db"},  // made absolute
        {"", "/x", "/h", "/x/Quillon/registry.db"},                    // empty counts as unset
        {nullptr, "/x", "/h", "/x/Quillon/registry.db"},
        {nullptr, "", "/h", "/h/.config/Quillon/registry.db"},
        {nullptr, "relative", "/h", "/h/.config/Quillon/registry.db"},  // a relative XDG value is ignored
        {nullptr, nullptr, "/h", "/h/.config/Quillon/registry.db"},
    };
    for (const Case& c : cases) {
        // Each ScopedEnvVar sets or clears its variable for one iteration only, so the cases
        // cannot leak into each other.
        ScopedEnvVar own("WENDELKAST_REGISTRY", c.own);
        ScopedEnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvVar home("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultPath().ToUtf8(), c.expected)
            << (c.own ? c.own : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

// Open makes the missing folders a and a/b at 0700 and the file at 0600. The key is created inside
// the scope so the journal exists while modes are checked.
TEST(SettingsStoreOpen, ANewFileIsPrivateToItsOwner) {
    TempDir dir;
    const auto file = dir.Path("a/b/registry.db");
    SettingsOpenStatus status;
    {
        auto store = SettingsStore::Open(CString::FromUtf8(file.string()), status);
        EXPECT_EQ(status.kind, SettingsOpenStatus::Created);
        EXPECT_EQ(status.path, CString::FromUtf8(file.string()));
        SettingsKey key;
        ASSERT_TRUE(store->CreateKey(store->Root(), u"K", key));
        EXPECT_EQ(Mode(dir.Path("a")), 0700u);
        EXPECT_EQ(Mode(dir.Path("a/b")), 0700u);
        EXPECT_EQ(Mode(file), 0600u);
        EXPECT_EQ(Mode(file.string() + "-wal"), 0600u);  // the journal takes the file's mode
    }
    auto again = SettingsStore::Open(CString::FromUtf8(file.string()), status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Opened);
    EXPECT_TRUE(status.IsKept());
    SettingsKey key;
    // The key was created as K and is found as k, so key lookup ignores case.
    EXPECT_TRUE(again->OpenKey(again->Root(), u"k", key));
}

// For every kind of damage, Open reports Damaged and renames the file to registry.db.damaged- plus
// a stamp, bytes unchanged. It then puts a working store at the original path, and a later Open
// sees that store as a plain Opened file.
TEST(SettingsStoreOpen, ADamagedFileIsMovedAsideUntouchedAndAFreshStoreMade) {
    // Builds the damaged file in dir; returns its bytes.
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const CString&)> damage;
        const char16_t* reason;
    };
    // A null reason means the case only needs some non-empty reason, as the truncated file's
    // reason is not fixed.
    const Case cases[] = {
        {"garbage",
         [](const TempDir& d, const CString&) { d.WriteFile("registry.db", std::string(5000, 'x') + "garbage"); },
         u"not a database"},
        {"truncated",
         [](const TempDir& d, const CString& path) {
             {
                 SettingsOpenStatus status;
                 auto store = SettingsStore::Open(path, status);
                 SettingsKey key;
                 store->CreateKey(store->Root(), u"Big", key);
                 // 300 values of 500 characters make the file large, so keeping only its first
                 // half cuts into its contents.
                 for (int i = 0; i < 300; ++i) {
                     store->SetValue(key, CString::Format(u"v%i", i), plat::MakeStringValue(CString(500, u'x')));
                 }
             }
             const std::string bytes = d.ReadFile("registry.db");
             d.WriteFile("registry.db", bytes.substr(0, bytes.size() / 2));
         },
         nullptr},
        {"another program's database",
         [](const TempDir& d, const CString&) {
             Sql(d.Path("registry.db"), "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');");
         },
         u"unknown schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const CString path = dir.CPath("registry.db");
        c.damage(dir, path);
        // The bytes are read after the damage is staged, so the moved copy can be compared with
        // exactly what Open found.
        const std::string before = dir.ReadFile("registry.db");
        SettingsOpenStatus status;
        auto store = SettingsStore::Open(path, status);
        EXPECT_EQ(status.kind, SettingsOpenStatus::Damaged);
        EXPECT_TRUE(status.IsKept());
        if (c.reason) {
            EXPECT_EQ(status.reason.ToUtf8(), CString(c.reason).ToUtf8());
        } else {
            EXPECT_FALSE(status.reason.IsEmpty());
        }
        const std::string moved = status.movedTo.ToUtf8();
        EXPECT_EQ(moved.rfind(dir.Path("registry.db.damaged-").string(), 0), 0u) << moved;
        // The stamp after damaged- must be exactly 16 characters long.
        EXPECT_EQ(moved.size(), dir.Path("registry.db.damaged-").string().size() + 16) << moved;  // 20250101T120000Z
        std::ifstream in(moved, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before);  // the user's bytes kept
        // The fresh store works and is the file now.
        SettingsKey key;
        EXPECT_TRUE(store->CreateKey(store->Root(), u"New", key));
        // The fresh store is closed first, so the reopen reads what it wrote.
        store.reset();
        auto again = SettingsStore::Open(path, status);
        EXPECT_EQ(status.kind, SettingsOpenStatus::Opened);
        EXPECT_TRUE(again->OpenKey(again->Root(), u"New", key));
    }
}

// A user_version above the store's own opens read-only. Reads work, while setting a value or
// creating a new key fails with access denied. CreateKey on an existing key still opens it, and a
// Transaction never becomes active. The file is left as it was.
TEST(SettingsStoreOpen, ANewerSchemaIsReadButNeverWritten) {
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"old");
    // The version is raised with SQLite directly, which makes the file look newer than this store.
    Sql(dir.Path("registry.db"), "PRAGMA user_version = 7;");
    SettingsOpenStatus status;
    auto store = SettingsStore::Open(path, status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::NewerSchema);
    EXPECT_FALSE(status.IsKept());
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(ReadKept(*store), CString(u"old"));
    SettingsKey key;
    ASSERT_TRUE(store->OpenKey(store->Root(), u"Software\\Quillon", key));
    EXPECT_FALSE(store->SetValue(key, u"Kept", plat::MakeStringValue(u"new")));
    EXPECT_EQ(GetLastError(), win32::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(store->CreateKey(store->Root(), u"Software\\Other", key));
    EXPECT_EQ(GetLastError(), win32::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(store->CreateKey(store->Root(), u"Software\\Quillon", key));  // an existing key opens
    {
        SettingsStore::Transaction t(*store);
        EXPECT_FALSE(t.IsActive());
    }
    store.reset();
    // Still the newer file, unchanged.
    auto again = SettingsStore::Open(path, status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::NewerSchema);
    EXPECT_EQ(ReadKept(*again), CString(u"old"));
}

// When no file can be made at the path, Open still returns a working store that keeps nothing,
// with status NotKept. A relative or empty path counts as a missing folder, and the directory
// itself gives access denied.
TEST(SettingsStoreOpen, NoFileThatCanBeMadeGivesAStoreInMemory) {
    TempDir dir;
    dir.WriteFile("plain-file", "x");
    struct Case {
        CString path;
        std::uint32_t error;
    };
    const Case cases[] = {
        {dir.CPath("plain-file/registry.db"), win32::ERROR_PATH_NOT_FOUND},  // a file where a folder must be
        {u"relative/registry.db", win32::ERROR_PATH_NOT_FOUND},
        {u"", win32::ERROR_PATH_NOT_FOUND},
        {dir.CPath(""), win32::ERROR_ACCESS_DENIED},  // a folder, not a file
    };
    for (const Case& c : cases) {
        SettingsOpenStatus status;
        auto store = SettingsStore::Open(c.path, status);
        EXPECT_EQ(status.kind, SettingsOpenStatus::NotKept) << c.path.ToUtf8();
        EXPECT_EQ(status.error, c.error) << c.path.ToUtf8();
        EXPECT_FALSE(status.IsKept());
        SettingsKey key;
        EXPECT_TRUE(store->CreateKey(store->Root(), u"Works", key));
    }
}

// Every file below dir with its bytes.
std::map<std::string, std::string> Files(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        const std::string relative = std::filesystem::relative(entry.path(), dir.Path()).string();
        files[relative] = entry.is_regular_file() ? dir.ReadFile(relative) : "<folder>";
    }
    return files;
}

// Strict mode fails without moving, making or writing anything, yet the status still gives the
// kind, the error and the reason. movedTo stays empty in every case, even for the damaged ones
// that the default mode moves aside.
TEST(SettingsStoreOpen, AStrictOpenChangesNothingItCannotUse) {
    plat::SettingsOpenOptions strict;
    strict.mode = plat::SettingsOpenMode::Strict;
    strict.busyTimeoutMs = 200;
    // This copy differs only in makeFolders, for the cases that need missing folders made.
    plat::SettingsOpenOptions strictMakingFolders = strict;
    strictMakingFolders.makeFolders = true;
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> stage;
        const char* file;  // below the temporary folder
        plat::SettingsOpenOptions options;
        SettingsOpenStatus::Kind kind;
        std::uint32_t error;
        const char16_t* reason;
        bool store;  // whether Open gives a store
    };
    const Case cases[] = {
        {"garbage", [](const TempDir& d) { d.WriteFile("registry.db", std::string(5000, 'x')); }, "registry.db", strict,
         SettingsOpenStatus::Damaged, win32::ERROR_BADDB, u"not a database", false},
        {"another program's database",
         [](const TempDir& d) { Sql(d.Path("registry.db"), "CREATE TABLE notes(text);"); }, "registry.db", strict,
         SettingsOpenStatus::Damaged, win32::ERROR_BADDB, u"unknown schema", false},
        {"a missing folder", [](const TempDir&) {}, "a/b/registry.db", strict, SettingsOpenStatus::NotKept,
         win32::ERROR_PATH_NOT_FOUND, u"", false},
        {"a folder where the file must be", [](const TempDir& d) { d.MakeDirectory("registry.db"); }, "registry.db",
         strict, SettingsOpenStatus::NotKept, win32::ERROR_ACCESS_DENIED, u"", false},
        {"a file where a folder must be", [](const TempDir& d) { d.WriteFile("a", "x"); }, "a/registry.db",
         strictMakingFolders, SettingsOpenStatus::NotKept, win32::ERROR_PATH_NOT_FOUND, u"", false},
        {"a newer schema", [](const TempDir& d) { MakeStoreWithValue(d.CPath("registry.db"), u"v"); }, "registry.db",
         strict, SettingsOpenStatus::NewerSchema, win32::ERROR_ACCESS_DENIED, u"", false},
        {"a store as it is", [](const TempDir& d) { MakeStoreWithValue(d.CPath("registry.db"), u"v"); }, "registry.db",
         strict, SettingsOpenStatus::Opened, 0, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.stage(dir);
        // Both store cases stage the same file; only the newer-schema case has its version raised
        // here.
        if (c.kind == SettingsOpenStatus::NewerSchema) Sql(dir.Path("registry.db"), "PRAGMA user_version = 7;");
        const auto before = Files(dir);
        SettingsOpenStatus status;
        auto store = SettingsStore::Open(dir.CPath(c.file), status, c.options);
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_EQ(status.error, c.error);
        EXPECT_EQ(status.reason.ToUtf8(), CString(c.reason).ToUtf8());
        EXPECT_TRUE(status.movedTo.IsEmpty());
        // In strict mode only the Opened case gives a store. A newer schema gives none, not a
        // read-only one.
        ASSERT_EQ(store != nullptr, c.store);
        if (store) {
            EXPECT_FALSE(store->IsReadOnly());
        }
        store.reset();
        EXPECT_TRUE(Files(dir) == before);  // nothing moved, made or written
    }

    // A store file, or its folder, that cannot be written: refused before anything is opened,
    // so not even journal files appear.
    for (const char* protect : {"registry.db", "."}) {
        SCOPED_TRACE(protect);
        TempDir dir;
        MakeStoreWithValue(dir.CPath("registry.db"), u"v");
        const auto before = Files(dir);
        WriteProtection protection(dir.Path(protect));
        // Works reports whether the protection can stop this process. A superuser is not stopped,
        // so such a run skips the case.
        if (!protection.Works()) {
            std::printf("skipped, nothing stops root writing here\n");
            continue;
        }
        SettingsOpenStatus status;
        EXPECT_FALSE(SettingsStore::Open(dir.CPath("registry.db"), status, strict));
        EXPECT_EQ(status.kind, SettingsOpenStatus::ReadOnly);
        EXPECT_EQ(status.error, win32::ERROR_ACCESS_DENIED);
        EXPECT_TRUE(Files(dir) == before);
    }

    // Asked to, a strict open makes the folders, and the file, as the program's way does.
    TempDir dir;
    SettingsOpenStatus status;
    // With makeFolders set, a and a/b are made at 0700 and the file at 0600, as in the default
    // mode. A relative path is still NotKept and gives no store.
    auto store = SettingsStore::Open(dir.CPath("a/b/registry.db"), status, strictMakingFolders);
    ASSERT_TRUE(store);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Created);
    EXPECT_EQ(Mode(dir.Path("a")), 0700u);
    EXPECT_EQ(Mode(dir.Path("a/b/registry.db")), 0600u);
    SettingsOpenStatus relative;
    EXPECT_FALSE(SettingsStore::Open(u"relative/registry.db", relative, strictMakingFolders));
    EXPECT_EQ(relative.kind, SettingsOpenStatus::NotKept);
}

// The lock child writes the ready file once it holds the file. The ready file is removed before
// the snapshot so it does not count as a change.
TEST(SettingsStoreProcesses, AStrictOpenOfAFileLockedByAnotherProgramGivesNoStore) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"theirs");
    auto holder = StartChild({"lock", path.ToUtf8(), dir.Path("ready").string()});
    ASSERT_TRUE(holder);
    ASSERT_TRUE(WaitForFile(dir.Path("ready")));
    std::filesystem::remove(dir.Path("ready"));
    const auto before = Files(dir);

    SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    options.busyTimeoutMs = 200;
    options.mode = plat::SettingsOpenMode::Strict;
    EXPECT_FALSE(SettingsStore::Open(path, status, options));
    EXPECT_EQ(status.kind, SettingsOpenStatus::Busy);
    EXPECT_EQ(status.error, win32::ERROR_BUSY);
    EXPECT_TRUE(Files(dir) == before);
}

// In the default mode a busy file gives a store in memory. Nothing of the file is visible in it,
// and nothing written to it reaches the file, as the reopen after the child is killed shows.
TEST(SettingsStoreProcesses, AFileLockedByAnotherProgramIsLeftAlone) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"theirs");
    auto holder = StartChild({"lock", path.ToUtf8(), dir.Path("ready").string()});
    ASSERT_TRUE(holder);
    ASSERT_TRUE(WaitForFile(dir.Path("ready")));

    SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    options.busyTimeoutMs = 200;
    auto store = SettingsStore::Open(path, status, options);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Busy);
    EXPECT_EQ(status.error, win32::ERROR_BUSY);
    EXPECT_EQ(status.path, path);
    EXPECT_FALSE(status.IsKept());
    EXPECT_EQ(ReadKept(*store), CString(u"<none>"));  // a store in memory
    SettingsKey key;
    EXPECT_TRUE(store->CreateKey(store->Root(), u"Session", key));
    store.reset();

    holder.reset();  // killed: the lock goes with it
    auto again = SettingsStore::Open(path, status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Opened);
    EXPECT_EQ(ReadKept(*again), CString(u"theirs"));
    EXPECT_FALSE(again->OpenKey(again->Root(), u"Session", key));
}

// Another program in the middle of a long write: the first call waits the whole timeout and
// fails with 170; the calls after it try once and fail at once (a caller saving a dozen values
// waits once, not a dozen times), reads go on, and once the file is free a change goes through
// and the wait is back.
TEST(SettingsStoreProcesses, AfterOneWaitRanOutCallsDoNotWaitUntilAChangeGetsTheFileAgain) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"theirs");
    SettingsOpenStatus status;
    plat::SettingsOpenOptions options;
    // A 1000 ms timeout lets the checks tell a full wait (at least 0.9 s) from an immediate
    // failure.
    options.busyTimeoutMs = 1000;
    auto store = SettingsStore::Open(path, status, options);
    ASSERT_EQ(status.kind, SettingsOpenStatus::Opened);
    SettingsKey key;
    ASSERT_TRUE(store->CreateKey(store->Root(), u"Software\\Quillon", key));
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };
    // Starts a child holding a write and waits for its ready file. Each hold needs a new ready
    // name, since the first file stays behind.
    const auto hold = [&](const char* ready) {
        auto holder = StartChild({"hold", path.ToUtf8(), dir.Path(ready).string()});
        EXPECT_TRUE(holder && WaitForFile(dir.Path(ready)));
        return holder;
    };

    auto holder = hold("ready1");
    auto start = Clock::now();
    EXPECT_FALSE(store->SetValue(key, u"First", plat::MakeDwordValue(1)));
    EXPECT_EQ(GetLastError(), win32::ERROR_BUSY);
    EXPECT_GE(seconds(start), 0.9);
    start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(store->SetValue(key, u"Later", plat::MakeDwordValue(i)));
        EXPECT_EQ(GetLastError(), win32::ERROR_BUSY);
    }
    {
        // A transaction begun while the store is still in its failed-wait state is not active.
        SettingsStore::Transaction transaction(*store);
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_LT(seconds(start), 0.9);  // waiting each time would take ten seconds
    // Reads still succeed and see the other program's committed value.
    EXPECT_EQ(ReadKept(*store), CString(u"theirs"));

    holder.reset();  // killed: the write lock goes with it
    // This change succeeds now that the holder is gone, and it brings back the wait that the last
    // check times.
    EXPECT_TRUE(store->SetValue(key, u"Free", plat::MakeDwordValue(2)));
    holder = hold("ready2");
    start = Clock::now();
    EXPECT_FALSE(store->SetValue(key, u"Again", plat::MakeDwordValue(3)));
    EXPECT_GE(seconds(start), 0.9);  // the wait is back
}

TEST(SettingsStoreProcesses, TwoProgramsWritingAtOnceLoseNothing) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    const std::string go = dir.Path("go").string();
    // Each child writes 1000 values once the go file appears, and its output goes to its own file.
    auto a = StartChild({"write", path.ToUtf8(), "a", "1000", go}, dir.Path("a.out").string());
    auto b = StartChild({"write", path.ToUtf8(), "b", "1000", go}, dir.Path("b.out").string());
    ASSERT_TRUE(a && b);
    // Making go releases both children together, so their writes overlap.
    dir.WriteFile("go", "");
    plat::ChildExit ea, eb;
    ASSERT_TRUE(a->Wait(ea));
    ASSERT_TRUE(b->Wait(eb));
    EXPECT_TRUE(ea.exited && ea.code == 0);
    EXPECT_TRUE(eb.exited && eb.code == 0);

    SettingsOpenStatus status;
    auto store = SettingsStore::Open(path, status);
    SettingsKey key;
    ASSERT_TRUE(store->OpenKey(store->Root(), u"Software\\Shared", key));
    std::set<std::string> names;
    CString name;
    plat::SettingsValue value;
    // Each name is the child's prefix followed by a number, and the value holds that number. 2000
    // distinct names therefore mean no write from either child was lost.
    for (std::uint32_t i = 0; store->EnumValue(key, i, name, &value); ++i) {
        std::uint32_t n = 0;
        ASSERT_TRUE(plat::ReadDwordValue(value, n));
        EXPECT_EQ(name.Mid(1), CString::Format(u"%u", n));
        names.insert(name.ToUtf8());
    }
    EXPECT_EQ(names.size(), 2000u);
}

// Four children open the same damaged file at once. Exactly one .damaged- copy with the original
// 5000 bytes must appear, and the fresh store must hold all 4 × 100 = 400 values.
TEST(SettingsStoreProcesses, ProgramsFindingOneDamagedFileMoveItAsideOnceAndShareTheFreshStore) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    dir.WriteFile("registry.db", std::string(5000, 'x'));
    const std::string go = dir.Path("go").string();
    std::vector<std::unique_ptr<plat::ChildProcess>> children;
    for (int i = 0; i < 4; ++i) {
        // The prefixes are a to d, one per child, so their value names never clash.
        const std::string prefix(1, static_cast<char>('a' + i));
        children.push_back(StartChild({"write", path.ToUtf8(), prefix, "100", go}, dir.Path(prefix + ".out").string()));
        ASSERT_TRUE(children.back());
    }
    dir.WriteFile("go", "");
    for (auto& child : children) {
        plat::ChildExit e;
        ASSERT_TRUE(child->Wait(e));
        EXPECT_TRUE(e.exited && e.code == 0);
    }
    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) {
            ++moved;
            EXPECT_EQ(dir.ReadFile(name), std::string(5000, 'x')) << name;
        }
    }
    EXPECT_EQ(moved, 1);
    SettingsOpenStatus status;
    auto store = SettingsStore::Open(path, status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Opened);
    SettingsKey key;
    ASSERT_TRUE(store->OpenKey(store->Root(), u"Software\\Shared", key));
    CString name;
    std::uint32_t count = 0;
    while (store->EnumValue(key, count, name)) ++count;
    EXPECT_EQ(count, 400u);
}

// Four children create the same key path at once. Each prints created or opened, and exactly one
// may print created.
TEST(SettingsStoreProcesses, ProgramsRacingToCreateAKeyAreToldCreatedOnce) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"x");  // the schema exists: only the key is raced for
    const std::string go = dir.Path("go").string();
    std::vector<std::unique_ptr<plat::ChildProcess>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(StartChild({"create", path.ToUtf8(), "Software\\Quillon\\Wendelkast\\V9.00", go},
                                      dir.Path("out" + std::to_string(i)).string()));
        ASSERT_TRUE(children.back());
    }
    dir.WriteFile("go", "");
    int created = 0;
    for (int i = 0; i < 4; ++i) {
        plat::ChildExit e;
        ASSERT_TRUE(children[i]->Wait(e));
        EXPECT_TRUE(e.exited && e.code == 0);
        const std::string out = dir.ReadFile("out" + std::to_string(i));
        EXPECT_TRUE(out == "created\n" || out == "opened\n") << out;
        if (out == "created\n") ++created;
    }
    EXPECT_EQ(created, 1);
}

// The hang child writes its ready file and is then killed with kKill. On reopening there must be
// no Software\Copy key, and the earlier value must be intact.
TEST(SettingsStoreProcesses, AProgramKilledInsideATransactionLeavesNothing) {
    SKIP_WITHOUT_CHILD();
    TempDir dir;
    const CString path = dir.CPath("registry.db");
    MakeStoreWithValue(path, u"before");
    auto child = StartChild({"hang", path.ToUtf8(), dir.Path("ready").string()});
    ASSERT_TRUE(child);
    ASSERT_TRUE(WaitForFile(dir.Path("ready")));
    ASSERT_TRUE(child->Signal(plat::ChildProcess::kKill));
    plat::ChildExit e;
    ASSERT_TRUE(child->Wait(e));
    // Wait reports the signal that ended the child, confirming it did not exit on its own.
    EXPECT_EQ(e.signal, plat::ChildProcess::kKill);

    SettingsOpenStatus status;
    auto store = SettingsStore::Open(path, status);
    EXPECT_EQ(status.kind, SettingsOpenStatus::Opened);
    SettingsKey key;
    EXPECT_FALSE(store->OpenKey(store->Root(), u"Software\\Copy", key));
    EXPECT_EQ(ReadKept(*store), CString(u"before"));
}

}  // namespace
