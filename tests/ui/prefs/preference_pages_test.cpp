// The preference pages on their own: every binding table's load, defaults, validation and
// store; the locked rows; Import; and each special page's rules (AutoSync, viewer, log,
// language, pre/post processing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/pre_post_command.h"
#include "app/pre_post_confirm.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/spin_button.h"
#include "resources/string_ids.h"
#include "tests/engine/support/byte_builder.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/prefs/binding_tables.h"
#include "ui/prefs/pref_auto_sync.h"
#include "ui/prefs/pref_general.h"
#include "ui/prefs/pref_language.h"
#include "ui/prefs/pref_log.h"
#include "ui/prefs/pref_pre_post.h"
#include "ui/prefs/pref_profile.h"
#include "ui/prefs/pref_viewer.h"

namespace {

constexpr std::int32_t kTop = 2147483647;

// A page's window made as the sheet makes it.
template <typename Page>
Page& Made(Page& page) {
    std::string error;
    EXPECT_TRUE(page.Create(QApplication::font(), error)) << error;
    return page;
}

QLineEdit* Edit(QWidget& page, int id) {
    return qobject_cast<QLineEdit*>(static_cast<gui::Window&>(page).GetDlgItem(id));
}
QCheckBox* Check(QWidget& page, int id) {
    return qobject_cast<QCheckBox*>(static_cast<gui::Window&>(page).GetDlgItem(id));
}
void Click(gui::Window& page, int id) {
    auto* button = qobject_cast<QPushButton*>(page.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class PreferencePagesTest : public doc_test::DocFixture {};

// Every row of every binding table, through the page that shows it: what the store holds is
// shown, "&Default" shows the key's default without storing it, a typed text is read by the
// rule (unreadable: the default; above the maximum: the maximum; without a maximum at most
// 2147483647), shown back on leaving the page and stored on OK.
TEST_F(PreferencePagesTest, EveryBindingTableLoadsShowsDefaultsValidatesAndStoresEachOfItsRows) {
    CAppPreferences app;
    CProfilePreferences profile;
    CPrefGeneral general(&app);
    CPrefMaintenance maintenance(&app);
    CPrefLog logPage(&app, nullptr);
    CPrefProfile profilePage(&profile, u"Application::New Profile Defaults", nullptr);
    const std::pair<CPreferencePage*, const PreferenceBinding*> pages[] = {{&general, kGeneralBindings},
                                                                           {&maintenance, kMaintenanceBindings},
                                                                           {&logPage, kLogBindings},
                                                                           {&profilePage, kProfileBindings}};
    int rows = 0;
    for (auto [page, table] : pages) {
        EXPECT_EQ(page->GetBindingTable(), table);
        CPreferences& store = *page->Store();
        Made(*page);
        for (const PreferenceBinding* row = table; row->key < kBindingEnd; ++row, ++rows) {
            const PreferenceKey& key = FindPreferenceKey(row->key);
            const std::string where = CString(key.name).ToUtf8();
            if (key.type == PREF_TYPE_BOOL) {
                QCheckBox* check = Check(*page, row->control);
                ASSERT_NE(check, nullptr) << where;
                store.SetNumber(row->key, key.defaultNumber ? 0 : 1);
                page->LoadControls();
                EXPECT_EQ(check->isChecked(), key.defaultNumber == 0) << where;
                page->LoadDefaults();
                EXPECT_EQ(check->isChecked(), key.defaultNumber != 0) << where;
                EXPECT_EQ(store.GetNumber(row->key), key.defaultNumber ? 0 : 1) << where;  // nothing stored
                check->setChecked(key.defaultNumber == 0);
                page->StoreControls();
                EXPECT_EQ(store.GetNumber(row->key), key.defaultNumber ? 0 : 1) << where;
                continue;
            }
            QLineEdit* edit = Edit(*page, row->control);
            ASSERT_NE(edit, nullptr) << where;
            auto* spin = qobject_cast<gui::SpinButton*>(page->GetDlgItem(row->spin));
            ASSERT_NE(spin, nullptr) << where;
            const std::int32_t top = key.maximum ? std::int32_t(key.maximum) : kTop;
            EXPECT_EQ(spin->Lower(), 0) << where;
            EXPECT_EQ(spin->Upper(), top) << where;
            EXPECT_EQ(spin->Buddy(), edit) << where;
            store.SetNumber(row->key, 1);
            page->LoadControls();
            EXPECT_EQ(edit->text(), "1") << where;
            page->LoadDefaults();
            EXPECT_EQ(edit->text(), QString::number(key.defaultNumber)) << where;
            EXPECT_EQ(store.GetNumber(row->key), 1) << where;
            const struct {
                const char* typed;
                std::int32_t read;
            } typed[] = {{"", key.defaultNumber},
                         {"abc", key.defaultNumber},
                         {"12abc", key.defaultNumber},
                         {"-5", key.defaultNumber},
                         {" 0 ", 0},
                         {"99999999999", top},
                         {"2147483648", top},
                         {"1", 1}};
            for (const auto& t : typed) {
                store.SetNumber(row->key, 1);
                edit->setText(t.typed);
                page->ValidateControls();
                EXPECT_EQ(edit->text(), QString::number(t.read)) << where << " '" << t.typed << "'";
                EXPECT_EQ(store.GetNumber(row->key), 1) << where;  // leaving stores nothing
                edit->setText(t.typed);
                EXPECT_EQ(page->StoreControls(), t.read != 1) << where << " '" << t.typed << "'";
                EXPECT_EQ(store.GetNumber(row->key), t.read) << where << " '" << t.typed << "'";
            }
            if (key.maximum) {
                edit->setText(QString::number(key.maximum + 10));
                page->StoreControls();
                EXPECT_EQ(store.GetNumber(row->key), std::int32_t(key.maximum)) << where;
            }
            // A negative value of a hand-edited settings file shows as the range's bottom.
            if (!key.maximum) {
                store.Item(row->key)->SetNumber(-1);
                page->LoadControls();
                EXPECT_EQ(edit->text(), "0") << where;
            }
        }
    }
    EXPECT_EQ(rows, 4 + 3 + 6 + 11);  // every row of the four tables was seen
}

// Outside the maintenance sheet a profile page shows "TestPatternCount" disabled, and neither
// OK, "&Default" nor Import change it.
TEST_F(PreferencePagesTest, ALockedProfilePageNeitherStoresNorImportsTheTestPattern) {
    auto doc = MakeProfile();
    doc->ProfilePreferences().SetNumber(PREF_TEST_PATTERN_COUNT, 500);
    doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 4096);
    doc->ProfilePreferences().SetBool(PREF_IGNORE_ARCHIVE_BIT, false);
    ASSERT_TRUE(doc->OnSaveDocument(Path("import.kem")));

    for (bool locked : {true, false}) {
        CProfilePreferences store;
        store.SetNumber(PREF_TEST_PATTERN_COUNT, 7);
        CPrefProfile page(&store, u"Independend Profiles::a", nullptr);
        page.SetLocked(locked);
        Made(page);
        EXPECT_EQ(Edit(page, 1007)->isEnabled(), !locked);
        EXPECT_EQ(page.GetDlgItem(1055)->isEnabled(), !locked);
        EXPECT_TRUE(Edit(page, 1002)->isEnabled());
        EXPECT_TRUE(page.ImportFrom(Path("import.kem")));
        EXPECT_EQ(Edit(page, 1002)->text(), "4096");
        EXPECT_FALSE(Check(page, 1044)->isChecked());
        EXPECT_EQ(Edit(page, 1007)->text(), locked ? "7" : "500");
        EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 262144);  // nothing stored before OK
        Edit(page, 1007)->setText("9");
        page.OnOK();
        EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 4096);
        EXPECT_EQ(store.GetNumber(PREF_TEST_PATTERN_COUNT), locked ? 7 : 9);
        Click(page, 3);
        EXPECT_EQ(Edit(page, 1007)->text(), locked ? "9" : "0");
        EXPECT_EQ(Edit(page, 1002)->text(), "262144");
    }
}

// An older profile's preferences are 8-bit text; a file that is no profile, a project or a
// profile of a newer format: the error box, and the controls as they were.
TEST_F(PreferencePagesTest, ImportReadsOlderProfilesAndRefusesWhatIsNoProfileOfAKnownFormat) {
    auto profile = [](std::uint32_t version, const char* kind) {
        kit::ByteBuilder b;
        b.Header(kind, version, 0, 0, 0).U32(1).Fixed("/l/", 260).Fixed("/r/", 260);
        b.U32(0).U32(0).U32(0);  // no entries, no protection or selection rules
        const std::string pref(
            "CopyBufferSize\0"
            "8192\0\0",
            21);
        b.U32(1).U32(3).U32(std::uint32_t(pref.size())).Raw(pref);
        return kit::ByteBuilder().Raw(b.str()).Sign().str();
    };
    dir.WriteFile("old.kem", profile(2, "obn database"));
    dir.WriteFile("damaged.kem", "this is not a profile at all, only some text");
    dir.WriteFile("project.kem", profile(2, "obn project"));
    dir.WriteFile("newer.kem", profile(4, "obn database"));
    CProfilePreferences store;
    CPrefProfile page(&store, u"Application::New Profile Defaults", nullptr);
    Made(page);
    EXPECT_TRUE(page.ImportFrom(Path("old.kem")));
    EXPECT_EQ(Edit(page, 1002)->text(), "8192");
    const struct {
        const char* file;
        const char16_t* message;
    } refused[] = {
        {"damaged.kem", u"Try to extract data failed, the document seems to be corrupted."},
        {"project.kem", u"The document has a bad format."},
        {"newer.kem", u"The document has a data format of an unsupported, higher program version."},
    };
    for (const auto& r : refused) {
        Edit(page, 1002)->setText("1234");
        const std::size_t before = prompts.Requests().size();
        prompts.Answer(gui::IDOK);
        EXPECT_FALSE(page.ImportFrom(Path(r.file))) << r.file;
        ASSERT_EQ(prompts.Requests().size(), before + 1) << r.file;
        const gui::PromptRequest& box = prompts.Requests().back();
        EXPECT_EQ(box.kind, gui::PromptKind::MessageBox);
        EXPECT_EQ(box.title, u"Wendelkast 8.00 - Import preferences");
        EXPECT_NE(box.text.find(r.message), std::u16string::npos) << r.file;
        EXPECT_EQ(Edit(page, 1002)->text(), "1234") << r.file;
    }
    // The Import button asks for the file with the profiles' filter.
    prompts.Answer(gui::IDCANCEL);
    Click(page, 4);
    EXPECT_EQ(prompts.Requests().back().kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Import preferences");
    EXPECT_NE(prompts.Requests().back().filter.find(u"Wendelkast Profile (*.kem)|*.kem"), std::u16string::npos);
    EXPECT_EQ(Edit(page, 1002)->text(), "1234");
    EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 262144);
}

TEST_F(PreferencePagesTest, AutoSyncCombosFollowTheCheckBoxAndSilentNeverWaitsForAPerson) {
    CAppPreferences store;
    store.SetNumber(PREF_AUTO_SYNC_ON_PROJECT_OPEN, 2);
    CPrefAutoSync page(&store);
    Made(page);
    auto* open = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefAutoSync::kOnProjectOpen));
    auto* ambiguous = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefAutoSync::kOnAmbiguous));
    auto* error = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefAutoSync::kOnError));
    ASSERT_TRUE(open && ambiguous && error);
    EXPECT_EQ(open->currentText(), "involve user");
    EXPECT_EQ(open->count(), 3);
    EXPECT_EQ(ambiguous->itemText(1), "resolve to best choice");
    EXPECT_EQ(ambiguous->itemText(2), "skip entries");
    EXPECT_EQ(error->itemText(1), "ignore and continue");
    EXPECT_TRUE(open->isEnabled());
    Check(page, CPrefAutoSync::kEnable)->setChecked(false);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(error->isEnabled());
    Click(page, CPrefAutoSync::kSilentButton);
    EXPECT_TRUE(Check(page, CPrefAutoSync::kEnable)->isChecked());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->currentText(), "open all profile members");
    EXPECT_EQ(ambiguous->currentText(), "resolve to best choice");
    EXPECT_EQ(error->currentText(), "ignore and continue");
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_ERROR), 0);  // shown, not stored
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_PROJECT_OPEN), 0);
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS), 1);
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_ERROR), 1);
    Click(page, 3);
    EXPECT_EQ(ambiguous->currentText(), "involve user");
    EXPECT_EQ(error->currentText(), "involve user");
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS), 0);
    EXPECT_FALSE(page.StoreControls());  // nothing left to change
}

TEST_F(PreferencePagesTest, AComparisonProgramWithoutParametersGetsTheDefaultOnesWhenThePageIsLeft) {
    CAppPreferences store;
    store.SetText(PREF_VIEWER, u"/usr/bin/less");
    CPrefViewer page(&store);
    Made(page);
    EXPECT_EQ(Edit(page, CPrefViewer::kViewer)->text(), "/usr/bin/less");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Edit(page, CPrefViewer::kParameters)->text(), "");  // no comparison program: left alone
    Edit(page, CPrefViewer::kDiffViewer)->setText("/usr/bin/meld");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Edit(page, CPrefViewer::kParameters)->text(), "\"%l\" \"%r\"");
    Edit(page, CPrefViewer::kParameters)->setText("-a %l -b %r");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(Edit(page, CPrefViewer::kParameters)->text(), "-a %l -b %r");
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetText(PREF_DIFF_VIEWER), u"/usr/bin/meld");
    EXPECT_EQ(store.GetText(PREF_DIFF_VIEWER_PARM_TEMPLATE), u"-a %l -b %r");
    // The browse buttons' dialogs.
    prompts.Answer(gui::IDOK, u"/usr/bin/vim");
    Click(page, CPrefViewer::kViewerBrowse);
    prompts.Answer(gui::IDCANCEL);
    Click(page, CPrefViewer::kDiffViewerBrowse);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    EXPECT_EQ(prompts.Requests()[0].title, u"Wendelkast 8.00 - Load viewer");
    EXPECT_EQ(prompts.Requests()[1].title, u"Wendelkast 8.00 - Load file comparison tool");
    EXPECT_EQ(Edit(page, CPrefViewer::kViewer)->text(), "/usr/bin/vim");
    EXPECT_EQ(Edit(page, CPrefViewer::kDiffViewer)->text(), "/usr/bin/meld");
}

TEST_F(PreferencePagesTest, LoggingToAFileWithoutAPathKeepsThePageAndSaysSo) {
    CAppPreferences store;
    CPrefLog page(&store, nullptr);
    Made(page);
    const int fileControls[] = {1085, 1082, 1077, 1078, 1086, 1087};
    for (int id : fileControls) EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    Check(page, CPrefLog::kEnable)->setChecked(true);
    for (int id : fileControls) EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    prompts.Answer(gui::IDOK);
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].text, u"If file logging is enabled path to log file should be entered.");
    EXPECT_EQ(prompts.Requests()[0].icon, 32515);  // the warning icon
    Edit(page, CPrefLog::kPath)->setText("/var/log/wk_%Y%m%d.log");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetText(PREF_LOG_FILE_PATH), u"/var/log/wk_%Y%m%d.log");
    EXPECT_TRUE(store.GetBool(PREF_LOG_FILE_ENABLE));
    // "&Default": everything off again, the path emptied, the file's controls disabled.
    Click(page, 3);
    EXPECT_FALSE(Check(page, CPrefLog::kEnable)->isChecked());
    EXPECT_EQ(Edit(page, CPrefLog::kPath)->text(), "");
    for (int id : fileControls) EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page.OnKillActive());
}

class LanguagePageTest : public PreferencePagesTest {
protected:
    LanguagePageTest() {
        dir.WriteFile("data/KemDE.lng", "57344\t\"Wendelkast 8.00\"\n132\t\"Deutsch\"\n133\t\"Keine Hilfe!\"\n");
        dir.WriteFile("data/KemDE.html", "<html></html>");
        dir.WriteFile("other/Kem.html", "<html></html>");
        folder = dir.CPath("data") + u"/";
    }
    CString folder;
    CAppPreferences store;
};

TEST_F(LanguagePageTest, TheListShowsTheLanguagesAndAnotherLanguageBringsItsHelpFile) {
    store.SetText(PREF_LANGUAGE, u"de");
    CPrefLanguage page(&store, folder);
    Made(page);
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefLanguage::kLanguages));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "US-English - No help file available!");
    EXPECT_EQ(combo->itemText(1), "Deutsch");
    EXPECT_EQ(combo->currentIndex(), 1);  // "de" is "DE"
    EXPECT_EQ(gui::FromQString(Edit(page, CPrefLanguage::kHelpFile)->text()), folder + u"KemDE.html");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(Edit(page, CPrefLanguage::kHelpFile)->text(), "");
}

// Leaving the page with a help file that is not there: Cancel stays, Yes browses and stays,
// No goes on; the question depends on whether the language has a help file of its own.
TEST_F(LanguagePageTest, LeavingWithoutAUsableHelpFileAsksAndEachAnswerDoesItsPart) {
    CPrefLanguage page(&store, folder);
    Made(page);
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefLanguage::kLanguages));
    QLineEdit* help = Edit(page, CPrefLanguage::kHelpFile);
    const struct {
        int language;
        const char* help;
        int answer;
        bool leaves;
        std::uint32_t question;
    } cases[] = {
        {0, "/no/such/help.html", gui::IDCANCEL, false, IDS_HELP_FILE_NOT_VALID},
        {0, "/no/such/help.html", gui::IDNO, true, IDS_HELP_FILE_NOT_VALID},
        {0, "", gui::IDCANCEL, false, IDS_NO_HELP_FOR_LANGUAGE},  // US English has none here
        {0, "", gui::IDNO, true, IDS_NO_HELP_FOR_LANGUAGE},
        {1, "", gui::IDCANCEL, false, IDS_MISSING_HELP_FILE},  // German has its own
    };
    for (const auto& c : cases) {
        combo->setCurrentIndex(c.language);
        help->setText(c.help);
        const std::size_t before = prompts.Requests().size();
        prompts.Answer(c.answer);
        EXPECT_EQ(page.OnKillActive(), c.leaves) << c.help << " " << c.answer;
        ASSERT_EQ(prompts.Requests().size(), before + 1);
        EXPECT_EQ(prompts.Requests().back().text, LoadString(c.question).str()) << c.help;
    }
    // Yes browses: the chosen file goes into the field, and the page stays.
    help->setText("/no/such/help.html");
    prompts.Answer(gui::IDYES);
    prompts.Answer(gui::IDOK, dir.CPath("other/Kem.html").str());
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Load help file");
    EXPECT_EQ(prompts.Requests().back().filter, u"*.html|*.html|*.*|*.*||");
    EXPECT_EQ(gui::FromQString(help->text()), dir.CPath("other/Kem.html"));
    EXPECT_TRUE(page.OnKillActive());  // an existing file: no question
}

TEST_F(LanguagePageTest, OkStoresTheLanguageAndTheHelpFileAndAChangedLanguageSaysWhenItTakesEffect) {
    CPrefLanguage page(&store, folder);
    Made(page);
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(CPrefLanguage::kLanguages));
    page.OnOK();  // nothing changed: nothing said, nothing marked
    EXPECT_TRUE(prompts.Requests().empty());
    EXPECT_FALSE(store.IsModified());
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    prompts.Answer(gui::IDOK);
    page.OnOK();
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].text,
              u"The new language settings are not effective until next start of application.");
    EXPECT_EQ(prompts.Requests()[0].icon, 32516);  // the information icon
    EXPECT_EQ(store.GetText(PREF_LANGUAGE), u"DE");
    EXPECT_EQ(store.GetText(PREF_HELP_FILE), folder + u"KemDE.html");
    EXPECT_TRUE(store.Item(PREF_LANGUAGE)->IsModified());
}

TEST_F(PreferencePagesTest, PrePostGroupsEnableTheirControlsAndStoreTheirCommands) {
    CProjectPreferences store;
    PrePostCommand pre;
    InitPrePostCommand(pre);
    pre.enable = true;
    pre.title = u"Mount";
    pre.command = u"mount /mnt/backup";
    pre.acceptedExitCode = u"0";
    store.SetPreProcessing(pre);
    CPrefPrePost page(&store, u"Backup::Pre-/Post- Processing");
    Made(page);
    const CPrefPrePost::Group& g = CPrefPrePost::kPre;
    const CPrefPrePost::Group& h = CPrefPrePost::kPost;
    EXPECT_EQ(Edit(page, g.command)->text(), "mount /mnt/backup");
    for (int id : {g.title, g.command, g.directory, g.noWait, g.rcOk})
        EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    for (int id : {h.title, h.command, h.directory, h.noWait, h.rcOk})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    Check(page, g.noWait)->setChecked(true);
    EXPECT_FALSE(page.GetDlgItem(g.rcOk)->isEnabled());  // no exit code is judged without waiting
    EXPECT_TRUE(page.GetDlgItem(g.title)->isEnabled());
    Check(page, h.enable)->setChecked(true);
    EXPECT_TRUE(page.GetDlgItem(h.rcOk)->isEnabled());
    Edit(page, h.command)->setText("umount /mnt/backup");
    // Test goes with its group.
    EXPECT_TRUE(page.GetDlgItem(g.test)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(h.test)->isEnabled());
    Check(page, h.enable)->setChecked(false);
    EXPECT_FALSE(page.GetDlgItem(h.test)->isEnabled());
    Check(page, h.enable)->setChecked(true);
    EXPECT_TRUE(page.StoreControls());
    PrePostCommand stored;
    store.GetPreProcessing(stored);
    EXPECT_TRUE(stored.noWait);
    EXPECT_EQ(stored.command, u"mount /mnt/backup");
    store.GetPostProcessing(stored);
    EXPECT_TRUE(stored.enable);
    EXPECT_EQ(stored.command, u"umount /mnt/backup");
    EXPECT_FALSE(page.StoreControls());
}

// Test runs the group as the controls show it, in the execution dialog, and tells the outcome
// under the page's caption: the exit code of a good run, the bad exit code beside the
// accepted one, or the error of a program that could not start.
TEST_F(PreferencePagesTest, PrePostTestRunsTheGroupAndTellsTheOutcome) {
    CProjectPreferences store;
    CPrefPrePost page(&store, u"Backup::Pre-/Post- Processing", Path("Backup.rvo"));
    Made(page);
    const CPrefPrePost::Group& g = CPrefPrePost::kPre;
    Check(page, g.enable)->setChecked(true);
    struct Case {
        const char* command;
        const char* accepted;
        const char16_t* text;  // null: the error's text, not checked here
        int icon;
    };
    const Case cases[] = {
        {"/bin/sh -c \"exit 0\"", "0", u"Pre-/post- processing routine finished successfully with exit code 0.", 32516},
        {"/bin/sh -c \"exit 3\"", "0", u"Pre-/post- processing routine finished with a bad exit code 3 (OK:0).", 32515},
        {"/no/such/program", "", nullptr, 32515},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Edit(page, g.command)->setText(c.command);
        Edit(page, g.rcOk)->setText(c.accepted);
        const std::size_t asked = prompts.Requests().size();
        prompts.RunToEnd();  // the execution dialog
        prompts.Answer(gui::IDOK);
        page.RunTest(g);
        ASSERT_EQ(prompts.Requests().size(), asked + 2);
        EXPECT_EQ(prompts.Requests()[asked].dialogId, 205u);
        const gui::PromptRequest& told = prompts.Requests().back();
        if (c.text) {
            EXPECT_EQ(told.text, c.text);
        }
        EXPECT_FALSE(told.text.empty());
        EXPECT_EQ(told.title, u"Wendelkast 8.00 - Pre-/Post- Processing");
        EXPECT_EQ(told.icon, c.icon);
    }
    // Testing is not storing.
    PrePostCommand stored;
    store.GetPreProcessing(stored);
    EXPECT_FALSE(stored.enable);
}

// A command the user typed on the page is the user's own: storing confirms it for this
// project file. One only shown as the file brought it stays unconfirmed, and so does every
// command of a project without a path.
TEST_F(PreferencePagesTest, PrePostStoringConfirmsTheCommandsTypedOnThePage) {
    auto settingsStore = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*settingsStore);
    const CString project = Path("Backup.rvo");
    CProjectPreferences store;
    PrePostCommand brought;
    InitPrePostCommand(brought);
    brought.enable = true;
    brought.command = u"/usr/bin/true brought";
    store.SetPreProcessing(brought);
    CPrefPrePost page(&store, u"Backup::Pre-/Post- Processing", project, &settings);
    Made(page);
    const CPrefPrePost::Group& h = CPrefPrePost::kPost;
    Check(page, h.enable)->setChecked(true);
    Edit(page, h.command)->setText("/usr/bin/true typed");
    EXPECT_TRUE(page.StoreControls());
    PrePostCommand pre, post;
    store.GetPreProcessing(pre);
    store.GetPostProcessing(post);
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Pre, pre));
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, project, PrePostStage::Post, post));
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, Path("Other.rvo"), PrePostStage::Post, post));

    CProjectPreferences unsaved;
    CPrefPrePost untitled(&unsaved, u"SyncProject1::Pre-/Post- Processing", CString(), &settings);
    Made(untitled);
    Check(untitled, h.enable)->setChecked(true);
    Edit(untitled, h.command)->setText("/usr/bin/true untitled");
    EXPECT_TRUE(untitled.StoreControls());
    unsaved.GetPostProcessing(post);
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, CString(), PrePostStage::Post, post));
}

}  // namespace
