// The application object's start, commands and end with the real main window, offscreen:
// the command line's refusals, the log lines of the start, the user level commands, the
// recent files and the open dialog's filters, help, and the exit code.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/application.h"
#include "app/registry_profile.h"
#include "app/text_helpers.h"
#include "platform/core/settings_store.h"
#include "platform/gui/testing/recording_launcher.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/app_instance.h"

namespace {

// Each test gets an in-memory settings store seeded with the user level and the AutoSync switch,
// plus a log collector on the global logger. TearDown undoes what a test changed through GetApp(),
// which all tests share: the view, the level preference, the recent list, the worst severity and
// the separator.
class AppInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        // The worst logged severity sets the exit code, as the last test shows, so every test
        // starts from none.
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
        // Reloads the shared recent file list from this test's store, dropping entries a test
        // changed through the application.
        GetApp().RecentFiles().ReadList(RegistryProfile(*store_));
        ResetWorstSeverity();
        // The start takes the system's thousands separator; other tests expect the default.
        SetThousandsSeparator(u".");
    }

    // A started application with the arguments (the scripted prompts answer its boxes).
    std::unique_ptr<CAppInstance> Start(const std::vector<CString>& args, bool expectStarted = true) {
        // Written again because a test may change level or autoSyncEnable after SetUp, as the
        // refusal cases do.
        RegistryProfile settings(*store_);
        settings.WriteProfileInt(u"Settings", u"UserLevel", level);
        settings.WriteProfileInt(u"Settings", u"AutoSyncEnable", autoSyncEnable);
        auto instance = std::make_unique<CAppInstance>();
        instance->UseSettingsStore(store_.get());
        instance->UseTrayIcon(std::make_unique<StandInTray>(tray_));
        // expectStarted is false for starts that end on a message box, such as a project that
        // cannot be opened.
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
    auto app = Start({});
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_TRUE(app->MainFrame()->isVisible());
    EXPECT_EQ(log_.CountMessages(IDS_APP_TITLE, LOG_KIND_STARTED), 1);
    // The second logged argument is the level line; 1 is the fixture's default.
    EXPECT_EQ(log_.ArgumentTexts().at(1), "User level: 1");
    EXPECT_EQ(GetApp().TrayHost(), app->MainFrame());
    EXPECT_TRUE(SaveScreenshot(*app->MainFrame(), "app_started_without_a_file"));
    EXPECT_EQ(app->ExitInstance(), 0);
    ASSERT_FALSE(log_.entries.empty());
    // The last log line is the finish message that ExitInstance writes.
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
        {0, 1, {u"-autosync", u"/none/x.rvo"},
         u"AutoSync mode is not allowed in 'normal' user level.\nPlease check menu 'Options' for changing user level.",
         false},
        {1, 0, {u"/AutoSync", u"/none/x.rvo", u"/background"},
         u"AutoSync mode is not enabled.\nPlease check 'AutoSync' section of preferences.", true},
    };
    for (const Case& c : cases) {
        level = c.level;
        autoSyncEnable = c.enable;
        log_.Clear();
        gui::ScriptedPromptRunner prompts;
        // Answers are queued in the order the boxes appear: first the refusal, then the failed
        // open.
        if (c.message) prompts.Answer(gui::IDOK);
        // A project cannot be opened yet: its message ends the start.
        bool file = false;
        // Paths under /none do not exist, so any such argument means a failed open.
        for (const CString& a : c.args) file = file || a.StartsWith(u"/none");
        if (file) prompts.Answer(gui::IDOK);
        auto app = Start(c.args, !file);
        if (c.message) {
            ASSERT_GE(prompts.Requests().size(), 1u);
            EXPECT_EQ(prompts.Requests()[0].text, std::u16string(c.message));
        }
        // /Background is logged as ignored whenever it is given, in either letter case, and not
        // otherwise.
        EXPECT_EQ(log_.CountMessages(IDS_BACKGROUND_IGNORED), c.backgroundLogged ? 1 : 0) << c.level << c.enable;
        // No refusal changes how the window is shown.
        EXPECT_EQ(app->Plan().showCommand, SW_SHOWNORMAL);
        app->ExitInstance();
    }
}

TEST_F(AppInstanceTest, TheExpertLevelNeedsTheWarningsOkAndNormalNeedsNothing) {
    level = 0;
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    // Cancel refuses the warning, so the level stays normal; the request carries a help id and an
    // icon.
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
    // Going back to the normal level asks nothing, so the count of requests stays 2.
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33163));
    EXPECT_FALSE(GetApp().IsExpertLevel());
    EXPECT_TRUE(app->MainFrame()->QueryCommand(33163).checked);
    EXPECT_EQ(prompts.Requests().size(), 2u);
    // The stored level follows at the end.
    app->ExitInstance();
    // The level reaches the store only at exit, as 0 for normal.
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
    // IDABORT answers the box that the failed load shows.
    prompts.Answer(gui::IDABORT);  // the load's failure
    EXPECT_TRUE(app->MainFrame()->RouteCommand(57617));
    // The entry that failed is dropped and the other stays.
    EXPECT_EQ(GetApp().RecentFiles().Entries(), (std::vector<CString>{u"/gone/a.kem"}));
    app->ExitInstance();
    // At exit the list is written back with one entry, so File2 is cleared in the store.
    EXPECT_EQ(settings.GetProfileString(u"Recent File List", u"File2"), CString());
}

TEST_F(AppInstanceTest, TheOpenDialogOffersProfilesEarlierProfilesAndAllFiles) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    prompts.Answer(gui::IDCANCEL);
    CString name;
    // Loading offers profiles, the earlier *.obn files and all files. Saving a project offers
    // *.rvo without *.obn.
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

TEST_F(AppInstanceTest, HelpOpensTheHelpPageAndAlwaysClearsItsFlag) {
    gui::ScriptedPromptRunner prompts;
    // RecordingLauncher records each path instead of opening it.
    gui::RecordingLauncher launcher;
    auto app = Start({});
    GetApp().Preferences().SetText(PREF_HELP_FILE, u"/usr/share/doc/wendelkast/index.html");
    EXPECT_TRUE(app->MainFrame()->RouteCommand(57667));
    EXPECT_FALSE(GetApp().IsHelpInProgress());
    EXPECT_EQ(launcher.Opened(), (std::vector<CString>{u"/usr/share/doc/wendelkast/index.html"}));
    GetApp().Preferences().SetText(PREF_HELP_FILE, u"");
    // With an empty help file the flag is cleared as well, and nothing more is opened.
    app->WinHelp();
    EXPECT_FALSE(GetApp().IsHelpInProgress());
    app->ExitInstance();
}

TEST_F(AppInstanceTest, TheExitCodeIsTwoAfterAnErrorWasLogged) {
    gui::ScriptedPromptRunner prompts;
    auto app = Start({});
    GetApp().Logger().LogWarning(1412, u"x");
    GetApp().Logger().LogError(1400, u"y");
    // A warning and then an error were logged; the exit code reflects the worst severity, 2.
    EXPECT_EQ(app->ExitInstance(), 2);
}

}  // namespace
