// The application object with real profile documents: several documents share one answer
// to "save changes?", Save all stops at the first save that fails, the Open command opens
// the chosen profiles, opened files join the recent list, names with quotes open the file they
// name, coming back from the notification area makes the active window's title again, closing
// the main window with an unsaved profile can be cancelled with the layout already kept, and
// close requests while a profile's scan or the save question waits leave everything open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/application.h"
#include "app/file_paths.h"
#include "app/registry_profile.h"
#include "controls/tree/tree_ctrl_color_ex.h"
#include "platform/core/settings_store.h"
#include "resources/command_ids.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/dialogs/prompt_file_name.h"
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

// The window manager's close request (the close box, Alt+F4) to the main window, handled.
void WindowManagerCloses(CMainFrame& frame) {
    QCloseEvent event;
    QApplication::sendEvent(frame.windowHandle(), &event);
    QApplication::processEvents();
}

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

    // The program started without a file (the Quickstart it opens answered Cancel).
    bool StartWithoutQuickstart() {
        SkipQuickstart skip;
        return app.InitInstance({});
    }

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
    ASSERT_TRUE(StartWithoutQuickstart());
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

TEST_F(AppInstanceDocsTest, AProfileSavedUnderANameIsRecentAndACopyIsNot) {
    ASSERT_TRUE(StartWithoutQuickstart());
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    CAppDoc* doc = app.ProfileTemplate()->Documents().front();
    ASSERT_TRUE(doc->DoSave(Path("copy.kem"), /*replace=*/false));
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{Path("a.kem")}));
    ASSERT_TRUE(doc->DoSave(Path("renamed.kem")));
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{Path("renamed.kem"), Path("a.kem")}));
    app.ExitInstance();
}

TEST_F(AppInstanceDocsTest, TheMainWindowShowsThePlanTheScansLinesAndTheCounts) {
    dir.WriteFile("left/docs/notes.txt", "first draft");
    dir.WriteFile("left/photos/beach.jpg", "holiday");
    dir.WriteFile("right/docs/budget.ods", "budget");
    app.UseViewFactory([] { return static_cast<CDocView*>(new CAppView); });  // the program's own view
    ASSERT_TRUE(StartWithoutQuickstart());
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
    ASSERT_TRUE(StartWithoutQuickstart());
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
    ASSERT_TRUE(StartWithoutQuickstart());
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
    ASSERT_TRUE(StartWithoutQuickstart());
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
    ASSERT_TRUE(StartWithoutQuickstart());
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

// While the opening scan waits in its question (a root is missing), nothing closes the profile
// under it: the window manager's request, File > Exit, the profile window's close box and
// closing every document leave it open, and the question comes to the front. The scan ends as
// answered, and afterwards the program closes.
TEST_F(AppInstanceDocsTest, CloseRequestsWhileTheOpeningScanAsksLeaveTheProfileOpen) {
    ASSERT_TRUE(StartWithoutQuickstart());
    CMainFrame& frame = *app.MainFrame();
    bool closed = false;
    QObject::connect(&frame, &CMainFrame::FrameClosed, [&] { closed = true; });
    std::filesystem::remove_all(dir.Path("right"));
    ExpectProgressDialog(kScanDialog);
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_NE(request.text.find(u"cannot find the path"), std::u16string::npos) << gui::DescribeRequest(request);
        QWidget other;
        other.show();
        other.activateWindow();
        WindowManagerCloses(frame);
        frame.RouteCommand(ID_APP_EXIT);
        QApplication::processEvents();
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) child->close();
        app.CloseAllDocuments();
        EXPECT_EQ(app.DocumentCount(), 1u);
        EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
        EXPECT_TRUE(host.IsModalRunning());
        EXPECT_TRUE(frame.isVisible());
        EXPECT_FALSE(closed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == host.Widget(); }, 1000));
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "close_refused_scan_question_in_front"));
        host.EndModal(gui::IDABORT);
    });
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    ASSERT_EQ(app.DocumentCount(), 1u);
    CAppDoc* doc = app.ProfileTemplate()->Documents().front();
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(doc->LastScanResult(), RUN_CANCELLED);
    doc->SetModifiedFlag(false);
    WindowManagerCloses(frame);
    EXPECT_TRUE(closed);
    EXPECT_EQ(app.DocumentCount(), 0u);
    app.ExitInstance();
}

// A second close request while the save question of the first one is open only brings the
// question to the front; its answer then decides, and Yes saves the profile.
TEST_F(AppInstanceDocsTest, ASecondCloseRequestLeavesTheSaveQuestionOpenAndItsAnswerCounts) {
    ASSERT_TRUE(StartWithoutQuickstart());
    CMainFrame& frame = *app.MainFrame();
    frame.resize(800, 560);
    bool closed = false;
    QObject::connect(&frame, &CMainFrame::FrameClosed, [&] { closed = true; });
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("a.kem")));
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(true);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(dir.Path("a.kem"), old);
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.text, u"Save profile changes to a.kem?");
        QWidget other;
        other.show();
        other.activateWindow();
        WindowManagerCloses(frame);  // the second click on the close box
        frame.RouteCommand(ID_APP_EXIT);
        QApplication::processEvents();
        EXPECT_TRUE(host.IsModalRunning());
        EXPECT_TRUE(frame.isVisible());
        EXPECT_FALSE(closed);
        EXPECT_EQ(app.DocumentCount(), 1u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == host.Widget(); }, 1000));
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "save_question_after_a_second_close"));
        host.EndModal(gui::IDYES);
    });
    WindowManagerCloses(frame);
    EXPECT_EQ(SaveQuestions(), 1u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(app.DocumentCount(), 0u);
    EXPECT_GT(std::filesystem::last_write_time(dir.Path("a.kem")), old) << "saved";
    app.ExitInstance();
}

// Open (57601) takes several files: they open in the dialog's order, and the first that fails
// ends the list (the files after it stay unopened).
TEST_F(AppInstanceDocsTest, TheOpenCommandOpensTheChosenProfilesInOrderUntilOneFails) {
    ASSERT_TRUE(StartWithoutQuickstart());
    CMainFrame& frame = *app.MainFrame();
    prompts.Answer(gui::IDOK, JoinMultiString({Path("b.kem"), Path("a.kem")}).str());
    ExpectProgressDialog(kScanDialog);
    ExpectProgressDialog(kScanDialog);
    EXPECT_TRUE(frame.RouteCommand(ID_FILE_OPEN));
    EXPECT_NE(prompts.Requests().front().flags & OFN_ALLOWMULTISELECT, 0u);
    std::vector<CString> opened;
    for (CAppDoc* doc : app.ProfileTemplate()->Documents()) opened.push_back(doc->GetPathName());
    EXPECT_EQ(opened, (std::vector<CString>{Path("b.kem"), Path("a.kem")}));
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{Path("a.kem"), Path("b.kem")}));
    app.CloseAllDocuments();

    prompts.Answer(gui::IDOK, JoinMultiString({Path("a.kem"), Path("gone.kem"), Path("b.kem")}).str());
    ExpectProgressDialog(kScanDialog);
    prompts.Answer(gui::IDABORT);  // the load of the missing file
    EXPECT_TRUE(frame.RouteCommand(ID_FILE_OPEN));
    opened.clear();
    for (CAppDoc* doc : app.ProfileTemplate()->Documents()) opened.push_back(doc->GetPathName());
    EXPECT_EQ(opened, (std::vector<CString>{Path("a.kem")}));
    EXPECT_NE(prompts.Requests().back().text.find(Path("gone.kem").str()), std::u16string::npos);
    app.ExitInstance();
}

// A quote belongs to the name unless quotes wrap the whole name: on the command line, a name
// with a quote opens that file and not the one its part before the quote names; a path chosen
// in the open dialog is taken as it stands.
TEST_F(AppInstanceDocsTest, ANameWithAQuoteOpensTheFileItNames) {
    for (const char* name : {"it\"s.kem", "it"}) std::filesystem::copy_file(dir.Path("a.kem"), dir.Path(name));
    struct Case {
        const char* what;
        CString argument;  // on the command line, else chosen in the dialog
        bool chosen;
    };
    const Case cases[] = {
        {"a quote inside the name", Path("it\"s.kem"), false},
        {"quotes around the whole name", u"\"" + Path("it\"s.kem") + u"\"", false},
        {"chosen in the dialog", Path("it\"s.kem"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAppInstance instance;
        instance.UseSettingsStore(store.get());
        instance.UseTrayIcon(std::make_unique<StandInTray>(tray));
        instance.UseViewFactory([] { return new RecordingView; });
        if (c.chosen) {
            SkipQuickstart skip;
            ASSERT_TRUE(instance.InitInstance({}));
            prompts.Answer(gui::IDOK, c.argument.str());
            ExpectProgressDialog(kScanDialog);
            EXPECT_TRUE(instance.MainFrame()->RouteCommand(ID_FILE_OPEN));
        } else {
            ExpectProgressDialog(kScanDialog);
            ASSERT_TRUE(instance.InitInstance({c.argument}));
        }
        ASSERT_EQ(instance.DocumentCount(), 1u);
        EXPECT_EQ(instance.ProfileTemplate()->Documents().front()->GetPathName(), Path("it\"s.kem"));
        instance.ExitInstance();
    }
}

}  // namespace
