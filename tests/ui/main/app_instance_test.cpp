// The application object's start, commands and end with the real main window, offscreen:
// the command line's refusals, a file on the command line that cannot be opened, the log
// lines of the start, the commands and their routing (user levels, New, Open, About), the
// recent lists in the menus, the maintenance keys, the open dialog's filters and the exit code
// (help, the preferences and the language: app_instance_prefs_test.cpp; projects:
// app_instance_project_test.cpp). The Quickstart of a start without a file is answered Cancel
// unseen here (app_instance_quickstart_test.cpp is about it).
#include "ui/main/app_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "app/application.h"
#include "app/registry_profile.h"
#include "controls/tree/tree_ctrl_color_ex.h"
#include "platform/core/digit_groups.h"
#include "platform/core/settings_store.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/launcher.h"
#include "platform/gui/menu_builder.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/recording_launcher.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/command_ids.h"
#include "resources/menu_resource.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/log_ctrl_bar.h"

namespace {

// Counts every main window that is shown, from before the application makes its own.
class MainWindowShowSpy : public QObject {
public:
    MainWindowShowSpy() { qApp->installEventFilter(this); }
    ~MainWindowShowSpy() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && dynamic_cast<CMainFrame*>(watched)) ++shown;
        return false;
    }
};

// The menu of the menu bar that holds the command, null without one.
QMenu* MenuWith(CMainFrame& frame, std::uint32_t command) {
    for (QMenu* menu : frame.MainWindow()->menuBar()->findChildren<QMenu*>())
        if (gui::FindMenuCommand(*menu, command)) return menu;
    return nullptr;
}

class AppInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorstSeverity();
        store_ = plat::SettingsStore::OpenInMemory();
        RegistryProfile settings(*store_);
        settings.WriteProfileInt(u"Settings", u"UserLevel", level);
        settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", autoSyncEnable);
        GetApp().Logger().AddView(&log_);
    }
    void TearDown() override {
        GetApp().Logger().RemoveView(&log_);
        GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 0);
        GetApp().RecentFiles().ReadList(RegistryProfile(*store_));
        ResetWorstSeverity();
        // The start takes the system's thousands separator; other tests expect the default.
        SetThousandsSeparator(u".");
    }

    // A started application with the arguments (the scripted prompts answer its boxes).
    std::unique_ptr<CAppInstance> Start(const std::vector<CString>& args, bool expectStarted = true) {
        RegistryProfile settings(*store_);
        settings.WriteProfileInt(u"Settings", u"UserLevel", level);
        settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", autoSyncEnable);
        auto instance = std::make_unique<CAppInstance>();
        instance->UseSettingsStore(store_.get());
        instance->UseTrayIcon(std::make_unique<StandInTray>(tray_));
        SkipQuickstart skip;
        EXPECT_EQ(instance->InitInstance(args), expectStarted);
        return instance;
    }

    int level = 1;
    int autoSyncEnable = 1;
    std::unique_ptr<plat::SettingsStore> store_;
    StandInTray::State tray_;
    kit::LogCollector log_;
};

TEST_F(AppInstanceTest, AStartWithoutAFileShowsTheWindowAndLogsTheTitleAndTheLevel) {
    gui::ScriptedPromptRunner prompts;
    MainWindowShowSpy shows;
    auto app = Start({});
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_TRUE(app->MainFrame()->isVisible());
    EXPECT_EQ(shows.shown, 1);
    EXPECT_EQ(log_.CountMessages(IDS_APP_TITLE, LOG_KIND_STARTED), 1);
    EXPECT_EQ(log_.ArgumentTexts().at(1), "User level: 1");
    EXPECT_EQ(GetApp().TrayHost(), app->MainFrame());
    EXPECT_TRUE(SaveScreenshot(*app->MainFrame(), "app_started_without_a_file"));
    EXPECT_EQ(app->ExitInstance(), 0);
    ASSERT_FALSE(log_.entries.empty());
    EXPECT_TRUE(log_.Text(log_.entries.size() - 1).EndsWith(u"'Wendelkast 8.00' finished."));
}

TEST_F(AppInstanceTest, RefusedAutoSyncIsExplainedAndBackgroundIgnoredIsLogged) {
    struct Case {
        int level, enable;
        std::vector<CString> args;
        const char16_t* message;  // null: none
        bool backgroundLogged;
    };
    const Case cases[] = {
        {0, 1, {u"/AutoSync", u"/Background"}, nullptr, true},  // no file: nothing to run
        {1, 1, {u"/Background"}, nullptr, true},
        {0,
         1,
         {u"-autosync", u"/none/x.rvo"},
         u"AutoSync mode is not allowed in 'normal' user level.\nPlease check menu 'Options' for changing user level.",
         false},
        {1,
         0,
         {u"/AutoSync", u"/none/x.rvo", u"/background"},
         u"AutoSync mode is not enabled.\nPlease check 'AutoSync' section of preferences.",
         true},
    };
    for (const Case& c : cases) {
        level = c.level;
        autoSyncEnable = c.enable;
        log_.Clear();
        gui::ScriptedPromptRunner prompts;
        if (c.message) prompts.Answer(gui::IDOK);
        // A project file that is not there: its error question, answered Abort, ends the start.
        bool file = false;
        for (const CString& a : c.args) file = file || a.StartsWith(u"/none");
        if (file) prompts.Answer(gui::IDABORT);
        auto app = Start(c.args, !file);
        if (c.message) {
            ASSERT_GE(prompts.Requests().size(), 1u);
            EXPECT_EQ(prompts.Requests()[0].text, std::u16string(c.message));
        }
        EXPECT_EQ(log_.CountMessages(IDS_BACKGROUND_IGNORED), c.backgroundLogged ? 1 : 0) << c.level << c.enable;
        EXPECT_EQ(app->Plan().showCommand, SW_SHOWNORMAL);
        app->ExitInstance();
    }
}

TEST_F(AppInstanceTest, TheExpertLevelNeedsTheWarningsOkAndNormalNeedsNothing) {
    level = 0;
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33165));
    EXPECT_FALSE(GetApp().IsExpertLevel());
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].helpId, 1035u);
    EXPECT_EQ(prompts.Requests()[0].icon, 32514);
    prompts.Answer(gui::IDOK);
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33165));
    EXPECT_TRUE(GetApp().IsExpertLevel());
    EXPECT_TRUE(app->MainFrame()->QueryCommand(33165).checked);
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33163));
    EXPECT_FALSE(GetApp().IsExpertLevel());
    EXPECT_TRUE(app->MainFrame()->QueryCommand(33163).checked);
    EXPECT_EQ(prompts.Requests().size(), 2u);
    // The stored level follows at the end.
    app->ExitInstance();
    EXPECT_EQ(RegistryProfile(*store_).GetProfileInt(u"Settings", u"UserLevel", -1), 0);
}

TEST_F(AppInstanceTest, ARecentFileThatFailsToOpenLeavesTheList) {
    RegistryProfile settings(*store_);
    settings.WriteProfileString(u"Recent File List", u"File1", u"/gone/a.kem");
    settings.WriteProfileString(u"Recent File List", u"File2", u"/gone/b.kem");
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    ASSERT_EQ(GetApp().RecentFiles().GetCount(), 2u);
    EXPECT_TRUE(app->MainFrame()->QueryCommand(57617).enabled);
    EXPECT_FALSE(app->MainFrame()->QueryCommand(57618).enabled);
    prompts.Answer(gui::IDABORT);  // the load's failure
    EXPECT_TRUE(app->MainFrame()->RouteCommand(57617));
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{u"/gone/a.kem"}));
    app->ExitInstance();
    EXPECT_EQ(settings.GetProfileString(u"Recent File List", u"File2"), CString());
}

TEST_F(AppInstanceTest, TheOpenDialogOffersProfilesEarlierProfilesAndAllFiles) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    prompts.Answer(gui::IDCANCEL);
    CString name;
    EXPECT_FALSE(app->DoPromptFileName(name, true, true, 0));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    const gui::PromptRequest& open = prompts.Requests()[0];
    EXPECT_EQ(open.kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(open.title, u"Wendelkast 8.00 - Load synchronization profile");
    EXPECT_NE(open.filter.find(u"Wendelkast Profile (*.kem)"), std::u16string::npos);
    EXPECT_NE(open.filter.find(u"*.obn"), std::u16string::npos);
    EXPECT_NE(open.filter.find(u"All Files"), std::u16string::npos);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_FALSE(app->DoPromptFileName(name, false, false, 0));
    const gui::PromptRequest& save = prompts.Requests()[1];
    EXPECT_EQ(save.title, u"Wendelkast 8.00 - Save synchronization project");
    EXPECT_NE(save.filter.find(u"*.rvo"), std::u16string::npos);
    EXPECT_EQ(save.filter.find(u"*.obn"), std::u16string::npos);
    app->ExitInstance();
}

TEST_F(AppInstanceTest, TheExitCodeIsTwoAfterAnErrorWasLogged) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    GetApp().Logger().LogWarning(1412, u"x");
    GetApp().Logger().LogError(1400, u"y");
    EXPECT_EQ(app->ExitInstance(), 2);
}

// A file named on the command line that cannot be opened: the load's error box (the path,
// unquoted, and why; "&More..." for a system error), then the start ends; the error is the
// exit code.
TEST_F(AppInstanceTest, AProfileOnTheCommandLineThatCannotBeOpenedShowsTheErrorAndEndsTheStart) {
    TempDir dir;
    dir.WriteFile("garbage.kem", "not a profile at all");
    struct Case {
        CString arg;
        CString path;
        std::u16string why;
        bool more;
    };
    const std::u16string missing = u"The system cannot find the file specified.";
    const Case cases[] = {
        {dir.CPath("missing.kem"), dir.CPath("missing.kem"), missing, true},
        // A quoted name with a blank, as a desktop entry may hand it over.
        {CString(u"\"") + dir.CPath("my missing.kem") + u"\"", dir.CPath("my missing.kem"), missing, true},
        {dir.CPath("garbage.kem"), dir.CPath("garbage.kem"), u"the document seems to be corrupted", false},
    };
    for (const Case& c : cases) {
        ResetWorstSeverity();
        gui::ScriptedPromptRunner prompts;
        prompts.Answer(gui::IDABORT);
        auto app = Start({c.arg}, false);
        ASSERT_EQ(prompts.Requests().size(), 1u) << c.arg.ToUtf8();
        const gui::PromptRequest& box = prompts.Requests()[0];
        EXPECT_EQ(box.title, u"Wendelkast 8.00 - Load synchronization profile");
        EXPECT_EQ(box.text.rfind(c.path.str() + u"\n\n", 0), 0u) << gui::DescribeRequest(box);
        EXPECT_NE(box.text.find(c.why), std::u16string::npos) << gui::DescribeRequest(box);
        EXPECT_EQ(box.buttons.back().id == 4095, c.more) << gui::DescribeRequest(box);
        EXPECT_EQ(app->DocumentCount(), 0u);
        EXPECT_EQ(GetApp().RecentFiles().GetCount(), 0u);
        EXPECT_EQ(app->ExitInstance(), 2);
    }
}

// New, Open and About reach the application through the frame's routing and run their
// dialogs; New and Open bring the window back from the notification area, unless an
// unattended run is going on; About does not.
TEST_F(AppInstanceTest, NewOpenAndAboutRunTheirDialogsAndOpeningBringsTheWindowBack) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    CMainFrame& frame = *app->MainFrame();
    struct Case {
        int command;
        gui::PromptKind kind;
        std::uint32_t dialogId;
        bool restores;
    };
    const Case cases[] = {{57600, gui::PromptKind::Dialog, 132, true},
                          {57601, gui::PromptKind::OpenFile, 0, true},
                          {57664, gui::PromptKind::Dialog, 199, false}};
    for (const Case& c : cases) {
        for (bool unattended : {false, true}) {
            frame.HideToTray();
            GetApp().SetAutoSyncRunning(unattended);
            const std::size_t before = prompts.Requests().size();
            prompts.Answer(gui::IDCANCEL);
            EXPECT_TRUE(frame.QueryCommand(c.command).enabled) << c.command;
            EXPECT_TRUE(frame.RouteCommand(c.command)) << c.command;
            GetApp().SetAutoSyncRunning(false);
            ASSERT_EQ(prompts.Requests().size(), before + 1) << c.command;
            EXPECT_EQ(prompts.Requests().back().kind, c.kind) << c.command;
            EXPECT_EQ(prompts.Requests().back().dialogId, c.dialogId) << c.command;
            EXPECT_EQ(frame.IsInTray(), !c.restores || unattended) << c.command << " " << unattended;
            EXPECT_EQ(frame.isVisible(), c.restores && !unattended) << c.command << " " << unattended;
            frame.RestoreFromTray();
        }
    }
    EXPECT_EQ(prompts.Requests()[2].title, u"Wendelkast 8.00 - Load synchronization profile");
    EXPECT_EQ(app->DocumentCount(), 0u);
    app->ExitInstance();
}

// The File and Project menus show their lists in place of the first entry: at most twelve,
// "&N " in front (N from 1, modulo 10), every '&' of a name doubled.
TEST_F(AppInstanceTest, TheRecentListsFillTheirMenusWithTwelveNumberedEntries) {
    RegistryProfile settings(*store_);
    for (int i = 1; i <= 13; ++i) {
        const CString name = i == 2 ? CString(u"/data/Tom & Jerry.kem") : CString::Format(u"/data/p%i.kem", i);
        settings.WriteProfileString(u"Recent File List", CString::Format(u"File%i", i), name);
        settings.WriteProfileString(u"Recent Project List", CString::Format(u"Project%i", i),
                                    CString::Format(u"/data/q%i.rvo", i));
    }
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    CMainFrame& frame = *app->MainFrame();
    struct Case {
        std::uint32_t first;
        std::vector<QString> texts;  // entries 1, 2, 10, 11 and 12
        bool enabled;
    };
    const Case cases[] = {
        {57616,
         {"&1 /data/p1.kem", "&2 /data/Tom && Jerry.kem", "&0 /data/p10.kem", "&1 /data/p11.kem", "&2 /data/p12.kem"},
         true},
        {33011,
         {"&1 /data/q1.rvo", "&2 /data/q2.rvo", "&0 /data/q10.rvo", "&1 /data/q11.rvo", "&2 /data/q12.rvo"},
         true},
    };
    for (const Case& c : cases) {
        QMenu* menu = MenuWith(frame, c.first);
        ASSERT_NE(menu, nullptr) << c.first;
        emit menu->aboutToShow();
        std::vector<QAction*> entries;
        for (QAction* action : menu->actions())
            if (gui::MenuCommand(action) >= c.first && gui::MenuCommand(action) < c.first + 16)
                entries.push_back(action);
        ASSERT_EQ(entries.size(), 12u) << c.first;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(gui::MenuCommand(entries[i]), c.first + i);
            EXPECT_EQ(entries[i]->isEnabled(), c.enabled) << c.first << " " << i;
        }
        const std::size_t shown[] = {0, 1, 9, 10, 11};
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(entries[shown[k]]->text(), c.texts[k]) << c.first;
        // Showing the menu again keeps one entry per file.
        emit menu->aboutToShow();
        std::size_t again = 0;
        for (QAction* action : menu->actions())
            again += gui::MenuCommand(action) >= c.first && gui::MenuCommand(action) < c.first + 16;
        EXPECT_EQ(again, 12u);
    }
    app->ExitInstance();
}

// Ctrl+X arms the maintenance keys; "BRIMOX" typed into the main window then opens menu 190
// in the middle of the window, its keys consumed. Unarmed, or with a wrong letter, nothing.
TEST_F(AppInstanceTest, AfterCtrlXTheLettersOfTheSequenceOpenTheMaintenanceMenuOverTheWindow) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    CMainFrame& frame = *app->MainFrame();
    frame.resize(800, 560);
    QApplication::processEvents();
    QWindow* window = frame.windowHandle();
    ASSERT_NE(window, nullptr);
    const auto type = [&](const char* letters) {
        for (const char* k = letters; *k; ++k) QTest::keyClick(window, static_cast<Qt::Key>(Qt::Key_A + (*k - 'A')));
    };
    type("BRIMOX");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(frame.RouteCommand(33153));
    type("BRX");
    type("IMOX");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    EXPECT_TRUE(frame.RouteCommand(33153));
    type("BRIMOX");
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "&Maintenance Settings");
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    // A profile window's commands, and none is open.
    EXPECT_EQ(menu->actions()[1]->text(), "&Export Profile Content");
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    EXPECT_EQ(menu->actions()[2]->text(), "&Clear Database");
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    const QPoint offset = menu->geometry().center() - frame.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_EQ(GetApp().MaintenanceKeyIndex(), -1);
    EXPECT_TRUE(SaveScreenshot(*menu, "maintenance_menu"));
    menu->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// Help > Shortcuts (Ctrl+C) asks help on itself through the help hook, context 0x180AF (the
// command's id above the commands' base), which the program's help opens at its topic. Like
// Help Topics it is enabled also without a help file, when it asks for one.
TEST_F(AppInstanceTest, ShortcutsAsksHelpOnItselfThroughTheHelpHook) {
    TempDir help;
    help.WriteFile("Kem.html", "<html></html>");
    help.WriteFile("help/shortcuts.html", "<html></html>");
    help.WriteFile("Kem.ctx", "98479\t\"help/shortcuts.html#keys\"\n");
    gui::ScriptedPromptRunner prompts;
    gui::RecordingLauncher launcher;
    auto app = Start({});
    CMainFrame& frame = *app->MainFrame();
    for (bool profileMenu : {false, true}) {
        const auto menu = FindResource<Menu>(profileMenu ? IDR_PROFILE_MENU : IDR_MAIN_MENU);
        ASSERT_TRUE(menu);
        const MenuItem* item = menu->FindCommand(ID_HELP_SHORTCUTS);
        ASSERT_NE(item, nullptr) << profileMenu;
        EXPECT_EQ(item->text.Resolve(), CString(u"&Shortcuts\tCtrl+C"));
    }
    QMenu* menu = MenuWith(frame, ID_HELP_SHORTCUTS);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Help");
    // No help file: the question for one, and Cancel opens nothing.
    EXPECT_TRUE(frame.QueryCommand(ID_HELP_SHORTCUTS).enabled);
    prompts.Answer(gui::IDCANCEL);
    EXPECT_TRUE(frame.RouteCommand(ID_HELP_SHORTCUTS));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_TRUE(launcher.Opened().empty());

    GetApp().Preferences().SetText(PREF_HELP_FILE, help.CPath("Kem.html").view());
    EXPECT_TRUE(frame.RouteCommand(ID_HELP_SHORTCUTS));
    EXPECT_EQ(launcher.Opened(), (std::vector<CString>{gui::FileUrl(help.CPath("help/shortcuts.html"), u"keys")}));

    std::vector<std::uint32_t> asked;
    gui::SetHelpHook([&](std::uint32_t context) { asked.push_back(context); });
    EXPECT_TRUE(frame.RouteCommand(ID_HELP_SHORTCUTS));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{0x180AF, 0x180AF}));
    GetApp().Preferences().SetText(PREF_HELP_FILE, u"");
    app->ExitInstance();
}
// A message box that shows brings the main window back from the notification area first, so
// the question is never asked of a hidden program.
TEST_F(AppInstanceTest, AMessageBoxBringsTheMainWindowBackFromTheTrayBeforeItShows) {
    level = 0;
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    CMainFrame& frame = *app->MainFrame();
    frame.HideToTray();
    bool backBeforeTheBox = false;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        backBeforeTheBox = frame.isVisible() && !frame.IsInTray() && !tray_.shown;
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_TRUE(frame.RouteCommand(33165));  // the expert level's warning
    EXPECT_TRUE(backBeforeTheBox);
    app->ExitInstance();
}

}  // namespace
