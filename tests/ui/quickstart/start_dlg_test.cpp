// The Quickstart dialog: its rows for empty and filled recent lists, what each row gives, the
// AutoSync button by level and setting, enabling by the focus row, Remove with the question
// of its end, the sections' collapse flags and the placement kept from one dialog to the next,
// the keys, a double click and resizing.
#include "ui/quickstart/start_dlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/recent_file_list.h"
#include "app/registry_profile.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/progress_fixture.h"

namespace {

// A row as text: its level, "#image", the text and "=data" (hex); "(hidden) " in front of a
// row of height 0.
std::string Row(const CGridCtrl& grid, const CTreeColumn* tree, int row) {
    std::string out = grid.GetRowHeight(row) == 0 ? "(hidden) " : "";
    char data[16];
    std::snprintf(data, sizeof data, "%lx", static_cast<long>(grid.GetItemData(row, 0)));
    if (tree) out += std::to_string(tree->GetTreeLevel(row)) + " ";
    return out + "#" + std::to_string(grid.GetItemImage(row, 0)) + " " + grid.GetItemText(row, 0).ToUtf8() + " =" +
           data;
}

std::vector<std::string> Rows(const CGridCtrl& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) rows.push_back(Row(grid, nullptr, row));
    return rows;
}

class StartDlgTest : public testing::Test {
protected:
    void SetUp() override {
        progress_test::PrepareDialogs();
        GetApp().SetSettings(&settings);
        SetLevel(1, true);
    }
    void TearDown() override {
        SetLevel(0, false);
        GetApp().SetSettings(nullptr);
    }

    static void SetLevel(int level, bool autoSyncEnable) {
        GetApp().Preferences().SetNumber(PREF_USER_LEVEL, level);
        GetApp().Preferences().SetBool(PREF_AUTO_SYNC_ENABLE, autoSyncEnable);
    }

    // Two projects and three profiles, the settings holding an empty entry among them.
    void FillLists() {
        settings.WriteProfileString(u"Recent Project List", u"Project1", u"/data/home.rvo");
        settings.WriteProfileString(u"Recent Project List", u"Project2", u"/data/work.rvo");
        settings.WriteProfileString(u"Recent File List", u"File1", u"/data/photos.kem");
        settings.WriteProfileString(u"Recent File List", u"File2", u"");
        settings.WriteProfileString(u"Recent File List", u"File3", u"/data/music.kem");
        settings.WriteProfileString(u"Recent File List", u"File4", u"/data/letters.kem");
        projects.ReadList(settings);
        profiles.ReadList(settings);
    }

    // Runs a dialog over the test's lists; `look` is called inside its loop and ends it, or it
    // is ended with Cancel (answered as the script says).
    int Run(CStartDlg& dialog, const std::function<void(CStartDlg&)>& look) {
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            look(*static_cast<CStartDlg*>(host.Widget()));
            if (host.IsModalRunning()) host.EndModal(gui::IDCANCEL);
        });
        return dialog.DoModal();
    }

    static QPushButton* Button(CStartDlg& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)); }
    static void Focus(CStartDlg& dialog, int row) {
        dialog.Grid()->SetFocusCell(row, 0);
        QApplication::processEvents();
    }
    static void Press(CStartDlg& dialog, int id) { Button(dialog, id)->click(); }
    static void Key(CStartDlg& dialog, Qt::Key key) { QTest::keyClick(dialog.Grid(), key); }

    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    RecentFileList projects{u"Recent Project List", u"Project%d"};
    RecentFileList profiles{u"Recent File List", u"File%d"};
    progress_test::MainWindowTray tray;
    gui::ScriptedPromptRunner prompts;
};

TEST_F(StartDlgTest, EmptyListsGiveSevenRowsUnderTheRedTitle) {
    CStartDlg dialog(nullptr, &projects, &profiles);
    Run(dialog, [&](CStartDlg& shown) {
        const CGridCtrl& grid = *shown.Grid();
        EXPECT_EQ(shown.windowTitle(), "Wendelkast 8.00");
        EXPECT_EQ(Rows(grid), (std::vector<std::string>{"#6 Quickstart =2", "#1 Entire Project =0", "#2 Create new =1",
                                                        "#3 Open from file =3", "#0 Single Profile =0",
                                                        "#2 Create new =2", "#3 Open from file =4"}));
        EXPECT_EQ(shown.ProjectHeaderRow(), 1);
        EXPECT_EQ(shown.ProfileHeaderRow(), 4);
        EXPECT_EQ(grid.GetItemFgColour(0, 0), gui::RGB(255, 0, 0));
        for (int row = 1; row < 7; ++row) EXPECT_EQ(grid.GetItemFgColour(row, 0), gui::CLR_DEFAULT) << row;
        ASSERT_NE(grid.GetItemFont(3, 0), nullptr);
        EXPECT_EQ(grid.GetItemFont(3, 0)->weight, gui::FW_BOLD);
        EXPECT_EQ(grid.GetGridLines(), GVL_NONE);
        EXPECT_FALSE(grid.IsEditable());
        EXPECT_FALSE(grid.IsSelectable());
        EXPECT_EQ(grid.GetFixedRowCount(), 0);
        EXPECT_EQ(grid.GetFocusCell().row, 0);
        EXPECT_TRUE(SaveScreenshot(shown, "quickstart_empty_lists"));
    });
}

// Recent entries, an empty one left out, each as 'Open "<path>"' with its list index.
TEST_F(StartDlgTest, RecentEntriesFollowTheirSectionsChoices) {
    FillLists();
    ASSERT_EQ(profiles.GetCount(), 3u);
    CStartDlg dialog(nullptr, &projects, &profiles);
    Run(dialog, [&](CStartDlg& shown) {
        EXPECT_EQ(Rows(*shown.Grid()),
                  (std::vector<std::string>{
                      "#6 Quickstart =2", "#1 Entire Project =0", "#2 Create new =1", "#3 Open from file =3",
                      "#4 Open \"/data/home.rvo\" =1000", "#4 Open \"/data/work.rvo\" =1001", "#0 Single Profile =0",
                      "#2 Create new =2", "#3 Open from file =4", "#5 Open \"/data/photos.kem\" =2000",
                      "#5 Open \"/data/music.kem\" =2001", "#5 Open \"/data/letters.kem\" =2002"}));
        EXPECT_EQ(shown.ProfileHeaderRow(), 6);
        Focus(shown, 10);
        EXPECT_TRUE(SaveScreenshot(shown, "quickstart_recent_entries"));
    });
}

// OK on each row: its code, a recent entry's path, the AutoSync flag when that button ended it.
TEST_F(StartDlgTest, EachRowGivesItsCodeAndARecentEntryItsPath) {
    FillLists();
    struct Case {
        int row;
        int button;
        int result;
        int code;
        const char16_t* path;
        bool autoSync;
    };
    const Case cases[] = {
        {0, gui::IDOK, gui::IDOK, 2, u"", false},      // the title: a new profile
        {1, gui::IDOK, gui::IDCANCEL, 0, u"", false},  // a header gives nothing
        {2, gui::IDOK, gui::IDOK, 1, u"", false},
        {3, gui::IDOK, gui::IDOK, 3, u"", false},
        {5, gui::IDOK, gui::IDOK, 0x1000, u"/data/work.rvo", false},
        {6, gui::IDOK, gui::IDCANCEL, 0, u"", false},
        {7, gui::IDOK, gui::IDOK, 2, u"", false},
        {8, gui::IDOK, gui::IDOK, 4, u"", false},
        {9, gui::IDOK, gui::IDOK, 0x2000, u"/data/photos.kem", false},
        {11, gui::IDOK, gui::IDOK, 0x2000, u"/data/letters.kem", false},
        {4, CStartDlg::kAutoSyncButton, gui::IDOK, 0x1000, u"/data/home.rvo", true},
        {10, CStartDlg::kAutoSyncButton, gui::IDOK, 0x2000, u"/data/music.kem", true},
        {2, CStartDlg::kAutoSyncButton, gui::IDCANCEL, 0, u"", false},  // AutoSync is for recent entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CStartDlg dialog(nullptr, &projects, &profiles);
        const int result = Run(dialog, [&](CStartDlg& shown) {
            Focus(shown, c.row);
            // A button shown disabled is not pressed by a click: the command itself is sent.
            shown.SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(static_cast<unsigned>(c.button), gui::BN_CLICKED));
        });
        EXPECT_EQ(result, c.result);
        if (result != gui::IDOK) continue;
        EXPECT_EQ(dialog.ResultCode(), c.code);
        EXPECT_EQ(dialog.ResultPath(), CString(c.path));
        EXPECT_EQ(dialog.IsAutoSync(), c.autoSync);
    }
    EXPECT_EQ(projects.GetCount(), 2u) << "choosing removes nothing";
}

// AutoSync only at the expert level with AutoSync enabled; OK off on a header, Remove and
// AutoSync on only on a recent entry.
TEST_F(StartDlgTest, TheButtonsFollowTheLevelTheSettingAndTheFocusRow) {
    FillLists();
    struct Level {
        int level;
        bool enable;
        bool shown;
    };
    for (const Level& l :
         {Level{0, true, false}, Level{1, false, false}, Level{1, true, true}, Level{0, false, false}}) {
        SetLevel(l.level, l.enable);
        CStartDlg dialog(nullptr, &projects, &profiles);
        Run(dialog, [&](CStartDlg& shown) {
            EXPECT_EQ(Button(shown, CStartDlg::kAutoSyncButton)->isVisible(), l.shown) << l.level << l.enable;
        });
    }
    SetLevel(1, true);
    CStartDlg dialog(nullptr, &projects, &profiles);
    Run(dialog, [&](CStartDlg& shown) {
        struct Case {
            int row;
            bool ok, recent;
        };
        for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{3, true, false}, Case{4, true, true},
                              Case{6, false, false}, Case{8, true, false}, Case{11, true, true}}) {
            Focus(shown, c.row);
            EXPECT_EQ(Button(shown, gui::IDOK)->isEnabled(), c.ok) << c.row;
            EXPECT_EQ(Button(shown, CStartDlg::kRemoveButton)->isEnabled(), c.recent) << c.row;
            EXPECT_EQ(Button(shown, CStartDlg::kAutoSyncButton)->isEnabled(), c.recent) << c.row;
        }
        // Up and down with the keys change the buttons too.
        Focus(shown, 5);
        Key(shown, Qt::Key_Down);
        EXPECT_EQ(shown.Grid()->GetFocusCell().row, 6);
        EXPECT_FALSE(Button(shown, gui::IDOK)->isEnabled());
        EXPECT_TRUE(SaveScreenshot(shown, "quickstart_autosync_offered"));
    });
}

// Remove hides the entry at once; the list changes at the end: after OK without a question,
// after Cancel as 1108 is answered (Cancel keeps the dialog, No keeps the list, Yes removes).
// Several removed entries go by their own indices.
TEST_F(StartDlgTest, RemovedEntriesLeaveTheirListsAsTheEndSays) {
    struct Case {
        const char* what;
        std::vector<int> answers;  // to 1108, in turn; empty: OK ends it
        bool removed;
    };
    const Case cases[] = {
        {"OK", {}, true},
        {"Cancel, then Yes", {gui::IDYES}, true},
        {"Cancel, then No", {gui::IDNO}, false},
        {"Cancel, Cancel keeps the dialog, then Yes", {gui::IDCANCEL, gui::IDYES}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillLists();
        CStartDlg dialog(nullptr, &projects, &profiles);
        const int result = Run(dialog, [&](CStartDlg& shown) {
            // photos (index 0) and letters (index 2) removed; the focus stays at the row number.
            Focus(shown, 9);
            Press(shown, CStartDlg::kRemoveButton);
            EXPECT_EQ(shown.Grid()->GetFocusCell().row, 9);
            EXPECT_EQ(Row(*shown.Grid(), nullptr, 9), "#5 Open \"/data/music.kem\" =2001");
            Focus(shown, 10);
            Press(shown, CStartDlg::kRemoveButton);
            // The last row went: the focus is on the row above.
            EXPECT_EQ(shown.Grid()->GetRowCount(), 10);
            EXPECT_EQ(shown.Grid()->GetFocusCell().row, 9);
            EXPECT_EQ(profiles.GetCount(), 3u) << "the list changes when the dialog ends";
            if (c.answers.empty()) {
                Focus(shown, 2);
                Press(shown, gui::IDOK);
                return;
            }
            for (int answer : c.answers) {
                prompts.Answer(answer);
                Press(shown, gui::IDCANCEL);
                EXPECT_EQ(shown.IsModalRunning(), answer == gui::IDCANCEL);
            }
        });
        EXPECT_EQ(result, c.answers.empty() ? gui::IDOK : gui::IDCANCEL);
        const std::vector<CString> kept = {u"/data/music.kem"};
        const std::vector<CString> all = {u"/data/photos.kem", u"/data/music.kem", u"/data/letters.kem"};
        EXPECT_EQ(profiles.Entries(), c.removed ? kept : all);
        EXPECT_EQ(projects.GetCount(), 2u);
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const gui::PromptRequest& box = prompts.Requests()[prompts.Requests().size() - c.answers.size() + i];
            EXPECT_EQ(box.text,
                      u"You did remove one or more entries from recent project/profile list.\nWould you like to keep "
                      u"changes?");
            EXPECT_EQ(box.icon, 32514);
        }
    }
}

// Closing without a removal asks nothing.
TEST_F(StartDlgTest, CancelWithoutARemovalAsksNothing) {
    FillLists();
    CStartDlg dialog(nullptr, &projects, &profiles);
    EXPECT_EQ(Run(dialog, [&](CStartDlg& shown) { shown.close(); }), gui::IDCANCEL);
    EXPECT_EQ(prompts.Requests().size(), 1u);
}

// Left collapses the focus row's section, Right expands it; the next dialog starts with the
// sections and the placement the last one ended with; damaged values are ignored.
TEST_F(StartDlgTest, CollapsedSectionsAndThePlacementCarryOverToTheNextDialog) {
    FillLists();
    QRect placed;
    {
        CStartDlg dialog(nullptr, &projects, &profiles);
        Run(dialog, [&](CStartDlg& shown) {
            Focus(shown, 10);
            Key(shown, Qt::Key_Left);
            EXPECT_EQ(shown.Grid()->GetFocusCell().row, 6) << "the focus goes to the collapsed header";
            for (int row = 7; row < 12; ++row) EXPECT_EQ(shown.Grid()->GetRowHeight(row), 0) << row;
            Focus(shown, 2);
            Key(shown, Qt::Key_Left);
            Key(shown, Qt::Key_Right);
            EXPECT_GT(shown.Grid()->GetRowHeight(2), 0);
            shown.setGeometry(shown.x() + 21, shown.y() + 13, shown.width() + 40, shown.height() + 30);
            placed = shown.geometry();
        });
    }
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\StartDlg", u"CollapseProjectSection", -1), 0);
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\StartDlg", u"CollapseProfileSection", -1), 1);
    {
        CStartDlg dialog(nullptr, &projects, &profiles);
        Run(dialog, [&](CStartDlg& shown) {
            EXPECT_EQ(shown.geometry(), placed);
            for (int row = 7; row < 12; ++row) EXPECT_EQ(shown.Grid()->GetRowHeight(row), 0) << row;
            EXPECT_GT(shown.Grid()->GetRowHeight(5), 0);
            Focus(shown, 6);
            Key(shown, Qt::Key_Right);
            EXPECT_GT(shown.Grid()->GetRowHeight(11), 0);
            Focus(shown, 1);
            Key(shown, Qt::Key_Left);
            EXPECT_TRUE(SaveScreenshot(shown, "quickstart_project_section_collapsed"));
        });
    }
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\StartDlg", u"CollapseProjectSection", -1), 1);
    EXPECT_EQ(settings.GetProfileInt(u"Appearance\\StartDlg", u"CollapseProfileSection", -1), 0);

    settings.WriteProfileString(u"Appearance\\StartDlg", u"CollapseProjectSection", u"yes");
    settings.WriteProfileInt(u"Appearance\\StartDlg", u"CollapseProfileSection", 7);
    settings.WriteProfileString(u"Appearance\\StartDlg", u"WindowPos", u"not a placement");
    CStartDlg damaged(nullptr, &projects, &profiles);
    Run(damaged, [&](CStartDlg& shown) {
        for (int row = 0; row < shown.Grid()->GetRowCount(); ++row)
            EXPECT_GT(shown.Grid()->GetRowHeight(row), 0) << row;
    });
}

// A double click on a choice acts as OK; on a header it only opens or closes the section.
TEST_F(StartDlgTest, ADoubleClickOnAChoiceActsAsOk) {
    FillLists();
    const auto doubleClick = [](CStartDlg& shown, int row) {
        gui::Rect cell;
        ASSERT_TRUE(shown.Grid()->GetCellRect(row, 0, &cell));
        QTest::mouseDClick(shown.Grid()->viewport(), Qt::LeftButton, {},
                           QPoint(cell.left + 80, (cell.top + cell.bottom) / 2));
    };
    CStartDlg dialog(nullptr, &projects, &profiles);
    const int result = Run(dialog, [&](CStartDlg& shown) {
        doubleClick(shown, 1);
        EXPECT_TRUE(shown.IsModalRunning());
        doubleClick(shown, 10);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(dialog.ResultPath(), CString(u"/data/music.kem"));
}

TEST_F(StartDlgTest, TheGridGrowsAndTheButtonsKeepTheirEdges) {
    CStartDlg dialog(nullptr, &projects, &profiles);
    Run(dialog, [&](CStartDlg& shown) {
        QWidget& grid = *shown.Grid();
        QWidget& ok = *shown.GetDlgItem(gui::IDOK);
        QWidget& remove = *shown.GetDlgItem(CStartDlg::kRemoveButton);
        QWidget& greeting = *shown.GetDlgItem(CStartDlg::kGreeting);
        const QRect grid0 = grid.geometry(), ok0 = ok.geometry(), remove0 = remove.geometry();
        const QRect greeting0 = greeting.geometry();
        const QSize size0 = shown.size();
        EXPECT_EQ(grid0.left(), 10);
        EXPECT_EQ(grid0.top(), ok0.top());
        EXPECT_EQ(ok0.left() - (grid0.right() + 1), 10);
        EXPECT_EQ(shown.height() - (grid0.bottom() + 1), 10);
        shown.resize(size0.width() + 90, size0.height() + 70);
        EXPECT_EQ(grid.geometry(), grid0.adjusted(0, 0, 90, 70));
        EXPECT_EQ(ok.geometry(), ok0.translated(90, 0));
        EXPECT_EQ(remove.geometry(), remove0.translated(90, 70));
        EXPECT_EQ(greeting.geometry(), greeting0.adjusted(0, 0, 90, 0));
        QSizeGrip* grip = shown.findChild<QSizeGrip*>();
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->geometry().bottomRight(), QPoint(shown.width() - 1, shown.height() - 1));
        shown.resize(50, 50);
        EXPECT_EQ(shown.size(), size0) << "never smaller than it started";
    });
}

// Without lists of the caller's the dialog shows the settings' recent lists of its own.
TEST_F(StartDlgTest, WithoutTheCallersListsItReadsItsOwn) {
    FillLists();
    CStartDlg dialog(nullptr, nullptr, nullptr);
    Run(dialog, [&](CStartDlg& shown) { EXPECT_EQ(shown.Grid()->GetRowCount(), 12); });
}

}  // namespace
