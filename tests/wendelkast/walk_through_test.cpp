// A user's session with the real program, on a virtual X server of its own (Xvfb, Qt's X
// platform), driven from the keyboard through its windows and menus as a user does it, each
// step checked by what the user would look at: the files on the disk, the saved profile, the
// lines of the log file and the settings the program keeps.
//
// The Quickstart list of a start without a file; a new profile over two trees with changes on
// both sides and a conflict (two files of equal size and time whose contents differ, found by
// the binary comparison of the first scan) behind the scan's progress dialog; the plan reviewed
// (expanded, the ambiguous entry selected by its action code and given a copy, a second entry
// changed and both changes undone, the first redone, equal entries hidden); the synchronisation
// after its confirmation; the trees on the disk; the profile saved under a name, closed, the
// program ended; the next start opens it from the Quickstart's recent list and its scan (and a
// rescan) finds nothing to do; a preference changed on the preference sheet is in the settings
// store after the end; a project of two profiles made in the project window and run as a batch,
// then run unattended from the command line without a display, as is the profile, with the
// documented exit codes. Screenshots of every window met go to
// <build>/screenshots-xvfb/walk-through/. Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "app/registry_profile.h"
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

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

void Write(const fs::path& path, const std::string& bytes, fs::file_time_type time) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, time);
}

std::string Read(const fs::path& path) { return e2e::ReadBytes(path.string()); }

// Polls the condition until it holds or the time is up.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = 30s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The equal entries of the trees: enough that the scan (with its binary comparison) lasts a
// moment behind its progress dialog.
constexpr int kBulk = 20000;

class WalkThrough : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::ProgramPath().empty()) GTEST_SKIP() << "wendelkast is not built";
#ifdef WK_SANITIZED_BUILD
        GTEST_SKIP() << "not in sanitizer builds (the program's exit codes are checked)";
#endif
        if (!e2e::OnPath("Xvfb") || !e2e::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
        ASSERT_FALSE(trees.path.empty()) << "no folder for the trees";
        left = trees.path / "left";
        right = trees.path / "right";
        profile = sandbox.dir.Path("profiles/walk.kem");
        log = sandbox.dir.Path("wendelkast.log");
        fs::create_directories(profile.parent_path());
        sandbox.WriteSettings({{u"LogFileEnable", 1}, {u"LogFileAutoSync", 0}, {u"LogFileTruncate", 0}});
        sandbox.WriteSetting(u"LogFilePath", CString::FromUtf8(log.string()).str());

        made = std::chrono::steady_clock::now();
        const auto day1 = fs::file_time_type::clock::now() - 48h;
        const auto day2 = day1 + 24h;
        // Equal on both sides: enough entries for the scan to take a moment behind its dialog.
        for (int i = 0; i < kBulk; ++i) {
            const std::string name = "bulk/f" + std::to_string(i);
            Write(left / name, "x" + std::to_string(i), day1);
            Write(right / name, "x" + std::to_string(i), day1);
        }
        for (int i = 1; i <= 3; ++i) {
            Write(left / ("docs/d" + std::to_string(i) + ".txt"), "doc", day1);
            Write(right / ("docs/d" + std::to_string(i) + ".txt"), "doc", day1);
        }
        Write(left / "new-left.txt", "only on the left", day2);
        Write(right / "new-right.txt", "only on the right", day2);
        Write(left / "changed.txt", "changed on the left", day2);
        Write(right / "changed.txt", "old", day1);
        // Edited on both sides: the same size and time, other bytes.
        Write(left / "conflict.txt", "left's edit", day2);
        Write(right / "conflict.txt", "right edit!", day2);
    }

    // The program started on a virtual X server with the arguments.
    std::unique_ptr<e2e::Running> Start(const std::vector<std::string>& args = {}) {
        e2e::RunOptions options;
        options.virtualDisplay = true;
        options.timeout = 240s;
        return std::make_unique<e2e::Running>(sandbox, args, options);
    }

    // Waits until the log file holds the text `times` times.
    bool LogHas(const std::string& text, std::size_t times = 1, std::chrono::milliseconds timeout = 30s) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        do {
            if (Count(Read(log), text) >= times) return true;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    int Setting(const char16_t* section, const char16_t* name) const {
        plat::SettingsOpenStatus status;
        auto store = plat::SettingsStore::Open(CString::FromUtf8(sandbox.registry), status);
        return store ? RegistryProfile(*store).GetProfileInt(section, name, -1) : -2;
    }
    CString SettingText(const char16_t* section, const char16_t* name) const {
        plat::SettingsOpenStatus status;
        auto store = plat::SettingsStore::Open(CString::FromUtf8(sandbox.registry), status);
        return store ? RegistryProfile(*store).GetProfileString(section, name, u"") : CString();
    }

    void TearDown() override {
        // A failed step leaves the program waiting: it is killed, not waited for.
        if (run && !run->HasEnded()) run->Signal(SIGKILL);
    }

    std::unique_ptr<e2e::Running> run;
    std::chrono::steady_clock::time_point made;
    e2e::Sandbox sandbox;
    e2e::TreesDir trees;
    fs::path left, right, profile, log;
    const std::string shots = (fs::path(WK_E2E_SCREENSHOT_DIR).parent_path() / "walk-through").string();
};

TEST_F(WalkThrough, AUserSessionFromTheQuickstartToAnUnattendedRun) {
    const auto started = std::chrono::steady_clock::now();
    std::printf("the trees made in %.1f s\n", std::chrono::duration<double>(started - made).count());
    // 1. A start without a file: the main window with the Quickstart list over it.
    run = Start();
    ASSERT_TRUE(run->Started());
    e2e::Desktop desk(*run, shots);
    ASSERT_TRUE(desk.Ready()) << run->ErrSoFar();
    const std::string main = desk.WaitWindow(kMain);
    ASSERT_FALSE(main.empty()) << "no main window\n" << run->ErrSoFar();
    const std::string quickstart = desk.WaitWindow(kMain, 30s, {main});
    ASSERT_FALSE(quickstart.empty()) << "no Quickstart list over the main window";
    desk.Shoot(quickstart, "quickstart");

    // 2. Its first row makes a new profile: both base directories typed into the new-profile
    // dialog, the binary comparison of the first scan ticked.
    ASSERT_TRUE(desk.Keys(quickstart, {"Return"}));
    const std::string newProfile = desk.WaitWindow("^Wendelkast 8.00 - New Profile$");
    ASSERT_FALSE(newProfile.empty()) << "the Quickstart's first row made no new profile";
    // The left side's browse button (Tab from its field, Space) shows the folder dialog;
    // Escape leaves it.
    const std::set<std::string> before = desk.AllWindows();
    ASSERT_TRUE(desk.Keys(newProfile, {"alt+l", "Tab", "space"}));
    const std::string folders = desk.WaitWindow(".", 30s, before);
    ASSERT_FALSE(folders.empty()) << "the browse button showed no folder dialog";
    desk.Shoot(folders, "folder-dialog");
    ASSERT_TRUE(desk.Keys(folders, {"Escape"}));
    ASSERT_TRUE(desk.WaitClosed(folders));
    ASSERT_TRUE(desk.Keys(newProfile, {"alt+l"}));
    ASSERT_TRUE(desk.Type(newProfile, left.string()));
    ASSERT_TRUE(desk.Keys(newProfile, {"alt+r"}));
    ASSERT_TRUE(desk.Type(newProfile, right.string()));
    // Past the right side's browse button to the check box (its mnemonic would click it a
    // moment later, after the test looked).
    ASSERT_TRUE(desk.Keys(newProfile, {"Tab", "Tab", "space"}));
    desk.Shoot(newProfile, "new-profile");
    ASSERT_TRUE(desk.Keys(newProfile, {"Return"}));

    // 3. The scan runs behind its progress dialog and ends with the conflict found.
    const std::string scan = desk.WaitWindow("Scan", 30s);
    EXPECT_FALSE(scan.empty()) << "no progress dialog during the scan";
    if (!scan.empty()) desk.Shoot(scan, "scan-progress");
    ASSERT_TRUE(LogHas("1 ambiguous file constellation(s). Intervention required.", 1, 120s)) << Read(log);
    ASSERT_TRUE(desk.WaitGone("Scan"));
    EXPECT_TRUE(Has(Read(log), "Binary Scan Directories.")) << Read(log);
    EXPECT_TRUE(Has(Read(log), "Scan: equal:0, ambiguous:1, skip:0, delL:0, delR:0, cp>:2, cp<:1")) << Read(log);

    // 4. The plan reviewed: expanded; the ambiguous entry selected by its action code
    // (Edit > Select > Select Action Code > Ambiguous) and copied from the left (Edit > Change
    // Action Code > Copy Left >> Right); equal entries hidden; the next entry (new-left.txt)
    // skipped; both changes undone, the first redone. What the synchronisation does on the disk
    // shows each: the conflict copied only when the redo worked, new-left.txt copied only when
    // its skip was undone.
    ASSERT_TRUE(desk.Keys(main, {"ctrl+e"}));
    desk.Shoot(main, "plan-expanded");
    ASSERT_TRUE(desk.OpenMenu(main, "alt+e"));
    ASSERT_TRUE(desk.OpenMenu("", "Right"));
    ASSERT_TRUE(desk.OpenMenu("", "c"));
    desk.Shoot(main, "menu-select-action-code");
    ASSERT_TRUE(desk.Keys("", {"0"}));
    ASSERT_TRUE(desk.OpenMenu(main, "alt+e"));
    ASSERT_TRUE(desk.OpenMenu("", "c"));
    desk.Shoot(main, "menu-change-action-code");
    ASSERT_TRUE(desk.Keys("", {"5"}));
    ASSERT_TRUE(desk.Keys(main, {"shift+ctrl+h"}));
    desk.Shoot(main, "plan-conflict-resolved-equal-hidden");
    ASSERT_TRUE(desk.Keys(main, {"Down"}));
    ASSERT_TRUE(desk.OpenMenu(main, "alt+e"));
    ASSERT_TRUE(desk.OpenMenu("", "c"));
    ASSERT_TRUE(desk.Keys("", {"1"}));
    desk.Shoot(main, "plan-second-entry-skipped");
    ASSERT_TRUE(desk.Keys(main, {"ctrl+z", "ctrl+z"}));
    desk.Shoot(main, "plan-both-undone");
    ASSERT_TRUE(desk.Keys(main, {"ctrl+y"}));
    desk.Shoot(main, "plan-first-redone");

    // 5. Ctrl+F5: the confirmation, accepted; the result box closed.
    ASSERT_TRUE(desk.Keys(main, {"ctrl+F5"}));
    const std::string confirm = desk.WaitWindow("^Wendelkast 8.00 - Synchronize$");
    ASSERT_FALSE(confirm.empty()) << "Ctrl+F5 showed no confirmation";
    desk.Shoot(confirm, "sync-confirm");
    ASSERT_TRUE(desk.Keys(confirm, {"Return"}));
    const std::string result = desk.WaitWindow("^Wendelkast 8.00 - Synchronize - ", 120s);
    ASSERT_FALSE(result.empty()) << "the synchronisation showed no result\n" << Read(log);
    desk.Shoot(result, "sync-result");
    ASSERT_TRUE(desk.Keys(result, {"Return"}));
    ASSERT_TRUE(desk.WaitClosed(result));
    EXPECT_TRUE(Has(Read(log), "Sync: equal:0, ambiguous:0/0, skip:0/0, delL:0/0, delR:0/0, cp>:3/3, cp<:1/1"))
        << Read(log);

    // 6. Both trees on the disk: every change carried to the other side, the conflict decided
    // for the left.
    EXPECT_EQ(Read(right / "new-left.txt"), "only on the left");
    EXPECT_EQ(Read(left / "new-right.txt"), "only on the right");
    EXPECT_EQ(Read(right / "changed.txt"), "changed on the left");
    EXPECT_EQ(Read(right / "conflict.txt"), "left's edit");
    EXPECT_EQ(Read(left / "conflict.txt"), "left's edit");
    EXPECT_EQ(Read(right / "bulk/f0"), "x0");

    // 7. Ctrl+S: the Save As dialog takes the profile's path.
    ASSERT_TRUE(desk.Keys(main, {"ctrl+s"}));
    const std::string saveAs = desk.WaitWindow("^Wendelkast 8.00 - Save As$");
    ASSERT_FALSE(saveAs.empty()) << "Ctrl+S on a new profile asked for no name";
    desk.Shoot(saveAs, "save-as");
    ASSERT_TRUE(desk.Keys(saveAs, {"ctrl+a"}));
    ASSERT_TRUE(desk.Type(saveAs, profile.string()));
    ASSERT_TRUE(desk.Keys(saveAs, {"Return"}));
    ASSERT_TRUE(desk.WaitClosed(saveAs));
    ASSERT_TRUE(LogHas("\"" + profile.string() + "\", Save synchronization profile.")) << Read(log);
    EXPECT_TRUE(Eventually([&] { return fs::is_regular_file(profile); })) << profile;

    // 8. File > Close, then File > Exit: nothing is left to ask.
    ASSERT_TRUE(desk.OpenMenu(main, "alt+f"));
    ASSERT_TRUE(desk.Keys("", {"c"}));
    ASSERT_TRUE(LogHas("\"" + profile.string() + "\", Close synchronization profile.")) << Read(log);
    ASSERT_TRUE(desk.OpenMenu(main, "alt+f"));
    ASSERT_TRUE(desk.Keys("", {"x"}));
    e2e::Outcome end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_LE(end.code, 1) << Describe(end);
    EXPECT_EQ(SettingText(u"Recent File List", u"File1"), CString::FromUtf8(profile.string()));

    // 9. The next start: the Quickstart lists the profile last; Ctrl+End and Enter open it, and
    // its opening scan finds nothing to do; so does a rescan (F5).
    run = Start();
    e2e::Desktop desk2(*run, shots);
    ASSERT_TRUE(desk2.Ready()) << run->ErrSoFar();
    const std::string main2 = desk2.WaitWindow(kMain);
    ASSERT_FALSE(main2.empty()) << run->ErrSoFar();
    const std::string quickstart2 = desk2.WaitWindow(kMain, 30s, {main2});
    ASSERT_FALSE(quickstart2.empty()) << "no Quickstart list at the second start";
    ASSERT_TRUE(desk2.Keys(quickstart2, {"ctrl+End"}));
    desk2.Shoot(quickstart2, "quickstart-recent-profile");
    ASSERT_TRUE(desk2.Keys(quickstart2, {"Return"}));
    const std::string nothing = "\"" + profile.string() + "\", No need to sync, nothing to process.";
    ASSERT_TRUE(LogHas(nothing, 1, 120s)) << Read(log);
    ASSERT_TRUE(desk2.WaitGone("Scan"));
    desk2.Shoot(main2, "profile-reopened");
    ASSERT_TRUE(desk2.Keys(main2, {"F5"}));
    EXPECT_TRUE(LogHas(nothing, 2, 120s)) << Read(log);
    ASSERT_TRUE(desk2.WaitGone("Scan"));

    // 10. Options > Preferences: the repetition rate on a batch error set to 7, OK.
    EXPECT_EQ(Setting(u"Settings", u"BatchErrorRepRate"), -1);
    ASSERT_TRUE(desk2.OpenMenu(main2, "alt+o"));
    ASSERT_TRUE(desk2.Keys("", {"e"}));
    const std::string sheet = desk2.WaitWindow("^Wendelkast 8.00 - Preferences$");
    ASSERT_FALSE(sheet.empty()) << "no preference sheet";
    ASSERT_TRUE(desk2.Keys(sheet, {"alt+r", "ctrl+a"}));
    ASSERT_TRUE(desk2.Type(sheet, "7"));
    desk2.Shoot(sheet, "preferences-general-changed");
    ASSERT_TRUE(desk2.Keys(sheet, {"Return"}));
    ASSERT_TRUE(desk2.WaitClosed(sheet));

    // 11. A project of two profiles, run as a batch: the profile closed (File > Close), a new
    // project (Project > 1 New); in the project window (its first row clicked: the one pointer
    // action of the walk, the window has no key that reaches it) the context menu's "Add
    // profile from file..." twice (the walk's profile and a second one over trees of their
    // own); both members selected (+ to expand the project, Down, Shift+Down), "Synchronize..."
    // from the context menu,
    // the batch's confirmation accepted and its result closed; Project > 5 Close saves the
    // members ("Save all") and the project under its name.
    e2e::TreesDir second;
    ASSERT_FALSE(second.path.empty());
    const fs::path secondProfile = second.path / "second.kem";
    const fs::path project = sandbox.dir.Path("profiles/backup.rvo");
    Write(second.path / "left/report.txt", "the second profile's file", fs::file_time_type::clock::now());
    fs::create_directories(second.path / "right");
    ASSERT_TRUE(e2e::RunTool(
        e2e::HelperPath("WK_ENGINE_RUN", WK_ENGINE_RUN),
        {"create", secondProfile.string(), (second.path / "left").string(), (second.path / "right").string()}, {}));
    ASSERT_TRUE(desk2.OpenMenu(main2, "alt+f"));
    ASSERT_TRUE(desk2.Keys("", {"c"}));
    ASSERT_TRUE(LogHas("\"" + profile.string() + "\", Close synchronization profile.")) << Read(log);
    ASSERT_TRUE(desk2.OpenMenu(main2, "alt+p"));
    ASSERT_TRUE(desk2.Keys("", {"1"}));
    ASSERT_TRUE(LogHas("Create a new project.")) << Read(log);
    const auto clickProjectRow = [&] {
        return e2e::RunTool("xdotool", {"mousemove", "--window", main2, "130", "72", "click", "1"},
                            run->DisplayEnvironment());
    };
    const std::string loadTitle = "^Wendelkast 8.00 - Load synchronization profile$";
    std::size_t added = 0;
    for (const fs::path& member : {profile, secondProfile}) {
        ASSERT_TRUE(clickProjectRow());
        ASSERT_TRUE(desk2.OpenMenu(main2, "Menu"));
        ASSERT_TRUE(desk2.Keys("", {"f"}));
        const std::string open = desk2.WaitWindow(loadTitle);
        ASSERT_FALSE(open.empty()) << "no file dialog to add a profile";
        ASSERT_TRUE(desk2.Keys(open, {"ctrl+a"}));
        ASSERT_TRUE(desk2.Type(open, member.string()));
        ASSERT_TRUE(desk2.Keys(open, {"Return"}));
        ASSERT_TRUE(desk2.WaitClosed(open));
        ASSERT_TRUE(LogHas("Add profile to project.", ++added, 60s)) << Read(log);
    }
    ASSERT_TRUE(desk2.WaitGone("Scan"));
    ASSERT_TRUE(clickProjectRow());
    ASSERT_TRUE(desk2.Keys(main2, {"KP_Add", "Down", "shift+Down"}));
    ASSERT_TRUE(desk2.OpenMenu(main2, "Menu"));
    desk2.Shoot(main2, "project-window-context-menu");
    ASSERT_TRUE(desk2.Keys("", {"y"}));
    const std::string batchConfirm = desk2.WaitWindow("^Wendelkast 8.00 - Synchronize$");
    ASSERT_FALSE(batchConfirm.empty()) << "the project's batch showed no confirmation";
    desk2.Shoot(batchConfirm, "project-sync-confirm");
    ASSERT_TRUE(desk2.Keys(batchConfirm, {"Return"}));
    const std::string batchResult = desk2.WaitWindow("^Project Processing - Synchronize$", 120s);
    ASSERT_FALSE(batchResult.empty()) << "the batch told no result\n" << Read(log);
    desk2.Shoot(batchResult, "project-sync-result");
    ASSERT_TRUE(desk2.Keys(batchResult, {"Return"}));
    ASSERT_TRUE(desk2.WaitClosed(batchResult));
    EXPECT_EQ(Read(second.path / "right/report.txt"), "the second profile's file");
    ASSERT_TRUE(desk2.OpenMenu(main2, "alt+p"));
    ASSERT_TRUE(desk2.Keys("", {"5"}));
    const std::string saveMembers = desk2.WaitWindow("^Wendelkast 8.00 - Save synchronization profile$");
    ASSERT_FALSE(saveMembers.empty()) << "closing the project asked nothing about its members";
    desk2.Shoot(saveMembers, "project-close-save-members");
    ASSERT_TRUE(desk2.Keys(saveMembers, {"alt+s"}));
    const std::string saveTitle = "^Wendelkast 8.00 - Save synchronization project$";
    const std::string saveProject = desk2.WaitWindow(saveTitle);
    ASSERT_FALSE(saveProject.empty()) << "closing the project asked nothing about it";
    ASSERT_TRUE(desk2.Keys(saveProject, {"alt+y"}));
    ASSERT_TRUE(desk2.WaitClosed(saveProject));
    // The file dialog shares the question's title.
    const std::string projectName = desk2.WaitWindow(saveTitle, 30s, {saveProject});
    ASSERT_FALSE(projectName.empty()) << "no name asked for the new project";
    ASSERT_TRUE(desk2.Keys(projectName, {"ctrl+a"}));
    ASSERT_TRUE(desk2.Type(projectName, project.string()));
    ASSERT_TRUE(desk2.Keys(projectName, {"Return"}));
    ASSERT_TRUE(desk2.WaitClosed(projectName));
    EXPECT_TRUE(Eventually([&] { return fs::is_regular_file(project); })) << project;

    ASSERT_TRUE(desk2.OpenMenu(main2, "alt+f"));
    ASSERT_TRUE(desk2.Keys("", {"x"}));
    end = run->Finish();
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_LE(end.code, 1) << Describe(end);
    EXPECT_EQ(Setting(u"Settings", u"BatchErrorRepRate"), 7);

    // 12. The project unattended from the command line, without a display: a file made since
    // in the second profile's trees is copied (exit code 1); the next run finds nothing (0).
    Write(second.path / "right/answer.txt", "written later", fs::file_time_type::clock::now());
    end = e2e::Run(sandbox, {"/AutoSync", project.string()});
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 1) << Describe(end);
    EXPECT_EQ(Read(second.path / "left/answer.txt"), "written later");
    end = e2e::Run(sandbox, {"/AutoSync", project.string()});
    EXPECT_EQ(end.code, 0) << Describe(end);

    // 13. The profile unattended from the command line, without a display: a file made since
    // is copied (exit code 1, entries needed synchronising); the next run finds nothing (0).
    Write(right / "later.txt", "written later", fs::file_time_type::clock::now());
    end = e2e::Run(sandbox, {"/AutoSync", profile.string()});
    ASSERT_TRUE(end.ended) << Describe(end);
    EXPECT_EQ(end.code, 1) << Describe(end);
    EXPECT_EQ(Read(left / "later.txt"), "written later");
    end = e2e::Run(sandbox, {"/AutoSync", profile.string()});
    EXPECT_EQ(end.code, 0) << Describe(end);
    EXPECT_TRUE(Has(Read(log), "'AutoSync' finished")) << Read(log);
    std::printf("walk-through: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
