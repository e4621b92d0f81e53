// The application object's state: file logging from the preferences, the user level, the
// exit code, the unattended answers, the maintenance key sequence, and the crash report of a
// dying process.
#include "app/application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/temp_dir.h"

namespace {

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // The worst severity is read through free functions rather than through app, so it is
        // reset before and after each test; otherwise warnings or errors logged by one test would
        // raise the ExitCode another test sees.
        ResetWorstSeverity();
        // The collector is added before any preference is set, so every entry the app's logger
        // sends to its views from here on, including opening and closing messages, is counted by
        // tests that do not clear it first.
        app.Logger().AddView(&sink);
        CAppPreferences& p = app.Preferences();
        // With these four preferences a plain ConfigureFileLogging opens app.log in the temporary
        // directory: logging enabled, not limited to unattended runs, and the expert level 1,
        // which the first test shows are all needed for the file to open.
        p.SetBool(PREF_LOG_FILE_ENABLE, true);
        p.SetBool(PREF_LOG_FILE_AUTO_SYNC, false);
        p.SetNumber(PREF_USER_LEVEL, 1);
        p.SetText(PREF_LOG_FILE_PATH, dir.CPath("app.log").view());
    }
    void TearDown() override {
        // The view is removed while both the app and the collector still exist, so the logger
        // keeps no pointer to the collector once the fixture goes away.
        app.Logger().RemoveView(&sink);
        ResetWorstSeverity();
    }
    // Lines enough to pass a kilobyte several times.
    void WriteLines(int count) {
        for (int i = 0; i < count; ++i) app.Logger().LogText(CString::Format(u"line %i of the test's text", i));
    }
    // The size is read from disk, so lines still buffered are not counted; callers that compare
    // sizes flush first.
    std::uintmax_t FileSize() const { return std::filesystem::file_size(dir.Path("app.log")); }

    // Declared first, the directory is destroyed last, after the app that writes its log file into
    // it.
    TempDir dir;
    kit::LogCollector sink;
    CApp app;
};

TEST_F(ApplicationTest, FileLoggingFollowsEnableUnattendedOnlyAndTheUserLevel) {
    struct Case {
        bool enable, autoSyncOnly, running;
        int level;
        bool open;
    };
    // Only two of the five cases open the file: unattended-only logging while an unattended run is
    // going on, and plain logging at level 1. Logging disabled, unattended-only logging with no
    // run, and level 0 all leave it closed.
    for (const Case& c :
         {Case{false, false, false, 1, false}, Case{true, true, false, 1, false}, Case{true, true, true, 1, true},
          Case{true, false, false, 0, false}, Case{true, false, false, 1, true}}) {
        // Each case starts from a closed logger and an empty collector, so the open state and the
        // count of the level-0 message belong to that case alone.
        app.Logger().Close();
        sink.Clear();
        app.Preferences().SetBool(PREF_LOG_FILE_ENABLE, c.enable);
        app.Preferences().SetBool(PREF_LOG_FILE_AUTO_SYNC, c.autoSyncOnly);
        app.Preferences().SetNumber(PREF_USER_LEVEL, c.level);
        app.SetAutoSyncRunning(c.running);
        app.ConfigureFileLogging();
        EXPECT_EQ(app.Logger().IsOpen(), c.open) << c.enable << c.autoSyncOnly << c.running << c.level;
        // Only the normal level says why.
        EXPECT_EQ(sink.CountMessages(IDS_FILE_LOGGING_LEVEL_0), c.enable && !c.autoSyncOnly && c.level == 0 ? 1 : 0);
    }
}

TEST_F(ApplicationTest, TheLogFileLimitIsKilobytesInSixtyFourBitsAndNoneAtZeroOrLess) {
    // 4194304 KB times 1024 is 2^32 bytes, and 4194305 KB is 2^32 + 1024 bytes, which wraps to
    // exactly 1024 in 32 bits. That case stays unbounded only if the product is formed in 64 bits.
    struct Case {
        int kilobytes;
        bool bounded;  // the file stays within a kilobyte
    };
    // 4194305 KB overflows 32 bits to 1 KB when multiplied there.
    for (const Case& c : {Case{1, true}, Case{-1, false}, Case{0, false}, Case{4194304, false}, Case{4194305, false}}) {
        app.Logger().Close();
        // The file is removed so that lines written by the previous case do not count toward this
        // case's size.
        std::filesystem::remove(dir.Path("app.log"));
        app.Preferences().SetNumber(PREF_LOG_FILE_LIMIT, c.kilobytes);
        app.ConfigureFileLogging();
        ASSERT_TRUE(app.Logger().IsOpen());
        WriteLines(100);
        app.Logger().Flush();
        EXPECT_EQ(FileSize() <= 1024, c.bounded) << c.kilobytes << ": " << FileSize();
    }
}

TEST_F(ApplicationTest, ConfiguringAgainWithTheSamePatternOnlyChangesTheLimit) {
    app.Preferences().SetNumber(PREF_LOG_FILE_LIMIT, -1);
    app.ConfigureFileLogging();
    WriteLines(100);
    sink.Clear();
    app.Preferences().SetNumber(PREF_LOG_FILE_LIMIT, 2);
    app.ConfigureFileLogging();
    EXPECT_EQ(sink.entries.size(), 0u);  // not closed and opened again
    // The size is taken after 100 lines were written with no limit. The 200 further lines may only
    // keep the file within that size if the new 2 KB limit makes it wrap.
    const std::uintmax_t before = FileSize();
    WriteLines(200);
    app.Logger().Flush();
    EXPECT_LE(FileSize(), before);  // the ring wraps at the new limit

    // A different path is a different pattern, so this configure opens the file under the new name
    // instead of keeping the old one.
    app.Preferences().SetText(PREF_LOG_FILE_PATH, dir.CPath("other.log").view());
    app.ConfigureFileLogging();
    EXPECT_EQ(app.Logger().GetFileName(), dir.CPath("other.log"));
}

TEST_F(ApplicationTest, AChangedUserLevelIsMarkedLoggedAndReconfiguresTheFile) {
    // Clearing the modified flags first means the flag checked after SetUserLevel(0) can only have
    // been set by that call.
    app.Preferences().ClearModified();
    app.ConfigureFileLogging();
    ASSERT_TRUE(app.Logger().IsOpen());
    sink.Clear();
    // Setting the level the app already has returns false, logs nothing and leaves the file as it
    // is.
    EXPECT_FALSE(app.SetUserLevel(1));
    EXPECT_TRUE(sink.entries.empty());
    // Level 0 returns true, logs the new level, and closes the file, because file logging needs
    // level 1 under the fixture's preferences.
    EXPECT_TRUE(app.SetUserLevel(0));
    EXPECT_FALSE(app.IsExpertLevel());
    EXPECT_TRUE(app.Preferences().Item(PREF_USER_LEVEL)->IsModified());
    EXPECT_EQ(sink.ArgumentTexts().front(), "User level: 0");
    EXPECT_FALSE(app.Logger().IsOpen());
    EXPECT_TRUE(app.SetUserLevel(1));
    EXPECT_TRUE(app.IsExpertLevel());
    EXPECT_TRUE(app.Logger().IsOpen());
}

TEST_F(ApplicationTest, TheExitCodeIsTheWorstSeverityLogged) {
    struct Case {
        std::vector<int> kinds;  // logged in order
        int code;
    };
    // Information and text entries give 0, any warning gives 1, and an error, a finish with errors
    // or a cancel gives 2. The worst kind logged wins whatever the order, so warning then
    // information still gives 1.
    for (const Case& c : {Case{{}, 0}, Case{{LOG_KIND_INFORMATION, LOG_KIND_TEXT}, 0},
                          Case{{LOG_KIND_WARNING, LOG_KIND_INFORMATION}, 1}, Case{{LOG_KIND_WARNING_TEXT}, 1},
                          Case{{LOG_KIND_ERROR, LOG_KIND_WARNING}, 2}, Case{{LOG_KIND_FINISHED_WITH_ERRORS}, 2},
                          Case{{LOG_KIND_CANCELLED}, 2}}) {
        // The severity only rises as entries are logged, so each case starts it from nothing.
        ResetWorstSeverity();
        for (int kind : c.kinds) app.Logger().Log(1000, kind);
        EXPECT_EQ(app.ExitCode(), c.code) << c.kinds.size();
    }
}

// Only an unattended run with "AutoSyncOnError" 1 answers its questions without a box; a
// person at the screen is asked whatever the setting says.
TEST_F(ApplicationTest, ErrorsAreAnsweredUnattendedOnlyInAnUnattendedRunThatIgnoresThem) {
    struct Case {
        bool running;
        int onError;
        bool unattended;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "running " << c.running << ", AutoSyncOnError " << c.onError);
        app.SetAutoSyncRunning(c.running);
        app.SetAutoSyncOnError(c.onError);
        EXPECT_EQ(app.AnswersErrorsUnattended(), c.unattended);
    }
}

TEST_F(ApplicationTest, TheMaintenanceSequenceNeedsArmingTheLettersInOrderAndNoAlt) {
    // The lambda returns only the answer to the last key, so it is true only when the final letter
    // completes the sequence.
    const auto type = [&](const std::string& keys, bool alt = false) {
        bool done = false;
        for (char k : keys) done = app.MaintenanceKeyDown(static_cast<unsigned char>(k), alt, 0);
        return done;
    };
    EXPECT_FALSE(type("BRIMOX"));  // not armed
    app.ArmMaintenanceKeys();
    EXPECT_TRUE(type("BRIMOX"));
    // Completing the sequence leaves the index at -1, so the sequence has to be armed again before
    // it can be typed again.
    EXPECT_EQ(app.MaintenanceKeyIndex(), -1);
    app.ArmMaintenanceKeys();
    EXPECT_FALSE(type("BRIX"));  // a wrong letter disarms
    // After a wrong letter the rest of the sequence does not resume it, even though these letters
    // would have come next.
    EXPECT_FALSE(type("MOX"));
    app.ArmMaintenanceKeys();
    EXPECT_FALSE(type("BR"));
    EXPECT_FALSE(type("I", true));  // Alt disarms
    EXPECT_EQ(app.MaintenanceKeyIndex(), -1);
    app.ArmMaintenanceKeys();
    // Only a repeat count of 0 is taken as a single press here; a key reported with count 1
    // disarms the sequence like a wrong letter.
    EXPECT_FALSE(app.MaintenanceKeyDown('B', false, 1));  // a repeat count too high for a press
    EXPECT_EQ(app.MaintenanceKeyIndex(), -1);
}

// The child's log file after it died of a crash, and how it died.
struct CrashOutcome {
    std::string file;
    // Zero when the child ended by exiting rather than by a signal.
    int signal = 0;
};

// The child sets up the global app, installs the crash handler, opens crash.log and writes one
// line before running crash. _exit ends the child only if crash returns, which then shows up as
// signal 0. Using _exit also keeps the child from running the test framework's exit handlers.
CrashOutcome CrashInChild(const TempDir& dir, const std::function<void()>& crash) {
    const pid_t pid = fork();
    if (pid == 0) {
        CApp& app = GetApp();
        app.Preferences().SetBool(PREF_LOG_FILE_ENABLE, true);
        app.Preferences().SetNumber(PREF_USER_LEVEL, 1);
        app.Preferences().SetText(PREF_LOG_FILE_PATH, dir.CPath("crash.log").view());
        app.InstallCrashHandler();
        app.ConfigureFileLogging();
        app.Logger().LogText(u"before the crash");
        crash();
        _exit(0);
    }
    int status = 0;
    // The file is read only after waitpid returns, once the child has ended, so it holds
    // everything the crash handler wrote before the process died.
    waitpid(pid, &status, 0);
    CrashOutcome outcome;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.file = dir.ReadFile("crash.log");
    return outcome;
}

TEST(CrashReport, AFaultWritesItsLineWithTheFullAddressAndTheProcessDiesOfTheSignal) {
    TempDir dir;
    const CrashOutcome outcome = CrashInChild(dir, [] {
        // The address is volatile so the store to the low address 0x10 is really performed and
        // raises SIGSEGV.
        volatile std::uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address + 0) = 1;
    });
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_NE(outcome.file.find("before the crash"), std::string::npos);
    // The address is written as sixteen hex digits, all 64 bits.
    const std::string line = "E System exception on 0x0000000000000010: Access Violation, ";
    const auto at = outcome.file.find(line);
    ASSERT_NE(at, std::string::npos) << outcome.file;
    // The header names the end behind the report, so the next run keeps it.
    const std::string header = outcome.file.substr(0, 35);
    // The header is the 14-byte key followed by a 20-digit number. That number equals the file's
    // size, so it marks the end just behind the crash report.
    EXPECT_EQ(header.substr(0, 14), "WrapAroundEnd=");
    EXPECT_EQ(std::stoull(header.substr(14, 20)), outcome.file.size());
    EXPECT_EQ(outcome.file.back(), '\n');
}

TEST(CrashReport, AnAbortIsReportedAndStillEndsTheProcess) {
    TempDir dir;
    const CrashOutcome outcome = CrashInChild(dir, [] { abort(); });
    // The handler writes its report for SIGABRT, and the process still dies of that signal instead
    // of exiting.
    EXPECT_EQ(outcome.signal, SIGABRT);
    EXPECT_NE(outcome.file.find("E System exception on 0x"), std::string::npos);
    EXPECT_NE(outcome.file.find(": Abort, "), std::string::npos);
}

}  // namespace
