// The application object with real profile documents: several documents share one answer
// to "save changes?", Save all stops at the first save that fails, the Open command opens
// the chosen profile, opened files join the recent list, coming back from the notification
// area makes the active window's title again, and closing the main window with an unsaved
// profile can be cancelled with the layout already kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <filesystem>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/tree/tree_ctrl_color_ex.h"
#include "platform/core/settings_store.h"
#include "resources/command_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/main/log_ctrl_bar.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t kScanDialog = 135;
constexpr int kSaveAll = 4102;

class AppInstanceDocsTest : public DocFixture {
public:
    AppInstanceDocsTest() : store(plat::SettingsStore::OpenInMemory()) {
        for (const char* name : {"a.kem", "b.kem"}) {
            auto doc = MakeProfile();
            EXPECT_TRUE(doc->OnSaveDocument(Path(name)));
        }
        app.UseSettingsStore(store.get());
        app.UseTrayIcon(std::make_unique<StandInTray>(tray));
        app.UseViewFactory([] { return new RecordingView; });
    }
    ~AppInstanceDocsTest() override { GetApp().RecentFiles().ReadList(RegistryProfile(*store)); }

    std::size_t SaveQuestions() const {
        std::size_t n = 0;
        for (const auto& r : prompts.Requests()) n += r.text.find(u"Save profile changes") != std::u16string::npos;
        return n;
    }

    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    CAppInstance app;
};

TEST_F(AppInstanceDocsTest, OneSaveAllAnswersEveryDocumentAndOpenedFilesAreRecent) {
    ASSERT_TRUE(app.InitInstance({}));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("b.kem")));
    const std::vector<CAppDoc*> docs = app.ProfileTemplate()->Documents();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{Path("b.kem"), Path("a.kem")}));
    for (CAppDoc* doc : docs) doc->SetModifiedFlag(true);
    prompts.Answer(kSaveAll);
    EXPECT_TRUE(app.SaveAllModified());
    EXPECT_EQ(SaveQuestions(), 1u);
    for (CAppDoc* doc : docs) EXPECT_FALSE(doc->IsModified());
    app.ExitInstance();
}

TEST_F(AppInstanceDocsTest, TheMainWindowShowsThePlanTheScansLinesAndTheCounts) {
    dir.WriteFile("left/docs/notes.txt", "first draft");
    dir.WriteFile("left/photos/beach.jpg", "holiday");
    dir.WriteFile("right/docs/budget.ods", "budget");
    app.UseViewFactory([] { return static_cast<CDocView*>(new CAppView); });  // the program's own view
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame()->resize(1000, 700);
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    QApplication::processEvents();
    app.MainFrame()->UpdateStatusPanes();
    EXPECT_EQ(app.MainFrame()->StatusPane(CMainFrame::kPaneLeft)->text(), " Folders: 2, Files: 2 ");
    EXPECT_EQ(app.MainFrame()->StatusPane(CMainFrame::kPaneRight)->text(), " Folders: 1, Files: 1 ");
    EXPECT_GT(app.MainFrame()->StatusPane(CMainFrame::kPaneSelected)->width(), 0);
    // The log window holds the scan's lines below its own three.
    QTreeWidget* lines = app.MainFrame()->LogBar()->Tree().View();
    ASSERT_GT(lines->topLevelItemCount(), 3);
    bool scanLine = false;
    for (int i = 0; i < lines->topLevelItemCount(); ++i)
        scanLine = scanLine || lines->topLevelItem(i)->text(0).contains("Scan directories");
    EXPECT_TRUE(scanLine);
    // The document's own command reaches it through the active profile window's view.
    EXPECT_TRUE(app.MainFrame()->QueryCommand(ID_CHANGE_DIRECTORIES).enabled);
    app.MainFrame()->UpdateCommandStates();
    EXPECT_TRUE(SaveScreenshot(*app.MainFrame(), "main_window_with_plan"));
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
}

TEST_F(AppInstanceDocsTest, ClosingWithAnUnsavedProfileAndCancelKeepsTheProgramWithTheLayoutSaved) {
    ASSERT_TRUE(app.InitInstance({}));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(true);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_FALSE(app.MainFrame()->CloseFrame());
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.ProfileTemplate()->Documents().size(), 1u);
    RegistryProfile settings(*store);
    EXPECT_FALSE(settings.GetProfileString(u"Appearance\\MainWnd", u"WindowPos").IsEmpty());
    EXPECT_FALSE(settings.GetProfileString(u"BarState", u"Bars").IsEmpty());
    // Discarding lets it close.
    prompts.Answer(gui::IDNO);
    EXPECT_TRUE(app.MainFrame()->CloseFrame());
    EXPECT_TRUE(app.ProfileTemplate()->Documents().empty());
    app.ExitInstance();
}

// Save all (33030) saves every document in order and stops at the first save that fails:
// the documents after it keep their changes, unsaved and unasked.
TEST_F(AppInstanceDocsTest, SaveAllStopsAtTheFirstSaveThatFails) {
    ASSERT_TRUE(app.InitInstance({}));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("b.kem")));
    const std::vector<CAppDoc*> docs = app.ProfileTemplate()->Documents();
    ASSERT_EQ(docs.size(), 2u);
    for (CAppDoc* doc : docs) doc->SetModifiedFlag(true);
    // A directory where the first profile's file was: its new file cannot take that place.
    std::filesystem::remove(dir.Path("a.kem"));
    std::filesystem::create_directory(dir.Path("a.kem"));
    const auto bBefore = std::filesystem::last_write_time(dir.Path("b.kem"));
    EXPECT_TRUE(app.MainFrame()->QueryCommand(33030).enabled);
    prompts.Answer(gui::IDABORT);  // the first save's error
    EXPECT_TRUE(app.MainFrame()->RouteCommand(33030));
    ASSERT_EQ(prompts.Requests().size(), 3u);  // two scans and the one error
    EXPECT_EQ(prompts.Requests()[2].title, u"Wendelkast 8.00 - Save synchronization profile");
    EXPECT_TRUE(docs[0]->IsModified());
    EXPECT_TRUE(docs[1]->IsModified());
    EXPECT_EQ(std::filesystem::last_write_time(dir.Path("b.kem")), bBefore);
    // Once the place is free again every document is saved.
    std::filesystem::remove(dir.Path("a.kem"));
    EXPECT_TRUE(app.MainFrame()->RouteCommand(33030));
    EXPECT_FALSE(docs[0]->IsModified());
    EXPECT_FALSE(docs[1]->IsModified());
    app.ExitInstance();
}

// Open (57601) asks for a profile and opens it: its window, its scan, the recent list.
TEST_F(AppInstanceDocsTest, TheOpenCommandOpensTheChosenProfile) {
    ASSERT_TRUE(app.InitInstance({}));
    prompts.Answer(gui::IDOK, Path("b.kem").str());
    ExpectProgressDialog(kScanDialog);
    EXPECT_TRUE(app.MainFrame()->RouteCommand(57601));
    ASSERT_EQ(app.DocumentCount(), 1u);
    EXPECT_EQ(app.ProfileTemplate()->Documents().front()->GetPathName(), Path("b.kem"));
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{Path("b.kem")}));
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
}

// Coming back from the notification area the active profile window makes its title again.
TEST_F(AppInstanceDocsTest, ComingBackFromTheTrayMakesTheActiveWindowsTitleAgain) {
    ASSERT_TRUE(app.InitInstance({}));
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    QMdiSubWindow* child = app.MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    const QString title = child->windowTitle();
    EXPECT_EQ(title, "a.kem");
    child->setWindowTitle("stale");
    GetApp().HideToTray();
    GetApp().RestoreFromTray();
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(child->windowTitle(), title);
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
}

}  // namespace
