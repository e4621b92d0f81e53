// The application's help, preferences and language with the real main window, offscreen: help
// asked with and without a help file (question 1103 and its answers), a context opened at its
// anchor through the launcher, the shipped help set; the Preferences and Maintenance Settings
// commands and their sheets; the language read at start, and a test language chosen on the
// language page taking effect at the next start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/application.h"
#include "app/language_library.h"
#include "app/registry_profile.h"
#include "controls/property_sheet/tree_prop_sheet.h"
#include "platform/core/digit_groups.h"
#include "platform/core/settings_store.h"
#include "platform/gui/help_hook.h"
#include "platform/gui/launcher.h"
#include "platform/gui/testing/recording_launcher.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/checked_format.h"
#include "resources/resource_set.h"
#include "resources/string_ids.h"
#include "tests/engine/support/kit.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/support/skip_quickstart.h"
#include "tests/ui/support/stand_in_tray.h"
#include "ui/main/app_instance.h"
#include "ui/main/log_ctrl_bar.h"

namespace {

class AppInstancePrefsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorstSeverity();
        store_ = plat::SettingsStore::OpenInMemory();
        GetApp().Logger().AddView(&log_);
        dataFolder_ = dir_.Root();
    }
    void TearDown() override {
        GetApp().Logger().RemoveView(&log_);
        CApp& app = GetApp();
        app.Preferences().ResetToDefaults();
        app.Preferences().ClearModified();
        app.SetHelpPath(CString());
        SetLanguageResources(nullptr);
        ResetWorstSeverity();
        SetThousandsSeparator(u".");
    }

    std::unique_ptr<CAppInstance> Start(int level = 1) {
        RegistryProfile(*store_).WriteProfileInt(u"Settings", u"UserLevel", level);
        auto instance = std::make_unique<CAppInstance>();
        instance->UseSettingsStore(store_.get());
        instance->UseTrayIcon(std::make_unique<StandInTray>(tray_));
        instance->UseDataFolder(dataFolder_);
        SkipQuickstart skip;
        EXPECT_TRUE(instance->InitInstance({}));
        return instance;
    }
    // A help set in the data folder: the entry page, a page with anchors and its table.
    void WriteHelp(const std::string& name = "Kem") {
        dir_.WriteFile(name + ".html", "<html>entry</html>");
        dir_.WriteFile("help/topics.html", "<html><h2 id=\"log\">Log</h2></html>");
        dir_.WriteFile(name + ".ctx", "327867\t\"help/topics.html#log\"\n66571\t\"help/topics.html#expert\"\n");
    }
    CString Url(const char* page, const char16_t* anchor = u"") const { return gui::FileUrl(dir_.CPath(page), anchor); }

    TempDir dir_;
    CString dataFolder_;
    std::unique_ptr<plat::SettingsStore> store_;
    StandInTray::State tray_;
    kit::LogCollector log_;
};

// With "HelpFile" naming a file, help opens its page: a context at its anchor, Help Topics and
// an unknown context at the entry page. F1 in the log window and in a message box asks for
// their contexts. The flag is cleared each time; the hook goes with the application.
TEST_F(AppInstancePrefsTest, HelpOpensTheContextsPageAtItsAnchorAndOtherwiseTheEntryPage) {
    WriteHelp();
    gui::ScriptedPromptRunner prompts;
    gui::RecordingLauncher launcher;
    RegistryProfile(*store_).WriteProfileString(u"Settings", u"HelpFile", dir_.CPath("Kem.html"));
    auto app = Start(0);
    EXPECT_TRUE(app->MainFrame()->QueryCommand(ID_HELP_TOPICS).enabled);
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_HELP_TOPICS));
    app->WinHelp(4711);
    QWidget* lines = app->MainFrame()->LogBar()->Tree().View();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_F1);
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        QTest::keyClick(host.Widget(), Qt::Key_F1);
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_TRUE(app->MainFrame()->RouteCommand(33165));  // the expert level's warning
    EXPECT_EQ(launcher.Opened(),
              (std::vector<CString>{Url("Kem.html"), Url("Kem.html"), Url("help/topics.html", u"log"),
                                    Url("help/topics.html", u"expert")}));
    EXPECT_FALSE(GetApp().IsHelpInProgress());
    EXPECT_EQ(prompts.Requests().size(), 1u);
    app->ExitInstance();
    app.reset();
    EXPECT_FALSE(gui::AskHelp(0x500BB));
}

// No help file anywhere: question 1103. Yes chooses a file, which becomes the help file and
// "HelpFile"; No and Cancel open nothing; help asked again asks again.
TEST_F(AppInstancePrefsTest, WithoutAHelpFileTheQuestionIsAskedEachTimeAndYesChoosesOne) {
    gui::ScriptedPromptRunner prompts;
    gui::RecordingLauncher launcher;
    auto app = Start();
    QWidget* lines = app->MainFrame()->LogBar()->Tree().View();
    lines->setFocus();
    prompts.Answer(gui::IDCANCEL);
    QTest::keyClick(lines, Qt::Key_F1);
    prompts.Answer(gui::IDNO);
    QTest::keyClick(lines, Qt::Key_F1);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    for (const gui::PromptRequest& request : prompts.Requests()) {
        EXPECT_EQ(request.text, LoadString(IDS_NO_HELP_FOR_LANGUAGE).str());
        EXPECT_EQ(request.icon, 32514);
    }
    EXPECT_TRUE(launcher.Opened().empty());
    EXPECT_FALSE(GetApp().IsHelpInProgress());
    EXPECT_EQ(GetApp().Preferences().GetText(PREF_HELP_FILE), u"");

    // Yes, and the file dialog cancelled: nothing; Yes with a file: that file.
    prompts.Answer(gui::IDYES).Answer(gui::IDCANCEL);
    app->WinHelp();
    EXPECT_TRUE(launcher.Opened().empty());
    dir_.WriteFile("elsewhere/KemDE.html", "<html></html>");
    prompts.Answer(gui::IDYES).Answer(gui::IDOK, dir_.CPath("elsewhere/KemDE.html").str());
    app->WinHelp();
    ASSERT_EQ(prompts.Requests().size(), 6u);
    EXPECT_EQ(prompts.Requests()[5].title, u"Wendelkast 8.00 - Load help file");
    EXPECT_EQ(prompts.Requests()[5].text, (dataFolder_ + u"*.html").str());
    EXPECT_EQ(launcher.Opened(), std::vector<CString>{Url("elsewhere/KemDE.html")});
    EXPECT_EQ(GetApp().Preferences().GetText(PREF_HELP_FILE), dir_.CPath("elsewhere/KemDE.html"));
    EXPECT_TRUE(GetApp().Preferences().Item(PREF_HELP_FILE)->IsModified());
    // From now on help opens without a question.
    app->WinHelp();
    EXPECT_EQ(prompts.Requests().size(), 6u);
    EXPECT_EQ(launcher.Opened().size(), 2u);
    app->ExitInstance();
}

// A help file of the language in the data folder is found and kept without a question.
TEST_F(AppInstancePrefsTest, TheLanguagesOwnHelpFileIsFoundInTheDataFolder) {
    WriteHelp();
    gui::ScriptedPromptRunner prompts;
    gui::RecordingLauncher launcher;
    auto app = Start();
    QWidget* lines = app->MainFrame()->LogBar()->Tree().View();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_F1);
    EXPECT_TRUE(prompts.Requests().empty());
    EXPECT_EQ(launcher.Opened(), std::vector<CString>{Url("help/topics.html", u"log")});
    EXPECT_EQ(GetApp().Preferences().GetText(PREF_HELP_FILE), dataFolder_ + u"Kem.html");
    app->ExitInstance();
    EXPECT_EQ(RegistryProfile(*store_).GetProfileString(u"Settings", u"HelpFile"), dataFolder_ + u"Kem.html");
}

// The help set the program ships: every context of its table opens an existing page that has
// the anchor, and the program's own contexts are there.
TEST_F(AppInstancePrefsTest, TheShippedHelpSetOpensEveryContextAtAnAnchorOfAnExistingPage) {
    const std::string data = WK_SOURCE_DIR "/data/";
    std::ifstream table(data + "Kem.ctx");
    ASSERT_TRUE(table.good());
    std::set<std::uint32_t> contexts;
    const std::regex line(R"re(^(\d+)\t"([^"#]+)#([^"]+)"$)re");
    for (std::string text; std::getline(table, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        contexts.insert(std::uint32_t(std::stoul(m[1].str())));
        std::ifstream page(data + m[2].str());
        ASSERT_TRUE(page.good()) << text;
        std::stringstream html;
        html << page.rdbuf();
        EXPECT_NE(html.str().find("id=\"" + m[3].str() + "\""), std::string::npos) << text;
        const HelpTopic topic =
            FindHelpTopic(CString::FromUtf8(data + "Kem.html"), std::uint32_t(std::stoul(m[1].str())));
        EXPECT_EQ(topic.anchor, CString::FromUtf8(m[3].str())) << text;
    }
    const std::uint32_t used[] = {CLogCtrlBar::kHelpContext,
                                  gui::CommandHelpContext(ID_HELP_SHORTCUTS),
                                  0x10000 + IDS_HELP_EXPERT_LEVEL,
                                  0x10000 + IDS_NO_HELP_FOR_LANGUAGE,
                                  0x10000 + IDS_LANGUAGE_NEXT_START,
                                  0x10000 + IDS_SAVE_PROFILE_CHANGES,
                                  IDS_PREF_GENERAL,
                                  IDS_PREF_LANGUAGE,
                                  IDS_PREF_VIEWER,
                                  IDS_PREF_AUTOSYNC,
                                  IDS_PREF_LOG,
                                  IDS_PREF_MAINTENANCE,
                                  IDS_PREF_NEW_PROFILE,
                                  IDS_PREF_PRE_POST};
    for (std::uint32_t context : used) EXPECT_TRUE(contexts.count(context)) << context;
}

// Options > Preferences opens the sheet of the user level; Maintenance Settings the
// maintenance sheet at its maintenance page. Both edit the open profiles too.
TEST_F(AppInstancePrefsTest, PreferencesOpensTheSheetOfTheUserLevelAndMaintenanceSettingsItsOwn) {
    gui::ScriptedPromptRunner prompts;
    for (int level : {0, 1}) {
        auto app = Start(level);
        for (int command : {ID_PREFERENCES, ID_MAINTENANCE_SETTINGS}) {
            ASSERT_TRUE(app->MainFrame()->QueryCommand(command).enabled);
            std::vector<CString> titles;
            CString caption;
            prompts.Inspect([&](const gui::PromptRequest& request, gui::PromptHost& host) {
                auto* sheet = qobject_cast<TreePropSheet::CTreePropSheet*>(host.Widget());
                ASSERT_NE(sheet, nullptr);
                caption = request.title;
                for (int i = 0; i < sheet->GetPageCount(); ++i) titles.push_back(sheet->GetPage(i)->GetTitle());
                titles.push_back(u"shown: " + sheet->GetActivePage()->GetTitle());
                host.EndModal(gui::IDCANCEL);
            });
            EXPECT_TRUE(app->MainFrame()->RouteCommand(command));
            if (command == ID_MAINTENANCE_SETTINGS) {
                EXPECT_EQ(caption, u"Wendelkast 8.00 - Maintenance");
                EXPECT_EQ(titles.back(), u"shown: Application::Maintenance");
                EXPECT_EQ(titles.size(), 7u + 1u) << level;  // the application's seven pages
            } else if (level == 0) {
                EXPECT_EQ(caption, u"Wendelkast 8.00 - Preferences");
                EXPECT_EQ(titles, (std::vector<CString>{u"Application::Language", u"Application::Viewer",
                                                        u"shown: Application::Language"}));
            } else {
                EXPECT_EQ(titles.size(), 6u + 1u);  // no maintenance page
                EXPECT_EQ(titles.back(), u"shown: Application::General");
            }
        }
        app->ExitInstance();
    }
}

// A language file the start cannot use: the built-in texts, a warning naming it and why, and
// "Language" empty in the settings after the exit.
TEST_F(AppInstancePrefsTest, AStartWithALanguageFileOfAnotherVersionUsesTheBuiltInTexts) {
    dir_.WriteFile("KemXX.lng", "57344\t\"Wendelkast 7.00\"\n132\t\"Alt\"\n");
    RegistryProfile(*store_).WriteProfileString(u"Settings", u"Language", u"XX");
    gui::ScriptedPromptRunner prompts;
    auto app = Start();
    EXPECT_EQ(LanguageResources(), nullptr);
    EXPECT_EQ(app->MainFrame()->MainWindow()->menuBar()->actions().front()->text(), "&File");
    ASSERT_EQ(log_.CountMessages(IDS_LANGUAGE_FILE_REFUSED), 1);
    bool named = false;
    for (const std::string& text : log_.ArgumentTexts())
        named = named || text.find("KemXX.lng (it was made for \"Wendelkast 7.00\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(app->ExitInstance(), 1);
    EXPECT_EQ(RegistryProfile(*store_).GetProfileString(u"Settings", u"Language", u"unset"), u"");
}

#ifdef WK_TEST_LANGUAGE_DIR
// The test language (every text in brackets) chosen on the language page is the program's
// language from its next start: its menus, a dialog and a message box show its texts.
TEST_F(AppInstancePrefsTest, ATestLanguageChosenOnTheLanguagePageIsThatOfTheNextStart) {
    std::filesystem::copy_file(WK_TEST_LANGUAGE_DIR "/KemXX.lng", dir_.Path("KemXX.lng"));
    gui::ScriptedPromptRunner prompts;
    auto app = Start(0);
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* sheet = qobject_cast<TreePropSheet::CTreePropSheet*>(host.Widget());
        ASSERT_NE(sheet, nullptr);
        auto* combo = qobject_cast<QComboBox*>(sheet->GetActivePage()->GetDlgItem(1036));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), "Test language XX - [No help file available!]");
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        sheet->SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(gui::IDOK, gui::BN_CLICKED));
    });
    prompts.Answer(gui::IDNO);  // no help file for it: go on without one
    prompts.Answer(gui::IDOK);  // from the next start
    EXPECT_TRUE(app->MainFrame()->RouteCommand(ID_PREFERENCES));
    ASSERT_EQ(prompts.Requests().size(), 3u);
    EXPECT_EQ(prompts.Requests()[2].text,
              u"The new language settings are not effective until next start of application.");
    EXPECT_EQ(app->MainFrame()->MainWindow()->menuBar()->actions().front()->text(), "&File");  // not yet
    app->ExitInstance();
    app.reset();

    app = Start(0);
    ASSERT_NE(LanguageResources(), nullptr);
    EXPECT_EQ(log_.CountMessages(IDS_LANGUAGE_FILE_REFUSED) + log_.CountMessages(IDS_LANGUAGE_STRING_REFUSED) +
                  log_.CountMessages(IDS_LANGUAGE_DIALOG_REFUSED) + log_.CountMessages(IDS_LANGUAGE_MENU_REFUSED) +
                  log_.CountMessages(IDS_LANGUAGE_KIND_IGNORED),
              0);
    CMainFrame& frame = *app->MainFrame();
    frame.resize(760, 420);
    QApplication::processEvents();
    EXPECT_EQ(frame.MainWindow()->menuBar()->actions().front()->text(), "[&File]");
    EXPECT_TRUE(SaveScreenshot(frame, "program_in_test_language"));
    prompts.Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        EXPECT_EQ(host.Widget()->windowTitle(), "[About Wendelkast]");
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "about_box_in_test_language"));
        host.EndModal(gui::IDOK);
    });
    EXPECT_TRUE(frame.RouteCommand(ID_APP_ABOUT));
    prompts.Inspect([](const gui::PromptRequest& request, gui::PromptHost& host) {
        EXPECT_EQ(request.text.substr(0, 45), u"[You are about to enter user expert level.]\n[");
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "message_box_in_test_language"));
        host.EndModal(gui::IDCANCEL);
    });
    EXPECT_TRUE(frame.RouteCommand(33165));
    app->ExitInstance();
}

// A test language with one string whose placeholders differ: that string stays built-in, with a
// warning, and every other text is the language's.
TEST_F(AppInstancePrefsTest, ALanguageWithOneBrokenFormatStringKeepsTheBuiltInTextForThatStringOnly) {
    std::filesystem::copy_file(WK_TEST_LANGUAGE_DIR "/KemYY.lng", dir_.Path("KemYY.lng"));
    RegistryProfile(*store_).WriteProfileString(u"Settings", u"Language", u"YY");
    gui::ScriptedPromptRunner prompts;
    auto app = Start();
    ASSERT_NE(LanguageResources(), nullptr);
    EXPECT_EQ(LoadString(IDS_SAVE_PROFILE_CHANGES), u"Save profile changes to %s?");
    EXPECT_EQ(LoadString(IDS_CHANGE_ROOTS_QUESTION).Left(1), u"[");
    EXPECT_EQ(FormatStringId(IDS_USER_LEVEL, 1), u"[User level: 1]");
    EXPECT_EQ(log_.CountMessages(IDS_LANGUAGE_STRING_REFUSED), 1);
    bool named = false;
    for (const std::string& text : log_.ArgumentTexts()) named = named || text.ends_with("KemYY.lng: string 1104");
    EXPECT_TRUE(named);
    EXPECT_EQ(RegistryProfile(*store_).GetProfileString(u"Settings", u"Language"), u"YY");
    app->ExitInstance();
}
#endif

}  // namespace
