// The unattended run from a desktop, on a virtual X server of its own (Xvfb): with
// "/Background" no window shows and the program ends by itself with the documented code;
// without it the main window shows the " AutoSync " pane while the run goes on (a screenshot
// for the reviewer), asks at the end whether to close, and a SIGTERM then ends it in order.
// Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/engine/support/two_way_pair.h"
#include "tests/wendelkast/program.h"

namespace {

using namespace kit::scenario;
using e2e::Describe;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The visible windows whose name holds the text, on the program's server.
std::vector<std::string> VisibleWindows(const e2e::Running& run, const std::string& name) {
    std::string out;
    e2e::RunTool("xdotool", {"search", "--onlyvisible", "--name", name}, run.DisplayEnvironment(), &out);
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string id; std::getline(lines, id);)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

class DisplayRun : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
        if (!e2e::OnPath("Xvfb") || !e2e::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
        pair.Start(Tree{{"seed.txt", "s"}});
    }
    // New files on the left for the run to copy.
    void NewFiles(int files) {
        for (int i = 0; i < files; ++i)
            pair.left.Write("d" + std::to_string(i % 50) + "/f" + std::to_string(i), std::string(200, 'x'), T(100));
    }

    e2e::Sandbox sandbox;
    TwoWayPair pair{Backend::Posix};
};

TEST_F(DisplayRun, InTheBackgroundNoWindowShowsAndTheProgramEndsByItself) {
    NewFiles(2000);
    e2e::RunOptions options;
    options.virtualDisplay = true;
    e2e::Running run(sandbox, {"/AutoSync", Bytes(pair.profile), "/Background"}, options);
    ASSERT_TRUE(run.Started());
    bool shown = false;
    while (!run.HasEnded()) {
        if (!run.DisplayEnvironment().empty() && !VisibleWindows(run, "Wendelkast").empty()) shown = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const e2e::Outcome end = run.Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_FALSE(shown);
    // Entries to synchronise were found (a warning), nothing worse.
    EXPECT_EQ(end.code, 1) << Describe(end);
    EXPECT_EQ(pair.left.Read(), pair.right.Read());
}

TEST_F(DisplayRun, InAWindowThePaneShowsDuringTheRunAndASignalEndsTheQuestionAfterIt) {
    // Enough files that the run lasts while the test looks at the window.
    NewFiles(20000);
    const std::string log = sandbox.dir.Path("run.log").string();
    sandbox.WriteSettings({{u"LogFileEnable", 1}, {u"LogFileAutoSync", 0}});
    sandbox.WriteSetting(u"LogFilePath", CString::FromUtf8(log).str());
    e2e::RunOptions options;
    options.virtualDisplay = true;
    e2e::Running run(sandbox, {"/AutoSync", Bytes(pair.profile)}, options);
    ASSERT_TRUE(run.Started());
    std::vector<std::string> windows;
    for (int i = 0; i < 200 && windows.empty() && !run.HasEnded(); ++i) {
        if (!run.DisplayEnvironment().empty()) windows = VisibleWindows(run, "Wendelkast");
        if (windows.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(windows.empty()) << run.ErrSoFar();
    // The window during the run: its status bar holds the " AutoSync " pane.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The picture is for the reader; a machine fast enough to end the run first only gets a note.
    if (Has(e2e::ReadBytes(log), "'AutoSync' finished")) std::printf("note: the run ended before the picture\n");
    const std::filesystem::path shots = std::filesystem::path(WK_E2E_SCREENSHOT_DIR);
    std::filesystem::create_directories(shots);
    std::string geometry;
    ASSERT_TRUE(e2e::RunTool("xdotool", {"getwindowgeometry", "--shell", windows.front()}, run.DisplayEnvironment(),
                             &geometry));
    std::map<std::string, std::string> g;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = line.substr(eq + 1);
    const std::string grab = e2e::HelperPath("WK_SCREEN_GRAB", WK_SCREEN_GRAB);
    EXPECT_TRUE(e2e::RunTool(grab, {(shots / "autosync-running.png").string(), g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]},
                             run.DisplayEnvironment()));
    std::printf("screenshot: %s\n", (shots / "autosync-running.png").string().c_str());

    // At its end the run asks whether to close the program; a SIGTERM answers nothing, ends
    // the question and the program in order.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Has(e2e::ReadBytes(log), "'AutoSync' finished") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(run.HasEnded()) << "the program did not wait for the question";
    ASSERT_TRUE(run.Signal(SIGTERM));
    const e2e::Outcome end = run.Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 1) << Describe(end);
    const std::string lines2 = e2e::ReadBytes(log);
    EXPECT_TRUE(Has(lines2, "SIGTERM received")) << lines2;
    EXPECT_EQ(pair.left.Read(), pair.right.Read());
}

}  // namespace
