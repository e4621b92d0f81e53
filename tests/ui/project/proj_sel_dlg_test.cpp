// The selection of a project's members: the rows under the root row, switching a member by a
// click (box, colour and flag together; the root row never), an empty selection, the texts,
// resizing, the placement kept, and no dialog without a member.
#include "ui/project/proj_sel_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSizeGrip>
#include <QTest>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/core/settings_store.h"
#include "platform/core/window_placement.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"

namespace {

// Each test gets an in-memory settings store installed as the application's settings, a tray
// helper and a scripted prompt runner. SetUp installs the settings pointer and TearDown clears it,
// because `settings` is a member destroyed with the fixture.
class ProjSelDlgTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        GetApp().SetSettings(&settings);
    }
    void TearDown() override { GetApp().SetSettings(nullptr); }

    // A dialog with members "Photos", "Music", "Letters" and the root text given.
    std::unique_ptr<CProjSelDlg> Make(const CString& root = u"Project \"Home\"") {
        auto dialog = std::make_unique<CProjSelDlg>(nullptr);
        dialog->SetTexts(u"Load synchronization project", u"", root);
        // Only the title is set, so each item keeps SelectionItem's default checked state. The
        // first test expects Photos and Letters to start checked, and it unchecks Music itself.
        for (const char16_t* title : {u"Photos", u"Music", u"Letters"}) {
            SelectionItem item;
            item.title = title;
            dialog->Items().push_back(item);
        }
        return dialog;
    }

    // Runs the dialog; `look` is called inside its loop and ends it or leaves it to end.
    int Run(CProjSelDlg& dialog, const std::function<void(CProjSelDlg&)>& look, int end = gui::IDCANCEL) {
        // The runner calls this once the dialog's modal loop is running, and host.Widget() is that
        // dialog. If `look` has not ended the loop, EndModal(end) ends it, so DoModal always
        // returns. The lambda captures `look` and `end` by reference, which is valid only because
        // DoModal runs inside Run.
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            look(*static_cast<CProjSelDlg*>(host.Widget()));
            if (host.IsModalRunning()) host.EndModal(end);
        });
        return dialog.DoModal();
    }

    static void ClickRow(CProjSelDlg& dialog, int row) {
        gui::Rect cell;
        // An ASSERT failure in this void helper returns from ClickRow only; the test goes on and
        // reports the failure. The y value is the cell's middle: for a cell from top 20 to bottom
        // 40 it is 30.
        ASSERT_TRUE(dialog.Grid()->GetCellRect(row, 0, &cell));
        // Right of the tree's indent and the box: on the text.
        QTest::mouseClick(dialog.Grid()->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left + 60, (cell.top + cell.bottom) / 2));
    }

    // `store` must stay declared before `settings`, which keeps a reference to *store taken at
    // construction.
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    progress_test::MainWindowTray tray;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(ProjSelDlgTest, AClickSwitchesAMemberAndNeverTheRootRow) {
    auto dialog = Make();
    // With the root row in place, item i shows at row i + 1. Music therefore starts at row 2, grey
    // and unchecked.
    dialog->Items()[1].checked = false;
    const int result = Run(
        *dialog,
        [&](CProjSelDlg& shown) {
            CGridCtrl& grid = *shown.Grid();
            EXPECT_EQ(shown.windowTitle(), "Load synchronization project");
            EXPECT_EQ(qobject_cast<QLabel*>(shown.GetDlgItem(1043))->text(), "Please select the profiles to process");
            ASSERT_EQ(grid.GetRowCount(), 4);
            EXPECT_EQ(grid.GetItemText(0, 0), u"Project \"Home\"");
            ASSERT_NE(grid.GetItemFont(0, 0), nullptr);
            EXPECT_EQ(grid.GetItemFont(0, 0)->weight, gui::FW_BOLD);
            EXPECT_EQ(grid.GetItemFgColour(0, 0), gui::CLR_DEFAULT);
            EXPECT_EQ(grid.GetItemImage(0, 0), -1);
            struct Row {
                const char16_t* text;
                int image;
                gui::COLORREF colour;
            };
            const Row rows[] = {{u"Photos", PSI_CHECKED, gui::CLR_DEFAULT},
                                {u"Music", PSI_UNCHECKED, 0x7F7F7F},
                                {u"Letters", PSI_CHECKED, gui::CLR_DEFAULT}};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(grid.GetItemText(i + 1, 0), rows[i].text);
                EXPECT_EQ(grid.GetItemImage(i + 1, 0), rows[i].image) << i;
                EXPECT_EQ(grid.GetItemFgColour(i + 1, 0), rows[i].colour) << i;
                EXPECT_NE(grid.GetItemFont(i + 1, 0)->weight, gui::FW_BOLD) << i;
            }
            EXPECT_TRUE(SaveScreenshot(shown, "proj_sel_root_and_an_unchecked_member"));

            // Row 1 is item 0. One click changes the item's flag, the row's image and its colour
            // together.
            ClickRow(shown, 1);
            EXPECT_FALSE(shown.Items()[0].checked);
            EXPECT_EQ(grid.GetItemImage(1, 0), PSI_UNCHECKED);
            EXPECT_EQ(grid.GetItemFgColour(1, 0), 0x7F7F7Fu);
            ClickRow(shown, 2);
            EXPECT_TRUE(shown.Items()[1].checked);
            EXPECT_EQ(grid.GetItemImage(2, 0), PSI_CHECKED);
            EXPECT_EQ(grid.GetItemFgColour(2, 0), gui::CLR_DEFAULT);
            // The root row is not an item, so a click on it changes nothing.
            ClickRow(shown, 0);
            EXPECT_EQ(grid.GetItemImage(0, 0), -1);
            EXPECT_EQ(grid.GetItemFont(0, 0)->weight, gui::FW_BOLD);
            // Return ends the loop with OK. IsModalRunning is then false, so Run skips its
            // EndModal(IDCANCEL) and DoModal returns IDOK.
            QTest::keyClick(&grid, Qt::Key_Return);
        },
        gui::IDCANCEL);
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_FALSE(dialog->Items()[0].checked);
    EXPECT_TRUE(dialog->Items()[1].checked);
    EXPECT_TRUE(dialog->Items()[2].checked);
}

// Without a root text the members are the rows; every one unchecked and OK is an empty
// selection. A prompt given replaces the template's.
TEST_F(ProjSelDlgTest, AllUncheckedIsAnEmptySelection) {
    // With an empty root text there is no root row, and row i is item i.
    auto dialog = Make(u"");
    dialog->SetTexts(u"", u"Remove which profiles?", u"");
    const int result = Run(*dialog, [&](CProjSelDlg& shown) {
        // The title was given empty, so the application's title is shown.
        EXPECT_EQ(shown.windowTitle(), "Wendelkast 8.00");
        EXPECT_EQ(qobject_cast<QLabel*>(shown.GetDlgItem(1043))->text(), "Remove which profiles?");
        ASSERT_EQ(shown.Grid()->GetRowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            ClickRow(shown, row);
            EXPECT_FALSE(shown.Items()[row].checked) << row;
        }
        EXPECT_TRUE(SaveScreenshot(shown, "proj_sel_all_unchecked"));
        // Ending with OK here also makes Run skip its own Cancel.
        shown.EndModal(gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    for (const SelectionItem& item : dialog->Items()) EXPECT_FALSE(item.checked);
}

// With no member offered nothing shows; the main window comes back from the notification area
// before the dialog shows.
TEST_F(ProjSelDlgTest, NoMemberShowsNothingAndTheWindowComesBackFirst) {
    // With no items, DoModal returns IDCANCEL without ever showing the dialog, so the runner
    // records no request.
    CProjSelDlg empty(nullptr);
    tray.HideToTray();
    EXPECT_EQ(empty.DoModal(), gui::IDCANCEL);
    EXPECT_TRUE(prompts.Requests().empty());
    EXPECT_FALSE(GetApp().IsInTray());

    tray.HideToTray();
    auto dialog = Make();
    // The check runs inside the modal loop, which proves the main window left the tray before the
    // dialog showed.
    Run(*dialog, [&](CProjSelDlg&) { EXPECT_FALSE(GetApp().IsInTray()); });
}

TEST_F(ProjSelDlgTest, TheGridGrowsWithTheDialogDownTo150By150) {
    auto dialog = Make();
    Run(*dialog, [&](CProjSelDlg& shown) {
        QWidget& grid = *shown.Grid();
        QWidget& ok = *shown.GetDlgItem(gui::IDOK);
        const QRect grid0 = grid.geometry(), ok0 = ok.geometry();
        // QRect::right() is inclusive, hence the + 1 in the gaps. A grid at left 10 that is 200
        // wide has right() 209, so the next free pixel is 210.
        EXPECT_EQ(grid0.left(), 10);
        EXPECT_EQ(grid0.top(), ok0.top());
        EXPECT_EQ(ok0.left() - (grid0.right() + 1), 10);
        EXPECT_EQ(shown.height() - (grid0.bottom() + 1), 10);
        const QSize size0 = shown.size();
        // All the growth goes to the grid. OK moves right by the width growth and keeps its height
        // and top.
        shown.resize(size0.width() + 100, size0.height() + 60);
        EXPECT_EQ(grid.geometry(), grid0.adjusted(0, 0, 100, 60));
        EXPECT_EQ(ok.geometry(), ok0.translated(100, 0));
        QSizeGrip* grip = shown.findChild<QSizeGrip*>();
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->geometry().bottomRight(), QPoint(shown.width() - 1, shown.height() - 1));
        // The grid shrinks with the dialog, but the dialog cannot go below 150 by 150, so 40 by 40
        // is clamped.
        shown.resize(40, 40);
        EXPECT_EQ(shown.size(), QSize(150, 150));
    });
}

// The placement is kept for the next selection; a damaged one is ignored.
TEST_F(ProjSelDlgTest, ThePlacementIsKeptAndADamagedOneIgnored) {
    // Both values are declared outside the first dialog's block so they outlive it and can be
    // compared in the later runs.
    QRect placed;
    QSize first;
    {
        auto dialog = Make();
        Run(*dialog, [&](CProjSelDlg& shown) {
            first = shown.size();
            // The first dialog is moved by 17, 9 and grown by 50, 30. Its final placement is
            // written under Appearance\ProjSelDlg\WindowPos, which the next line parses.
            shown.setGeometry(shown.x() + 17, shown.y() + 9, shown.width() + 50, shown.height() + 30);
            placed = shown.geometry();
        });
    }
    WindowPlacement saved;
    ASSERT_TRUE(ParseWindowPlacement(settings.GetProfileString(u"Appearance\\ProjSelDlg", u"WindowPos"), saved));
    {
        auto dialog = Make();
        Run(*dialog, [&](CProjSelDlg& shown) { EXPECT_EQ(shown.geometry(), placed); });
    }
    // Each unparsable value, the empty one included, is ignored, and the dialog opens at the size
    // the first one started with.
    for (const char16_t* damaged : {u"garbage", u"1,2,3", u""}) {
        settings.WriteProfileString(u"Appearance\\ProjSelDlg", u"WindowPos", damaged);
        auto dialog = Make();
        Run(*dialog, [&](CProjSelDlg& shown) { EXPECT_EQ(shown.size(), first) << CString(damaged).ToUtf8(); });
    }
}

}  // namespace
