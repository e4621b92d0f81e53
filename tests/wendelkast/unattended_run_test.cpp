// The real program run unattended as cron, a systemd timer or an ssh session runs it: no
// display, a home and settings of its own, over temporary trees. Changes on both sides, a copy
// that fails, ambiguous entries by the preference, starts that are refused, a test-pattern
// profile, a signal mid-run, two runs of one profile at once, a display that names no server,
// the usage text. Every run is under a time-out: a hang fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/preference_keys.h"
#include "app/preferences.h"
#include "engine/sync_database.h"
#include "platform/core/child_process.h"
#include "platform/core/md5.h"
#include "tests/engine/support/two_way_pair.h"
#include "tests/wendelkast/program.h"

namespace {

using namespace kit::scenario;
using e2e::Describe;
using e2e::Outcome;
using e2e::ReadBytes;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string TestData(const std::string& relative) {
    const char* dir = std::getenv("WK_TEST_DATA");
    return std::string(dir ? dir : WK_TEST_DATA_DIR) + "/" + relative;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file's bytes with the MD5 signature the program checks before it reads a profile.
std::string Signed(const std::string& bytes) {
    plat::Md5Digest digest{};
    EXPECT_TRUE(plat::Md5::Of(bytes.data(), bytes.size(), digest));
    return bytes + std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

class UnattendedRun : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
    }
    static std::vector<std::string> AutoSync(const CString& profile) { return {"/AutoSync", Bytes(profile)}; }

    e2e::Sandbox sandbox;
};

// Changes on both sides, names with bytes that are not UTF-8, blanks and a line feed: the
// trees end equal, the profile is saved, the log is on standard error and the exit code is 1
// (the scan found entries to synchronise); the next run has nothing to do and exits 0. The
// same in a session without a UTF-8 locale, and without XDG variables or a home.
TEST_F(UnattendedRun, ChangesOnBothSidesAreSynchronisedAndTheNextRunHasNothingToDo) {
    struct Environment {
        const char* name;
        std::vector<std::string> set, unset;
    };
    const Environment environments[] = {
        {"a desktop session's", {}, {}},
        {"LANG=C", {"LANG=C", "LC_ALL=C"}, {}},
        {"no XDG variables and no HOME", {}, {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"}},
    };
    for (const Environment& environment : environments) {
        SCOPED_TRACE(environment.name);
        TwoWayPair pair(Backend::Posix);
        pair.Start(Tree{{"a.txt", "alpha"},
                        {"docs/b.txt", "beta"},
                        {"gone.txt", "to be deleted"},
                        {"with blank/line\nfeed.txt", "lf"},
                        {"latin-1 \xe9t\xe9.txt", "not utf-8"}});
        if (HasFatalFailure()) return;
        pair.left.Write("a.txt", "alpha, changed on the left", T(100));
        pair.right.Write("docs/b.txt", "beta, changed on the right", T(100) + kSecond);
        pair.right.Remove("gone.txt");
        pair.left.Write("latin-1 \xe9t\xe9.txt", "changed, still not utf-8", T(100));
        pair.right.Write("new \xff on the right.txt", "new", T(100) + kSecond);
        e2e::RunOptions options;
        options.set = environment.set;
        options.unset = environment.unset;
        const Outcome first = e2e::Run(sandbox, AutoSync(pair.profile), options);
        ASSERT_TRUE(first.ended) << Describe(first);
        EXPECT_EQ(first.code, 1) << Describe(first);
        EXPECT_EQ(pair.left.Read(), pair.right.Read());
        EXPECT_EQ(pair.left.Read().Find("a.txt")->bytes, "alpha, changed on the left");
        EXPECT_EQ(pair.left.Read().Find("docs/b.txt")->bytes, "beta, changed on the right");
        EXPECT_EQ(pair.left.Read().Find("gone.txt"), nullptr);
        EXPECT_TRUE(pair.ProfileLoads());
        EXPECT_TRUE(Has(first.err, "'AutoSync' started")) << first.err;
        EXPECT_TRUE(Has(first.err, "'AutoSync' finished")) << first.err;
        EXPECT_TRUE(Has(first.err, "Need to sync entries")) << first.err;

        const Outcome second = e2e::Run(sandbox, AutoSync(pair.profile), options);
        EXPECT_EQ(second.code, 0) << Describe(second);
        EXPECT_TRUE(Has(second.err, "No need to sync, nothing to process.")) << second.err;
        EXPECT_EQ(pair.left.Read(), pair.right.Read());
    }
}

// A copy that fails whoever runs it (a file beyond the size limit of the process): with
// "AutoSyncOnError" 1 the run goes on and copies the rest, with 0 it stops at the failure;
// both end with exit code 2, no temporary file is left and nothing is half copied.
TEST_F(UnattendedRun, ACopyThatFailsEndsWithTwoAndAutoSyncOnErrorDecidesWhetherTheRestIsCopied) {
    for (int onError : {1, 0}) {
        SCOPED_TRACE(onError);
        TwoWayPair pair(Backend::Posix);
        pair.Start(Tree{{"keep.txt", "k"}});
        if (HasFatalFailure()) return;
        // One small file is copied first (name order), then the big one fails; the other small
        // ones come after it. The big one is above the size of the files a directory copies
        // several at once, so it is copied alone and the small ones after it have not begun.
        pair.left.Write("0-first.txt", "first", T(100));
        pair.left.Write("a-big.bin", std::string(2 * 1024 * 1024, 'b'), T(100));
        for (int i = 0; i < 5; ++i) pair.left.Write("b-small-" + std::to_string(i) + ".txt", "small", T(100));
        sandbox.WriteSettings({{u"AutoSyncOnError", onError}});
        e2e::RunOptions options;
        options.fileSizeBlocks = 64;
        const Outcome run = e2e::Run(sandbox, AutoSync(pair.profile), options);
        ASSERT_TRUE(run.ended) << Describe(run);
        EXPECT_EQ(run.code, 2) << Describe(run);
        const Tree right = pair.right.Read(/*withTemporaries=*/true);
        EXPECT_TRUE(right.Temporaries().empty()) << right;
        EXPECT_EQ(right.Find("a-big.bin"), nullptr) << right;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(right.Find("b-small-" + std::to_string(i) + ".txt") != nullptr, onError == 1) << right;
        EXPECT_TRUE(Has(run.err, "a-big.bin")) << run.err;
        EXPECT_TRUE(pair.ProfileLoads());
        // What the run copied before it stopped is in the saved database: the next run, where
        // the copy fits, finds nothing ambiguous (the default asks nobody and would stop) and
        // ends with the trees equal.
        EXPECT_NE(right.Find("0-first.txt"), nullptr) << right;
        const Outcome next = e2e::Run(sandbox, AutoSync(pair.profile));
        EXPECT_EQ(next.code, 1) << Describe(next);
        EXPECT_EQ(pair.left.Read(), pair.right.Read());
    }
}

// A file changed on both sides: 0 (involve the user) asks, nobody answers, and the run ends
// cancelled with both trees as they were; 1 keeps the newer version and names the older one it
// replaces; 2 leaves both versions and says so. No version is lost without a line naming it.
TEST_F(UnattendedRun, AmbiguousEntriesAreSettledByTheirPreferenceAndNoVersionGoesUnnamed) {
    struct Case {
        int preference;
        int code;
        std::string left, right;  // conflict.txt afterwards
        bool newCopied;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {0,
         2,
         "the left change",
         "the right change, newer",
         false,
         {"Nobody to answer", "ambiguous file constellations", "'AutoSync' cancelled"}},
        {1,
         1,
         "the right change, newer",
         "the right change, newer",
         true,
         {"Changed on both sides: this right version was kept", "conflict.txt"}},
        {2,
         1,
         "the left change",
         "the right change, newer",
         true,
         {"Unresolved ambiguous file constellations skipped."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        TwoWayPair pair(Backend::Posix);
        pair.Start(Tree{{"conflict.txt", "base"}, {"other.txt", "o"}});
        if (HasFatalFailure()) return;
        pair.left.Write("conflict.txt", "the left change", T(100));
        pair.right.Write("conflict.txt", "the right change, newer", T(200));
        pair.left.Write("new.txt", "new", T(100));
        sandbox.WriteSettings({{u"AutoSyncOnAmbiguous", c.preference}});
        const Outcome run = e2e::Run(sandbox, AutoSync(pair.profile));
        ASSERT_TRUE(run.ended) << Describe(run);
        EXPECT_EQ(run.code, c.code) << Describe(run);
        EXPECT_EQ(pair.left.Read().Find("conflict.txt")->bytes, c.left);
        EXPECT_EQ(pair.right.Read().Find("conflict.txt")->bytes, c.right);
        EXPECT_EQ(pair.right.Read().Find("new.txt") != nullptr, c.newCopied);
        for (const std::string& part : c.said) EXPECT_TRUE(Has(run.err, part)) << part << "\n" << run.err;
    }
}

// Every start that cannot run says why in one error line, exits 2 and changes nothing: not
// the trees, not the profile, not the settings.
TEST_F(UnattendedRun, ARefusedStartSaysWhyExitsTwoAndChangesNothing) {
    TwoWayPair pair(Backend::Posix);
    pair.Start(Tree{{"a.txt", "alpha"}});
    if (HasFatalFailure()) return;
    pair.left.Write("a.txt", "alpha, changed", T(100));
    const std::string profile = Bytes(pair.profile);
    const std::string folder = pair.outside.root.ToUtf8();
    const std::string settingsChild = e2e::HelperPath("WK_SETTINGS_CHILD", WK_SETTINGS_CHILD);
    std::unique_ptr<plat::ChildProcess> holder;
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> arrange;  // the arguments
        std::string said;
        bool refused = true;  // refused before the run: the settings are not written either
    };
    const Case cases[] = {
        {"the normal user level",
         [&] {
             sandbox.WriteSettings({{u"UserLevel", 0}});
             return std::vector<std::string>{"/AutoSync", profile};
         },
         "AutoSync mode is not allowed in 'normal' user level."},
        {"AutoSync not enabled",
         [&] {
             sandbox.WriteSettings({{u"AutoSyncEnable", 0}});
             return std::vector<std::string>{"-autosync", profile, "/Background"};
         },
         "AutoSync mode is not enabled."},
        {"no file", [] { return std::vector<std::string>{"/AutoSync"}; }, "An unattended run needs a profile file"},
        {"a missing file",
         [&] {
             return std::vector<std::string>{"/AutoSync", folder + "missing.kem"};
         },
         "The system cannot find the file specified.", false},
        {"a damaged file",
         [&] {
             WriteBytes(folder + "damaged.kem", "this is no profile at all, just some text");
             return std::vector<std::string>{"/AutoSync", folder + "damaged.kem"};
         },
         "the document seems to be corrupted", false},
        {"a truncated file",
         [&] {
             const std::string whole = ReadBytes(profile);
             WriteBytes(folder + "truncated.kem", whole.substr(0, whole.size() / 2));
             return std::vector<std::string>{"/AutoSync", folder + "truncated.kem"};
         },
         "the document seems to be corrupted", false},
        {"a foreign file",
         [&] {
             WriteBytes(folder + "foreign.kem", Signed(ReadBytes(TestData("profile-corpus/foreign-magic"))));
             return std::vector<std::string>{"/AutoSync", folder + "foreign.kem"};
         },
         "The document has a bad format.", false},
        {"a profile of a newer version",
         [&] {
             WriteBytes(folder + "newer.kem", Signed(ReadBytes(TestData("profile-corpus/v4-unsupported"))));
             return std::vector<std::string>{"/AutoSync", folder + "newer.kem"};
         },
         "unsupported, higher program version", false},
        {"a settings store another program holds",
         [&] {
             const std::string ready = folder + "ready";
             holder = plat::ChildProcess::Start(settingsChild, {"lock", sandbox.registry, ready});
             for (int i = 0; i < 2000 && !std::filesystem::exists(ready); ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
             return std::vector<std::string>{"/AutoSync", profile};
         },
         "The settings file is in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.WriteSettings({{u"UserLevel", 1}, {u"AutoSyncEnable", 1}});
        const std::vector<std::string> args = c.arrange();
        const Tree left = pair.left.Read(), right = pair.right.Read();
        const std::string profileBytes = ReadBytes(profile);
        const std::string settingsBytes = ReadBytes(sandbox.registry);
        const Outcome run = e2e::Run(sandbox, args);
        ASSERT_TRUE(run.ended) << Describe(run);
        EXPECT_EQ(run.code, 2) << Describe(run);
        EXPECT_TRUE(Has(run.err, c.said)) << c.said << "\n" << run.err;
        EXPECT_EQ(pair.left.Read(), left);
        EXPECT_EQ(pair.right.Read(), right);
        EXPECT_TRUE(ReadBytes(profile) == profileBytes) << "the profile changed";
        if (holder) {
            EXPECT_TRUE(Has(run.err, sandbox.registry)) << run.err;
            holder.reset();  // killed: the store is free again
        }
        if (c.refused) {
            EXPECT_TRUE(ReadBytes(sandbox.registry) == settingsBytes) << "the settings file changed";
        }
    }
}

// A root that vanished: the scan stops with an error naming it, the other tree and the
// profile stay as they were.
TEST_F(UnattendedRun, ARootThatVanishedEndsWithAnErrorAndTouchesNothing) {
    TwoWayPair pair(Backend::Posix);
    pair.Start(Tree{{"a.txt", "alpha"}});
    if (HasFatalFailure()) return;
    const Tree right = pair.right.Read();
    const std::string profileBytes = ReadBytes(Bytes(pair.profile));
    pair.left.RemoveRoot();
    const Outcome run = e2e::Run(sandbox, AutoSync(pair.profile));
    ASSERT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.code, 2) << Describe(run);
    EXPECT_TRUE(Has(run.err, pair.left.root.ToUtf8().substr(0, pair.left.root.GetLength() - 1))) << run.err;
    EXPECT_EQ(pair.right.Read(), right);
    EXPECT_TRUE(ReadBytes(Bytes(pair.profile)) == profileBytes) << "the profile changed";
}

// A profile whose own preferences ask for a generated test tree: its plan never reaches the
// real directories; the run ends with errors and both trees are as they were.
TEST_F(UnattendedRun, ATestPatternProfileIsNeverCarriedOut) {
    TwoWayPair pair(Backend::Posix);
    pair.Start(Tree{{"a.txt", "alpha"}});
    if (HasFatalFailure()) return;
    pair.left.Write("b.txt", "beta", T(100));
    pair.EditProfile([](CSyncDataBase& db) {
        CProfilePreferences preferences;
        preferences.SetNumber(PREF_TEST_PATTERN_COUNT, 40);
        ASSERT_TRUE(preferences.SaveToBlob(db.blobStore, 3));
    });
    const Tree left = pair.left.Read(), right = pair.right.Read();
    // The generated entries are all ambiguous: skipped, so that the plan reaches the run.
    sandbox.WriteSettings({{u"AutoSyncOnAmbiguous", 2}});
    const Outcome run = e2e::Run(sandbox, AutoSync(pair.profile));
    ASSERT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.code, 2) << Describe(run);
    EXPECT_TRUE(Has(run.err, "generated test tree")) << run.err;
    EXPECT_EQ(pair.left.Read(), left);
    EXPECT_EQ(pair.right.Read(), right);
}

// A tree whose synchronisation takes a moment: many files, some of them large.
void ManyFiles(TwoWayPair& pair, int files, std::size_t bytes) {
    pair.Start(Tree{{"seed.txt", "s"}});
    for (int i = 0; i < files; ++i)
        pair.left.Write("d" + std::to_string(i % 20) + "/f" + std::to_string(i),
                        std::string(bytes + std::size_t(i % 7) * 1000, char('a' + i % 26)), T(100));
}

// SIGTERM in the middle of a synchronisation: it is cancelled, the program ends within
// seconds with exit code 2 and "cancelled" in its log, the profile loads, and the next run
// finishes the job.
TEST_F(UnattendedRun, SigtermMidRunCancelsTheRunAndTheNextRunConverges) {
    TwoWayPair pair(Backend::Posix);
    ManyFiles(pair, 3000, 20000);
    if (HasFatalFailure()) return;
    // The cancelled run saves what it did (the default "AutoSyncOnAmbiguous" 0 would stop
    // every later run at copies that no database knows, on both sides).
    e2e::RunOptions held;
    held.oneProcessor = true;
    e2e::Running run(sandbox, AutoSync(pair.profile), held);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForErr("Synchronize")) << run.ErrSoFar();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.Signal(SIGTERM));
    const Outcome end = run.Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count(), 10.0);
    EXPECT_EQ(end.code, 2) << Describe(end);
    EXPECT_TRUE(Has(end.err, "SIGTERM received")) << end.err;
    EXPECT_TRUE(Has(end.err, "cancelled")) << end.err;
    EXPECT_TRUE(pair.ProfileLoads());
    EXPECT_TRUE(pair.right.Read(true).Temporaries().empty());
    const Outcome next = e2e::Run(sandbox, AutoSync(pair.profile));
    EXPECT_EQ(next.code, 1) << Describe(next);
    EXPECT_EQ(pair.left.Read(), pair.right.Read());
}

// Two runs of one profile started together: one synchronises, the other says the profile is
// in use and exits 2 without touching either tree. A run whose predecessor was killed is not
// refused: the lock went with the killed program.
TEST_F(UnattendedRun, TwoRunsOfOneProfileAtOnceOneRunsTheOtherIsRefused) {
    TwoWayPair pair(Backend::Posix);
    ManyFiles(pair, 2000, 10000);
    if (HasFatalFailure()) return;
    e2e::Running first(sandbox, AutoSync(pair.profile), {});
    ASSERT_TRUE(first.WaitForErr("Scan directories")) << first.ErrSoFar();
    const Outcome second = e2e::Run(sandbox, AutoSync(pair.profile));
    EXPECT_EQ(second.code, 2) << Describe(second);
    EXPECT_TRUE(Has(second.err, "in use by another running program")) << second.err;
    EXPECT_TRUE(Has(second.err, Bytes(pair.profile))) << second.err;
    EXPECT_FALSE(Has(second.err, "Synchronize")) << second.err;
    const Outcome firstEnd = first.Finish();
    EXPECT_EQ(firstEnd.code, 1) << Describe(firstEnd);
    EXPECT_EQ(pair.left.Read(), pair.right.Read());

    // Killed while it holds the profile: the next run is not refused.
    pair.left.Write("after.txt", "after the kill", T(300));
    e2e::Running killed(sandbox, AutoSync(pair.profile), {});
    ASSERT_TRUE(killed.WaitForErr("Scan directories")) << killed.ErrSoFar();
    ASSERT_TRUE(killed.Signal(SIGKILL));
    killed.Finish();
    const Outcome after = e2e::Run(sandbox, AutoSync(pair.profile));
    EXPECT_EQ(after.code, 1) << Describe(after);
    EXPECT_EQ(pair.right.Read().Find("after.txt")->bytes, "after the kill");
}

// A display that names no server (an X display, or a Wayland one where only that is set): an
// unattended run goes on without one; an interactive start says it cannot open the display
// and exits 2 (never the windowing library's abort). Without any display an interactive
// start says it needs one.
TEST_F(UnattendedRun, ADisplayThatNamesNoServerRunsUnattendedHeadlessAndRefusesAWindow) {
    struct Case {
        const char* variable;
        const char* name;
    };
    const Case cases[] = {{"DISPLAY", ":87"}, {"WAYLAND_DISPLAY", "wayland-87"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        TwoWayPair pair(Backend::Posix);
        pair.Start(Tree{{"a.txt", "alpha"}});
        if (HasFatalFailure()) return;
        pair.left.Write("a.txt", "alpha, changed", T(100));
        e2e::RunOptions noServer;
        noServer.set = {std::string(c.variable) + "=" + c.name, "XDG_RUNTIME_DIR=" + sandbox.home};
        const Outcome unattended = e2e::Run(sandbox, AutoSync(pair.profile), noServer);
        EXPECT_EQ(unattended.code, 1) << Describe(unattended);
        EXPECT_EQ(pair.right.Read().Find("a.txt")->bytes, "alpha, changed");
        EXPECT_TRUE(Has(unattended.err, "'AutoSync' finished")) << unattended.err;

        const Outcome window = e2e::Run(sandbox, {Bytes(pair.profile)}, noServer);
        EXPECT_EQ(window.code, 2) << Describe(window);
        EXPECT_TRUE(Has(window.err, std::string("wendelkast: cannot open display ") + c.name)) << window.err;
    }
    const Outcome none = e2e::Run(sandbox, {"/data/a.kem"});
    EXPECT_EQ(none.code, 2) << Describe(none);
    EXPECT_TRUE(Has(none.err, "no display to show the window on")) << none.err;
}

// "--help" prints the usage with the switches and the exit codes on standard output.
TEST_F(UnattendedRun, HelpPrintsTheUsageWithTheExitCodes) {
    const Outcome help = e2e::Run(sandbox, {"--help"});
    EXPECT_EQ(help.code, 0) << Describe(help);
    for (const char* part : {"Usage: wendelkast", "/AutoSync", "/Background", "Exit status", "  2  "})
        EXPECT_TRUE(Has(help.out, part)) << part << "\n" << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;
}

}  // namespace
