// The run of a pre- or post-processing program in its dialog: the exit code judged by the
// accepted code (a signal as 128 + N), a program that cannot start, Cancel and "don't wait"
// (the program runs on and is reaped, never killed), the captions, and the dialog kept hidden
// while the main window is in the notification area.
#include "ui/project/pre_post_execute_dlg.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <string>

#include "app/application.h"
#include "platform/core/child_reaper.h"
#include "platform/core/win_error.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/command_probe_record.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/progress_fixture.h"

namespace {

using progress_test::WaitUntil;

// The probe as a command line, its path quoted, with the arguments after it.
PrePostCommand Probe(const std::u16string& args = {}, const char16_t* accepted = u"", bool noWait = false) {
    PrePostCommand c;
    c.enable = true;
    c.noWait = noWait;
    c.title = u"Mount the backup disk";
    c.command = u"\"" + CString::FromUtf8(WK_COMMAND_PROBE) + u"\"";
    if (!args.empty()) c.command += CString(u" " + args);
    c.acceptedExitCode = accepted;
    return c;
}

// Gone altogether: neither running nor a zombie (which still answers a signal 0).
bool ProcessGone(int pid) {
    return WaitUntil([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; });
}

class PrePostExecuteDlgTest : public testing::Test {
protected:
    void SetUp() override { progress_test::PrepareDialogs(); }

    TempDir dir;
    const std::string out = dir.Path("record").string();
    progress_test::MainWindowTray tray;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(PrePostExecuteDlgTest, TheExitCodeIsJudgedByTheAcceptedCode) {
    struct Case {
        const char16_t* accepted;
        const char* end;
        int result;
        std::uint32_t exitCode;
    };
    const Case cases[] = {
        {u"", "exit 0", 1, 0},       {u"", "exit 1", 1, 1},         {u"0", "exit 0", 1, 0},
        {u"0", "exit 1", 3, 1},      {u"3", "exit 3", 1, 3},        {u"x", "exit 0", 1, 0},
        {u"0", "signal 15", 3, 143}, {u"143", "signal 15", 1, 143}, {u"-1", "exit 255", 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.accepted).ToUtf8() + " / " + c.end);
        probe::Instructions told(out, c.end);
        const PrePostCommand command = Probe(u"", c.accepted);
        CPrePostExecuteDlg dialog(tray.view, command, u"Backup", dir.CPath());
        prompts.RunToEnd();
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(dialog.finished);
        EXPECT_EQ(dialog.exitCode, c.exitCode);
        if (c.result == 1) {
            EXPECT_FALSE(dialog.error.IsSet());
        } else {
            EXPECT_EQ(dialog.error.category, ERROR_CATEGORY_PROGRAM);
            EXPECT_EQ(dialog.error.code, ERRCODE_BAD_EXIT_CODE);
            EXPECT_EQ(dialog.error.extra, c.exitCode);
            EXPECT_EQ(CString(dialog.error.GetText()), command.command);
        }
        EXPECT_TRUE(probe::Read(out).has_value());
        std::filesystem::remove(out);
    }
}

// What cannot start fails at once with the system's code and the command line, before the
// dialog's loop; nothing runs.
TEST_F(PrePostExecuteDlgTest, AProgramThatCannotStartFailsAtOnce) {
    dir.MakeDirectory("scripts");
    struct Case {
        const char* what;
        CString command;
        CString directory;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"a missing program", u"/nonexistent/mount-share --all", u"", win32::ERROR_FILE_NOT_FOUND},
        {"a program on no PATH entry", u"no-such-program-anywhere", u"", win32::ERROR_FILE_NOT_FOUND},
        {"an empty command", u"", u"", win32::ERROR_FILE_NOT_FOUND},
        {"blanks only", u"   ", u"", win32::ERROR_FILE_NOT_FOUND},
        {"a missing directory", Probe().command, u"missing", win32::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe::Instructions told(out);
        PrePostCommand command = Probe();
        command.command = c.command;
        command.directory = c.directory;
        CPrePostExecuteDlg dialog(tray.view, command, u"Backup", dir.CPath());
        prompts.RunToEnd();
        EXPECT_EQ(dialog.DoModal(), 3);
        EXPECT_EQ(dialog.error.category, ERROR_CATEGORY_SYSTEM);
        EXPECT_EQ(dialog.error.code, c.code);
        EXPECT_EQ(CString(dialog.error.GetText()), c.command);
        EXPECT_FALSE(dialog.finished);
        EXPECT_FALSE(probe::Read(out).has_value());
    }
}

// While the program runs the dialog shows what runs; Cancel ends the waiting (category 3), the
// program runs on to its own end and leaves no zombie.
TEST_F(PrePostExecuteDlgTest, CancelStopsTheWaitingButNotTheProgram) {
    probe::Instructions told(out, "exit 0", 1500);
    dir.MakeDirectory("scripts");
    PrePostCommand command = Probe(u"--mount \"/mnt/backup disk\"");
    command.directory = u"scripts";
    CPrePostExecuteDlg dialog(tray.view, command, u"Backup", dir.CPath());
    int pid = 0;
    prompts.RunToEnd([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        auto& shown = *static_cast<CPrePostExecuteDlg*>(host.Widget());
        pid = shown.ProcessId();
        EXPECT_EQ(request.dialogId, 205u);
        EXPECT_EQ(shown.windowTitle(), "Pre-/Post- Processing - Backup");
        const auto text = [&](int id) { return qobject_cast<QLineEdit*>(shown.GetDlgItem(id))->text(); };
        EXPECT_EQ(text(1088), "Mount the backup disk");
        EXPECT_EQ(text(1089), gui::ToQString(command.command));
        EXPECT_EQ(text(1090), "scripts");
        EXPECT_TRUE(shown.GetDlgItem(3)->isVisible());
        progress_test::ProcessEventsFor(300);
        EXPECT_TRUE(host.IsModalRunning()) << "the dialog waits while the program runs";
        EXPECT_TRUE(SaveScreenshot(shown, "pre_post_execute_running"));
        qobject_cast<QPushButton*>(shown.GetDlgItem(gui::IDCANCEL))->click();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.error.category, ERROR_CATEGORY_CANCELLED);
    EXPECT_FALSE(dialog.finished);
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return probe::Read(out).has_value(); })) << "the program was stopped";
    const auto record = probe::Read(out);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->args, (std::vector<std::string>{"--mount", "/mnt/backup disk"}));
    EXPECT_EQ(record->directory, dir.Path("scripts").string());
    EXPECT_TRUE(ProcessGone(pid));
}

// "Don't wait": the dialog ends at once with success and nothing about the end is known; the
// program runs on and is reaped. Without a caption text the program's caption shows and
// "&Background" is hidden.
TEST_F(PrePostExecuteDlgTest, DontWaitEndsAtOnceAndTheTestRunHasNoBackgroundButton) {
    probe::Instructions told(out, "exit 9", 300);
    CPrePostExecuteDlg dialog(nullptr, Probe(u"", u"0", true), u"", dir.CPath());
    prompts.RunToEnd();
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_FALSE(dialog.finished);
    EXPECT_FALSE(dialog.error.IsSet());
    EXPECT_EQ(dialog.windowTitle(), "Wendelkast 8.00 - Pre-/Post- Processing");
    EXPECT_TRUE(dialog.GetDlgItem(3)->isHidden());
    const int pid = dialog.ProcessId();
    EXPECT_TRUE(WaitUntil([&] { return probe::Read(out).has_value(); }));
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(WaitUntil([] { return plat::ChildrenAwaitingReap() == 0; }));
}

// The dialog ends by itself, so a run nobody answers runs it; a program told to end stops the
// waiting at the next poll as Cancel does (the program runs on).
TEST_F(PrePostExecuteDlgTest, AProgramToldToEndStopsWaiting) {
    probe::Instructions told(out, "exit 0", 1500);
    CPrePostExecuteDlg dialog(tray.view, Probe(), u"Backup", dir.CPath());
    prompts.RunToEnd([&](const gui::PromptRequest& request, gui::PromptHost&) {
        EXPECT_TRUE(request.endsByItself);
        GetApp().SetEnding(true);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    GetApp().SetEnding(false);
    EXPECT_EQ(dialog.error.category, ERROR_CATEGORY_CANCELLED);
    EXPECT_FALSE(probe::Read(out).has_value()) << "it ended before the program";
    EXPECT_TRUE(WaitUntil([&] { return probe::Read(out).has_value(); })) << "the program was stopped";
}

// While the main window is in the notification area the dialog stays hidden and waits; the
// window back, the dialog shows again. "&Background" puts the window there itself.
TEST_F(PrePostExecuteDlgTest, TheDialogHidesWhileTheMainWindowIsInTheNotificationArea) {
    probe::Instructions told(out, "exit 0", 1500);
    tray.HideToTray();
    CPrePostExecuteDlg dialog(tray.view, Probe(), u"Backup", dir.CPath());
    prompts.RunToEnd([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto& shown = *static_cast<CPrePostExecuteDlg*>(host.Widget());
        EXPECT_FALSE(shown.isVisible());
        EXPECT_FALSE(shown.IsShownFlag());
        tray.RestoreFromTray();
        EXPECT_TRUE(WaitUntil([&] { return shown.isVisible(); }));
        EXPECT_TRUE(shown.IsShownFlag());
        qobject_cast<QPushButton*>(shown.GetDlgItem(3))->click();
        EXPECT_TRUE(GetApp().IsInTray());
        EXPECT_FALSE(shown.isVisible());
        EXPECT_TRUE(host.IsModalRunning()) << "it goes on waiting";
        tray.RestoreFromTray();
        EXPECT_TRUE(WaitUntil([&] { return shown.isVisible(); }));
        shown.close();  // Cancel
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

}  // namespace
