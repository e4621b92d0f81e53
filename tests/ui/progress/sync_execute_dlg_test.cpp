// The synchronisation's progress dialog over real runs of the engine on two temporary roots:
// the lines and bars per item kind, what reaches the parent view, the questions and their
// answers (by the user or by the preferences), placement, Background and the worker's life.
#include "ui/progress/sync_execute_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/preference_keys.h"
#include "app/preferences.h"
#include "app/registry_profile.h"
#include "controls/msgbox/answer_memo.h"
#include "controls/text_progress_ctrl.h"
#include "engine/core_preferences.h"
#include "platform/core/settings_store.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"

using namespace progress_test;

namespace {

// The id of the error box's "I&gnore all" button, which AbortRetryAndIgnoreGiveTheirResults lists
// among the box's buttons. Once a run is answered with it, it shows no more boxes.
constexpr int kIgnoreAll = 4101;

// The engine's own copy, which writes through the file system in blocks, so a gate can
// hold a copy halfway.
class OwnCopyPreferences : public Core::Preferences {
public:
    // Sets the block size of the engine's own copy. A gate armed for the nth FileWrite holds the
    // copy after n - 1 blocks: with 1 MiB blocks, the 17th write waits with 16 MiB done.
    explicit OwnCopyPreferences(int bufferSize = 65536) : bufferSize_(bufferSize) {}
    bool GetCopyTraditional() const override { return true; }
    int GetCopyBufferSize() const override { return bufferSize_; }

private:
    int bufferSize_;
};

// Each test gets new temporary roots (Profile), a main window whose view records events, and a
// scripted runner that records every prompt. The first request is the dialog itself; later ones
// are message boxes.
class SyncExecuteDlgTest : public testing::Test {
protected:
    void SetUp() override { PrepareDialogs(); }
    void TearDown() override {
        // The auto-sync flags live on the application object, so they are reset here to keep later
        // tests attended.
        GetApp().SetAutoSyncRunning(false);
        GetApp().SetAutoSyncOnError(0);
    }

    // Label ids as the tests use them: 1011 is the action, 1012 the source or deleted path, 1013
    // the target, 1015 the rate and 1053 the batch position.
    static QString Line(QWidget& dialog, int id) {
        return static_cast<QLabel*>(static_cast<gui::Window&>(dialog).GetDlgItem(id))->text();
    }
    static CTextProgressCtrl* Bar(QWidget& dialog, int id) {
        // dynamic_cast gives null if the control is not a CTextProgressCtrl. Bar 1008 follows the
        // current item's bytes and bar 1010 the run's total; both run from 0 to 65535.
        return dynamic_cast<CTextProgressCtrl*>(static_cast<gui::Window&>(dialog).GetDlgItem(id));
    }
    // Runs the dialog over the plan of profile.proxy with the boxes answered in turn.
    RunResult Run(const std::vector<int>& answers, const std::function<void(QWidget&)>& during = {}) {
        SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
        EXPECT_EQ(RunDialog(prompts, dialog, answers, during), gui::IDOK);
        EXPECT_FALSE(dialog.HasWorker());
        return dialog.GetRunResult();
    }
    std::size_t Boxes() const { return prompts.Requests().size() - 1; }  // less the dialog

    MainWindowTray tray;
    Profile profile;
    CProfilePreferences preferences;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(SyncExecuteDlgTest, MidCopyItShowsActionPathsBarsAndRateAndHandsCopiesAndDeletesToTheView) {
    OwnCopyPreferences own;
    // The dialog runs the engine on this db, so setting own-copy preferences there makes the copy
    // write in 64 KiB blocks that the gate counts.
    profile.db.SetPreferences(&own);
    profile.Write("left", "gone.txt", "old");
    profile.ScanNow();
    {
        Watcher watcher;
        ASSERT_EQ(profile.db.Execute(profile.proxy, watcher), RUN_FINISHED);
    }
    std::filesystem::remove(profile.dir.Path("left/gone.txt"));
    profile.Write("left", "big.bin", std::string(1 << 20, 'x'));
    profile.ScanNow();
    // Position 0 of 2 shows as "Batch: 1/2".
    BatchPosition batch{0, 2};
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", &batch);
    // Holds the 4th block write, with 3 of the 16 blocks of big.bin done, so the item bar stands
    // strictly between 0 and 65535.
    profile.gate.Arm(plat::FsOp::FileWrite, u"", 4);
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            // The engine gives a rate once a transfer has run a second.
                            ProcessEventsFor(1100);
                            // After waiting a second, the gate lets two more writes through, so a
                            // tick comes with the transfer over a second old and the rate line
                            // fills.
                            profile.gate.ReleaseAndArm(plat::FsOp::FileWrite, u"", 2);
                            ASSERT_TRUE(profile.gate.WaitReached());
                            ASSERT_TRUE(WaitUntil([&] { return !Line(window, 1015).isEmpty(); }));  // a tick came
                            EXPECT_EQ(Line(window, 1011), "Copy ...");
                            EXPECT_TRUE(Line(window, 1012).startsWith("from ")) << Line(window, 1012).toStdString();
                            EXPECT_TRUE(Line(window, 1012).endsWith("left/big.bin"))
                                << Line(window, 1012).toStdString();
                            EXPECT_TRUE(Line(window, 1013).startsWith("to "));
                            EXPECT_TRUE(Line(window, 1013).endsWith("right/big.bin"));
                            EXPECT_TRUE(Line(window, 1015).endsWith(" KByte/s"));
                            EXPECT_EQ(Line(window, 1053), "Batch: 1/2");
                            EXPECT_GT(Bar(window, 1008)->GetPos(), 0);
                            EXPECT_LT(Bar(window, 1008)->GetPos(), 65535);
                            EXPECT_GT(Bar(window, 1010)->GetPos(), 0);
                            EXPECT_TRUE(window.windowTitle().endsWith("Synchronize - docs.kem"));
                            // The notification area's tip for the dialog's handle equals the
                            // dialog's caption.
                            EXPECT_EQ(tray.tips[dialog.Handle()], window.windowTitle().toStdU16String());
                            EXPECT_TRUE(SaveScreenshot(window, "sync_dialog_copying"));
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    EXPECT_EQ(profile.Read("right", "big.bin").size(), std::size_t(1) << 20);
    EXPECT_FALSE(profile.Exists("right", "gone.txt"));
    // Begin, then per copy or delete its start and its end, then the end; item values are
    // the entries' Proxy indexes.
    std::vector<std::uint32_t> kinds;
    for (const auto& [event, value] : tray.view->events) kinds.push_back(event);
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{4, 0, 1, 0, 1, 5}));
    for (const auto& [event, value] : tray.view->events) {
        if (event == 0 || event == 1) {
            // Item values index the proxy, so each must be below its count.
            EXPECT_LT(value, profile.proxy.GetCount());
        }
    }
    EXPECT_EQ(Line(dialog, 1011), "Copy ...");  // the last item
}

TEST_F(SyncExecuteDlgTest, ADeleteShowsItsPathWithoutPrefixAndSkippedEntriesLeaveBothLinesEmpty) {
    profile.Write("left", "gone.txt", "old");
    profile.Write("left", "keep.txt", "kept");
    profile.ScanNow();
    {
        Watcher watcher;
        ASSERT_EQ(profile.db.Execute(profile.proxy, watcher), RUN_FINISHED);
    }
    std::filesystem::remove(profile.dir.Path("left/gone.txt"));
    profile.ScanNow();
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    // Holds the delete of gone.txt so the lines can be read while it is in progress.
    profile.gate.Arm(plat::FsOp::DeleteFile, u"gone.txt");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            ASSERT_TRUE(WaitUntil([&] { return Line(window, 1011) == "Delete ..."; }));
                            EXPECT_TRUE(Line(window, 1012).endsWith("right/gone.txt"));
                            EXPECT_FALSE(Line(window, 1012).startsWith("from "));
                            EXPECT_TRUE(Line(window, 1013).isEmpty());
                            EXPECT_TRUE(Line(window, 1053).isEmpty());
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_FALSE(profile.Exists("right", "gone.txt"));
    EXPECT_EQ(Line(dialog, 1011), "Skip entries ...");  // keep.txt, equal on both sides
    EXPECT_TRUE(Line(dialog, 1012).isEmpty());
    EXPECT_TRUE(Line(dialog, 1013).isEmpty());
    EXPECT_EQ(Bar(dialog, 1010)->GetPos(), 65535);
}

TEST_F(SyncExecuteDlgTest, AnEmptyPlanEndsWithBothBarsAtZero) {
    profile.ScanNow();
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    EXPECT_EQ(RunDialog(prompts, dialog), gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    std::vector<std::uint32_t> kinds;
    for (const auto& [event, value] : tray.view->events) kinds.push_back(event);
    // Only begin (4) and end (5) arrive, with no item events between them.
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{4, 5}));
    // With no item run, the bars stay at 0 instead of going full.
    EXPECT_EQ(Bar(dialog, 1008)->GetPos(), 0);
    EXPECT_EQ(Bar(dialog, 1010)->GetPos(), 0);
}

// A sparse file of 5 GiB held after its first 16 MiB: both bars stand where 64-bit
// arithmetic puts them (with the size cut to 32 bits they would stand five times as far).
TEST_F(SyncExecuteDlgTest, AFiveGibItemMovesBothBarsIn64Bits) {
    constexpr std::uint64_t kSize = 5ull << 30;
    constexpr std::uint64_t kBlock = 1 << 20;
    OwnCopyPreferences own(static_cast<int>(kBlock));
    profile.db.SetPreferences(&own);
    // The file is created empty so resize_file can extend it without writing any data.
    std::ofstream(profile.dir.Path("left/big.bin")).close();
    std::filesystem::resize_file(profile.dir.Path("left/big.bin"), kSize);  // sparse: no disk taken
    profile.ScanNow();
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    // Holds the 17th 1 MiB write, with 16 MiB done.
    profile.gate.Arm(plat::FsOp::FileWrite, u"", 17);
    // Never more than 32 MiB on the disk, should the gate not hold the copy.
    profile.fs.FailWriteAfter(profile.dir.Root() + u"right/big.bin", 32 * kBlock);
    // IDYES answers the question that the Cancel click below raises.
    EXPECT_EQ(RunDialog(prompts, dialog, {gui::IDYES},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            WatcherProgress progress;
                            dialog.GetWatcher().GetProgress().Snapshot(progress);
                            ASSERT_EQ(progress.itemBytesDone, 16 * kBlock);
                            ASSERT_EQ(progress.itemSizePlusOne, kSize + 1);
                            ASSERT_EQ(progress.overallTotal, kSize + 1);  // one copy and its bytes
                            // A tick after the gate shows the bytes done there (an earlier one showed fewer).
                            const int atGate = BarPosition(progress.itemBytesDone, progress.itemSizePlusOne);
                            ASSERT_TRUE(WaitUntil([&] { return Bar(window, 1008)->GetPos() == atGate; }));
                            EXPECT_EQ(Bar(window, 1008)->GetPos(), 204);  // 16 MiB x 65535 / (5 GiB + 1)
                            // The overall bar also reads 204, because overallTotal equals
                            // itemSizePlusOne here. 16 MiB is 1/320 of 5 GiB, and 65535 / 320 is
                            // 204.8, truncated to 204.
                            EXPECT_EQ(Bar(window, 1010)->GetPos(), 204);
                            static_cast<QPushButton*>(dialog.GetDlgItem(gui::IDCANCEL))->click();
                            profile.gate.Release();
                        }),
              gui::IDOK);
    // Cancel confirmed with Yes ends the run cancelled, and no partly written big.bin is left on
    // the right.
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    EXPECT_FALSE(profile.Exists("right", "big.bin"));
}

// An item start that finds the same texts and bar positions as shown sets nothing: the
// test's own marks in the lines and the bars survive it and the ticks that follow.
TEST_F(SyncExecuteDlgTest, ARepeatedEventWithTheSameTextsLeavesTheLinesAndBarsAlone) {
    OwnCopyPreferences own;
    profile.db.SetPreferences(&own);
    profile.Write("left", "big.bin", std::string(1 << 20, 'x'));
    profile.ScanNow();
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::FileWrite, u"", 4);
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            WatcherProgress progress;
                            dialog.GetWatcher().GetProgress().Snapshot(progress);
                            // A tick after the gate shows the bytes done there; nothing changes after it.
                            const int atGate = BarPosition(progress.itemBytesDone, progress.itemSizePlusOne);
                            ASSERT_TRUE(WaitUntil([&] { return Bar(window, 1008)->GetPos() == atGate; }));
                            EXPECT_EQ(Line(window, 1011), "Copy ...");
                            EXPECT_TRUE(Line(window, 1012).endsWith("left/big.bin"));
                            const int marks[] = {1011, 1012, 1013};
                            // The test overwrites the three lines and both bars with values the
                            // dialog never shows, so any write by the dialog would be visible.
                            for (int id : marks) static_cast<QLabel*>(dialog.GetDlgItem(id))->setText("mark");
                            Bar(window, 1008)->SetPos(11);
                            Bar(window, 1010)->SetPos(22);
                            // SendMessage delivers an item start at once, carrying the held item's
                            // own value. The texts and positions it yields equal what the dialog
                            // last showed, so the marks must stay.
                            dialog.SendMessage(WM_WORKER_PROGRESS, WATCHER_EVENT_ITEM_START, progress.itemValue);
                            ProcessEventsFor(600);  // and a tick
                            for (int id : marks) EXPECT_EQ(Line(window, id).toStdString(), "mark") << id;
                            EXPECT_EQ(Bar(window, 1008)->GetPos(), 11);
                            EXPECT_EQ(Bar(window, 1010)->GetPos(), 22);
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    // The item's end moves both bars again.
    EXPECT_EQ(Bar(dialog, 1008)->GetPos(), 65535);
    EXPECT_EQ(Bar(dialog, 1010)->GetPos(), 65535);
}

// A root missing from the start or gone while a copy waits: each item fails with the
// execution's own error, asked or answered by the preferences, logged; nothing recreates
// the root and the run ends.
TEST_F(SyncExecuteDlgTest, AMissingOrVanishingRootFailsItsItemsWithTheExecutionsOwnErrorsLogged) {
    struct Case {
        const char* what;
        const char* root;
        bool vanishes;    // removed while the first copy waits; else gone before the run
        bool unattended;  // an unattended run with AutoSyncOnError 1: no box
        int answer;
        RunResult result;
    };
    const Case cases[] = {
        {"the right root missing, ignored for all", "right", false, false, kIgnoreAll, RUN_FINISHED_WITH_ERRORS},
        {"the right root vanishes, aborted", "right", true, false, gui::IDABORT, RUN_CANCELLED},
        {"the left root vanishes in an unattended run", "left", true, true, 0, RUN_FINISHED_WITH_ERRORS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile fresh;
        fresh.Write("left", "a.txt", "a");
        fresh.Write("left", "b.txt", "b");
        fresh.ScanNow();
        const auto root = fresh.dir.Path(c.root);
        // For a vanishing root, the gate holds the first copy so the root can be removed under it.
        // Otherwise the root is removed before the dialog starts.
        if (c.vanishes)
            fresh.gate.Arm(plat::FsOp::CopyFile, u"");
        else
            std::filesystem::remove_all(root);
        GetApp().SetAutoSyncRunning(c.unattended);
        GetApp().SetAutoSyncOnError(c.unattended ? 1 : 0);
        // A runner for each case, so its request count covers that case only.
        gui::ScriptedPromptRunner runner;
        SyncExecuteDlg dialog(tray.view, fresh.db, fresh.proxy, preferences, u"docs.kem", nullptr);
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
        // An unattended run makes only the dialog's request. An attended run adds one box, whose
        // answer (Ignore all or Abort) settles the rest of the run.
        EXPECT_EQ(runner.Requests().size(), c.unattended ? 1u : 2u);
        // The log names the affected root's path.
        EXPECT_TRUE(fresh.log.Names(fresh.dir.CPath(c.root).view()));
        EXPECT_FALSE(fresh.Exists("right", "a.txt"));
        EXPECT_FALSE(fresh.Exists("right", "b.txt"));
        // The right root must stay gone: the failed copies do not recreate it.
        if (std::string(c.root) == "right") {
            EXPECT_FALSE(std::filesystem::exists(root));
        }
    }
}

// Each error answer against one copy that fails once (and copies on a retry).
TEST_F(SyncExecuteDlgTest, AbortRetryAndIgnoreGiveTheirResults) {
    struct Case {
        int answer;
        RunResult result;
        bool copied;
    };
    for (const Case& c : {Case{gui::IDABORT, RUN_CANCELLED, false}, Case{gui::IDRETRY, RUN_FINISHED, true},
                          Case{gui::IDIGNORE, RUN_FINISHED_WITH_ERRORS, false}}) {
        SCOPED_TRACE(c.answer);
        Profile fresh;
        fresh.Write("left", "a.txt", "a");
        fresh.ScanNow();
        // Copying left/a.txt, matched exactly, fails once with error 5, so the copy succeeds on a
        // retry.
        fresh.fs.FailOn(plat::FsOp::CopyFile, fresh.dir.Root() + u"left/a.txt", 5, plat::PathMatch::Exact);
        gui::ScriptedPromptRunner runner;
        SyncExecuteDlg dialog(tray.view, fresh.db, fresh.proxy, preferences, u"docs.kem", nullptr);
        EXPECT_EQ(RunDialog(runner, dialog, {c.answer}), gui::IDOK);
        EXPECT_EQ(dialog.GetRunResult(), c.result);
        EXPECT_EQ(fresh.Exists("right", "a.txt"), c.copied);
        // The dialog's request and a single box.
        ASSERT_EQ(runner.Requests().size(), 2u);
        const gui::PromptRequest& box = runner.Requests()[1];
        // The box's caption carries the dialog's caption.
        EXPECT_NE(box.title.find(u"Synchronize - docs.kem"), std::u16string::npos);
        std::vector<int> ids;
        for (const auto& b : box.buttons) ids.push_back(b.id);
        EXPECT_EQ(ids, (std::vector<int>{3, 4, 5, 4101, 4095}));  // with "I&gnore all" and "&More..."
    }
}

TEST_F(SyncExecuteDlgTest, IgnoreAllAnswersTheRestOfTheRunAndIsForgottenAfterIt) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) profile.Write("left", name, name);
    profile.ScanNow();
    // Every copy under left/ fails, every time it is tried.
    profile.fs.FailOn(plat::FsOp::CopyFile, profile.dir.Root() + u"left/", 5, plat::PathMatch::Prefix,
                      plat::Repeat::Always);
    EXPECT_EQ(Run({kIgnoreAll}), RUN_FINISHED_WITH_ERRORS);
    // One box for three failures: Ignore all answered the other two.
    EXPECT_EQ(Boxes(), 1u);
    // Once the run has ended, the answer memory no longer remembers anything.
    EXPECT_FALSE(AnswerMemo::IsRemembering());
    // The next run asks again.
    profile.ScanNow();
    EXPECT_EQ(Run({kIgnoreAll}), RUN_FINISHED_WITH_ERRORS);
    // prompts accumulates across both runs: two dialogs and two boxes, so the second run asked
    // again.
    EXPECT_EQ(prompts.Requests().size(), 4u);
}

TEST_F(SyncExecuteDlgTest, ThePreferencesAnswerErrorsWithoutABox) {
    struct Case {
        const char* what;
        bool unattended;
        int onError;
        bool ignoreErrors;
        bool asks;
    };
    // SyncIgnoreErrors answers errors in an attended run. An unattended run goes by
    // AutoSyncOnError alone, and with 0 it asks even when SyncIgnoreErrors is set.
    for (const Case& c : {Case{"SyncIgnoreErrors", false, 0, true, false},
                          Case{"unattended with AutoSyncOnError 1", true, 1, false, false},
                          Case{"unattended without it asks even with SyncIgnoreErrors", true, 0, true, true}}) {
        SCOPED_TRACE(c.what);
        Profile fresh;
        fresh.Write("left", "a.txt", "a");
        fresh.Write("left", "b.txt", "b");
        fresh.ScanNow();
        fresh.fs.FailOn(plat::FsOp::CopyFile, fresh.dir.Root() + u"left/", 5, plat::PathMatch::Prefix,
                        plat::Repeat::Always);
        GetApp().SetAutoSyncRunning(c.unattended);
        GetApp().SetAutoSyncOnError(c.onError);
        preferences.SetBool(PREF_SYNC_IGNORE_ERRORS, c.ignoreErrors);
        gui::ScriptedPromptRunner runner;
        SyncExecuteDlg dialog(tray.view, fresh.db, fresh.proxy, preferences, u"docs.kem", nullptr);
        std::vector<int> answers;
        // Two failing copies give two boxes, each answered with Ignore.
        if (c.asks) answers = {gui::IDIGNORE, gui::IDIGNORE};
        EXPECT_EQ(RunDialog(runner, dialog, answers), gui::IDOK);
        EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED_WITH_ERRORS);
        // The dialog alone, or the dialog and the two boxes.
        EXPECT_EQ(runner.Requests().size(), c.asks ? 3u : 1u);
        int errors = 0;
        for (const ErrorInfo& e : fresh.log.Entries()) errors += e.category == ERROR_CATEGORY_SYSTEM ? 1 : 0;
        EXPECT_GE(errors, 2);  // each failure is logged
    }
}

TEST_F(SyncExecuteDlgTest, CancelAsksWithAQuestionAndYesCancelsTheRest) {
    for (const char* name : {"a.txt", "b.txt"}) profile.Write("left", name, name);
    profile.ScanNow();
    // Holds the first copy so the Cancel click arrives while the run is under way.
    profile.gate.Arm(plat::FsOp::CopyFile, u"a.txt");
    EXPECT_EQ(Run({gui::IDYES},
                  [&](QWidget& window) {
                      ASSERT_TRUE(profile.gate.WaitReached());
                      static_cast<QPushButton*>(static_cast<gui::Window&>(window).GetDlgItem(gui::IDCANCEL))->click();
                      profile.gate.Release();
                  }),
              RUN_CANCELLED);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(prompts.Requests()[1].text, u"Process is still running.\nCancel?");
    EXPECT_EQ(prompts.Requests()[1].icon, 32514);  // question
    // Yes cancels the rest of the run, so b.txt is never copied.
    EXPECT_FALSE(profile.Exists("right", "b.txt"));
}

TEST_F(SyncExecuteDlgTest, AWorkerThatCannotStartEndsTheDialogWithErrorsLogged) {
    profile.Write("left", "a.txt", "a");
    profile.ScanNow();
    SetWorkerStartFailureForTesting(11);  // EAGAIN
    const RunResult result = Run({});
    // Reset at once so later runs start their workers normally.
    SetWorkerStartFailureForTesting(0);
    // A worker that cannot start ends the run with errors, copies nothing and logs a system error
    // with a non-zero code.
    EXPECT_EQ(result, RUN_FINISHED_WITH_ERRORS);
    EXPECT_FALSE(profile.Exists("right", "a.txt"));
    const auto entries = profile.log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().category, ERROR_CATEGORY_SYSTEM);
    EXPECT_NE(entries.back().code, 0u);
}

// Looks at the answer memory when the worker's end arrives.
class EndProbe : public SyncExecuteDlg {
public:
    using SyncExecuteDlg::SyncExecuteDlg;
    // Starts true, so the test fails if WM_WORKER_FINISHED never reaches the dialog.
    bool rememberingAtEnd = true;

protected:
    gui::LRESULT WindowProc(gui::UINT msg, gui::WPARAM w, gui::LPARAM l) override {
        // Reads the memory when the end message arrives, before the base class handles it.
        if (msg == WM_WORKER_FINISHED) rememberingAtEnd = AnswerMemo::IsRemembering();
        return SyncExecuteDlg::WindowProc(msg, w, l);
    }
};

// The worker stays a while after posting its end: the dialog ends only once it has returned
// (and the dialog goes at once after; the sanitizers see no use of it), and the end finds the
// answer memory of the run (an "I&gnore all") already closed, though the worker still lives.
TEST_F(SyncExecuteDlgTest, AWorkerSlowAfterPostingItsEndIsJoinedAndHasClosedItsAnswerMemoryBefore) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) profile.Write("left", name, name);
    profile.ScanNow();
    profile.fs.FailOn(plat::FsOp::CopyFile, profile.dir.Root() + u"left/", 5, plat::PathMatch::Prefix,
                      plat::Repeat::Always);
    std::atomic<bool> returned{false};
    // The hook runs on the worker after it has posted its end. It sleeps 300 ms and then sets
    // `returned`, so `returned` being true once RunDialog returns shows that the dialog waited for
    // the worker.
    SetWorkerEndHookForTesting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        returned = true;
    });
    auto dialog = std::make_unique<EndProbe>(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    EXPECT_EQ(RunDialog(prompts, *dialog, {kIgnoreAll}), gui::IDOK);
    EXPECT_TRUE(returned);
    // Cleared so later workers end without the delay.
    SetWorkerEndHookForTesting({});
    EXPECT_EQ(dialog->GetRunResult(), RUN_FINISHED_WITH_ERRORS);
    EXPECT_EQ(Boxes(), 1u);  // the memory answered the other two
    EXPECT_FALSE(dialog->rememberingAtEnd);
    EXPECT_FALSE(dialog->HasWorker());
    dialog.reset();
    EXPECT_FALSE(AnswerMemo::IsRemembering());
}

TEST_F(SyncExecuteDlgTest, ADialogDestroyedWhileItsWorkerRunsCancelsAndJoinsIt) {
    for (const char* name : {"a.txt", "b.txt"}) profile.Write("left", name, name);
    profile.ScanNow();
    auto dialog =
        std::make_unique<SyncExecuteDlg>(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::CopyFile, u"a.txt");
    // The dialog's request is ended with Cancel once the copy of a.txt is held, so DoModal returns
    // while the worker still waits in the gate.
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        ASSERT_TRUE(profile.gate.WaitReached());
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_EQ(dialog->DoModal(), gui::IDCANCEL);
    EXPECT_TRUE(dialog->HasWorker());
    // The gate is released from another thread after 50 ms. The reset below blocks on the join,
    // and the held worker could not finish otherwise.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        profile.gate.Release();
    });
    dialog.reset();  // requests the cancel, answers its confirmation, joins
    release.join();
    EXPECT_FALSE(profile.Exists("right", "b.txt"));
    // Only the dialog's own request: the destructor answers its cancel confirmation without a box.
    EXPECT_EQ(prompts.Requests().size(), 1u);  // no box from a dialog that goes
}

TEST_F(SyncExecuteDlgTest, BackgroundHidesTheMainWindowAndTheDialogWhichStaysModalAndComesBack) {
    for (const char* name : {"a.txt", "b.txt"}) profile.Write("left", name, name);
    profile.ScanNow();
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::CopyFile, u"a.txt");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget& window) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            // Button 3 is Background. It puts the application in the notification
                            // area and hides both windows while the modal loop keeps running.
                            static_cast<QPushButton*>(dialog.GetDlgItem(3))->click();
                            EXPECT_TRUE(tray.IsInTray());
                            EXPECT_FALSE(tray.main.isVisible());
                            EXPECT_FALSE(window.isVisible());
                            EXPECT_FALSE(dialog.IsShownFlag());
                            EXPECT_TRUE(dialog.IsModalRunning());
                            // What the hidden dialog holds meanwhile: the copy it waits in.
                            EXPECT_TRUE(SaveScreenshot(window, "sync_dialog_background_hidden"));
                            window.show();  // kept hidden while the application is in the tray
                            EXPECT_FALSE(window.isVisible());
                            // Restoring from the notification area shows the dialog again.
                            tray.RestoreFromTray();
                            EXPECT_TRUE(window.isVisible());
                            EXPECT_TRUE(dialog.IsShownFlag());
                            EXPECT_TRUE(SaveScreenshot(window, "sync_dialog_background_restored"));
                            // A second Background click hides everything again before the held
                            // copy is released.
                            static_cast<QPushButton*>(dialog.GetDlgItem(3))->click();
                            profile.gate.Release();  // the run ends while hidden
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_FINISHED);
    EXPECT_TRUE(profile.Exists("right", "b.txt"));
    // The main window stays hidden after a run that ended in the background.
    EXPECT_FALSE(tray.main.isVisible());
}

TEST_F(SyncExecuteDlgTest, ALargerStoredPlacementLaysTheControlsOutForItsSize) {
    // A store of this test's own, so the first dialog's saved placement is read by the second
    // dialog and by no other test.
    auto store = plat::SettingsStore::OpenInMemory();
    ASSERT_TRUE(store);
    RegistryProfile settings(*store);
    GetApp().SetSettings(&settings);
    profile.ScanNow();
    int firstWidth = 0;
    int cancelMargin = 0;  // from the Cancel button's right edge to the dialog's
    {
        SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
        EXPECT_EQ(RunDialog(prompts, dialog, {},
                            [&](QWidget& window) {
                                firstWidth = Bar(window, 1010)->width();
                                // right() is the last pixel inside, so the margin counts that
                                // pixel too; the second dialog must give the same number.
                                cancelMargin = window.width() - dialog.GetDlgItem(gui::IDCANCEL)->geometry().right();
                                // The 120 x 40 enlargement is saved when this dialog closes at the
                                // end of its scope.
                                window.resize(window.width() + 120, window.height() + 40);
                            }),
                  gui::IDOK);
    }
    SyncExecuteDlg again(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    EXPECT_EQ(RunDialog(prompts, again, {},
                        [&](QWidget& window) {
                            // The second dialog opens at the stored size and lays its controls out
                            // for it, so the bar widens by the full 120.
                            EXPECT_EQ(Bar(window, 1010)->width(), firstWidth + 120);
                            EXPECT_EQ(window.width() - again.GetDlgItem(gui::IDCANCEL)->geometry().right(),
                                      cancelMargin);
                        }),
              gui::IDOK);
    // Unregistered because settings is local to this test.
    GetApp().SetSettings(nullptr);
}

}  // namespace
