// The application object's Quickstart: the dialog at a start without a file and on its
// command, over the application's recent lists, and what each choice then does: a new or
// opened profile through its command, a recent profile opened (a vanished one fails with the
// load's message), a recent profile run unattended (AutoSync), a new, opened or recent
// project, and the window back from the notification area afterwards.
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "app/application.h"
#include "app/project_file.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/core/digit_groups.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/settings_store.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/project/proj_doc.h"
#include "ui/quickstart/start_dlg.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t kScanDialog = 135;
constexpr std::uint32_t kSyncDialog = 141;

class AppInstanceQuickstartTest : public DocFixture {
public:
    AppInstanceQuickstartTest() : store(plat::SettingsStore::OpenInMemory()) {
        for (const char* name : {"a.kem", "b.kem"}) {
            auto doc = MakeProfile();
            EXPECT_TRUE(doc->OnSaveDocument(Path(name)));
        }
        RegistryProfile settings(*store);
        settings.WriteProfileInt(u"Settings", u"UserLevel", 1);
        settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", 1);
        // A project of a.kem, open at its last save.
        ProjectFileContent project;
        project.members.push_back({u"a", Path("a.kem"), 0, true, u"", -1});
        ErrorInfo error;
        EXPECT_TRUE(SaveProjectFile(plat::PosixFs(), Path("home.rvo"), project, {}, {8, 0, 0}, error));
        settings.WriteProfileInt(u"Settings", u"OpenProjectUserSelect", 0);
        settings.WriteProfileString(u"Recent Project List", u"Project1", Path("home.rvo").view());
        settings.WriteProfileString(u"Recent File List", u"File1", Path("a.kem").view());
        settings.WriteProfileString(u"Recent File List", u"File2", Path("b.kem").view());
        settings.WriteProfileString(u"Recent File List", u"File3", Path("vanished.kem").view());
        app.UseSettingsStore(store.get());
        app.UseTrayIcon(std::make_unique<StandInTray>(tray));
        app.UseViewFactory([] { return new RecordingView; });
    }
    ~AppInstanceQuickstartTest() override {
        GetApp().RecentFiles().ReadList(RegistryProfile(*store));
        GetApp().RecentProjects().ReadList(RegistryProfile(*store));
        GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 0);
        // The start takes the system's thousands separator; other tests expect the default.
        SetThousandsSeparator(u".");
    }

    bool StartWithoutQuickstart() {
        SkipQuickstart skip;
        return app.InitInstance({});
    }

    // The next prompt is the Quickstart dialog: the row is chosen and the button pressed.
    void Choose(int row, int button = gui::IDOK) {
        prompts.Inspect([row, button](const gui::PromptRequest& request, gui::PromptHost& host) {
            ASSERT_EQ(request.dialogId, CStartDlg::IDD);
            auto& dialog = *static_cast<CStartDlg*>(host.Widget());
            dialog.Grid()->SetFocusCell(row, 0);
            qobject_cast<QPushButton*>(dialog.GetDlgItem(button))->click();
        });
    }
    // The same for the row of a recent file (a file opened goes to the front of its list).
    void ChooseRecent(const CString& path, int button) {
        prompts.Inspect([path, button](const gui::PromptRequest& request, gui::PromptHost& host) {
            ASSERT_EQ(request.dialogId, CStartDlg::IDD);
            auto& dialog = *static_cast<CStartDlg*>(host.Widget());
            CGridCtrl& grid = *dialog.Grid();
            int row = 0;
            while (row < grid.GetRowCount() && grid.GetItemText(row, 0) != u"Open \"" + path + u"\"") ++row;
            ASSERT_LT(row, grid.GetRowCount());
            grid.SetFocusCell(row, 0);
            qobject_cast<QPushButton*>(dialog.GetDlgItem(button))->click();
        });
    }

    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    CAppInstance app;
};

// Rows with these lists: 0 title, 1 "Entire Project", 2 create, 3 open, 4 home.rvo,
// 5 "Single Profile", 6 create, 7 open, 8 a.kem, 9 b.kem, 10 vanished.kem.
constexpr int kNewProjectRow = 2, kOpenProjectRow = 3, kRecentProjectRow = 4, kNewProfileRow = 6, kOpenProfileRow = 7,
              kRecentB = 9, kVanished = 10;

// A start without a file opens the Quickstart over the application's lists (also with
// /AutoSync but no file); a start with a file does not.
TEST_F(AppInstanceQuickstartTest, AStartWithoutAFileOpensTheQuickstart) {
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, CStartDlg::IDD);
        auto& dialog = *static_cast<CStartDlg*>(host.Widget());
        ASSERT_EQ(dialog.Grid()->GetRowCount(), 11);
        EXPECT_EQ(dialog.Grid()->GetItemText(kRecentB, 0), u"Open \"" + Path("b.kem") + u"\"");
        EXPECT_EQ(dialog.Grid()->GetItemText(kRecentProjectRow, 0), u"Open \"" + Path("home.rvo") + u"\"");
        EXPECT_TRUE(dialog.GetDlgItem(CStartDlg::kAutoSyncButton)->isVisible());
        EXPECT_TRUE(app.MainFrame()->isVisible()) << "over the main window";
        EXPECT_TRUE(SaveScreenshot(dialog, "quickstart_at_the_start"));
        host.EndModal(gui::IDCANCEL);
    });
    ASSERT_TRUE(app.InitInstance({u"/AutoSync"}));
    EXPECT_EQ(prompts.Requests().size(), 1u);
    app.ExitInstance();
}

TEST_F(AppInstanceQuickstartTest, AStartWithAFileOpensNoQuickstart) {
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.InitInstance({Path("a.kem")}));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].dialogId, kScanDialog);
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
}

// Each choice reaches its command: the title and "Create new" a new profile (its dialog),
// "Open from file" the open dialog; the project's "Create new" a new project, its "Open from
// file" the project's open dialog; a recent project opens with its members.
TEST_F(AppInstanceQuickstartTest, EachChoiceReachesItsCommand) {
    ASSERT_TRUE(StartWithoutQuickstart());
    struct Case {
        int row;
        gui::PromptKind kind;
        std::uint32_t dialogId;  // 0 and a message box: none follows
        bool follows;
    };
    const Case cases[] = {
        {0, gui::PromptKind::Dialog, 132, true},
        {kNewProfileRow, gui::PromptKind::Dialog, 132, true},
        {kOpenProfileRow, gui::PromptKind::OpenFile, 0, true},
    };
    for (const Case& c : cases) {
        const std::size_t before = prompts.Requests().size();
        Choose(c.row);
        if (c.follows) prompts.Answer(gui::IDCANCEL);
        EXPECT_TRUE(app.MainFrame()->QueryCommand(ID_QUICKSTART).enabled);
        EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART)) << c.row;
        ASSERT_EQ(prompts.Requests().size(), before + (c.follows ? 2 : 1)) << c.row;
        if (!c.follows) continue;
        EXPECT_EQ(prompts.Requests().back().kind, c.kind) << c.row;
        EXPECT_EQ(prompts.Requests().back().dialogId, c.dialogId) << c.row;
    }
    EXPECT_EQ(app.DocumentCount(), 0u);
    EXPECT_EQ(app.Project(), nullptr);

    // The project's "Create new": a new, empty project, nothing asked.
    std::size_t before = prompts.Requests().size();
    Choose(kNewProjectRow);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    EXPECT_EQ(prompts.Requests().size(), before + 1);
    ASSERT_NE(app.Project(), nullptr);
    EXPECT_EQ(app.Project()->GetTitle(), u"SyncProject1");
    EXPECT_TRUE(app.Project()->Members().empty());

    // Its "Open from file": the project's open dialog (the new project, unchanged, closes
    // without a question only once a file was chosen).
    before = prompts.Requests().size();
    Choose(kOpenProjectRow);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    ASSERT_EQ(prompts.Requests().size(), before + 2);
    EXPECT_EQ(prompts.Requests().back().kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Load synchronization project");

    // A recent project opens with the member that was open.
    Choose(kRecentProjectRow);
    ExpectProgressDialog(kScanDialog);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    ASSERT_NE(app.Project(), nullptr);
    EXPECT_EQ(app.Project()->GetPathName(), Path("home.rvo"));
    ASSERT_EQ(app.Project()->Members().size(), 1u);
    EXPECT_NE(app.Project()->Members()[0]->document, nullptr);
    app.ExitInstance();
}

// A recent profile chosen opens (and scans) it; a vanished one fails with the load's message.
TEST_F(AppInstanceQuickstartTest, ARecentProfileChosenOpensIt) {
    ASSERT_TRUE(StartWithoutQuickstart());
    Choose(kRecentB);
    ExpectProgressDialog(kScanDialog);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    ASSERT_EQ(app.DocumentCount(), 1u);
    EXPECT_EQ(app.ProfileTemplate()->Documents().front()->GetPathName(), Path("b.kem"));
    EXPECT_EQ(GetApp().RecentFiles()[0], Path("b.kem"));

    Choose(kVanished);
    prompts.Answer(gui::IDABORT);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    const gui::PromptRequest& box = prompts.Requests().back();
    EXPECT_EQ(box.title, u"Wendelkast 8.00 - Load synchronization profile");
    EXPECT_EQ(box.text.rfind(Path("vanished.kem").str() + u"\n\n", 0), 0u) << gui::DescribeRequest(box);
    EXPECT_EQ(app.DocumentCount(), 1u);
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
}

// AutoSync chosen for a recent profile runs it unattended without close-after: scanned and
// synchronised, then string 1116 asks whether to close it. Cancel keeps it open and no
// Quickstart follows; OK saves and closes it, and the Quickstart opens again.
TEST_F(AppInstanceQuickstartTest, AutoSyncChosenRunsTheProfileUnattendedAndAsksToCloseIt) {
    ASSERT_TRUE(StartWithoutQuickstart());
    const std::u16string closeDocs =
        u"AutoSync has finished successfully.\n\nWould you like to close all involved documents now?";
    for (int answer : {gui::IDCANCEL, gui::IDOK}) {
        SCOPED_TRACE(answer);
        dir.WriteFile(answer == gui::IDOK ? "left/second.txt" : "left/first.txt", "to copy");
        ChooseRecent(Path("b.kem"), CStartDlg::kAutoSyncButton);
        ExpectProgressDialog(kScanDialog);
        ExpectProgressDialog(kSyncDialog);
        prompts.Answer(answer);  // 1116
        if (answer == gui::IDOK) {
            prompts.Answer(gui::IDYES);     // saving the synchronised profile
            prompts.Answer(gui::IDCANCEL);  // the Quickstart once nothing is open
        }
        const std::size_t before = prompts.Requests().size();
        EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
        EXPECT_FALSE(GetApp().IsAutoSyncRunning());
        const auto& requests = prompts.Requests();
        ASSERT_GE(requests.size(), before + 4);
        EXPECT_EQ(requests[before + 3].text, closeDocs);
        EXPECT_EQ(requests[before + 3].helpId, 1048u);
        EXPECT_EQ(dir.ReadFile("right/first.txt"), "to copy");
        EXPECT_EQ(log.CountMessages(IDS_AUTOSYNC, LOG_KIND_STARTED), answer == gui::IDOK ? 2 : 1);
        if (answer == gui::IDCANCEL) {
            EXPECT_EQ(requests.size(), before + 4) << "no Quickstart follows";
            ASSERT_EQ(app.DocumentCount(), 1u);
            EXPECT_EQ(app.ProfileTemplate()->Documents().front()->GetPathName(), Path("b.kem"));
        } else {
            EXPECT_EQ(requests.back().dialogId, CStartDlg::IDD);
            EXPECT_EQ(app.DocumentCount(), 0u);
            EXPECT_EQ(dir.ReadFile("right/second.txt"), "to copy");
        }
    }
    app.ExitInstance();
}

// The command brings the main window back from the notification area once it is done, unless
// an unattended run is going on.
TEST_F(AppInstanceQuickstartTest, TheCommandBringsTheWindowBackFromTheNotificationArea) {
    ASSERT_TRUE(StartWithoutQuickstart());
    for (bool unattended : {false, true}) {
        app.MainFrame()->HideToTray();
        GetApp().SetAutoSyncRunning(unattended);
        prompts.Answer(gui::IDCANCEL);
        EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
        GetApp().SetAutoSyncRunning(false);
        EXPECT_EQ(app.MainFrame()->isVisible(), !unattended);
        app.MainFrame()->RestoreFromTray();
    }
    app.ExitInstance();
}

// AutoSync chosen for the project that is open already: the user is told it runs as it is (its
// unloaded members left out); Cancel runs nothing, OK runs it unattended, starting with a
// fresh scan of its member.
TEST_F(AppInstanceQuickstartTest, AutoSyncOfTheOpenProjectAsksFirst) {
    ASSERT_TRUE(StartWithoutQuickstart());
    ExpectProgressDialog(kScanDialog);
    CProjDoc* project = app.OpenProject(Path("home.rvo"));
    ASSERT_NE(project, nullptr);
    const std::u16string told =
        u"Selected project is already open and will not be re-opened.\nAll currently unloaded member profiles will "
        u"not be processed.";

    std::size_t before = prompts.Requests().size();
    ChooseRecent(Path("home.rvo"), CStartDlg::kAutoSyncButton);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    ASSERT_EQ(prompts.Requests().size(), before + 2);
    EXPECT_EQ(prompts.Requests().back().text, told);
    EXPECT_EQ(app.Project(), project);

    before = prompts.Requests().size();
    ChooseRecent(Path("home.rvo"), CStartDlg::kAutoSyncButton);
    prompts.Answer(gui::IDOK);
    ExpectProgressDialog(kScanDialog);
    prompts.EscapeUnscripted();  // what the run asks at its end
    EXPECT_TRUE(app.MainFrame()->RouteCommand(ID_QUICKSTART));
    ASSERT_GE(prompts.Requests().size(), before + 3);
    EXPECT_EQ(prompts.Requests()[before + 1].text, told);
    EXPECT_EQ(prompts.Requests()[before + 2].dialogId, kScanDialog);
    app.ExitInstance();
}

}  // namespace
