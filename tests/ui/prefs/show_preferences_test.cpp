// The preferences sheet: its pages for each mode and for the open project and profiles, the
// page shown first, the sheet's rules around its pages (leaving a page, OK, Cancel) and the
// redraw rules after OK; screenshots of the sheets.
#include "ui/prefs/show_preferences.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/application.h"
#include "app/pre_post_command.h"
#include "app/pre_post_confirm.h"
#include "app/registry_profile.h"
#include "controls/property_sheet/tree_prop_sheet.h"
#include "platform/core/settings_store.h"
#include "platform/gui/qt_convert.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/prefs/pref_profile.h"

namespace {

using Kind = PreferencePageKind;

// Each page as "kind path".
std::vector<std::string> Describe(const std::vector<PreferencePageSpec>& pages) {
    static const char* names[] = {"General",     "Language", "Viewer",  "AutoSync", "Log",
                                  "Maintenance", "Profile",  "PrePost", "Informal"};
    std::vector<std::string> out;
    for (const PreferencePageSpec& page : pages)
        out.push_back(std::string(names[int(page.kind)]) + " " + page.path.ToUtf8() +
                      (page.unlocked ? " (unlocked)" : ""));
    return out;
}

class ShowPreferencesTest : public doc_test::DocFixture {
protected:
    ShowPreferencesTest() {
        stores.application = &app;
        stores.newProfileDefaults = &newProfile;
        stores.dataFolder = dir.Root();
    }
    // A project "Backup::Daily" with a loaded member "home.kem" and one not loaded; the loaded
    // member's document is also an open profile, beside "music.kem".
    void OpenProject() {
        stores.project = PreferenceStores::Project{u"Backup::Daily", &project, {}};
        stores.project->members.push_back({u"home.kem", &home, [this] { ++redraws["home"]; }});
        stores.project->members.push_back({u"photos.kem", nullptr, {}});
        stores.profiles.push_back({u"home.kem", &home, [this] { ++redraws["home"]; }});
        stores.profiles.push_back({u"music.kem", &music, [this] { ++redraws["music"]; }});
    }

    // Runs the sheet and lets inspect look at it and end it.
    int Run(int mode, const std::function<void(TreePropSheet::CTreePropSheet&)>& inspect) {
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            auto* sheet = qobject_cast<TreePropSheet::CTreePropSheet*>(host.Widget());
            ASSERT_NE(sheet, nullptr);
            inspect(*sheet);
            if (host.IsModalRunning()) host.EndModal(gui::IDCANCEL);
        });
        return ShowPreferences(nullptr, mode, stores);
    }
    static QTreeWidgetItem* Item(TreePropSheet::CTreePropSheet& sheet, const QString& text) {
        const auto found = sheet.GetPageTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    static QLineEdit* Edit(TreePropSheet::CTreePropSheet& sheet, int id) {
        return qobject_cast<QLineEdit*>(sheet.GetActivePage()->GetDlgItem(id));
    }
    static void PressOk(TreePropSheet::CTreePropSheet& sheet) {
        sheet.SendMessage(gui::WM_COMMAND, gui::MAKEWPARAM(gui::IDOK, gui::BN_CLICKED));
    }

    CAppPreferences app;
    CProfilePreferences newProfile, home, music;
    CProjectPreferences project;
    PreferenceStores stores;
    std::map<std::string, int> redraws;
};

TEST_F(ShowPreferencesTest, EachModeHasItsPagesAndEveryStoreOnePage) {
    OpenProject();
    EXPECT_EQ(Describe(PreferencePages(stores, 0)),
              (std::vector<std::string>{"Language Application::Language", "Viewer Application::Viewer"}));
    const std::vector<std::string> expert = {
        "General Application::General",
        "Language Application::Language",
        "Viewer Application::Viewer",
        "AutoSync Application::AutoSync",
        "Log Application::Log facility",
        "Profile Application::New Profile Defaults",
        "PrePost Backup\\:\\:Daily::Pre-/Post- Processing",
        "Profile Backup\\:\\:Daily::home.kem",
        "Informal Backup\\:\\:Daily::photos.kem",
        "Profile Independend Profiles::music.kem",
    };
    EXPECT_EQ(Describe(PreferencePages(stores, 1)), expert);
    const std::vector<PreferencePageSpec> maintenance = PreferencePages(stores, 2);
    EXPECT_EQ(Describe(maintenance)[5], "Maintenance Application::Maintenance");
    EXPECT_EQ(Describe(maintenance).back(), "Profile Independend Profiles::music.kem (unlocked)");
    EXPECT_EQ(FirstPreferencePage(maintenance, 2), 5);
    EXPECT_EQ(FirstPreferencePage(PreferencePages(stores, 1), 1), 0);
    EXPECT_EQ(maintenance[9].note, u"Profile is not loaded.");
    // Without a project, the open profiles alone; two of one title both get their page.
    stores.project.reset();
    stores.profiles = {{u"a.kem", &home, {}}, {u"a.kem", &music, {}}};
    const std::vector<std::string> pages = Describe(PreferencePages(stores, 1));
    EXPECT_EQ(std::vector<std::string>(pages.end() - 2, pages.end()),
              (std::vector<std::string>{"Profile Independend Profiles::a.kem", "Profile Independend Profiles::a.kem"}));
}

TEST_F(ShowPreferencesTest, TheTreeWidthIsKeptWithinReach) {
    const struct {
        std::int32_t stored;
        int shown;
    } cases[] = {{200, 200}, {10, 50}, {-300, 50}, {2147483647, 400}, {400, 400}, {401, 400}};
    for (const auto& c : cases) EXPECT_EQ(PreferenceTreeWidth(c.stored, 800), c.shown) << c.stored;
    app.Item(PREF_PREF_TREE_WIDTH)->SetNumber(-5);
    Run(1, [](TreePropSheet::CTreePropSheet& sheet) { EXPECT_EQ(sheet.GetTreeWidth(), 50); });
    EXPECT_EQ(app.GetNumber(PREF_PREF_TREE_WIDTH), -5);  // the stored value stays
}

// The normal level's sheet: two pages, the language page first.
TEST_F(ShowPreferencesTest, TheNormalSheetShowsTheLanguageAndViewerPagesOnly) {
    Run(0, [](TreePropSheet::CTreePropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Wendelkast 8.00 - Preferences");
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetActivePage()->GetTitle(), u"Application::Language");
        EXPECT_EQ(sheet.GetDlgItem(0x3021), nullptr);  // no Apply
        EXPECT_EQ(sheet.GetDlgItem(gui::IDHELP), nullptr);
        EXPECT_TRUE(SaveScreenshot(sheet, "preferences_language_page"));
    });
}

// Leaving a page corrects its numbers; OK stores what a cleared field reads as, its default.
TEST_F(ShowPreferencesTest, LeavingAPageShowsCorrectedNumbersAndOkStoresAClearedFieldsDefault) {
    app.SetNumber(PREF_BATCH_ERROR_REP_RATE, 7);
    const int result = Run(1, [&](TreePropSheet::CTreePropSheet& sheet) {
        ASSERT_EQ(sheet.GetActivePage()->GetTitle(), u"Application::General");
        QLineEdit* rate = Edit(sheet, 1002);
        rate->setText("30");
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "Viewer"));
        EXPECT_EQ(rate->text(), "20");
        EXPECT_EQ(app.GetNumber(PREF_BATCH_ERROR_REP_RATE), 7);
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "General"));
        rate->setText("");
        PressOk(sheet);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(app.GetNumber(PREF_BATCH_ERROR_REP_RATE), 3);
}

TEST_F(ShowPreferencesTest, TheTestPatternIsEditableInTheMaintenanceSheetOnly) {
    OpenProject();
    for (int mode : {1, 2}) {
        Run(mode, [&](TreePropSheet::CTreePropSheet& sheet) {
            if (mode == 2) {
                EXPECT_EQ(sheet.windowTitle(), "Wendelkast 8.00 - Maintenance");
                EXPECT_EQ(sheet.GetActivePage()->GetTitle(), u"Application::Maintenance");
                EXPECT_TRUE(SaveScreenshot(sheet, "maintenance_sheet"));
            }
            for (const char* page : {"New Profile Defaults", "home.kem", "music.kem"}) {
                sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, page));
                ASSERT_NE(sheet.GetActivePage(), nullptr) << page;
                EXPECT_EQ(sheet.GetActivePage()->GetDlgItem(1007)->isEnabled(), mode == 2) << page << " " << mode;
                EXPECT_TRUE(sheet.GetActivePage()->GetDlgItem(1002)->isEnabled()) << page;
            }
        });
    }
}

// Every page as the maintenance sheet shows it, for a reviewer.
TEST_F(ShowPreferencesTest, ScreenshotsOfEveryPage) {
    OpenProject();
    dir.WriteFile("Kem.html", "<html></html>");
    app.SetText(PREF_HELP_FILE, dir.CPath("Kem.html").view());  // the language page is left without a question
    Run(2, [&](TreePropSheet::CTreePropSheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            const QString name = QString("preferences_page_%1").arg(i, 2, 10, QChar('0'));
            EXPECT_TRUE(SaveScreenshot(sheet, name.toStdString()));
        }
    });
}

// The expert sheet with a project open: the project's pre/post page and members, a member
// that is not loaded with its note, a node without a page with its message.
TEST_F(ShowPreferencesTest, TheExpertSheetWithAProjectOpen) {
    OpenProject();
    PrePostCommand pre;
    InitPrePostCommand(pre);
    pre.enable = true;
    pre.title = u"Mount the backup disk";
    pre.command = u"mount /mnt/backup";
    pre.acceptedExitCode = u"0";
    project.SetPreProcessing(pre);
    Run(1, [&](TreePropSheet::CTreePropSheet& sheet) {
        sheet.GetPageTreeControl()->expandAll();
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "Pre-/Post- Processing"));
        EXPECT_EQ(sheet.GetFrameControl()->GetCaptionText(), u"Pre-/Post- Processing");
        EXPECT_TRUE(SaveScreenshot(sheet, "preferences_expert_with_project"));
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "photos.kem"));
        EXPECT_TRUE(SaveScreenshot(sheet, "preferences_member_not_loaded"));
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "Independend Profiles"));
        EXPECT_EQ(sheet.GetActivePage(), nullptr);
        EXPECT_EQ(sheet.GetFrameControl()->GetMsgText(),
                  u"Please select one of the pages below \"Independend Profiles\".");
        EXPECT_TRUE(SaveScreenshot(sheet, "preferences_node_without_page"));
        // "Backup::Daily" is one level of the tree.
        EXPECT_NE(Item(sheet, "Backup::Daily"), nullptr);
    });
}

// After OK: no change redraws nothing; a profile's own change redraws that profile only (a
// project member once, though it is also an open profile); a change of the application's
// settings redraws every profile.
TEST_F(ShowPreferencesTest, AfterOkOnlyTheProfilesWhoseSettingsChangedAreRedrawn) {
    OpenProject();
    app.SetNumber(PREF_USER_LEVEL, 1);  // a change from before the sheet, still marked
    struct Case {
        const char* what;
        std::function<void(TreePropSheet::CTreePropSheet&)> edit;
        std::map<std::string, int> redraws;
    };
    const Case cases[] = {
        {"nothing changed", [](TreePropSheet::CTreePropSheet&) {}, {}},
        {"a member's own setting",
         [](TreePropSheet::CTreePropSheet& sheet) {
             sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "home.kem"));
             Edit(sheet, 1002)->setText("4096");
         },
         {{"home", 1}}},
        {"the application's",
         [](TreePropSheet::CTreePropSheet& sheet) { Edit(sheet, 1002)->setText("5"); },
         {{"home", 1}, {"music", 1}}},
        {"only the new-profile defaults",
         [](TreePropSheet::CTreePropSheet& sheet) {
             sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "New Profile Defaults"));
             Edit(sheet, 1002)->setText("8192");
         },
         {}},
    };
    for (const Case& c : cases) {
        redraws.clear();
        Run(1, [&](TreePropSheet::CTreePropSheet& sheet) {
            c.edit(sheet);
            PressOk(sheet);
        });
        EXPECT_EQ(redraws, c.redraws) << c.what;
    }
    // Cancel keeps every value and redraws nothing.
    redraws.clear();
    Run(1, [&](TreePropSheet::CTreePropSheet& sheet) { Edit(sheet, 1002)->setText("9"); });
    EXPECT_TRUE(redraws.empty());
    EXPECT_EQ(app.GetNumber(PREF_BATCH_ERROR_REP_RATE), 5);
}

// OK passes "LogShowUTC" to the application log and configures file logging again.
TEST_F(ShowPreferencesTest, OkConfiguresTheLogFromTheLogPage) {
    stores.application = &GetApp().Preferences();
    GetApp().Preferences().SetNumber(PREF_USER_LEVEL, 1);  // no log file at the normal level
    const std::string file = dir.Path("wendelkast.log").string();
    Run(1, [&](TreePropSheet::CTreePropSheet& sheet) {
        sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "Log facility"));
        qobject_cast<QAbstractButton*>(sheet.GetActivePage()->GetDlgItem(1081))->setChecked(true);
        qobject_cast<QAbstractButton*>(sheet.GetActivePage()->GetDlgItem(1084))->setChecked(true);
        Edit(sheet, 1077)->setText(QString::fromStdString(file));
        PressOk(sheet);
    });
    CApp& application = GetApp();
    EXPECT_TRUE(application.Logger().IsOpen());
    EXPECT_EQ(application.Logger().GetPattern(), CString::FromUtf8(file));
    application.Logger().Close();
    EXPECT_TRUE(dir.ReadFile("wendelkast.log").find("Universal Coordinated Time") != std::string::npos);
}

// The sheet's OK confirms the pre/post page's commands for the open project's file, and only
// once the page was shown: a command nobody looked at stays unconfirmed.
TEST_F(ShowPreferencesTest, OkConfirmsTheShownPrePostPagesCommandsForTheProjectFile) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    GetApp().SetSettings(&settings);
    OpenProject();
    stores.project->path = Path("Backup.rvo");
    PrePostCommand pre;
    InitPrePostCommand(pre);
    pre.enable = true;
    pre.command = u"mount /mnt/backup";
    project.SetPreProcessing(pre);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "page shown" : "page never shown");
        Run(1, [&](TreePropSheet::CTreePropSheet& sheet) {
            if (shown) sheet.GetPageTreeControl()->setCurrentItem(Item(sheet, "Pre-/Post- Processing"));
            PressOk(sheet);
        });
        EXPECT_EQ(IsPrePostCommandConfirmed(settings, Path("Backup.rvo"), PrePostStage::Pre, pre), shown);
    }
    GetApp().SetSettings(nullptr);
}

}  // namespace
