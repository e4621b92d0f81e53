// What a user tries that goes wrong, with the real program on a virtual X server of its own
// (Xvfb, Qt's X platform), driven from the keyboard: a damaged profile opened from the
// command line and from File > Open; a second program on a profile one has open; a close
// request and a SIGTERM while a synchronisation runs. Each is told in a window (shot into
// <build>/screenshots-xvfb/faults/), and nothing is lost: the profile's bytes stay, a cancelled
// run leaves no temporary file and the next unattended run converges. Skipped where Xvfb
// or xdotool is missing (the close request also where close-request is not built).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/registry_profile.h"
#include "platform/core/file_system.h"
#include "platform/core/settings_store.h"
#include "tests/wendelkast/desktop.h"
#include "tests/wendelkast/program.h"
#include "tests/wendelkast/trees_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::Describe;
using namespace std::chrono_literals;

const std::string kMain = "^Wendelkast 8.00$";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program's temporary files below the folder.
std::vector<std::string> Temporaries(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (plat::IsTemporaryName(CString::FromUtf8(name).view())) found.push_back(entry.path().string());
    }
    return found;
}

std::size_t Files(const fs::path& root) {
    std::size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) n += entry.is_regular_file();
    return n;
}

class DisplayFaults : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
#ifdef WK_SANITIZED_BUILD
        GTEST_SKIP() << "not in sanitizer builds (the program's exit codes are checked)";
#endif
        if (!e2e::OnPath("Xvfb") || !e2e::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
        ASSERT_FALSE(trees.path.empty());
        left = trees.path / "left";
        right = trees.path / "right";
        profile = trees.path / "profile.kem";
        log = sandbox.dir.Path("wendelkast.log");
        fs::create_directories(left);
        fs::create_directories(right);
        sandbox.WriteSettings({{u"LogFileEnable", 1}, {u"LogFileAutoSync", 0}, {u"LogFileTruncate", 0}});
        sandbox.WriteSetting(u"LogFilePath", CString::FromUtf8(log.string()).str());
    }
    void TearDown() override {
        for (auto* r : {&run, &second})
            if (*r && !(*r)->HasEnded()) (*r)->Signal(SIGKILL);
    }

    // The profile over both trees, as engine-run creates it.
    void CreateProfile() {
        const std::string tool = e2e::HelperPath("WK_ENGINE_RUN", WK_ENGINE_RUN);
        ASSERT_TRUE(e2e::RunTool(tool, {"create", profile.string(), left.string(), right.string()}, {}));
    }
    // Enough new, empty files on the left that copying them lasts while the test acts.
    void ManyNewFiles(int count) {
        for (int i = 0; i < count; ++i) Write(left / ("d" + std::to_string(i % 100)) / ("f" + std::to_string(i)), "");
    }

    std::unique_ptr<e2e::Running> Start(const std::vector<std::string>& args) {
        e2e::RunOptions options;
        options.virtualDisplay = true;
        options.oneProcessor = true;
        options.timeout = 120s;
        return std::make_unique<e2e::Running>(sandbox, args, options);
    }

    // The program's main window once its opening scan is over (the log says how it ended).
    std::string OpenedWithPlan(e2e::Desktop& desk, const std::string& scanEnd) {
        if (!desk.Ready()) return {};
        const std::string main = desk.WaitWindow(kMain, 60s);
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (!Has(e2e::ReadBytes(log.string()), scanEnd) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        if (!Has(e2e::ReadBytes(log.string()), scanEnd) || !desk.WaitGone("Scan")) return {};
        return main;
    }

    // Ctrl+F5 and the confirmation accepted: the running synchronisation's dialog.
    std::string SynchronisationRunning(e2e::Desktop& desk, const std::string& main) {
        if (!desk.Keys(main, {"ctrl+F5"})) return {};
        const std::string confirm = desk.WaitWindow("^Wendelkast 8.00 - Synchronize$");
        if (confirm.empty() || !desk.Keys(confirm, {"Return"})) return {};
        return desk.WaitWindow("^Synchronize - profile.kem", 60s);
    }

    // After the program: no temporary file on either side, every copy whole, and an
    // unattended run without a display brings both sides together.
    void NothingLostAndTheNextRunConverges(std::size_t files) {
        EXPECT_EQ(Temporaries(left), std::vector<std::string>{});
        EXPECT_EQ(Temporaries(right), std::vector<std::string>{});
        EXPECT_LT(Files(right), files) << "the run was not cancelled";
        const e2e::Outcome next = e2e::Run(sandbox, {"/AutoSync", profile.string()}, {.timeout = 300s});
        EXPECT_EQ(next.code, 1) << Describe(next);
        EXPECT_EQ(Files(right), files);
        EXPECT_EQ(Files(left), files);
    }

    e2e::Sandbox sandbox;
    e2e::TreesDir trees;
    fs::path left, right, profile, log;
    std::unique_ptr<e2e::Running> run, second;
    const std::string shots = (fs::path(WK_E2E_SCREENSHOT_DIR).parent_path() / "faults").string();
};

TEST_F(DisplayFaults, ADamagedProfileIsToldAndKeptFromTheCommandLineAndFromTheMenu) {
    const std::string bytes = "this is no profile at all, just some text";
    const fs::path damaged = trees.path / "damaged.kem";
    Write(damaged, bytes);

    // From the command line: the load's question; Abort ends the start with an error.
    run = Start({damaged.string()});
    e2e::Desktop desk(*run, shots);
    ASSERT_TRUE(desk.Ready());
    const std::string question = desk.WaitWindow("^Wendelkast 8.00 - Load synchronization profile$");
    ASSERT_FALSE(question.empty()) << "no word on the damaged profile\n" << run->ErrSoFar();
    desk.Shoot(question, "damaged-profile-from-the-command-line");
    ASSERT_TRUE(desk.Keys(question, {"Return"}));
    e2e::Outcome end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 2) << Describe(end);
    EXPECT_EQ(e2e::ReadBytes(damaged.string()), bytes);
    EXPECT_TRUE(Has(e2e::ReadBytes(log.string()), "the document seems to be corrupted"))
        << e2e::ReadBytes(log.string());

    // From File > Open: the same question; Abort leaves the program running without it.
    run = Start({});
    e2e::Desktop desk2(*run, shots);
    ASSERT_TRUE(desk2.Ready());
    const std::string main = desk2.WaitWindow(kMain);
    const std::string quickstart = desk2.WaitWindow(kMain, 30s, {main});
    ASSERT_FALSE(quickstart.empty());
    ASSERT_TRUE(desk2.Keys(quickstart, {"Escape"}));
    ASSERT_TRUE(desk2.WaitClosed(quickstart));
    ASSERT_TRUE(desk2.Keys(main, {"ctrl+o"}));
    const std::string loadTitle = "^Wendelkast 8.00 - Load synchronization profile$";
    const std::string open = desk2.WaitWindow(loadTitle);
    ASSERT_FALSE(open.empty()) << "Ctrl+O showed no file dialog";
    ASSERT_TRUE(desk2.Keys(open, {"ctrl+a"}));
    ASSERT_TRUE(desk2.Type(open, damaged.string()));
    ASSERT_TRUE(desk2.Keys(open, {"Return"}));
    // The file dialog and the question share their title.
    ASSERT_TRUE(desk2.WaitClosed(open));
    const std::string again = desk2.WaitWindow(loadTitle, 30s, {open});
    ASSERT_FALSE(again.empty()) << "no word on the damaged profile opened from the menu";
    desk2.Shoot(again, "damaged-profile-from-the-menu");
    ASSERT_TRUE(desk2.Keys(again, {"Return"}));
    ASSERT_TRUE(desk2.WaitClosed(again));
    EXPECT_FALSE(run->HasEnded());
    ASSERT_TRUE(desk2.OpenMenu(main, "alt+f"));
    ASSERT_TRUE(desk2.Keys("", {"x"}));
    end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_LE(end.code, 2) << Describe(end);
    EXPECT_EQ(e2e::ReadBytes(damaged.string()), bytes);
    for (const auto& entry : fs::directory_iterator(trees.path))
        EXPECT_FALSE(entry.path().extension() == ".kem" && entry.path() != damaged) << entry.path();
}

TEST_F(DisplayFaults, ASecondProgramOnAnOpenProfileIsToldAndChangesNothing) {
    Write(left / "a.txt", "a");
    CreateProfile();
    const std::string before = e2e::ReadBytes(profile.string());
    run = Start({profile.string()});
    e2e::Desktop desk(*run, shots);
    const std::string main = OpenedWithPlan(desk, "Need to sync entries: 1.");
    ASSERT_FALSE(main.empty()) << run->ErrSoFar() << e2e::ReadBytes(log.string());

    second = Start({profile.string()});
    e2e::Desktop desk2(*second, shots);
    ASSERT_TRUE(desk2.Ready());
    // The second program's word: any window beside its main window.
    const std::string main2 = desk2.WaitWindow(kMain, 60s);
    const std::string word = desk2.WaitWindow("^Wendelkast 8.00", 60s, {main2});
    ASSERT_FALSE(word.empty()) << "the second program said nothing\n" << second->ErrSoFar();
    desk2.Shoot(word, "profile-open-in-another-program");
    ASSERT_TRUE(desk2.Keys(word, {"Return"}));
    const e2e::Outcome end2 = second->Finish();
    ASSERT_TRUE(end2.ended) << Describe(end2);
    EXPECT_EQ(end2.code, 2) << Describe(end2);
    EXPECT_EQ(e2e::ReadBytes(profile.string()), before);
    EXPECT_FALSE(run->HasEnded());

    // File > Exit: the opening scan's plan is no saved one; No keeps the file as it was.
    ASSERT_TRUE(desk.OpenMenu(main, "alt+f"));
    ASSERT_TRUE(desk.Keys("", {"x"}));
    const std::string save = desk.WaitWindow("^Wendelkast 8.00 - Save synchronization profile$", 10s);
    if (!save.empty()) {
        ASSERT_TRUE(desk.Keys(save, {"alt+n"}));
    }
    const e2e::Outcome end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_LE(end.code, 1) << Describe(end);
    EXPECT_EQ(e2e::ReadBytes(profile.string()), before);
}

TEST_F(DisplayFaults, ACloseRequestWhileASynchronisationRunsIsRefusedAndCancelEndsTheRunCleanly) {
    const std::string closeRequest = e2e::HelperPath("WK_CLOSE_REQUEST",
#ifdef WK_CLOSE_REQUEST
                                                     WK_CLOSE_REQUEST
#else
                                                     nullptr
#endif
    );
    if (closeRequest.empty()) GTEST_SKIP() << "close-request is not built";
    constexpr int kFiles = 150000;
    ManyNewFiles(kFiles);
    CreateProfile();
    run = Start({profile.string()});
    e2e::Desktop desk(*run, shots);
    const std::string main = OpenedWithPlan(desk, "Need to sync entries:");
    ASSERT_FALSE(main.empty()) << run->ErrSoFar() << e2e::ReadBytes(log.string());
    const std::string running = SynchronisationRunning(desk, main);
    ASSERT_FALSE(running.empty()) << "no synchronisation dialog";

    // The close box of the main window while the run goes on: nothing ends.
    ASSERT_TRUE(e2e::RunTool(closeRequest, {main}, run->DisplayEnvironment()));
    EXPECT_FALSE(desk.WaitClosed(running, 1s)) << "the close request ended the running synchronisation";
    EXPECT_FALSE(run->HasEnded());
    desk.Shoot(running, "synchronisation-running-after-a-close-request");

    // Cancel, and Yes to whether the running process is to be cancelled: the run stops; its
    // result is told; the close box then ends the program after the question whether to save
    // the profile (Yes).
    ASSERT_TRUE(desk.Keys(running, {"Escape"}));
    const std::string really = desk.WaitWindow("^Synchronize - profile.kem$", 30s, {running});
    ASSERT_FALSE(really.empty()) << "Cancel asked nothing";
    desk.Shoot(really, "synchronisation-cancel-question");
    ASSERT_TRUE(desk.Keys(really, {"alt+y"}));
    const std::string result = desk.WaitWindow("^Wendelkast 8.00 - Synchronize - profile.kem$", 60s);
    ASSERT_FALSE(result.empty()) << "the cancelled run told nothing";
    desk.Shoot(result, "synchronisation-cancelled");
    ASSERT_TRUE(desk.Keys(result, {"Return"}));
    ASSERT_TRUE(desk.WaitClosed(result));
    ASSERT_TRUE(e2e::RunTool(closeRequest, {main}, run->DisplayEnvironment()));
    const std::string save = desk.WaitWindow("^Wendelkast 8.00 - Save synchronization profile$", 30s);
    ASSERT_FALSE(save.empty()) << "no question whether to save the profile";
    desk.Shoot(save, "save-question-after-the-cancelled-run");
    ASSERT_TRUE(desk.Keys(save, {"alt+y"}));
    const e2e::Outcome end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 2) << Describe(end);
    EXPECT_TRUE(Has(e2e::ReadBytes(log.string()), "Synchronize")) << e2e::ReadBytes(log.string());
    NothingLostAndTheNextRunConverges(kFiles);
}

TEST_F(DisplayFaults, SigtermWhileASynchronisationRunsCancelsItAndKeepsTheSettings) {
    constexpr int kFiles = 150000;
    ManyNewFiles(kFiles);
    CreateProfile();
    run = Start({profile.string()});
    e2e::Desktop desk(*run, shots);
    const std::string main = OpenedWithPlan(desk, "Need to sync entries:");
    ASSERT_FALSE(main.empty()) << run->ErrSoFar() << e2e::ReadBytes(log.string());
    const std::string running = SynchronisationRunning(desk, main);
    ASSERT_FALSE(running.empty()) << "no synchronisation dialog";
    ASSERT_TRUE(run->Signal(SIGTERM));
    const e2e::Outcome end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 2) << Describe(end);
    EXPECT_TRUE(Has(e2e::ReadBytes(log.string()), "SIGTERM received")) << e2e::ReadBytes(log.string());
    // The settings of the session were written at its end: the profile is on the recent list.
    plat::SettingsOpenStatus status;
    auto store = plat::SettingsStore::Open(CString::FromUtf8(sandbox.registry), status);
    ASSERT_TRUE(store);
    EXPECT_EQ(RegistryProfile(*store).GetProfileString(u"Recent File List", u"File1", u""),
              CString::FromUtf8(profile.string()));
    NothingLostAndTheNextRunConverges(kFiles);
}

}  // namespace
