// A profile from its window to the disk and back, as a user works with it, offscreen with the
// scripted prompt runner: the program opens a profile over two trees changed on both sides
// with a conflict; the conflict's action is changed through the menu's command, undone and
// done again; Synchronize goes through the confirmation and the synchronisation dialog; both
// trees are then as the plan said and nothing else changed; Ctrl+S saves; the profile opened
// again has nothing left to do.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>

#include "app/application.h"
#include "app/registry_profile.h"
#include "engine/tree/fs_tree.h"
#include "engine/tree/sync_record.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/recording_launcher.h"
#include "resources/command_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"
#include "ui/progress/sync_confirm_dlg.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t kScanDialog = 135;
constexpr std::uint32_t kSyncDialog = 141;

// Every file below a folder with its contents, "path=contents".
std::map<std::string, std::string> Files(const TempDir& dir, const std::string& side) {
    std::map<std::string, std::string> files;
    const std::filesystem::path root = dir.Path(side);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] =
                dir.ReadFile(std::filesystem::relative(entry.path(), dir.Path()).string());
    return files;
}

class ProfileWindowEndToEndTest : public DocFixture {
public:
    ProfileWindowEndToEndTest() : store(plat::SettingsStore::OpenInMemory()) {
        // The state of the last synchronisation: both trees equal, the profile saved.
        for (const char* name : {"docs/report.txt", "docs/conflict.txt", "photos/gone.jpg", "same.txt"})
            dir.WriteFile(std::string("left/") + name, std::string("first ") + name);
        auto doc = MakeProfile();
        // Files copied in steps, so the synchronisation can be held halfway through one.
        doc->ProfilePreferences().SetBool(PREF_COPY_TRADITIONAL, true);
        doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 65536);
        ScanNow(*doc);
        SyncNow(*doc);
        EXPECT_TRUE(doc->OnSaveDocument(Path("work.kem")));
        // Changes on both sides since, one of them a conflict.
        dir.WriteFile("left/docs/report.txt", "the report, rewritten on the left");
        dir.WriteFile("left/docs/big.bin", std::string(1 << 20, 'b'));
        dir.WriteFile("right/music/song.mp3", "a song from the right");
        std::filesystem::remove(dir.Path("right/photos/gone.jpg"));
        dir.WriteFile("left/docs/conflict.txt", "the left's version");
        dir.WriteFile("right/docs/conflict.txt", "the right's later version");
        std::filesystem::last_write_time(
            dir.Path("right/docs/conflict.txt"),
            std::filesystem::last_write_time(dir.Path("left/docs/conflict.txt")) + std::chrono::seconds(10));
        app.UseSettingsStore(store.get());
        app.UseTrayIcon(std::make_unique<StandInTray>(tray));
        fs.SetCallHook([this](plat::FsOp op, const CString& path) { gate.OnCall(op, path); });
        launcher.SetCanShowProperties(false);  // no file manager answers
    }
    ~ProfileWindowEndToEndTest() override { GetApp().RecentFiles().ReadList(RegistryProfile(*store)); }

    CAppDoc* Doc() {
        const std::vector<CAppDoc*> docs = app.ProfileTemplate()->Documents();
        return docs.empty() ? nullptr : docs.front();
    }
    CAppView* View() { return dynamic_cast<CAppView*>(Doc()->GetFirstView()); }
    ProxyEntry& EntryOf(const char16_t* path) {
        for (ProxyEntry& e : Doc()->Selection().Entries())
            if (e.node && e.node->record.GetPath() == CString(path)) return e;
        ADD_FAILURE() << "no entry";
        return Doc()->Selection()[0];
    }
    std::string CodeOf(const char16_t* path) { return kit::CodeName(EntryOf(path).node->record.AC); }
    void SelectRow(const char16_t* path) {
        CProfileGrid& grid = View()->Grid();
        grid.SetSelectedRange(-1, -1, -1, -1);
        grid.SelectRow(EntryOf(path).gridRow, true);
        grid.SetFocusCell(EntryOf(path).gridRow, PGC_ACTION);
    }
    bool Route(int id) { return app.MainFrame()->RouteCommand(id); }

    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    gui::RecordingLauncher launcher;
    progress_test::Gate gate;
    CAppInstance app;
};

TEST_F(ProfileWindowEndToEndTest, AProfileIsReviewedEditedWithUndoSynchronisedSavedAndFoundInStep) {
    {
        SkipQuickstart skip;
        ASSERT_TRUE(app.InitInstance({}));
    }
    CMainFrame& frame = *app.MainFrame();
    frame.resize(1000, 700);
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("work.kem")));
    ASSERT_NE(View(), nullptr);
    for (QMdiSubWindow* child : frame.findChildren<QMdiSubWindow*>()) child->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(CodeOf(u"DOCS\\REPORT.TXT"), "CP_M");
    EXPECT_EQ(CodeOf(u"DOCS\\BIG.BIN"), "CP_M");
    EXPECT_EQ(CodeOf(u"MUSIC\\SONG.MP3"), "CP_S");
    EXPECT_EQ(CodeOf(u"PHOTOS\\GONE.JPG"), "DEL_M");
    EXPECT_EQ(CodeOf(u"DOCS\\CONFLICT.TXT"), "AMBIGUOUS");
    EXPECT_EQ(CodeOf(u"SAME.TXT"), "EQUAL");

    // The conflict's context menu: the commands that need what is missing show grey (no
    // viewer, no file manager); the report is there.
    SelectRow(u"DOCS\\CONFLICT.TXT");
    QMenu* menu =
        View()->ShowContextMenu(frame.mapToGlobal(QPoint(300, 200)).x(), frame.mapToGlobal(QPoint(300, 200)).y());
    ASSERT_NE(menu, nullptr);
    QApplication::processEvents();
    std::map<std::string, bool> enabled;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->menu()) enabled[action->text().toStdString()] = action->isEnabled();
    EXPECT_TRUE(enabled.at("Copy Left >> Right"));
    EXPECT_TRUE(enabled.at("Best Choice"));
    EXPECT_TRUE(enabled.at("Report..."));
    QMenu* entry = menu->actions().front()->menu();
    EXPECT_FALSE(entry->actions().at(0)->isEnabled()) << "View without a viewer";
    EXPECT_TRUE(entry->actions().at(1)->isEnabled()) << "Open";
    EXPECT_FALSE(entry->actions().at(2)->isEnabled()) << "Properties without a file manager";
    EXPECT_TRUE(SaveScreenshot(*menu, "profile_context_menu_greyed"));
    entry->popup(menu->geometry().topRight());
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*entry, "profile_context_menu_entry_greyed"));
    entry->close();
    menu->close();

    // The conflict taken from the left, undone, done again.
    SelectRow(u"DOCS\\CONFLICT.TXT");
    ASSERT_TRUE(Route(ID_COPY_LEFT_TO_RIGHT));
    EXPECT_EQ(CodeOf(u"DOCS\\CONFLICT.TXT"), "CP_M");
    ASSERT_TRUE(Route(ID_EDIT_UNDO));
    EXPECT_EQ(CodeOf(u"DOCS\\CONFLICT.TXT"), "AMBIGUOUS");
    EXPECT_FALSE(frame.QueryCommand(ID_EDIT_UNDO).enabled);
    ASSERT_TRUE(Route(ID_EDIT_REDO));
    EXPECT_EQ(CodeOf(u"DOCS\\CONFLICT.TXT"), "CP_M");

    // Synchronize: the confirmation over the plan, OK; the dialog held halfway through the big
    // copy; then the result.
    Doc()->Database().SetFileSystem(&fs);
    gate.Arm(plat::FsOp::FileWrite, u"", 8);  // the big file comes first: halfway through it
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, CSyncConfirmDlg::IDD);
        auto* confirm = dynamic_cast<CSyncConfirmDlg*>(host.Widget());
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(confirm->Summaries().size(), 1u);
        const SyncSummary& summary = confirm->Summaries()[0];
        EXPECT_EQ(summary.title, CString(u"work.kem"));
        EXPECT_EQ(summary.documentPath, Path("work.kem"));
        EXPECT_EQ(summary.leftRoot, dir.Root() + u"left/");
        EXPECT_EQ(summary.rightRoot, dir.Root() + u"right/");
        EXPECT_EQ(summary.document, Doc());
        const SyncStatistics& s = summary.statistics;
        EXPECT_EQ(s.pending.copyLeftToRight, 3u);  // the report, the big file, the conflict
        EXPECT_EQ(s.pending.copyRightToLeft, 2u);  // the song with its folder
        EXPECT_EQ(s.pending.deleteLeft, 1u);
        EXPECT_EQ(s.pending.ambiguous, 0u);
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "sync_confirm_over_a_plan"));
        host.EndModal(gui::IDOK);
    });
    prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.dialogId, kSyncDialog);
        ASSERT_TRUE(gate.WaitReached());
        progress_test::ProcessEventsFor(300);
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "sync_dialog_mid_run"));
        EXPECT_TRUE(SaveScreenshot(frame, "profile_window_mid_run"));
        gate.Release();
        if (!progress_test::WaitUntil([&] { return !host.IsModalRunning(); })) host.EndModal(gui::IDCANCEL);
    });
    prompts.Answer(gui::IDOK);  // "Successful finished."
    ASSERT_TRUE(Route(ID_SYNCHRONIZE));
    EXPECT_EQ(prompts.PendingSteps(), 0u);
    EXPECT_EQ(prompts.Requests().back().text, u"Successful finished.");
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Synchronize - work.kem");
    QApplication::processEvents();
    EXPECT_TRUE(View()->IsExecutionShown());
    EXPECT_TRUE(SaveScreenshot(frame, "profile_window_after_execution"));

    // Both trees as planned, and nothing else: the left's version of the conflict on both sides.
    const std::map<std::string, std::string> expected{
        {"docs/big.bin", std::string(1 << 20, 'b')},
        {"docs/conflict.txt", "the left's version"},
        {"docs/report.txt", "the report, rewritten on the left"},
        {"music/song.mp3", "a song from the right"},
        {"same.txt", "first same.txt"},
    };
    EXPECT_EQ(Files(dir, "left"), expected);
    EXPECT_EQ(Files(dir, "right"), expected);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("left/photos")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("right/photos")));

    // Ctrl+S saves the profile.
    ASSERT_TRUE(Doc()->IsModified());
    const auto saved = std::filesystem::last_write_time(dir.Path("work.kem"));
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(frame.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_NE(std::filesystem::last_write_time(dir.Path("work.kem")), saved);

    // Closed and opened again: the scan finds nothing to do.
    ASSERT_TRUE(Route(ID_FILE_CLOSE));
    EXPECT_EQ(Doc(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TakeLog();
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("work.kem")));
    std::vector<std::string> verdicts;
    for (const std::string& line : TakeLog())
        if (line.find("sync") != std::string::npos && line.rfind("0 ", 0) == 0) verdicts.push_back(line);
    EXPECT_EQ(verdicts,
              std::vector<std::string>{"0 -5 \"" + ProfilePath() + "\", No need to sync, nothing to process."});
    Doc()->SetModifiedFlag(false);
    app.ExitInstance();
}

}  // namespace
