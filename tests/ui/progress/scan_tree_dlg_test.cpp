// The scan's progress dialog over a real scan of two temporary roots: the animation and the
// content comparison's bar, Cancel with its confirmation and the cleaning display, the close
// box, errors answered, the caption and the tray tip.
#include "ui/progress/scan_tree_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "controls/text_progress_ctrl.h"
#include "platform/gui/animation_control.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"

using namespace progress_test;

namespace {

// Counts how often a widget is shown.
class ShowCounter : public QObject {
public:
    // Installs itself as the widget's event filter, so only Show events that happen after
    // construction are counted; a counter made once the dialog is running misses any earlier show.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    // Returning false lets every event go on to the widget, so counting never stops a show from
    // happening.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

class ScanTreeDlgTest : public testing::Test {
protected:
    void SetUp() override { PrepareDialogs(); }
    // The root test below switches the application into an unattended run per case; resetting both
    // flags here keeps a failed case from leaving later tests without their prompts.
    void TearDown() override {
        GetApp().SetAutoSyncRunning(false);
        GetApp().SetAutoSyncOnError(0);
    }

    // Reads the status line, item 1006; the static_cast assumes that item is a QLabel.
    static QString Text(QWidget& dialog) { return static_cast<QLabel*>(Item(dialog, 1006))->text(); }
    static QWidget* Item(QWidget& dialog, int id) { return static_cast<gui::Window&>(dialog).GetDlgItem(id); }
    // dynamic_cast gives null if item 1054 is not a CTextProgressCtrl, so a wrong layout fails on
    // use rather than reading the wrong type.
    static CTextProgressCtrl* Bar(QWidget& dialog) { return dynamic_cast<CTextProgressCtrl*>(Item(dialog, 1054)); }
    static gui::AnimationControl* Animation(QWidget& dialog) {
        return dynamic_cast<gui::AnimationControl*>(Item(dialog, 1005));
    }

    Profile profile;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(ScanTreeDlgTest, APlainScanRunsTheAnimationNeverShowsTheBarAndBuildsThePlan) {
    profile.Write("left", "a.txt", "left");
    profile.Write("right", "b/c.txt", "right");
    // The batch index counts from zero and is shown from one: {1, 3} must read "Batch: 2/3".
    BatchPosition batch{1, 3};
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", &batch);
    std::unique_ptr<ShowCounter> barShows;
    // The gate stops the worker when it lists /right/b, so the callback sees the dialog mid-scan;
    // the worker only goes on at the Release below.
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/right/b");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            // Made inside the callback, so the count covers shows from the moment
                            // the dialog is running until the end of the run.
                            barShows = std::make_unique<ShowCounter>(Item(window, 1054));
                            ASSERT_TRUE(profile.gate.WaitReached());
                            EXPECT_TRUE(Animation(window)->IsPlaying());
                            EXPECT_EQ(Text(window), "Scanning directories. Press Cancel to stop.");
                            EXPECT_EQ(static_cast<QLabel*>(Item(window, 1053))->text(), "Batch: 2/3");
                            EXPECT_TRUE(window.windowTitle().endsWith("Scan directories - docs.kem"))
                                << window.windowTitle().toStdString();
                            EXPECT_TRUE(SaveScreenshot(window, "scan_dialog_running"));
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    // Zero shows means the bar stayed hidden for the whole plain scan, not merely at the moment
    // checked above.
    EXPECT_EQ(barShows->shows, 0);
    EXPECT_FALSE(dialog.HasWorker());
    EXPECT_EQ(profile.proxy.GetCount(), 3u);  // a.txt, b, b/c.txt
}

// Two pairs of five bytes each make 10 bytes to compare, which gives the bar its scale.
TEST_F(ScanTreeDlgTest, ABinaryScanShowsTheBarForTheComparisonAndTheAnimationAgainAfterIt) {
    profile.Write("left", "same.txt", "hello");
    profile.Write("right", "same.txt", "world");
    profile.Write("left", "twin.txt", "01234");
    profile.Write("right", "twin.txt", "56789");
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, true, u"docs.kem", nullptr);
    std::unique_ptr<ShowCounter> barShows;
    // The gate holds the worker as it opens the second pair's right file, which is after the first
    // pair has been compared.
    profile.gate.Arm(plat::FsOp::OpenRead, u"/right/twin.txt");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            barShows = std::make_unique<ShowCounter>(Item(window, 1054));
                            ASSERT_TRUE(profile.gate.WaitReached());
                            // Reaching the gate and the dialog switching to comparison can come in
                            // either order, so the flag is polled rather than read once.
                            ASSERT_TRUE(WaitUntil([&] { return dialog.IsComparingContents(); }));
                            EXPECT_EQ(Text(window), "Binary file comparison is running. Press Cancel to stop.");
                            EXPECT_TRUE(Item(window, 1054)->isVisible());
                            // A tick while the second pair is compared: the first one's 5 bytes and its
                            // weight of one of the 10 bytes in all.
                            ASSERT_TRUE(WaitUntil([&] { return Bar(window)->GetPos() > 0; }));
                            // 6 x 65535 / 10 = 393210 / 10 = 39321 in integer arithmetic.
                            EXPECT_EQ(Bar(window)->GetPos(), 6 * 65535 / 10);
                            EXPECT_FALSE(Animation(window)->isVisible());
                            EXPECT_TRUE(window.windowTitle().endsWith("Binary Scan Directories - docs.kem"));
                            EXPECT_TRUE(SaveScreenshot(window, "scan_dialog_comparing"));
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    // Exactly one show: the bar appeared once for the comparison and was not shown again after it.
    EXPECT_EQ(barShows->shows, 1);
    EXPECT_FALSE(dialog.IsComparingContents());
    // The run has ended and the dialog itself is hidden, so visibility is asked relative to the
    // dialog: the bar is hidden and the animation shown within it.
    EXPECT_FALSE(Item(dialog, 1054)->isVisibleTo(&dialog));
    EXPECT_TRUE(Animation(dialog)->isVisibleTo(&dialog));
    EXPECT_TRUE(Animation(dialog)->IsPlaying());
}

TEST_F(ScanTreeDlgTest, CancelAnsweredNoGoesOnTheNextCancelAsksAgainAndYesCleansTheDatabase) {
    profile.Write("left", "a/x.txt", "1");
    profile.Write("right", "a/y.txt", "2");
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/left/a");
    // The scripted answers are used in order: No for the first confirmation, Yes for the second.
    EXPECT_EQ(
        RunDialog(prompts, dialog, {gui::IDNO, gui::IDYES},
                  [&](QWidget& window) {
                      auto* cancel = static_cast<QPushButton*>(Item(window, gui::IDCANCEL));
                      ASSERT_TRUE(profile.gate.WaitReached());
                      cancel->click();
                      EXPECT_TRUE(dialog.HasWorker());  // Cancel only asks the worker
                      // The question comes when the worker next polls, not at the click, so the
                      // worker is let go and held again at /right/a; by then the first question
                      // has been asked and answered No.
                      profile.gate.ReleaseAndArm(plat::FsOp::ListDirectory, u"/right/a");
                      ASSERT_TRUE(profile.gate.WaitReached());
                      EXPECT_EQ(prompts.Requests().size(), 2u);  // the dialog and the first question
                      EXPECT_EQ(Text(window), "Scanning directories. Press Cancel to stop.");
                      // A second Cancel; on release the worker polls, asks again, and gets the
                      // Yes.
                      cancel->click();
                      profile.gate.Release();
                      // The question and the cleaning that follows it run without the callback's
                      // help, so both are awaited by polling.
                      ASSERT_TRUE(WaitUntil([&] { return prompts.Requests().size() == 3; }));
                      ASSERT_TRUE(WaitUntil([&] { return Text(window) == "Abort in process. Cleaning database."; }));
                      EXPECT_FALSE(cancel->isVisible());
                      EXPECT_EQ(Animation(window)->CurrentFrame(), 4);
                      EXPECT_TRUE(SaveScreenshot(window, "scan_dialog_cleaning"));
                  }),
        gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    ASSERT_EQ(prompts.Requests().size(), 3u);
    // Request 0 is the dialog itself; requests 1 and 2 are the two confirmations, which must be
    // identical.
    for (int i : {1, 2}) {
        const gui::PromptRequest& box = prompts.Requests()[i];
        EXPECT_EQ(box.text, u"Process is still running.\nCancel?");
        EXPECT_EQ(box.icon, 32515);  // exclamation
        EXPECT_NE(box.title.find(u"Scan directories - docs.kem"), std::u16string::npos);
    }
    // The Yes led to cleaning, so nothing of the scan is left planned.
    EXPECT_EQ(profile.proxy.GetCount(), 0u);
}

TEST_F(ScanTreeDlgTest, BackgroundHidesTheApplicationAndTheDialogUntilTheMainWindowComesBack) {
    MainWindowTray tray;
    profile.Write("left", "a.txt", "left");
    profile.Write("right", "b/c.txt", "right");
    CScanTreeDlg dialog(tray.view, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/right/b");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            // Clicking the button with id 3 must send the application to the tray
                            // and hide both windows while the run goes on.
                            static_cast<QPushButton*>(Item(window, 3))->click();
                            EXPECT_TRUE(tray.IsInTray());
                            EXPECT_FALSE(tray.main.isVisible());
                            EXPECT_FALSE(window.isVisible());
                            EXPECT_FALSE(dialog.IsShownFlag());
                            // Hidden is not ended: the modal loop keeps running, and RunDialog
                            // does not return while the window is out of sight.
                            EXPECT_TRUE(dialog.IsModalRunning());
                            EXPECT_TRUE(Animation(window)->IsPlaying());  // the scan goes on behind
                            EXPECT_TRUE(SaveScreenshot(window, "scan_dialog_background_hidden"));
                            // Bringing the main window back must show the dialog again and set its
                            // shown flag.
                            tray.RestoreFromTray();
                            EXPECT_TRUE(window.isVisible());
                            EXPECT_TRUE(dialog.IsShownFlag());
                            EXPECT_TRUE(SaveScreenshot(window, "scan_dialog_background_restored"));
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    EXPECT_EQ(profile.proxy.GetCount(), 3u);
}

TEST_F(ScanTreeDlgTest, TheCloseBoxActsAsCancel) {
    profile.Write("left", "a/x.txt", "1");
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/left/a");
    EXPECT_EQ(RunDialog(prompts, dialog, {gui::IDYES},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            // Closing takes the Cancel path: the confirmation is asked (answered
                            // Yes by the script) and the dialog stays modal until the worker
                            // stops.
                            window.close();
                            EXPECT_TRUE(dialog.IsModalRunning());
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    // The dialog and the one confirmation; the close box asks no question of its own.
    EXPECT_EQ(prompts.Requests().size(), 2u);
}

TEST_F(ScanTreeDlgTest, AMissingRootIsTheScansOwnErrorAskedAndLoggedAndAbortCleans) {
    // With the right root gone before the run, the scan meets its error without any gate and asks
    // at once.
    std::filesystem::remove_all(profile.dir.Path("right"));
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    EXPECT_EQ(RunDialog(prompts, dialog, {gui::IDABORT}), gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    EXPECT_EQ(prompts.Requests()[1].title.find(u"Binary File Comparison - docs.kem") == std::u16string::npos, false);
    EXPECT_NE(prompts.Requests()[1].text.find(u"/right/"), std::u16string::npos);
    // After Abort the status line is left on the cleaning text.
    EXPECT_EQ(static_cast<QLabel*>(Item(dialog, 1006))->text(), "Abort in process. Cleaning database.");
    // The log must hold at least one entry whose text names the missing root.
    bool named = false;
    for (const ErrorInfo& e : profile.log.Entries()) {
        if (e.GetText() && std::u16string_view(e.GetText()).find(u"/right") != std::u16string_view::npos) named = true;
    }
    EXPECT_TRUE(named);
}

// A root that is a file, or one that goes while the other side is walked: the scan asks
// about its own error (or the preferences answer it), logs it, and the run ends.
TEST_F(ScanTreeDlgTest, ARootThatIsAFileOrVanishesIsTheScansOwnErrorLoggedAndTheRunEnds) {
    struct Case {
        const char* what;
        const char* root;
        bool vanishes;    // removed while the worker waits to list it; else a file from the start
        bool unattended;  // an unattended run with AutoSyncOnError 1: no box
        int answer;
        RunResult result;
    };
    // Whatever the answer, and with or without a box, each case ends cancelled.
    const Case cases[] = {
        {"the left root is a file, ignored", "left", false, false, gui::IDIGNORE, RUN_CANCELLED},
        {"the right root is a file, aborted", "right", false, false, gui::IDABORT, RUN_CANCELLED},
        {"the right root vanishes, ignored", "right", true, false, gui::IDIGNORE, RUN_CANCELLED},
        {"the right root vanishes in an unattended run", "right", true, true, 0, RUN_CANCELLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh profile per case, so a root replaced by a file or removed in one case cannot
        // affect the next.
        Profile fresh;
        fresh.Write("left", "a.txt", "left");
        fresh.Write("right", "b.txt", "right");
        const auto root = fresh.dir.Path(c.root);
        // "/left" or "/right", used both as the gate's path and to find the root in the error
        // box's text.
        const std::u16string slashName(CString::FromUtf8(std::string("/") + c.root).view());
        // A vanishing root is removed while the worker is held at its listing; otherwise the root
        // is replaced by a file before the dialog starts.
        if (c.vanishes) {
            fresh.gate.Arm(plat::FsOp::ListDirectory, slashName);
        } else {
            std::filesystem::remove_all(root);
            std::ofstream(root) << "a file where the root was";
        }
        // In an unattended run AutoSyncOnError 1 answers the error itself, so no box appears and
        // no answer is scripted.
        GetApp().SetAutoSyncRunning(c.unattended);
        GetApp().SetAutoSyncOnError(c.unattended ? 1 : 0);
        gui::ScriptedPromptRunner runner;
        CScanTreeDlg dialog(nullptr, fresh.db, &fresh.proxy, false, u"docs.kem", nullptr);
        std::vector<int> answers;
        if (!c.unattended) answers.push_back(c.answer);
        EXPECT_EQ(RunDialog(runner, dialog, answers,
                            [&](QWidget&) {
                                if (!c.vanishes) return;
                                ASSERT_TRUE(fresh.gate.WaitReached());
                                std::filesystem::remove_all(root);
                                fresh.gate.Release();
                            }),
                  gui::IDOK);
        EXPECT_EQ(dialog.GetRunResult(), c.result);
        EXPECT_FALSE(dialog.HasWorker());
        // One request (the dialog alone) when unattended, else the dialog and the error box.
        ASSERT_EQ(runner.Requests().size(), c.unattended ? 1u : 2u);
        if (!c.unattended) {
            EXPECT_NE(runner.Requests()[1].text.find(slashName), std::u16string::npos)
                << CString(runner.Requests()[1].text).ToUtf8();
        }
        // The log must name the root by its full path, not only by the short name the box shows.
        EXPECT_TRUE(fresh.log.Names(fresh.dir.CPath(c.root).view()));
        EXPECT_EQ(fresh.proxy.GetCount(), 0u);  // nothing half seen is planned
    }
}

TEST_F(ScanTreeDlgTest, TheAnimationStandsStillWhileABoxIsOpenAndRunsAgainAfterIt) {
    profile.Write("left", "a/x.txt", "1");
    profile.Write("right", "a/y.txt", "2");
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/left/a");
    // Starts true so that, if the box were never shown, the final check fails instead of passing.
    bool playingUnderTheBox = true;
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            EXPECT_TRUE(Animation(window)->IsPlaying());
                            // The hook runs while the confirmation is open: it records whether the
                            // animation plays beneath it, then answers No.
                            prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
                                playingUnderTheBox = Animation(window)->IsPlaying();
                                host.EndModal(gui::IDNO);
                            });
                            static_cast<QPushButton*>(Item(window, gui::IDCANCEL))->click();
                            profile.gate.ReleaseAndArm(plat::FsOp::ListDirectory, u"/right/a");
                            // The worker has passed its poll and the No, so the animation must be
                            // running again.
                            ASSERT_TRUE(profile.gate.WaitReached());  // past the question, answered No
                            EXPECT_EQ(prompts.Requests().size(), 2u);
                            EXPECT_TRUE(Animation(window)->IsPlaying());
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_FALSE(playingUnderTheBox);
    // No let the scan go on, so the run finishes normally.
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
}

}  // namespace
