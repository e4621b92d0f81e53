// A project's own commands in the real application offscreen, over real profiles: the
// pre-processing command at the open and the post-processing command at the close run through
// the confirmation and the execution dialog; the members to load chosen in the selection
// dialog. Each command appends a line to a marker file, so the file tells how often it ran.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>

#include "app/application.h"
#include "app/pre_post_confirm.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "resources/string_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/main_frame.h"
#include "ui/profile/app_doc.h"
#include "ui/project/pre_post_execute_dlg.h"
#include "ui/project/proj_doc.h"
#include "ui/project/proj_sel_dlg.h"

namespace {

using project_test::MemberList;

class ProjectPrePostTest : public project_test::ProjectFixture {
protected:
    // A command that appends "ran" to the marker file.
    PrePostCommand Marking() const {
        PrePostCommand command;
        command.enable = true;
        command.title = u"Mount the backup disk";
        command.command = u"/bin/sh -c \"echo ran >> '" + CString::FromUtf8(marker) + u"'\"";
        return command;
    }
    int Runs() const {
        if (!std::filesystem::exists(marker)) return 0;
        const std::string text = dir.ReadFile("marker");
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    void Confirm(const CString& project, PrePostStage stage, const PrePostCommand& command) {
        RegistryProfile settings(*store);
        ASSERT_TRUE(ConfirmPrePostCommand(settings, project, stage, command));
    }
    bool Confirmed(const CString& project, PrePostStage stage, const PrePostCommand& command) const {
        return IsPrePostCommandConfirmed(RegistryProfile(*store), project, stage, command);
    }
    // The next prompt is the execution dialog, which ends by itself once the command ended.
    void ExpectExecution(std::function<void()> check = {}) {
        ExpectProgress(CPrePostExecuteDlg::IDD, std::move(check));
    }

    const std::string marker = dir.Path("marker").string();
};

// The pre-processing command runs before the members load, and only once the user agreed to
// this command for this project: unconfirmed, the question's Yes runs it and remembers it, No
// opens the project without it, Cancel ends the open with nothing loaded; confirmed, it runs
// without a question.
TEST_F(ProjectPrePostTest, ThePreProcessingRunsOnlyOnceConfirmed) {
    const CString a = MakeProfile("a");
    struct Case {
        const char* name;
        bool confirmed;
        int answer;  // to the question; 0: none asked
        bool opened;
        int runs;
        const char16_t* accepted = u"";  // the accepted exit code (the command ends with 0)
        int onError = 0;                 // the answer to the error question; 0: none asked
    };
    const Case cases[] = {
        {"unconfirmed, Cancel", false, gui::IDCANCEL, false, 0},
        {"unconfirmed, No", false, gui::IDNO, true, 0},
        {"unconfirmed, Yes", false, gui::IDYES, true, 1},
        {"confirmed", true, 0, true, 1},
        {"confirmed, a bad exit code, Abort", true, 0, false, 1, u"7", gui::IDABORT},
        {"confirmed, a bad exit code, Ignore", true, 0, true, 1, u"7", gui::IDIGNORE},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(marker);
        PrePostCommand command = Marking();
        command.acceptedExitCode = c.accepted;
        CProjectPreferences preferences;
        preferences.SetPreProcessing(command);
        const CString path = WriteProject("p" + std::to_string(n++), {{u"a.kem", a, 0, true, u"", -1}}, &preferences);
        if (c.confirmed) Confirm(path, PrePostStage::Pre, command);
        auto app = Start();
        const std::size_t asked = prompts.Requests().size();
        if (c.answer) prompts.Answer(c.answer);
        // The member is not loaded yet while the command runs.
        if (c.runs) ExpectExecution([&] { EXPECT_EQ(app->DocumentCount(), 0u); });
        if (c.onError) prompts.Answer(c.onError);
        if (c.opened) ExpectScan();
        CProjDoc* project = app->OpenProject(path);
        EXPECT_EQ(project != nullptr, c.opened);
        EXPECT_EQ(app->Project(), project);
        EXPECT_EQ(app->DocumentCount(), c.opened ? 1u : 0u);
        EXPECT_EQ(Runs(), c.runs);
        if (c.answer) {
            ASSERT_GT(prompts.Requests().size(), asked);
            const CString question = prompts.Requests()[asked].text;
            EXPECT_NE(question.Find(path), CString::npos) << question.ToUtf8();
            EXPECT_NE(question.Find(u"/bin/sh"), CString::npos) << question.ToUtf8();
        }
        // Abort, Retry, Ignore under the run's caption (after the confirmation's question,
        // which has the same caption).
        const auto isErrorBox = [](const gui::PromptRequest& r) {
            return r.kind == gui::PromptKind::MessageBox && r.title == u"Wendelkast 8.00 - Pre-/Post- Processing" &&
                   std::any_of(r.buttons.begin(), r.buttons.end(),
                               [](const gui::PromptButton& b) { return b.id == gui::IDABORT; });
        };
        EXPECT_EQ(std::count_if(prompts.Requests().begin() + static_cast<std::ptrdiff_t>(asked),
                                prompts.Requests().end(), isErrorBox),
                  c.onError ? 1 : 0);
        EXPECT_EQ(Confirmed(path, PrePostStage::Pre, command), c.confirmed || c.answer == gui::IDYES);
        app->ExitInstance();
    }
}

// The close runs the post-processing command once every question agreed: a profile's Cancel at
// the exit keeps everything open without running it; Yes saves the profile, then the command
// runs once, with the members still open, and the program closes.
TEST_F(ProjectPrePostTest, ThePostProcessingRunsOnceTheCloseIsCertain) {
    const CString a = MakeProfile("a");
    CProjectPreferences preferences;
    preferences.SetPostProcessing(Marking());
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}}, &preferences);
    Confirm(path, PrePostStage::Post, Marking());
    const CString b = MakeProfile("b");
    auto app = Start();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    ExpectScan();
    CAppDoc* independent = app->OpenDocument(b);
    ASSERT_NE(independent, nullptr);
    independent->SetModifiedFlag(true);
    ASSERT_TRUE(project->DoFileSave());  // the project itself has nothing to ask

    prompts.Answer(gui::IDCANCEL);
    EXPECT_FALSE(app->MainFrame()->CloseFrame());
    EXPECT_EQ(prompts.Requests().back().text, u"Save profile changes to b.kem?");
    EXPECT_EQ(Runs(), 0);
    EXPECT_EQ(app->Project(), project);
    EXPECT_EQ(app->DocumentCount(), 2u);

    prompts.Answer(gui::IDYES);
    ExpectExecution([&] {
        EXPECT_FALSE(independent->IsModified()) << "the profile was saved first";
        EXPECT_EQ(app->DocumentCount(), 2u) << "the members close after the command";
    });
    EXPECT_TRUE(app->MainFrame()->CloseFrame());
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(app->Project(), nullptr);
    app->ExitInstance();
    EXPECT_EQ(Runs(), 1);
}

// With "OpenProjectUserSelect" set the selection dialog offers every member under the
// project's path, those open at the last save ticked: a click adds a member, OK loads the
// ticked ones and marks the project modified (the choice differs from the last save); Cancel
// ends the open with nothing loaded.
TEST_F(ProjectPrePostTest, TheUserChoosesTheMembersToLoad) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}, {u"b.kem", b, 0, false, u"", -1}});
    openProjectUserSelect = 1;
    auto app = Start();
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        ASSERT_EQ(request.dialogId, CProjSelDlg::IDD);
        auto& dialog = *static_cast<CProjSelDlg*>(host.Widget());
        EXPECT_EQ(dialog.windowTitle(), "Wendelkast 8.00 - Load synchronization project");
        CGridCtrl& grid = *dialog.Grid();
        ASSERT_EQ(grid.GetRowCount(), 3);
        EXPECT_EQ(grid.GetItemText(0, 0), path);
        EXPECT_EQ(grid.GetItemText(1, 0), u"a.kem");
        EXPECT_EQ(grid.GetItemText(2, 0), u"b.kem");
        EXPECT_TRUE(dialog.Items()[0].checked);
        EXPECT_FALSE(dialog.Items()[1].checked);
        EXPECT_TRUE(SaveScreenshot(dialog, "project_members_to_load"));
        gui::Rect cell;
        ASSERT_TRUE(grid.GetCellRect(2, 0, &cell));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left + 60, (cell.top + cell.bottom) / 2));
        EXPECT_TRUE(dialog.Items()[1].checked);
        host.EndModal(gui::IDOK);
    });
    ExpectScan();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(MemberList(*project), "a.kem b.kem");
    EXPECT_TRUE(project->IsModified());
    prompts.Answer(gui::IDNO);
    ASSERT_TRUE(app->CloseProject());

    prompts.Answer(gui::IDCANCEL);
    TakeLog({});
    EXPECT_EQ(app->OpenProject(path), nullptr);
    EXPECT_EQ(app->DocumentCount(), 0u);
    EXPECT_EQ(TakeLog({IDS_LOAD_MEMBERS}),
              (std::vector<std::string>{"1025 -2 " + path.ToUtf8(), "1025 1 " + path.ToUtf8()}));
    app->ExitInstance();
}

}  // namespace
