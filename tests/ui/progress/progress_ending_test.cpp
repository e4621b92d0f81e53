// The progress dialogs while the program ends (a termination signal): a running scan stops at
// its next poll without a question, and a synchronisation that begins then stops before it
// copies anything; both end cancelled.
#include <gtest/gtest.h>

#include "app/preferences.h"
#include "tests/ui/support/progress_fixture.h"
#include "ui/progress/scan_tree_dlg.h"
#include "ui/progress/sync_execute_dlg.h"

using namespace progress_test;

namespace {

class ProgressEndingTest : public testing::Test {
protected:
    void SetUp() override { PrepareDialogs(); }
    void TearDown() override { GetApp().SetEnding(false); }

    Profile profile;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(ProgressEndingTest, ARunningScanStopsWithoutAQuestionWhenTheProgramEnds) {
    profile.Write("left", "a/x.txt", "1");
    profile.Write("right", "a/y.txt", "2");
    CScanTreeDlg dialog(nullptr, profile.db, &profile.proxy, false, u"docs.kem", nullptr);
    profile.gate.Arm(plat::FsOp::ListDirectory, u"/left/a");
    EXPECT_EQ(RunDialog(prompts, dialog, {},
                        [&](QWidget&) {
                            ASSERT_TRUE(profile.gate.WaitReached());
                            GetApp().SetEnding(true);
                            CancelEveryProgressRun();
                            profile.gate.Release();
                        }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    EXPECT_EQ(prompts.Requests().size(), 1u);  // the dialog alone: no confirmation was asked
}

TEST_F(ProgressEndingTest, ASynchronisationThatBeginsWhileTheProgramEndsCopiesNothing) {
    profile.Write("left", "a.txt", "alpha");
    profile.Write("left", "b.txt", "beta");
    profile.ScanNow();
    MainWindowTray tray;
    CProfilePreferences preferences;
    GetApp().SetEnding(true);
    SyncExecuteDlg dialog(tray.view, profile.db, profile.proxy, preferences, u"docs.kem", nullptr);
    EXPECT_EQ(RunDialog(prompts, dialog), gui::IDOK);
    EXPECT_EQ(dialog.GetRunResult(), RUN_CANCELLED);
    EXPECT_EQ(prompts.Requests().size(), 1u);
    EXPECT_FALSE(profile.Exists("right", "a.txt"));
    EXPECT_FALSE(profile.Exists("right", "b.txt"));
}

}  // namespace
