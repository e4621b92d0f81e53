// The confirmation before a synchronisation: what each profile's block shows, the default
// button, switching profiles off and on by a click, resizing, the placement, and bringing the
// application back from the notification area before it shows.
#include "ui/progress/sync_confirm_dlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "engine/execute/sync_statistics.h"
#include "platform/core/digit_groups.h"
#include "platform/core/settings_store.h"
#include "platform/core/window_placement.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/captions.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"

namespace {

// One gibibyte. 5 * kGiB is 5,368,709,120, which is past the 4,294,967,295 a 32-bit count can
// hold, so a row that shows it proves the byte totals are kept in 64 bits.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

// Statistics as a scan leaves them: loaded, with entries, the pending counts given.
SyncStatistics Pending(std::uint32_t copyRight, std::uint32_t copyLeft, std::uint32_t deleteLeft,
                       std::uint32_t deleteRight, std::uint32_t database, std::uint32_t ambiguous,
                       std::uint64_t bytes = 0) {
    // Each kind's bytes are offset by 0 to 3 from `bytes`, so a row shows which field it was read
    // from. With bytes 999, copy right gets 999, copy left 1000, delete left 1001 and delete right
    // 1002. A kind with a zero count gets zero bytes.
    SyncStatistics s;
    // A loaded flag and a non-zero totalEntries take the block past the "Directories not scanned."
    // and "No entries found." cases, so the pending counts alone decide what the block shows.
    s.loaded = 1;
    s.totalEntries = 100;
    s.pending.copyLeftToRight = copyRight;
    s.pending.copyRightToLeft = copyLeft;
    s.pending.deleteLeft = deleteLeft;
    s.pending.deleteRight = deleteRight;
    s.pending.databaseOnly = database;
    s.pending.ambiguous = ambiguous;
    s.pending.noAction = ambiguous;
    s.pending.copyLeftToRightBytes = copyRight ? bytes : 0;
    s.pending.copyRightToLeftBytes = copyLeft ? bytes + 1 : 0;
    s.pending.deleteLeftBytes = deleteLeft ? bytes + 2 : 0;
    s.pending.deleteRightBytes = deleteRight ? bytes + 3 : 0;
    return s;
}

// The roots come from the title: "docs" gives /data/docs/ and /backup/docs/, which the block's
// second row shows as "[/data/docs/] - [/backup/docs/]". `on` fills switchedOn, the flag the
// dialog's clicks toggle.
SyncSummary Summary(const char* title, SyncStatistics statistics, bool on = true) {
    SyncSummary s;
    s.title = CString::FromUtf8(title);
    s.documentPath = CString::FromUtf8(std::string("/profiles/") + title + ".kem");
    s.leftRoot = CString::FromUtf8(std::string("/data/") + title + "/");
    s.rightRoot = CString::FromUtf8(std::string("/backup/") + title + "/");
    s.statistics = statistics;
    s.switchedOn = on;
    return s;
}

// A row as text: "#image" for each image, then the texts of the cells, " | " between; a
// hidden row (height 0) is "(hidden) " and what it holds.
std::string Row(const CGridCtrl& grid, int row) {
    // Height 0 is how the dialog hides a switched-off profile's rows while keeping their texts.
    // The prefix tells such a row apart from a shown row with the same texts.
    std::string out = grid.GetRowHeight(row) == 0 ? "(hidden) " : "";
    std::string cells;
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        std::string part;
        // A negative image index means the cell has no image.
        if (grid.GetItemImage(row, col) >= 0) part = "#" + std::to_string(grid.GetItemImage(row, col));
        const std::string text = grid.GetItemText(row, col).ToUtf8();
        if (!text.empty()) part += (part.empty() ? "" : " ") + text;
        // Empty cells are left out, so a row's string does not depend on how many blank columns it
        // has. A database row reads "#9 | Database updates: | 7" with no trailing separator.
        if (part.empty()) continue;
        cells += (cells.empty() ? "" : " | ") + part;
    }
    return out + cells;
}

// Collects every row in grid order, hidden ones included. The tests compare the whole vector, so
// an extra or missing row fails them.
std::vector<std::string> Rows(const CGridCtrl& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) rows.push_back(Row(grid, row));
    return rows;
}

// Each test gets a new in-memory settings store and notification-area host. They are registered
// with the application in SetUp and unregistered in TearDown, so the application never keeps
// pointers into a destroyed fixture. The thousands separator is "," for the expected byte texts
// and is set back to "." afterwards.
class SyncConfirmDlgTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        GetApp().SetSettings(&settings);
        GetApp().SetTrayHost(&tray);
        SetThousandsSeparator(u",");
    }
    void TearDown() override {
        SetThousandsSeparator(u".");
        GetApp().SetTrayHost(nullptr);
        GetApp().SetSettings(nullptr);
    }

    // Runs the dialog, calls `look` with it inside its modal loop, and ends it with `end`
    // unless `look` ended it. Returns the id it ended with.
    int Run(CSyncConfirmDlg& dialog, const std::function<void(CSyncConfirmDlg&)>& look, int end = gui::IDCANCEL) {
        // The runner calls this while the dialog's modal loop runs, and the assertion checks that
        // the intercepted prompt is this dialog. `look` may end the dialog itself, as Enter does
        // in the click test. EndModal is therefore called only while the loop still runs, and
        // `end` is then the result.
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            auto* shown = qobject_cast<CSyncConfirmDlg*>(host.Widget());
            ASSERT_EQ(shown, &dialog);
            look(dialog);
            if (host.IsModalRunning()) host.EndModal(end);
        });
        return dialog.DoModal();
    }

    // The cast is null if the control with that id is not a QPushButton. The tests dereference it,
    // so OK and Cancel must exist as push buttons.
    static QPushButton* Button(CSyncConfirmDlg& dialog, int id) {
        return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    }

    // A press and release of the left button in the middle of the row's first text cell.
    static void ClickRow(CSyncConfirmDlg& dialog, int row) {
        CGridCtrl& grid = *dialog.Grid();
        gui::Rect cell;
        // GetCellRect must succeed for the row and column 1, or the test stops here. The point is
        // the cell's midpoint: left 40, right 200, top 20, bottom 40 gives (120, 30).
        ASSERT_TRUE(grid.GetCellRect(row, 1, &cell));
        const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    }

    // store is declared before settings so it is constructed first, because settings is built from
    // *store. Members are destroyed in reverse order, so settings also goes before its store.
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    progress_test::MainWindowTray tray;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(SyncConfirmDlgTest, EachProfileShowsItsPendingActionsOrWhyItHasNone) {
    struct Case {
        const char* what;
        SyncStatistics statistics;
        std::vector<std::string> rows;  // after the profile's two rows
        int image;
    };
    // Default statistics stand for a profile that was never scanned. `empty` is loaded but holds
    // no entries.
    SyncStatistics unscanned;
    SyncStatistics empty;
    empty.loaded = 1;
    const Case cases[] = {
        {"never scanned", unscanned, {"Directories not scanned."}, SCI_NOTHING},
        {"scanned, no entries", empty, {"No entries found."}, SCI_NOTHING},
        {"scanned, every entry equal", Pending(0, 0, 0, 0, 0, 0), {"Nothing to process."}, SCI_NOTHING},
        {"every kind pending, bytes beyond 32 bits",
         Pending(3, 1, 2, 4000, 7, 0, 5 * kGiB),
         {"#7 | Copy to right: | 3 | 5,368,709,120 byte(s)", "#8 | Copy to left: | 1 | 5,368,709,121 byte(s)",
          "#22 | Delete on left: | 2 | 5,368,709,122 byte(s)", "#23 | Delete on right: | 4000 | 5,368,709,123 byte(s)",
          "#9 | Database updates: | 7"},
         SCI_PENDING},
        {"ambiguous entries beside a copy",
         Pending(1, 0, 0, 0, 0, 2, 999),
         {"#7 | Copy to right: | 1 | 999 byte(s)", "#5 | Ambiguous: | 2 | Intervention required!"},
         SCI_AMBIGUOUS_PROFILE},
        {"only ambiguous entries",
         Pending(0, 0, 0, 0, 0, 1),
         {"#5 | Ambiguous: | 1 | Intervention required!"},
         SCI_AMBIGUOUS_PROFILE},
        {"only database updates", Pending(0, 0, 0, 0, 1, 0), {"#9 | Database updates: | 1"}, SCI_PENDING},
    };
    // A fresh dialog for each case, so no rows from an earlier case carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSyncConfirmDlg dialog(nullptr);
        dialog.Summaries().push_back(Summary("docs", c.statistics));
        Run(dialog, [&](CSyncConfirmDlg& shown) {
            // Every block opens with its profile row (image and title) and its roots row; the
            // case's own rows follow.
            std::vector<std::string> expected = {"#" + std::to_string(c.image) + " | Profile \"docs\"",
                                                 "[/data/docs/] - [/backup/docs/]"};
            expected.insert(expected.end(), c.rows.begin(), c.rows.end());
            EXPECT_EQ(Rows(*shown.Grid()), expected);
            // Column 4 must have the colour 0x0000FF exactly on rows whose text there is
            // "Intervention required!", and on no other row.
            for (int row = 0; row < shown.Grid()->GetRowCount(); ++row) {
                const bool warning = shown.Grid()->GetItemText(row, 4) == u"Intervention required!";
                EXPECT_EQ(shown.Grid()->GetItemFgColour(row, 4) == 0x0000FF, warning) << row;
            }
        });
    }
}

TEST_F(SyncConfirmDlgTest, OkIsTheDefaultOnlyWhileASwitchedOnProfileHasSomethingToDo) {
    struct Case {
        const char* what;
        std::vector<SyncSummary> summaries;
        bool ok;
    };
    // Only copies, deletes or database updates of a switched-on profile enable OK. Ambiguous
    // entries alone, an unscanned profile, a switched-off profile with work, and an empty list all
    // leave Cancel as the default.
    const Case cases[] = {
        {"one profile with nothing pending", {Summary("a", Pending(0, 0, 0, 0, 0, 0))}, false},
        {"one profile never scanned", {Summary("a", SyncStatistics())}, false},
        {"ambiguous entries alone are nothing to run", {Summary("a", Pending(0, 0, 0, 0, 0, 3))}, false},
        {"a delete pending", {Summary("a", Pending(0, 0, 1, 0, 0, 0))}, true},
        {"the profile with work switched off", {Summary("a", Pending(1, 0, 0, 0, 0, 0), false)}, false},
        {"one of two with work",
         {Summary("a", Pending(0, 0, 0, 0, 0, 0)), Summary("b", Pending(0, 0, 0, 0, 1, 0))},
         true},
        {"no profile at all", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSyncConfirmDlg dialog(nullptr);
        dialog.Summaries() = c.summaries;
        Run(dialog, [&](CSyncConfirmDlg& shown) {
            // The default id, OK's enabled state and both buttons' default flags are checked
            // together, so they cannot disagree.
            EXPECT_EQ(shown.GetDefID(), c.ok ? gui::IDOK : gui::IDCANCEL);
            EXPECT_EQ(Button(shown, gui::IDOK)->isEnabled(), c.ok);
            EXPECT_EQ(Button(shown, gui::IDOK)->isDefault(), c.ok);
            EXPECT_EQ(Button(shown, gui::IDCANCEL)->isDefault(), !c.ok);
        });
    }
}

TEST_F(SyncConfirmDlgTest, AClickSwitchesAProfileOffAndOnAndOkRunsWhatIsStillOn) {
    CSyncConfirmDlg dialog(nullptr);
    dialog.SetProjectName(u"Weekly");
    // mail has nothing pending, photos has two copies right and one delete right, and music has
    // only an ambiguous entry. Photos is therefore the only profile whose state decides OK.
    dialog.Summaries() = {Summary("mail", Pending(0, 0, 0, 0, 0, 0)),
                          Summary("photos", Pending(2, 0, 0, 1, 0, 0, 4096)),
                          Summary("music", Pending(0, 0, 0, 0, 0, 1))};
    const int result = Run(
        dialog,
        [&](CSyncConfirmDlg& shown) {
            CGridCtrl& grid = *shown.Grid();
            // Row 0 is the project row that SetProjectName adds. ProfileRow maps a summary index
            // to the grid row where its block starts.
            EXPECT_EQ(Row(grid, 0), "Project \"Weekly\"");
            const int photos = shown.ProfileRow(1);
            ASSERT_EQ(Row(grid, photos), "#4 | Profile \"photos\"");
            const std::vector<std::string> before = Rows(grid);
            // Remembered so the test can check that switching back on restores the copy row's own
            // height, not merely some visible height.
            const int detailHeight = grid.GetRowHeight(photos + 2);
            ASSERT_GT(detailHeight, 0);

            // Switching off changes the profile row's image from #4 to #10 and greys columns 1 to
            // 5 with 0x7F7F7F. It also hides the rows below by giving them height 0, while their
            // texts stay.
            ClickRow(shown, photos);
            EXPECT_FALSE(shown.Summaries()[1].switchedOn);
            EXPECT_EQ(Row(grid, photos), "#10 | Profile \"photos\"");
            for (int col = 1; col <= 5; ++col) EXPECT_EQ(grid.GetItemFgColour(photos, col), 0x7F7F7Fu) << col;
            EXPECT_EQ(Row(grid, photos + 1), "(hidden) [/data/photos/] - [/backup/photos/]");
            // 4,099 is Pending's delete-right bytes: 4096 + 3, shown with the "," separator.
            EXPECT_EQ(Row(grid, photos + 3), "(hidden) #23 | Delete on right: | 1 | 4,099 byte(s)");
            // The next profile's rows stay as they were.
            EXPECT_EQ(Row(grid, shown.ProfileRow(2)), "#26 | Profile \"music\"");
            EXPECT_GT(grid.GetRowHeight(shown.ProfileRow(2) + 1), 0);
            // The only profile with work is off: nothing to run.
            EXPECT_FALSE(Button(shown, gui::IDOK)->isEnabled());
            EXPECT_EQ(shown.GetDefID(), gui::IDCANCEL);
            EXPECT_TRUE(SaveScreenshot(shown, "sync_confirm_profile_off"));

            // A click on a detail row or the project row switches nothing.
            ClickRow(shown, shown.ProfileRow(2) + 1);
            ClickRow(shown, 0);
            EXPECT_TRUE(shown.Summaries()[2].switchedOn);

            // The second click must restore the block exactly. Equal rows mean no "(hidden)"
            // prefix and the original images; the default colour and OK come back with them.
            ClickRow(shown, photos);
            EXPECT_TRUE(shown.Summaries()[1].switchedOn);
            EXPECT_EQ(Rows(grid), before);
            EXPECT_EQ(grid.GetRowHeight(photos + 2), detailHeight);
            for (int col = 1; col <= 5; ++col) EXPECT_EQ(grid.GetItemFgColour(photos, col), gui::CLR_DEFAULT) << col;
            EXPECT_TRUE(Button(shown, gui::IDOK)->isEnabled());
            EXPECT_EQ(shown.GetDefID(), gui::IDOK);

            ClickRow(shown, shown.ProfileRow(2));  // music off, then OK by Enter
            // Enter goes to the grid, and the dialog takes it as its default button, OK, which
            // ends the modal loop. Run then skips its own EndModal, so the result is IDOK rather
            // than IDCANCEL.
            QTest::keyClick(&grid, Qt::Key_Return);
        },
        gui::IDCANCEL);
    EXPECT_EQ(result, gui::IDOK);
    // The switched states stay in Summaries after the dialog has closed, so the caller can read
    // them: mail still on, photos back on, music off.
    EXPECT_TRUE(dialog.Summaries()[0].switchedOn);
    EXPECT_TRUE(dialog.Summaries()[1].switchedOn);
    EXPECT_FALSE(dialog.Summaries()[2].switchedOn);
}

TEST_F(SyncConfirmDlgTest, TheGridGrowsWithTheDialogAndTheButtonsKeepTheirCorner) {
    CSyncConfirmDlg dialog(nullptr);
    dialog.Summaries() = {Summary("a", Pending(1, 1, 1, 1, 1, 1, 10))};
    Run(dialog, [&](CSyncConfirmDlg& shown) {
        QWidget& grid = *shown.Grid();
        QWidget& ok = *Button(shown, gui::IDOK);
        QWidget& cancel = *Button(shown, gui::IDCANCEL);
        const QRect grid0 = grid.geometry(), ok0 = ok.geometry(), cancel0 = cancel.geometry();
        const QSize size0 = shown.size();
        // Below the heading, beside the buttons, 10 pixels from the sides.
        EXPECT_EQ(grid0.left(), 10);
        // right() is the last pixel inside the rectangle, so + 1 gives the edge. The margin is 10
        // on both sides and between the grid and the buttons.
        EXPECT_EQ(shown.width() - (grid0.right() + 1), 10);
        EXPECT_EQ(ok0.top() - (grid0.bottom() + 1), 10);

        // Growing the dialog by 120 x 80 grows the grid by exactly that and moves each button by
        // it. The grid takes all the extra space and the buttons stay at the bottom-right corner.
        shown.resize(size0.width() + 120, size0.height() + 80);
        EXPECT_EQ(grid.geometry(), grid0.adjusted(0, 0, 120, 80));
        EXPECT_EQ(ok.geometry(), ok0.translated(120, 80));
        EXPECT_EQ(cancel.geometry(), cancel0.translated(120, 80));
        QSizeGrip* grip = shown.findChild<QSizeGrip*>();
        ASSERT_NE(grip, nullptr);
        // The size grip sits flush in the corner: its last pixel is the dialog's (width - 1,
        // height - 1).
        EXPECT_EQ(grip->geometry().bottomRight(), QPoint(shown.width() - 1, shown.height() - 1));
        EXPECT_TRUE(SaveScreenshot(shown, "sync_confirm_enlarged"));

        // Never smaller than 300 x 150.
        shown.resize(120, 60);
        EXPECT_EQ(shown.size(), QSize(300, 150));
        // At the clamped size the buttons still follow the corner. They move by 300 - width and
        // 150 - height from where they started, which is negative when the dialog started larger.
        EXPECT_EQ(ok.geometry(), ok0.translated(300 - size0.width(), 150 - size0.height()));
    });
}

TEST_F(SyncConfirmDlgTest, ThePlacementIsKeptForTheNextConfirmation) {
    QRect placed;
    {
        // The first dialog lives in its own scope, so it is destroyed, and its placement stored,
        // before the settings are read. It is moved by 13 and 11 pixels and enlarged by 60 x 40,
        // so the stored placement differs from the default.
        CSyncConfirmDlg first(nullptr);
        first.Summaries() = {Summary("a", Pending(1, 0, 0, 0, 0, 0, 1))};
        Run(first, [&](CSyncConfirmDlg& shown) {
            shown.setGeometry(shown.x() + 13, shown.y() + 11, shown.width() + 60, shown.height() + 40);
            placed = shown.geometry();
        });
    }
    WindowPlacement saved;
    // The placement is kept under Appearance\\SyncConfirmDlg, WindowPos, as text that
    // ParseWindowPlacement accepts. Its width equals the moved dialog's width.
    ASSERT_TRUE(ParseWindowPlacement(settings.GetProfileString(u"Appearance\\SyncConfirmDlg", u"WindowPos"), saved));
    EXPECT_EQ(saved.right - saved.left, placed.width());

    CSyncConfirmDlg second(nullptr);
    second.Summaries() = {Summary("a", Pending(1, 0, 0, 0, 0, 0, 1))};
    Run(second, [&](CSyncConfirmDlg& shown) {
        // The second dialog opens at exactly the stored geometry, position included.
        EXPECT_EQ(shown.geometry(), placed);
        // The controls are where that size puts them.
        EXPECT_EQ(shown.width() - (shown.Grid()->geometry().right() + 1), 10);
    });
}

// Without a profile the start runs all the same: the program's caption, the placement the
// last confirmation left (written back unchanged), and an empty grid.
TEST_F(SyncConfirmDlgTest, AnEmptyListStartsAtTheKeptPlacementWithTheProgramsCaption) {
    QRect placed;
    {
        CSyncConfirmDlg first(nullptr);
        first.Summaries() = {Summary("a", Pending(1, 0, 0, 0, 0, 0, 1))};
        Run(first, [&](CSyncConfirmDlg& shown) {
            shown.setGeometry(shown.x() + 13, shown.y() + 11, shown.width() + 60, shown.height() + 40);
            placed = shown.geometry();
        });
    }
    // The stored text is read before the empty dialog runs, so the test can check afterwards that
    // the empty dialog wrote back the same placement.
    const CString stored = settings.GetProfileString(u"Appearance\\SyncConfirmDlg", u"WindowPos");
    CSyncConfirmDlg empty(nullptr);
    Run(empty, [&](CSyncConfirmDlg& shown) {
        // With no profile and no project name, the caption is the application title followed by "
        // - Synchronize".
        EXPECT_EQ(shown.windowTitle().toStdU16String(),
                  std::u16string((ApplicationTitle() + u" - Synchronize").view()));
        EXPECT_EQ(shown.geometry(), placed);
        EXPECT_EQ(shown.Grid()->GetRowCount(), 0);
    });
    EXPECT_EQ(settings.GetProfileString(u"Appearance\\SyncConfirmDlg", u"WindowPos"), stored);
}

TEST_F(SyncConfirmDlgTest, TheApplicationComesBackFromTheNotificationAreaBeforeTheDialogShows) {
    tray.main.show();
    // The main window is shown first, so hiding to the notification area has a window to hide.
    tray.HideToTray();
    ASSERT_TRUE(GetApp().IsInTray());
    CSyncConfirmDlg dialog(nullptr);
    dialog.Summaries() = {Summary("a", Pending(1, 0, 0, 0, 0, 0, 1))};
    // Starts true, so the expectation below fails if `look` never runs.
    bool inTrayWhileShown = true;
    Run(dialog, [&](CSyncConfirmDlg& shown) {
        inTrayWhileShown = GetApp().IsInTray();
        EXPECT_TRUE(tray.main.isVisible());
        EXPECT_TRUE(shown.isVisible());
    });
    EXPECT_FALSE(inTrayWhileShown);
}

TEST_F(SyncConfirmDlgTest, AScannedProfilesStatisticsShowAsItsBlock) {
    progress_test::Profile profile;
    // 2500 bytes exist only on the left and one byte under old/ only on the right, so the scan
    // plans a copy in each direction.
    profile.Write("left", "new.txt", std::string(2500, 'x'));
    profile.Write("right", "old/gone.txt", "y");
    profile.ScanNow();
    SyncSummary summary;
    summary.title = u"real";
    summary.leftRoot = profile.db.leftRoot;
    summary.rightRoot = profile.db.rightRoot;
    // The statistics come from the scanned database rather than from Pending, so Compute must fill
    // the fields the grid reads.
    summary.statistics.Compute(profile.db);
    CSyncConfirmDlg dialog(nullptr);
    dialog.Summaries() = {summary};
    Run(dialog, [&](CSyncConfirmDlg& shown) {
        const std::vector<std::string> rows = Rows(*shown.Grid());
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], "#4 | Profile \"real\"");
        EXPECT_EQ(rows[2], "#7 | Copy to right: | 1 | 2,500 byte(s)");
        // Two entries are copied left, yet their bytes total the single byte of gone.txt.
        EXPECT_EQ(rows[3], "#8 | Copy to left: | 2 | 1 byte(s)");
        EXPECT_EQ(shown.GetDefID(), gui::IDOK);
    });
}

TEST_F(SyncConfirmDlgTest, Screenshots) {
    CSyncConfirmDlg dialog(nullptr);
    dialog.SetProjectName(u"Weekly backup");
    // Three profiles, with photos switched off and music holding ambiguous entries, put every
    // block style into one picture. The 7 GiB of documents keeps the byte texts above 32 bits.
    dialog.Summaries() = {Summary("documents", Pending(12, 3, 0, 2, 5, 0, 7 * kGiB + 123456789)),
                          Summary("photos", Pending(40, 0, 1, 0, 0, 0, 350000000), false),
                          Summary("music", Pending(2, 0, 0, 0, 0, 4, 81920))};
    Run(dialog, [&](CSyncConfirmDlg& shown) {
        shown.resize(shown.width(), shown.height() + 60);  // every row in sight
        EXPECT_TRUE(SaveScreenshot(shown, "sync_confirm_project"));
    });

    CSyncConfirmDlg single(nullptr);
    // A lone never-scanned profile, for the "Directories not scanned." block.
    single.Summaries() = {Summary("documents", SyncStatistics())};
    Run(single, [&](CSyncConfirmDlg& shown) { EXPECT_TRUE(SaveScreenshot(shown, "sync_confirm_not_scanned")); });
}

}  // namespace
