// The command walk: every command the program shows (the main window's menus, the maintenance
// menu, the toolbars, the accelerators, the log window's and the profile view's context menus),
// on the main window alone and then with a profile window that holds a selection, either shows
// disabled or is carried out by a target of the command chain: nothing shows enabled that
// nothing carries out, and what a menu shows is what the chain says. Whatever a command asks
// is answered as Escape answers it, so nothing waits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <map>
#include <set>
#include <string>

#include "app/application.h"
#include "app/registry_profile.h"
#include "engine/tree/fs_tree.h"
#include "platform/core/settings_store.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/testing/recording_launcher.h"
#include "resources/command_ids.h"
#include "resources/resource_set.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/main/log_ctrl_bar.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_view.h"

using namespace doc_test;

namespace {

constexpr std::uint32_t kScanDialog = 135;

class CommandWalkTest : public DocFixture {
public:
    CommandWalkTest() : store(plat::SettingsStore::OpenInMemory()) {
        // A plan with a copy each way, a changed file, an equal one and a folder.
        dir.WriteFile("left/docs/a.txt", "one");
        dir.WriteFile("right/docs/a.txt", "one, changed");
        dir.WriteFile("left/only-left.txt", "left");
        dir.WriteFile("right/only-right.txt", "right");
        auto doc = MakeProfile();
        EXPECT_TRUE(doc->OnSaveDocument(Path("walk.kem")));
        app.UseSettingsStore(store.get());
        app.UseTrayIcon(std::make_unique<StandInTray>(tray));
    }

    // The program started; the commands that start programs or open pages can run (the
    // launcher records them).
    void Start() {
        SkipQuickstart skip;
        ASSERT_TRUE(app.InitInstance({}));
        Frame().resize(1000, 700);
        CPreferences& preferences = GetApp().Preferences();
        preferences.SetText(PREF_VIEWER, u"viewer");
        preferences.SetText(PREF_DIFF_VIEWER, u"compare");
        preferences.SetText(PREF_DIFF_VIEWER_PARM_TEMPLATE, u"%l %r");
        preferences.SetText(PREF_HELP_FILE, u"https://wendelkast.example.org/help");
        preferences.SetNumber(PREF_USER_LEVEL, 1);  // the expert's commands too
    }
    ~CommandWalkTest() override { GetApp().RecentFiles().ReadList(RegistryProfile(*store)); }

    CMainFrame& Frame() { return *app.MainFrame(); }
    CAppView* View() {
        const std::vector<CAppDoc*> docs = app.ProfileTemplate()->Documents();
        return docs.empty() ? nullptr : dynamic_cast<CAppView*>(docs.front()->GetFirstView());
    }

    // The row of docs/a.txt (a file on both sides) selected and focused while it shows, else
    // the first row that shows.
    void Select() {
        CAppView* view = View();
        if (!view) return;
        CProfileGrid& grid = view->Grid();
        int chosen = -1;
        for (const ProxyEntry& e : view->GetDocument()->Selection().Entries()) {
            if (e.node && e.node->record.GetPath() == CString(u"DOCS\\A.TXT")) chosen = e.gridRow;
        }
        for (int row = 1; row < grid.GetRowCount() && (chosen < 1 || grid.GetRowHeight(chosen) <= 0); ++row)
            if (grid.GetRowHeight(row) > 0) chosen = row;
        if (chosen < 1) return;
        grid.SelectRow(chosen, true);
        grid.SetFocusCell(chosen, PGC_ACTION);
    }

    // Every command the main window shows, where it shows it: the menu bar's items (each menu
    // opened, so its states are set, and each item's state compared with the chain's), the
    // maintenance menu, the toolbars and the accelerators.
    std::map<int, std::string> MainWindowCommands() {
        std::map<int, std::string> commands;
        for (QMenu* menu : Frame().MainWindow()->menuBar()->findChildren<QMenu*>()) {
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                const int id = static_cast<int>(gui::MenuCommand(action));
                if (id == 0 || action->menu()) continue;
                EXPECT_EQ(action->isEnabled(), Frame().QueryCommand(id).enabled)
                    << id << " " << action->text().toStdString();
                commands.emplace(id, "menu " + action->text().toStdString());
            }
        }
        const ResourceSet& resources = BuiltinResources();
        auto addMenu = [&](const std::vector<MenuItem>& items, auto& self) -> void {
            for (const MenuItem& item : items) {
                if (item.kind == MenuItem::Kind::Command) commands.emplace(int(item.command), "maintenance menu");
                self(item.items, self);
            }
        };
        addMenu(resources.FindMenu(IDR_MAINTENANCE_MENU)->items, addMenu);
        for (const auto& [id, toolbar] : resources.Toolbars()) {
            for (std::uint32_t command : toolbar.commands)
                if (command != Toolbar::kSeparator) commands.emplace(int(command), "toolbar " + std::to_string(id));
        }
        for (const Accelerator& key : resources.FindAccelerators(IDR_MAIN_ACCELERATORS)->entries)
            commands.emplace(int(key.command), "accelerator " + KeyText(key));
        return commands;
    }

    // Carries out each command that shows enabled through the main window's chain, the
    // selection made again before each; a command that shows enabled and that no target
    // carries out is a fault. Exit is left for the end.
    void Walk(const std::map<int, std::string>& commands) {
        for (const auto& [id, where] : commands) {
            if (id == ID_APP_EXIT || id == ID_FILE_CLOSE) continue;
            Select();
            GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 1);  // the user level commands change it
            if (!Frame().QueryCommand(id).enabled) {
                disabled.insert(id);
                continue;
            }
            if (Frame().RouteCommand(id))
                carried.insert(id);
            else
                ADD_FAILURE() << "enabled and carried out by nobody: " << id << " (" << where << ")";
        }
    }

    // The profile view's context menu for the focused, selected row: its items show what the
    // chain says, and each enabled one is carried out by the view or its document.
    void WalkContextMenu() {
        Select();
        CAppView* view = View();
        ASSERT_NE(view, nullptr);
        const std::vector<ContextMenuItem> items = view->BuildContextMenu();
        ASSERT_FALSE(items.empty());
        std::vector<ContextMenuItem> flat;
        auto collect = [&](const std::vector<ContextMenuItem>& list, auto& self) -> void {
            for (const ContextMenuItem& item : list) {
                if (!item.items.empty())
                    self(item.items, self);
                else if (item.id != 0)
                    flat.push_back(item);
            }
        };
        collect(items, collect);
        for (const ContextMenuItem& item : flat) {
            Select();
            const int id = static_cast<int>(item.id);
            EXPECT_EQ(item.enabled, Frame().QueryCommand(id).enabled) << id << " " << item.text.ToUtf8();
            if (!item.enabled) {
                disabled.insert(id);
                continue;
            }
            if (View()->OnCmdMsg(id))
                carried.insert(id);
            else
                ADD_FAILURE() << "context menu item enabled and carried out by nobody: " << id;
        }
    }

    // The log window's context menu, whose commands are the log window's own.
    void WalkLogMenu() {
        CLogCtrlBar& bar = *Frame().LogBar();
        std::unique_ptr<QMenu> menu(bar.CreateContextMenu());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            const int id = static_cast<int>(gui::MenuCommand(action));
            if (id == 0) continue;
            EXPECT_EQ(action->isEnabled(), gui::QueryCommand(bar, id).enabled) << id;
            if (!action->isEnabled()) {
                disabled.insert(id);
                continue;
            }
            if (bar.OnCmdMsg(id))
                carried.insert(id);
            else
                ADD_FAILURE() << "log window item enabled and carried out by nobody: " << id;
        }
    }

    std::unique_ptr<plat::SettingsStore> store;
    StandInTray::State tray;
    CAppInstance app;
    gui::RecordingLauncher launcher;
    std::set<int> carried;
    std::set<int> disabled;
};

TEST_F(CommandWalkTest, EveryCommandShownIsDisabledOrCarriedOutByATargetOfTheChain) {
    Start();
    prompts.EscapeUnscripted();
    // The main window alone.
    ASSERT_EQ(Frame().CurrentMenuId(), std::uint32_t(IDR_MAIN_MENU));
    Walk(MainWindowCommands());
    EXPECT_TRUE(carried.count(ID_APP_ABOUT)) << "the walk reaches the application";
    EXPECT_TRUE(carried.count(ID_VIEW_STATUS_BAR)) << "the walk reaches the frame";

    // A profile window with a selection, its plan made by the scan the opening runs.
    ExpectProgressDialog(kScanDialog);
    ASSERT_TRUE(app.OpenDocumentFile(Path("walk.kem")));
    ASSERT_EQ(Frame().CurrentMenuId(), std::uint32_t(IDR_PROFILE_MENU));
    ASSERT_NE(View(), nullptr);
    ASSERT_GE(View()->Grid().GetRowCount(), 4);
    carried.clear();
    disabled.clear();
    WalkContextMenu();
    Walk(MainWindowCommands());
    WalkLogMenu();
    for (int id :
         {ID_OPEN_LEFT, ID_VIEW_LEFT, ID_COMPARE, ID_HELP_TOPICS, ID_WINDOW_CASCADE, ID_FIRST_MDI_CHILD, ID_LOG_CLEAR})
        EXPECT_TRUE(carried.count(id)) << "the walk reaches " << id;
    // Every command of the profile window is carried out: the document's and the view's.
    for (int id = ID_SELECT_AMBIGUOUS; id <= ID_SELECT_BY_FILTER; ++id)
        EXPECT_TRUE(carried.count(id)) << "the walk reaches " << id;
    for (int id = ID_SKIP; id <= ID_REMOVE_PROTECTION; ++id)
        EXPECT_TRUE(carried.count(id)) << "the walk reaches " << id;
    for (int id :
         {ID_SCAN,           ID_BINARY_SCAN,      ID_SYNCHRONIZE,        ID_CHANGE_DIRECTORIES, ID_CLEAR_DATABASE,
          ID_SWITCH_SIDES,   ID_EDIT_UNDO,        ID_EDIT_REDO,          ID_FILE_SAVE,          ID_FILE_SAVE_AS,
          ID_SELECT_SUBTREE, ID_DOMINATE_LEFT,    ID_DOMINATE_RIGHT,     ID_BEST_CHOICE,        ID_GLOBAL_BEST_CHOICE,
          ID_HIDE_HARMLESS,  ID_HIDE_UNSELECTED,  ID_VIEW_ATTRIBUTES,    ID_VIEW_TIME,          ID_VIEW_DATE,
          ID_VIEW_SIZE,      ID_VIEW_RESTORE_ALL, ID_ADDITIVE_SELECTION, ID_SELECT_ALL,         ID_TOGGLE_SELECTION,
          ID_EXPAND_ALL,     ID_COLLAPSE_ALL,     ID_PREVIOUS_SELECTION, ID_NEXT_SELECTION})
        EXPECT_TRUE(carried.count(id)) << "the walk reaches " << id;
    // The view's own commands are reached without the mouse: each has its entry in the profile
    // window's menu and a key.
    const ResourceSet& resources = BuiltinResources();
    for (int id : {ID_VIEW_DATE, ID_VIEW_TIME, ID_VIEW_SIZE, ID_VIEW_ATTRIBUTES, ID_VIEW_RESTORE_ALL,
                   ID_ADDITIVE_SELECTION, ID_SELECT_ALL, ID_TOGGLE_SELECTION, ID_EXPAND_ALL, ID_COLLAPSE_ALL,
                   ID_PREVIOUS_SELECTION, ID_NEXT_SELECTION}) {
        EXPECT_NE(resources.FindMenu(IDR_PROFILE_MENU)->FindCommand(std::uint32_t(id)), nullptr) << id;
        bool key = false;
        for (const Accelerator& accelerator : resources.FindAccelerators(IDR_MAIN_ACCELERATORS)->entries)
            key = key || int(accelerator.command) == id;
        EXPECT_TRUE(key) << id;
    }
    // The dialogs of the filter settings and the report, and the maintenance menu's export.
    for (int id : {ID_PROTECTION_SETTINGS, ID_SELECTION_SETTINGS, ID_REPORT, ID_EXPORT_PROFILE_CONTENT})
        EXPECT_TRUE(carried.count(id) && !disabled.count(id)) << id << " is carried out";

    // The Edit menu as it shows now, the filter settings enabled.
    Select();
    QMenu* edit = nullptr;
    for (QMenu* menu : Frame().MainWindow()->menuBar()->findChildren<QMenu*>())
        if (menu->title() == "&Edit") edit = menu;
    ASSERT_NE(edit, nullptr);
    edit->popup(Frame().mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(*edit, "profile_window_edit_menu"));
    edit->close();

    // Close: the question (the walk changed the profile) answered No, and the window goes.
    app.ProfileTemplate()->Documents().front()->SetModifiedFlag(true);
    prompts.Answer(gui::IDNO);
    ASSERT_TRUE(Frame().QueryCommand(ID_FILE_CLOSE).enabled);
    EXPECT_TRUE(Frame().RouteCommand(ID_FILE_CLOSE));
    EXPECT_TRUE(app.ProfileTemplate()->Documents().empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(Frame().CurrentMenuId(), std::uint32_t(IDR_MAIN_MENU));

    // Exit last: it closes the main window once the command has returned.
    EXPECT_TRUE(Frame().RouteCommand(ID_APP_EXIT));
    QApplication::processEvents();
    EXPECT_FALSE(Frame().isVisible());
    app.ExitInstance();
}

}  // namespace
