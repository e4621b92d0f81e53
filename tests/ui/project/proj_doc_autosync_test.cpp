// A project's unattended batch inside the real application, over real profiles: the run of a
// project that was open already scans its members anew, the ambiguous entries decided once for
// all members by "AutoSyncOnAmbiguous", a project without a loaded member.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/registry_profile.h"
#include "resources/string_ids.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/profile/app_doc.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;

class ProjectAutoSyncTest : public project_test::ProjectFixture {
protected:
    ~ProjectAutoSyncTest() override { GetApp().SetAutoSyncRunning(false); }
};

// A project that was open before the run: a member changed on the disk since its scan is
// scanned again by the run and synchronised from that scan, not from the old plan.
TEST_F(ProjectAutoSyncTest, AMemberChangedSinceItWasOpenedIsSynchronisedFromAFreshScan) {
    const CString a = MakeProfile("a");
    WriteSide("a", "left", "old.txt", "old");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}});
    auto app = Start();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    // Changed after the scan the open made.
    WriteSide("a", "left", "new.txt", "new");
    ExpectScan();
    ExpectProgress(project_test::kSyncDialog);
    prompts.Answer(gui::IDCANCEL);  // "close all involved documents now?": it stays
    EXPECT_TRUE(app->RunAutoSync(path, false));
    EXPECT_EQ(ReadSide("a", "right", "new.txt"), "new");
    EXPECT_EQ(ReadSide("a", "right", "old.txt"), "old");
    EXPECT_EQ(app->Project(), project);
    EXPECT_EQ(prompts.Requests().back().text,
              u"AutoSync has finished successfully.\n\nWould you like to close all involved documents now?");
    app->ExitInstance();
}

// Ambiguous entries in one of the members: "AutoSyncOnAmbiguous" 0 asks once for the project
// (Cancel ends the batch with nothing done, No synchronises without them, Yes takes every
// member's unattended best choice first), 1 takes the best choice without asking, 2
// synchronises without.
TEST_F(ProjectAutoSyncTest, AmbiguousEntriesAreDecidedOnceForTheWholeProject) {
    struct Case {
        int preference;
        int answer;  // 0: no question
        RunResult result;
        bool bestChoice;
        bool synchronised;
        std::vector<std::uint32_t> after;  // the progress dialogs after the question
    };
    using project_test::kSyncDialog;
    // Without the best choice b has nothing to copy and shows no progress.
    const Case cases[] = {
        {0, gui::IDCANCEL, RUN_CANCELLED, false, false, {}},
        {0, gui::IDNO, RUN_FINISHED, false, true, {kSyncDialog}},
        {0, gui::IDYES, RUN_FINISHED, true, true, {kSyncDialog, kSyncDialog}},
        {1, 0, RUN_FINISHED, true, true, {kSyncDialog, kSyncDialog}},
        {2, 0, RUN_FINISHED, false, true, {kSyncDialog}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string a = "a" + std::to_string(n), b = "b" + std::to_string(n);
        ++n;
        const CString pa = MakeProfile(a), pb = MakeProfile(b);
        WriteSide(a, "left", "seed.txt", "seed");
        WriteSide(b, "left", "both.txt", "base");
        const CString path =
            WriteProject("p" + std::to_string(n), {{u"a", pa, 0, true, u"", -1}, {u"b", pb, 0, true, u"", -1}});
        auto app = Start();
        ExpectScan();
        ExpectScan();
        CProjDoc* project = app->OpenProject(path);
        ASSERT_NE(project, nullptr);
        // First b is synchronised, then its file is changed on both sides: an ambiguous entry.
        GetApp().SetAutoSyncRunning(true);
        ExpectProgress(project_test::kSyncDialog);
        ExpectProgress(project_test::kSyncDialog);
        ASSERT_EQ(project->RunAutoSyncProject(), RUN_FINISHED);
        ASSERT_EQ(ReadSide(b, "right", "both.txt"), "base");
        WriteSide(a, "left", "plain.txt", "plain");
        WriteSide(b, "left", "both.txt", "left version");
        WriteSide(b, "right", "both.txt", "right version, longer");
        for (ProjectMember* member : project->OpenMembers()) member->document->ClearLastScanResult();
        GetApp().Preferences().SetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS, c.preference);
        ExpectScan();
        ExpectScan();
        if (c.answer) prompts.Answer(c.answer);
        for (const std::uint32_t dialog : c.after) ExpectProgress(dialog);
        TakeLog({});
        const std::size_t asked = prompts.Requests().size();
        EXPECT_EQ(project->RunAutoSyncProject(), c.result) << c.preference << " " << c.answer;
        GetApp().SetAutoSyncRunning(false);
        int questions = 0;
        for (std::size_t i = asked; i < prompts.Requests().size(); ++i) {
            if (prompts.Requests()[i].text !=
                u"Threre are ambiguous file constellations.\n\nWould you like to resolve them?")
                continue;
            ++questions;
            EXPECT_EQ(prompts.Requests()[i].title, u"Wendelkast 8.00 - Batch Sync");
        }
        EXPECT_EQ(questions, c.answer ? 1 : 0) << c.preference << " " << c.answer;
        EXPECT_EQ(TakeLog({IDS_GLOBAL_BEST_CHOICE}).size() >= 2, c.bestChoice) << c.preference << " " << c.answer;
        EXPECT_EQ(dir.Exists(a + "/right/plain.txt"), c.synchronised) << c.preference << " " << c.answer;
        // The best choice keeps the larger change on both sides; without it both stay.
        EXPECT_EQ(ReadSide(b, "left", "both.txt"), c.bestChoice ? "right version, longer" : "left version");
        app->ExitInstance();
    }
}

// With no member loaded the batch says so and does nothing.
TEST_F(ProjectAutoSyncTest, AProjectWithoutALoadedMemberHasNothingToProcess) {
    const CString path = WriteProject("p", {{u"x", dir.CPath("x.kem"), 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    TakeLog({});
    EXPECT_EQ(project->RunAutoSyncProject(), RUN_FINISHED);
    EXPECT_EQ(TakeLog({IDS_NO_MEMBER_LOADED}), std::vector<std::string>{"1316 -2 " + path.ToUtf8()});
    app->ExitInstance();
}

}  // namespace
