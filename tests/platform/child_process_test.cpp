// Child processes: arguments and output reach the child, the exit code and a killing
// signal come back, a program that cannot be started is an error, and a test's child that is
// dropped unwaited is killed and reaped.
#include "platform/core/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/child_reaper.h"
#include "platform/core/win_error.h"
#include "tests/platform/support/fs_test_env.h"
#include "tests/support/command_probe_record.h"
#include "tests/support/temp_dir.h"

namespace {

using plat::ChildExit;
using plat::ChildProcess;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ChildProcessTest, ArgumentsOutputAndExitCode) {
    fstest::PosixEnv env;
    const std::string out = env.root().ToUtf8() + "/out", err = env.root().ToUtf8() + "/err";
    auto child = ChildProcess::Start(
        "/bin/sh", {"-c", "printf '%s|' \"$@\"; echo oops >&2; exit 3", "sh", "a b", "", "c"}, out, err);
    ASSERT_TRUE(child);
    ChildExit e;
    ASSERT_TRUE(child->Wait(e));
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(ReadText(out), "a b||c|") << "every argument arrives as one word, empty ones too";
    EXPECT_EQ(ReadText(err), "oops\n");
    ChildExit again;
    ASSERT_TRUE(child->Wait(again)) << "a second wait returns the same end";
    EXPECT_EQ(again.code, 3);
    EXPECT_FALSE(child->Signal(ChildProcess::kTerminate)) << "nothing to signal after the end";
}

TEST(ChildProcessTest, AKilledChildReportsItsSignal) {
    auto child = ChildProcess::Start("/bin/sleep", {"30"});
    ASSERT_TRUE(child);
    ChildExit e;
    EXPECT_FALSE(child->HasEnded(e));
    ASSERT_TRUE(child->Signal(ChildProcess::kKill));
    ASSERT_TRUE(child->Wait(e));
    EXPECT_FALSE(e.exited);
    EXPECT_EQ(e.signal, ChildProcess::kKill);
    EXPECT_TRUE(child->HasEnded(e));
}

TEST(ChildProcessTest, AMissingProgramIsAnErrorAndAnUnwaitedChildIsReaped) {
    EXPECT_FALSE(ChildProcess::Start("/nonexistent/program", {}));
    EXPECT_EQ(GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    // Dropped unwaited: the destructor kills and reaps at once (the child would sleep 30 s).
    {
        auto child = ChildProcess::Start("/bin/sleep", {"30"});
        ASSERT_TRUE(child);
    }
}

}  // namespace

// The user's commands (StartCommand): every argument arrives as it stands and no shell runs,
// the program is looked up as the launcher looks it up, the child's directory is set in the
// child alone, nothing of ours but the standard streams reaches it, and a child nobody waits
// for any more runs on and is reaped in the background.
namespace {

using probe::Instructions;

// Waits (at most ten seconds) until pred holds.
bool WaitFor(const std::function<bool()>& pred) {
    for (int i = 0; i < 1000; ++i) {
        if (pred()) return true;
        ::usleep(10000);
    }
    return pred();
}

// Runs the probe's record to its end: the record, and the child's end in exit.
std::optional<probe::Record> RunToEnd(const std::vector<std::string>& argv, const std::string& directory,
                                      const std::string& work, const std::string& out, ChildExit* exit = nullptr) {
    auto child = ChildProcess::StartCommand(argv, directory, work);
    if (!child) return std::nullopt;
    ChildExit e;
    if (!child->Wait(e)) return std::nullopt;
    if (exit) *exit = e;
    return probe::Read(out);
}

std::string ProbeFolder() { return std::filesystem::path(WK_COMMAND_PROBE).parent_path().string(); }

TEST(StartCommandTest, EveryArgumentArrivesAsItStandsAndNoShellRuns) {
    TempDir dir;
    const std::string out = dir.Path("record").string();
    Instructions told(out);
    const std::string made = dir.Path("made").string();
    const std::vector<std::string> argv = {WK_COMMAND_PROBE,        "a b",     "\"quoted\"",  "$HOME",
                                           "$(touch " + made + ")", "x;touch", made,          "*",
                                           "\xff\xfe\x80",          "",        "back\\slash", "tab\there"};
    const auto record = RunToEnd(argv, {}, {}, out);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, std::vector<std::string>(argv.begin() + 1, argv.end()));
    EXPECT_FALSE(std::filesystem::exists(made)) << "a shell ran the command";
    EXPECT_EQ(record->input, "/dev/null");
}

TEST(StartCommandTest, TheProgramIsLookedUpInPathOrTakenAgainstTheWorkDirectory) {
    TempDir dir;
    const std::string out = dir.Path("record").string();
    Instructions told(out);
    dir.WriteFile("plain.txt", "not a program");
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", ("/nonexistent:" + ProbeFolder() + ":" + savedPath).c_str(), 1);
    struct Case {
        const char* what;
        std::string program;
        std::string work;
        std::uint32_t error;  // 0: starts
    };
    const Case cases[] = {
        {"a name, found in PATH", "command_probe", "", 0},
        {"a relative path, against the work directory", "./command_probe", ProbeFolder(), 0},
        {"a relative path below the work directory",
         std::filesystem::path(ProbeFolder()).filename().string() + "/command_probe",
         std::filesystem::path(ProbeFolder()).parent_path().string(), 0},
        {"an absolute path, whatever the work directory", WK_COMMAND_PROBE, dir.Path().string(), 0},
        {"a name on no PATH entry", "no-such-program-here", "", win32::ERROR_FILE_NOT_FOUND},
        {"a missing path", "./no-such-program", dir.Path().string(), win32::ERROR_FILE_NOT_FOUND},
        {"a file that is no program", "./plain.txt", dir.Path().string(), win32::ERROR_ACCESS_DENIED},
        {"an empty program", "", "", win32::ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(out);
        auto child = ChildProcess::StartCommand({c.program, "x"}, {}, c.work);
        if (c.error != 0) {
            EXPECT_FALSE(child);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_TRUE(child);
        ChildExit e;
        ASSERT_TRUE(child->Wait(e));
        EXPECT_EQ(e.ShellCode(), 0);
        const auto record = probe::Read(out);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->args, std::vector<std::string>{"x"});
    }
    EXPECT_FALSE(ChildProcess::StartCommand({}, {}, {}));
    EXPECT_EQ(GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    ::setenv("PATH", savedPath.c_str(), 1);
}

// The child's directory: the command's (a relative one against the work directory), else the
// work directory, else this process's; this process's own directory never changes.
TEST(StartCommandTest, TheChildsDirectoryIsSetInTheChildAlone) {
    TempDir dir;
    dir.MakeDirectory("work/sub");
    dir.MakeDirectory("elsewhere");
    dir.MakeDirectory("here/sub");
    dir.WriteFile("a-file", "");
    const std::string out = dir.Path("record").string();
    Instructions told(out);
    const std::filesystem::path before = std::filesystem::current_path();
    // The inherited cases run from a directory of the test's own.
    std::filesystem::current_path(dir.Path("here"));
    const std::string work = dir.Path("work").string();
    struct Case {
        std::string directory, work;
        std::string expected;  // empty: it cannot start
        std::uint32_t error = 0;
    };
    const Case cases[] = {
        {"", "", dir.Path("here").string()},
        {"", work, work},
        {dir.Path("elsewhere").string(), work, dir.Path("elsewhere").string()},
        {"sub", work, dir.Path("work/sub").string()},
        {"sub", "", dir.Path("here/sub").string()},
        {"../elsewhere", work, dir.Path("elsewhere").string()},
        {"missing", work, "", win32::ERROR_PATH_NOT_FOUND},
        {"", dir.Path("gone").string(), "", win32::ERROR_PATH_NOT_FOUND},
        {dir.Path("a-file").string(), "", "", win32::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " | " + c.work);
        std::filesystem::remove(out);
        auto child = ChildProcess::StartCommand({WK_COMMAND_PROBE}, c.directory, c.work);
        EXPECT_EQ(std::filesystem::current_path(), dir.Path("here"));
        if (c.expected.empty()) {
            EXPECT_FALSE(child);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_TRUE(child);
        ChildExit e;
        ASSERT_TRUE(child->Wait(e));
        const auto record = probe::Read(out);
        ASSERT_TRUE(record);
        EXPECT_EQ(std::filesystem::weakly_canonical(record->directory), std::filesystem::weakly_canonical(c.expected));
    }
    std::filesystem::current_path(before);
}

TEST(StartCommandTest, OnlyTheStandardStreamsOfThisProcessReachTheProgram) {
    TempDir dir;
    dir.WriteFile("held", "x");
    // Opened without close-on-exec, as a careless library would.
    const int held = ::open(dir.Path("held").c_str(), O_RDONLY);
    ASSERT_GE(held, 3);
    const std::string out = dir.Path("record").string();
    Instructions told(out);
    const auto record = RunToEnd({WK_COMMAND_PROBE}, {}, {}, out);
    ::close(held);
    ASSERT_TRUE(record);
    std::vector<std::string> open;
    std::stringstream list(record->descriptors);
    for (std::string fd; std::getline(list, fd, ',');) open.push_back(fd);
    EXPECT_EQ(open, (std::vector<std::string>{"0", "1", "2"})) << record->descriptors;
}

TEST(StartCommandTest, TheEndReadsAsAShellReportsIt) {
    TempDir dir;
    const std::string out = dir.Path("record").string();
    struct Case {
        const char* end;
        int shellCode;
    };
    for (const Case& c :
         {Case{"exit 0", 0}, Case{"exit 7", 7}, Case{"exit 255", 255}, Case{"signal 15", 143}, Case{"signal 9", 137}}) {
        Instructions told(out, c.end);
        ChildExit e;
        ASSERT_TRUE(RunToEnd({WK_COMMAND_PROBE}, {}, {}, out, &e)) << c.end;
        EXPECT_EQ(e.ShellCode(), c.shellCode) << c.end;
    }
}

// A user's program whose ChildProcess goes unwaited is neither killed nor left a zombie.
TEST(StartCommandTest, ADroppedChildRunsOnAndIsReapedInTheBackground) {
    TempDir dir;
    const std::string out = dir.Path("record").string();
    Instructions told(out, "exit 3", 300);
    int pid = 0;
    {
        auto child = ChildProcess::StartCommand({WK_COMMAND_PROBE, "still here"}, {}, {});
        ASSERT_TRUE(child);
        pid = child->Pid();
    }
    ASSERT_TRUE(WaitFor([&] { return probe::Read(out).has_value(); })) << "the program was stopped";
    EXPECT_EQ(probe::Read(out)->args, std::vector<std::string>{"still here"});
    // Gone altogether: a zombie would still answer a signal 0.
    EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; })) << "a zombie was left";
    EXPECT_TRUE(WaitFor([] { return plat::ChildrenAwaitingReap() == 0; }));
}

}  // namespace
