// A project's members: profiles that join it (by path, new, from a file, the active one),
// change their name, close, leave it, and the project window's hints for each; the member of a
// file found by the file itself; a new order that never loses or doubles a member.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <filesystem>

#include "app/application.h"
#include "app/file_paths.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;
using project_test::RecordingTree;

class ProjectMembersTest : public project_test::ProjectFixture {
protected:
    static CDocView* MakeView() { return new CAppView; }
};

std::string FrameTitle(CAppDoc& document) {
    QMdiSubWindow* frame = document.GetFirstFrame();
    return frame ? frame->windowTitle().toStdString() : std::string();
}

// Joining, renaming, closing and leaving: each change shows in the window (6 added, 9 its
// title, 8 its colour, 7 taken away), is logged where the text says so and makes the project
// modified. A member never saved goes with its profile; a saved one stays, grey; one that
// leaves keeps its profile open on its own.
TEST_F(ProjectMembersTest, MembersJoinChangeCloseAndLeaveWithTheirHints) {
    const CString a = MakeProfile("a");
    auto app = Start();
    RecordingTree tree;
    CProjDoc project(app->MainFrame(), app->ProfileTemplate(), &MakeView);
    project.SetTreeView(&tree);
    project.InitNewProject(7);
    EXPECT_EQ(tree.TakeHints(), (std::vector<std::string>{"4", "2", "5 SyncProject7"}));
    EXPECT_FALSE(project.IsModified());

    // An open profile joins: it moves into the project's template.
    ExpectScan();
    ASSERT_TRUE(app->OpenDocumentFile(a));
    ASSERT_EQ(app->ProfileTemplate()->Documents().size(), 1u);
    CAppDoc* docA = app->ProfileTemplate()->Documents()[0];
    EXPECT_EQ(project.OpenMemberDocument(a), docA);
    EXPECT_TRUE(app->ProfileTemplate()->Documents().empty());
    EXPECT_EQ(project.MemberTemplate().Documents(), std::vector<CAppDoc*>{docA});
    EXPECT_EQ(docA->GetProject(), &project);
    EXPECT_EQ(FrameTitle(*docA), "<a.kem>");
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"6 a.kem"});
    EXPECT_EQ(TakeLog({IDS_ADD_MEMBER}), std::vector<std::string>{"1319 -2 " + a.ToUtf8()});
    EXPECT_TRUE(project.IsModified());

    // A new profile joins, and saved it takes its file's name.
    ExpectNewProfile("n/left", "n/right");
    ExpectScan();
    CAppDoc* docN = project.OpenMemberDocument(CString());
    ASSERT_NE(docN, nullptr);
    const std::string newTitle = docN->GetTitle().ToUtf8();
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"6 " + newTitle});
    ASSERT_TRUE(docN->DoSave(dir.CPath("n.kem"), true));
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"9 n.kem"});
    EXPECT_EQ(project.Members()[1]->path, dir.CPath("n.kem"));
    EXPECT_EQ(project.Members()[1]->title, u"n.kem");

    // a closes: its member stays, grey.
    docA->OnCloseDocument();
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"8 a.kem"});
    EXPECT_EQ(MemberList(project), "(a.kem) n.kem");

    // A new profile that closes unsaved takes its member with it.
    ExpectNewProfile("u/left", "u/right");
    ExpectScan();
    CAppDoc* docU = project.OpenMemberDocument(CString());
    ASSERT_NE(docU, nullptr);
    const std::string unsavedTitle = docU->GetTitle().ToUtf8();
    tree.TakeHints();
    docU->SetModifiedFlag(false);
    docU->OnCloseDocument();
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"7 " + unsavedTitle});
    EXPECT_EQ(MemberList(project), "(a.kem) n.kem");

    // n leaves the project and stays open on its own.
    project.SetModifiedFlag(false);
    project.RemoveMember(project.Members()[1].get());
    EXPECT_EQ(tree.TakeHints(), std::vector<std::string>{"7 n.kem"});
    EXPECT_EQ(TakeLog({IDS_REMOVE_MEMBER}), std::vector<std::string>{"1313 -2 " + dir.CPath("n.kem").ToUtf8()});
    EXPECT_EQ(MemberList(project), "(a.kem)");
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(docN->GetProject(), nullptr);
    EXPECT_EQ(FrameTitle(*docN), "n.kem");
    EXPECT_EQ(app->ProfileTemplate()->Documents(), std::vector<CAppDoc*>{docN});
    EXPECT_TRUE(project.MemberTemplate().Documents().empty());

    project.OnCloseDocument();
    EXPECT_EQ(app->ProfileTemplate()->Documents(), std::vector<CAppDoc*>{docN}) << "the independent profile stays";
    app->ExitInstance();
}

// A member is found by its file: a link's name finds the open member, and two files whose
// names differ only in case are two members.
TEST_F(ProjectMembersTest, TheMemberOfAFileIsFoundByTheFileNotByItsName) {
    const CString real = MakeProfile("real");
    dir.MakeSymlink("real.kem", "link.kem");
    const CString upper = MakeProfile("Case");
    const CString lower = MakeProfile("case");
    const CString path = WriteProject("p", {{u"real.kem", real, 0, false, u"", -1},
                                            {u"Case.kem", upper, 0, false, u"", -1},
                                            {u"case.kem", lower, 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    ExpectScan();
    ExpectScan();
    ExpectScan();
    EXPECT_EQ(project->LoadMembers(project->AllMembers()), RUN_FINISHED);
    EXPECT_EQ(MemberList(*project), "real.kem Case.kem case.kem");
    EXPECT_NE(project->Members()[1]->document, project->Members()[2]->document);
    // The link's name finds the open member; nothing new joins, nothing opens twice.
    EXPECT_TRUE(project->IsMemberOpen(dir.CPath("link.kem")));
    EXPECT_EQ(project->OpenMemberDocument(dir.CPath("link.kem")), project->Members()[0]->document);
    EXPECT_TRUE(app->OpenDocumentFile(dir.CPath("link.kem"))) << "an open member opens as that member";
    EXPECT_EQ(MemberList(*project), "real.kem Case.kem case.kem");
    EXPECT_TRUE(app->ProfileTemplate()->Documents().empty());
    EXPECT_EQ(project->MemberTemplate().Documents().size(), 3u);
    app->ExitInstance();
}

// The project's add and remove commands, through the main window's chain: the active profile
// joins only while it belongs to no project and leaves only while it is a member; a new profile
// and profile files join at any time (several files in the dialog's order).
TEST_F(ProjectMembersTest, TheAddAndRemoveCommandsOfTheProject) {
    const CString a = MakeProfile("a"), b = MakeProfile("b"), c = MakeProfile("c");
    auto app = Start();
    CMainFrame& frame = *app->MainFrame();
    for (int id : {ID_ADD_ACTIVE_PROFILE, ID_REMOVE_ACTIVE_PROFILE, ID_ADD_NEW_PROFILE, ID_ADD_PROFILE_FILE})
        EXPECT_FALSE(frame.QueryCommand(id).enabled) << id << " without a project";
    CProjDoc* project = app->OpenProject(CString());
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(frame.QueryCommand(ID_ADD_ACTIVE_PROFILE).enabled) << "no active profile";
    EXPECT_FALSE(frame.QueryCommand(ID_REMOVE_ACTIVE_PROFILE).enabled);
    EXPECT_TRUE(frame.QueryCommand(ID_ADD_NEW_PROFILE).enabled);
    EXPECT_TRUE(frame.QueryCommand(ID_ADD_PROFILE_FILE).enabled);

    ExpectScan();
    ASSERT_TRUE(app->OpenDocumentFile(a));
    EXPECT_TRUE(frame.QueryCommand(ID_ADD_ACTIVE_PROFILE).enabled);
    EXPECT_FALSE(frame.QueryCommand(ID_REMOVE_ACTIVE_PROFILE).enabled);
    EXPECT_TRUE(frame.RouteCommand(ID_ADD_ACTIVE_PROFILE));
    EXPECT_EQ(MemberList(*project), "a.kem");
    EXPECT_FALSE(frame.QueryCommand(ID_ADD_ACTIVE_PROFILE).enabled);
    EXPECT_TRUE(frame.QueryCommand(ID_REMOVE_ACTIVE_PROFILE).enabled);
    EXPECT_TRUE(frame.RouteCommand(ID_REMOVE_ACTIVE_PROFILE));
    EXPECT_EQ(MemberList(*project), "");
    EXPECT_EQ(app->ProfileTemplate()->Documents().size(), 1u);

    prompts.Answer(gui::IDOK, JoinMultiString({b, c}).str());
    ExpectScan();
    ExpectScan();
    EXPECT_TRUE(frame.RouteCommand(ID_ADD_PROFILE_FILE));
    EXPECT_EQ(MemberList(*project), "b.kem c.kem");
    app->ExitInstance();
}

// A new order that leaves members out or names one twice still holds every member once: those
// named first, in the order given, then the rest in their order.
TEST_F(ProjectMembersTest, ANewOrderNeverLosesOrDoublesAMember) {
    const CString path = WriteProject("p", {{u"a", dir.CPath("a.kem"), 0, false, u"", -1},
                                            {u"b", dir.CPath("b.kem"), 0, false, u"", -1},
                                            {u"c", dir.CPath("c.kem"), 0, false, u"", -1},
                                            {u"d", dir.CPath("d.kem"), 0, false, u"", -1}});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    const CProjDoc::MemberList all = project->AllMembers();
    ProjectMember stranger;
    project->SetMemberOrder({all[2], all[2], &stranger, all[0]});
    EXPECT_EQ(MemberList(*project), "(c) (a) (b) (d)");
    EXPECT_TRUE(project->IsModified());
    app->ExitInstance();
}

}  // namespace
