// The application object's projects with the real main window, offscreen: New, Open, Close and
// the recent projects from the menus, a project file opened by name, the title and the project
// window, Save all, the preferences of the open project, the exit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <algorithm>

#include "app/application.h"
#include "app/pre_post_confirm.h"
#include "app/registry_profile.h"
#include "controls/property_sheet/tree_prop_sheet.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/ui/support/project_fixture.h"
#include "ui/main/main_frame.h"
#include "ui/prefs/pref_informal.h"
#include "ui/prefs/pref_pre_post.h"
#include "ui/prefs/pref_profile.h"
#include "ui/profile/app_doc.h"
#include "ui/project/pre_post_execute_dlg.h"
#include "ui/project/proj_ctrl_bar.h"
#include "ui/project/proj_doc.h"

namespace {

using project_test::MemberList;

class AppProjectTest : public project_test::ProjectFixture {
protected:
    ~AppProjectTest() override { GetApp().RecentProjects().ReadList(RegistryProfile(*store)); }
};

// New makes an untitled project numbered from 1 and shows it in the title and the window;
// Open asks for a file and opens it, which joins the recent projects; a recent project opens
// by its entry, and one that fails to open leaves the list; the open project's own file gives
// the project that is open; Close closes it.
TEST_F(AppProjectTest, NewOpenRecentAndCloseFromTheMenus) {
    const CString path = WriteProject("Backups", {});
    RegistryProfile(*store).WriteProfileString(u"Recent Project List", u"Project1", dir.CPath("gone.rvo"));
    auto app = Start();
    CMainFrame& frame = *app->MainFrame();
    EXPECT_FALSE(frame.QueryCommand(ID_PROJECT_CLOSE).enabled);
    for (int id : {ID_PROJECT_NEW, ID_PROJECT_OPEN, ID_PROJECT_MRU_FIRST})
        EXPECT_TRUE(frame.QueryCommand(id).enabled) << id;
    EXPECT_FALSE(frame.QueryCommand(ID_PROJECT_MRU_FIRST + 1).enabled);

    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_NEW));
    ASSERT_NE(app->Project(), nullptr);
    EXPECT_EQ(app->Project()->GetTitle(), u"SyncProject1");
    EXPECT_EQ(frame.windowTitle(), "SyncProject1 - Wendelkast 8.00");
    CProjCtrlBar& bar = *frame.ProjectBar();
    EXPECT_TRUE(bar.Tree().isVisible());
    EXPECT_EQ(bar.Tree().GetItemText(bar.RootItem()), u"Project \"SyncProject1\"");
    EXPECT_TRUE(frame.QueryCommand(ID_PROJECT_CLOSE).enabled);
    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_NEW));
    EXPECT_EQ(app->Project()->GetTitle(), u"SyncProject2") << "the unmodified one closed without a word";

    // Open: the file dialog, then the project; it joins the recent projects.
    prompts.Answer(gui::IDOK, path.str());
    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_OPEN));
    ASSERT_NE(app->Project(), nullptr);
    EXPECT_EQ(app->Project()->GetPathName(), path);
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Load synchronization project");
    EXPECT_EQ(frame.windowTitle(), "Backups.rvo - Wendelkast 8.00");
    ASSERT_GE(GetApp().RecentProjects().GetCount(), 2u);
    EXPECT_EQ(GetApp().RecentProjects()[0], path);
    CProjDoc* open = app->Project();
    EXPECT_EQ(app->OpenProject(u"\"" + path + u"\""), open) << "the open project's own file";
    EXPECT_TRUE(app->OpenDocumentFile(path));
    EXPECT_EQ(app->Project(), open);

    // The recent entry of a file that is gone: the error, and it leaves the list.
    EXPECT_EQ(GetApp().RecentProjects()[1], dir.CPath("gone.rvo"));
    prompts.Answer(gui::IDABORT);
    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_MRU_FIRST + 1));
    EXPECT_EQ(app->Project(), nullptr) << "the open project closed first";
    EXPECT_EQ(GetApp().RecentProjects().GetCount(), 1u);

    // The recent entry of the file: it opens again.
    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_MRU_FIRST));
    ASSERT_NE(app->Project(), nullptr);
    EXPECT_EQ(app->Project()->GetPathName(), path);
    EXPECT_TRUE(frame.RouteCommand(ID_PROJECT_CLOSE));
    EXPECT_EQ(app->Project(), nullptr);
    EXPECT_EQ(frame.windowTitle(), "Wendelkast 8.00");
    EXPECT_FALSE(bar.Tree().isVisible());
    app->ExitInstance();
}

// A project that refuses to close (Cancel to its question) stays, and nothing else opens; the
// recent entry that was asked for stays in the list.
TEST_F(AppProjectTest, AProjectThatRefusesToCloseStaysAndNothingElseOpens) {
    const CString first = WriteProject("first", {});
    const CString second = WriteProject("second", {});
    auto app = Start();
    ASSERT_NE(app->OpenProject(second), nullptr);
    ASSERT_NE(app->OpenProject(first), nullptr);
    EXPECT_EQ(GetApp().RecentProjects()[1], second);
    app->Project()->SetModifiedFlag(true);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_PROJECT_MRU_FIRST + 1));
    EXPECT_EQ(app->Project()->GetPathName(), first);
    EXPECT_EQ(GetApp().RecentProjects().GetCount(), 2u);
    app->Project()->SetModifiedFlag(false);
    app->ExitInstance();
}

// Save all saves every independent profile, then the project's members and the project.
TEST_F(AppProjectTest, SaveAllSavesTheProfilesThenTheProjectWithItsMembers) {
    const CString a = MakeProfile("a"), b = MakeProfile("b");
    const CString path = WriteProject("p", {{u"a.kem", a, 0, true, u"", -1}});
    auto app = Start();
    CMainFrame& frame = *app->MainFrame();
    EXPECT_FALSE(frame.QueryCommand(ID_FILE_SAVE_ALL).enabled);
    ExpectScan();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(frame.QueryCommand(ID_FILE_SAVE_ALL).enabled);
    ExpectScan();
    ASSERT_TRUE(app->OpenDocumentFile(b));
    CAppDoc* docA = project->Members()[0]->document;
    CAppDoc* docB = app->ProfileTemplate()->Documents()[0];
    docA->SetModifiedFlag(true);
    docB->SetModifiedFlag(true);
    project->SetModifiedFlag(true);
    EXPECT_TRUE(app->HasModifiedDocuments());
    EXPECT_TRUE(frame.RouteCommand(ID_FILE_SAVE_ALL));
    EXPECT_FALSE(docA->IsModified());
    EXPECT_FALSE(docB->IsModified());
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(app->HasModifiedDocuments());
    EXPECT_EQ(app->DocumentCount(), 2u);
    app->ExitInstance();
}

// The preferences sheet shows the open project's pre/post page and a page per member: the
// loaded member's settings once, under the project (not again among the open profiles), and
// a note for one that is not loaded; an independent profile keeps its page of its own.
TEST_F(AppProjectTest, ThePreferencesShowTheProjectAndItsMembers) {
    const CString a = MakeProfile("a"), c = MakeProfile("c");
    const CString path =
        WriteProject("Backups", {{u"a.kem", a, 0, true, u"", -1}, {u"b.kem", dir.CPath("b.kem"), 0, false, u"", -1}});
    auto app = Start();
    ExpectScan();
    ASSERT_NE(app->OpenProject(path), nullptr);
    ExpectScan();
    CAppDoc* independent = app->OpenDocument(c);
    ASSERT_NE(independent, nullptr);
    CAppDoc* member = app->Project()->Members()[0]->document;
    ASSERT_NE(member, nullptr);
    std::vector<CString> titles;
    std::vector<std::string> kinds;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* sheet = qobject_cast<TreePropSheet::CTreePropSheet*>(host.Widget());
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            CPropertyPage* page = sheet->GetPage(i);
            titles.push_back(page->GetTitle());
            if (auto* note = dynamic_cast<CPrefInformal*>(page))
                kinds.push_back("note: " + note->Text().ToUtf8());
            else if (auto* profile = dynamic_cast<CPrefProfile*>(page))
                kinds.push_back(profile->Store() == &member->ProfilePreferences()        ? "member"
                                : profile->Store() == &independent->ProfilePreferences() ? "independent"
                                : profile->Store() == &GetApp().NewProfileDefaults()     ? "defaults"
                                                                                         : "other");
            else
                kinds.push_back("");
        }
        EXPECT_TRUE(app->Project()->IsBusy()) << "the sheet holds the project's stores";
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_PREFERENCES));
    const auto first = std::find(titles.begin(), titles.end(), CString(u"Backups.rvo::Pre-/Post- Processing"));
    ASSERT_LE(first + 3, titles.end());
    const std::size_t i = static_cast<std::size_t>(first - titles.begin());
    EXPECT_EQ(titles[i + 1], u"Backups.rvo::a.kem");
    EXPECT_EQ(titles[i + 2], u"Backups.rvo::b.kem");
    EXPECT_EQ(kinds[i + 1], "member");
    EXPECT_EQ(kinds[i + 2], "note: Profile is not loaded.");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "member"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "independent"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "other"), 0);
    EXPECT_FALSE(app->Project()->IsBusy());
    app->ExitInstance();
}

// A command typed on the open project's pre/post page and stored with OK is confirmed for that
// project file: the next open runs it without a question.
TEST_F(AppProjectTest, ACommandStoredOnTheProjectsPageIsConfirmedForItsFile) {
    const CString path = WriteProject("Backups", {});
    auto app = Start();
    CProjDoc* project = app->OpenProject(path);
    ASSERT_NE(project, nullptr);
    const std::string command = "/bin/sh -c \"echo ran >> '" + dir.Path("marker").string() + "'\"";
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* sheet = qobject_cast<TreePropSheet::CTreePropSheet*>(host.Widget());
        ASSERT_NE(sheet, nullptr);
        int page = -1;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i)->GetTitle() == u"Backups.rvo::Pre-/Post- Processing") page = i;
        ASSERT_GE(page, 0);
        ASSERT_TRUE(sheet->SetActivePage(page));
        CPropertyPage& shown = *sheet->GetActivePage();
        qobject_cast<QCheckBox*>(shown.GetDlgItem(CPrefPrePost::kPre.enable))->setChecked(true);
        qobject_cast<QLineEdit*>(shown.GetDlgItem(CPrefPrePost::kPre.command))
            ->setText(QString::fromStdString(command));
        sheet->SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(gui::IDOK, gui::BN_CLICKED));
        if (host.IsModalRunning()) host.EndModal(gui::IDOK);
    });
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_PREFERENCES));
    PrePostCommand stored;
    project->Preferences().GetPreProcessing(stored);
    ASSERT_TRUE(stored.enable);
    EXPECT_TRUE(IsPrePostCommandConfirmed(RegistryProfile(*store), path, PrePostStage::Pre, stored));
    prompts.Answer(gui::IDYES);  // save the project's changes
    ASSERT_TRUE(app->CloseProject());

    // Opened again: the command runs without a question.
    const std::size_t asked = prompts.Requests().size();
    ExpectProgress(CPrePostExecuteDlg::IDD);
    ASSERT_NE(app->OpenProject(path), nullptr);
    EXPECT_EQ(prompts.Requests().size(), asked + 1);
    EXPECT_EQ(dir.ReadFile("marker"), "ran\n");
    app->ExitInstance();
}

// The exit closes the open project, logging it.
TEST_F(AppProjectTest, TheExitClosesTheOpenProject) {
    const CString path = WriteProject("p", {});
    auto app = Start();
    ASSERT_NE(app->OpenProject(path), nullptr);
    TakeLog({IDS_CLOSE_PROJECT});
    app->ExitInstance();
    EXPECT_EQ(app->Project(), nullptr);
    EXPECT_EQ(TakeLog({IDS_CLOSE_PROJECT}), std::vector<std::string>{"1050 -2 " + path.ToUtf8()});
}

}  // namespace
