// Saving a project: failures anywhere in the save leave the old file and the project modified
// whatever the answer, Retry saves once the failure is gone, a failed save under a chosen name
// deletes nothing; the frames' places and order make the project modified and come back after
// a save and a new open; the save question before a close.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <filesystem>

#include "app/application.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/testing/fault_file_system.h"
#include "platform/core/window_placement.h"
#include "platform/gui/window_pos.h"
#include "resources/command_ids.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;

class ProjectSaveTest : public project_test::ProjectFixture {
protected:
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

CString Placement(int left, int top, int right, int bottom) {
    WindowPlacement p;
    p.length = sizeof p;
    p.showCommand = 1;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    return FormatWindowPlacement(p);
}

// Wherever the save fails, false comes back and the project stays modified, whether the
// question is answered Abort or Ignore; up to the rename the old file stays byte for byte and
// no temporary file is left; a folder that cannot be flushed after the rename leaves the new,
// whole file. Retry saves once the failure is gone.
TEST_F(ProjectSaveTest, AFailedSaveKeepsTheOldFileAndTheProjectModifiedAndRetrySaves) {
    dir.MakeDirectory("projects");
    const CString path = WriteProject("projects/p", {});
    const std::string old = dir.ReadFile("projects/p.rvo");
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    plat::FaultFileSystem fault(plat::PosixFs());
    project->SetFileSystem(fault);
    struct Case {
        const char* what;
        std::function<void()> arm;
        bool renamed;
    };
    const Case cases[] = {
        {"the temporary file cannot be made",
         [&] {
             fault.FailOn(plat::FsOp::CreateTemporaryBeside, path, 5, plat::PathMatch::Exact, plat::Repeat::Always);
         },
         false},
        {"the disk is full after 40 bytes", [&] { fault.FailWriteAfter(path, 40); }, false},
        {"the rename fails",
         [&] { fault.FailOn(plat::FsOp::MoveFile, path, 5, plat::PathMatch::Exact, plat::Repeat::Always); }, false},
        {"the folder cannot be flushed",
         [&] {
             fault.FailOn(plat::FsOp::SyncDirectory, dir.CPath("projects"), 5, plat::PathMatch::Exact,
                          plat::Repeat::Always);
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (int answer : {gui::IDABORT, gui::IDIGNORE}) {
            dir.WriteFile("projects/p.rvo", old);
            project->Preferences().SetText(PREF_PRE_PROC_TITLE, CString::Format(u"change %i", ++n).view());
            ASSERT_TRUE(project->IsModified());
            fault.ClearFaults();
            c.arm();
            prompts.Answer(answer);
            EXPECT_FALSE(project->OnSaveDocument(path)) << c.what << " " << answer;
            EXPECT_TRUE(project->IsModified()) << c.what << " " << answer;
            EXPECT_EQ(FilesIn("projects"), std::vector<std::string>{"p.rvo"}) << c.what;
            if (!c.renamed) {
                EXPECT_EQ(dir.ReadFile("projects/p.rvo"), old) << c.what << " " << answer;
            }
            ASSERT_FALSE(prompts.Requests().empty());
            EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Save synchronization project");
        }
    }
    // A failure that happens once: Retry writes it all again and saves.
    fault.ClearFaults();
    fault.FailOn(plat::FsOp::MoveFile, path, 5);
    prompts.Answer(gui::IDRETRY);
    EXPECT_TRUE(project->OnSaveDocument(path));
    EXPECT_FALSE(project->IsModified());
    ProjectFileContent content;
    CProjectPreferences saved;
    ErrorInfo error;
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), path, content, saved, error));
    EXPECT_EQ(saved.GetText(PREF_PRE_PROC_TITLE), CString::Format(u"change %i", n));
    app->ExitInstance();
}

// Saved under a name chosen in the dialog, over a file that is there already: a failed save
// leaves that file as it was.
TEST_F(ProjectSaveTest, AFailedSaveUnderAChosenNameLeavesTheFileThere) {
    dir.WriteFile("chosen.rvo", "someone's file");
    auto app = Start();
    CProjDoc* project = app->OpenProject(CString());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetTitle(), u"SyncProject1");
    plat::FaultFileSystem fault(plat::PosixFs());
    project->SetFileSystem(fault);
    fault.FailOn(plat::FsOp::MoveFile, dir.CPath("chosen.rvo"), 5, plat::PathMatch::Exact, plat::Repeat::Always);
    prompts.Answer(gui::IDOK, dir.CPath("chosen.rvo").str());
    prompts.Answer(gui::IDYES);  // replace the file that is there
    prompts.Answer(gui::IDABORT);
    EXPECT_FALSE(project->DoSave(CString(), true));
    ASSERT_GE(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].title, u"Wendelkast 8.00 - Save synchronization project");
    EXPECT_EQ(prompts.Requests()[0].text, u"SyncProject1.rvo");
    EXPECT_EQ(dir.ReadFile("chosen.rvo"), "someone's file");
    EXPECT_TRUE(project->GetPathName().IsEmpty());
    fault.ClearFaults();
    prompts.Answer(gui::IDOK, dir.CPath("chosen.rvo").str());
    prompts.Answer(gui::IDYES);
    EXPECT_TRUE(project->DoSave(CString(), true));
    EXPECT_EQ(project->GetPathName(), dir.CPath("chosen.rvo"));
    EXPECT_EQ(project->GetTitle(), u"chosen.rvo");
    EXPECT_EQ(GetApp().RecentProjects()[0], dir.CPath("chosen.rvo"));
    app->ExitInstance();
}

// Moving a member's window or activating another member's makes the project modified; a save
// takes the places and the order, and the project opened again shows them.
TEST_F(ProjectSaveTest, MovingOrActivatingAMemberWindowModifiesAndSaveAndOpenBringThemBack) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, Placement(10, 10, 310, 210), 1},
                                            {u"b.kem", b, 0, true, Placement(60, 40, 360, 240), 0}});
    auto app = Start();
    ExpectScan();
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->IsModified());
    CAppDoc& docA = *project->Members()[0]->document;
    QMdiSubWindow* frameA = docA.GetFirstFrame();
    frameA->move(30, 20);
    EXPECT_TRUE(project->IsModified()) << "a window moved";
    ASSERT_TRUE(project->DoFileSave());
    EXPECT_FALSE(project->IsModified());
    app->MainFrame()->MdiArea()->setActiveSubWindow(frameA);
    EXPECT_TRUE(project->IsModified()) << "another window active";
    ASSERT_TRUE(project->DoFileSave());
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(app->CloseProject());
    EXPECT_EQ(app->Project(), nullptr);

    ExpectScan();
    ExpectScan();
    project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(MemberList(*project), "a.kem b.kem");
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(app->MainFrame()->MdiArea()->activeSubWindow(), project->Members()[0]->document->GetFirstFrame());
    EXPECT_EQ(FormatWindowPlacement(gui::GetWindowPlacement(*project->Members()[0]->document->GetFirstFrame())),
              Placement(30, 20, 330, 220));
    app->ExitInstance();
}

// Closing a modified project asks 1105: Cancel keeps it, No closes it as it is, Yes saves and
// closes it; an unattended close saves without asking.
TEST_F(ProjectSaveTest, TheSaveQuestionBeforeAClose) {
    const CString path = WriteProject("p", {});
    auto app = Start();
    struct Case {
        int answer;
        bool closed;
        bool saved;
    };
    for (const Case& c :
         {Case{gui::IDCANCEL, false, false}, Case{gui::IDNO, true, false}, Case{gui::IDYES, true, true}}) {
        CProjDoc* project = app->OpenProject(path);
        ASSERT_NE(project, nullptr);
        project->Preferences().SetText(PREF_POST_PROC_TITLE, u"Unmount");
        prompts.Answer(c.answer);
        EXPECT_EQ(app->MainFrame()->RouteCommand(ID_PROJECT_CLOSE), true);
        EXPECT_EQ(app->Project() == nullptr, c.closed) << c.answer;
        ASSERT_FALSE(prompts.Requests().empty());
        EXPECT_EQ(prompts.Requests().back().text, u"Save changes in project environment to p.rvo?");
        EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Save synchronization project");
        ProjectFileContent content;
        CProjectPreferences saved;
        ErrorInfo error;
        ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), path, content, saved, error));
        EXPECT_EQ(saved.GetText(PREF_POST_PROC_TITLE) == u"Unmount", c.saved) << c.answer;
        if (!c.closed) {
            project->SetModifiedFlag(false);
            EXPECT_TRUE(app->CloseProject());
        }
        WriteProject("p", {});
    }
    // Unattended: saved, nothing asked.
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    project->Preferences().SetText(PREF_POST_PROC_TITLE, u"Quietly");
    const std::size_t asked = prompts.Requests().size();
    GetApp().SetAutoSyncRunning(true);
    EXPECT_TRUE(app->CloseProject());
    GetApp().SetAutoSyncRunning(false);
    EXPECT_EQ(prompts.Requests().size(), asked);
    ProjectFileContent content;
    CProjectPreferences saved;
    ErrorInfo error;
    ASSERT_TRUE(LoadProjectFile(plat::PosixFs(), path, content, saved, error));
    EXPECT_EQ(saved.GetText(PREF_POST_PROC_TITLE), u"Quietly");
    app->ExitInstance();
}

}  // namespace
