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
#include "tests/support/command_probe_record.h"
#include "tests/support/gui/screenshot.h"
#include "tests/ui/support/doc_fixture.h"
#include "ui/prefs/binding_tables.h"
#include "ui/prefs/pref_auto_sync.h"
#include "ui/prefs/pref_general.h"
#include "ui/prefs/pref_language.h"
#include "ui/prefs/pref_log.h"
#include "ui/prefs/pref_pre_post.h"
#include "ui/prefs/pref_profile.h"
#include "ui/prefs/pref_viewer.h"
#include "ui/project/pre_post_execute_dlg.h"
#include "ui/project/pre_post_run.h"

namespace {

// The largest value a std::int32_t holds; a spin whose key has maximum 0 must span up to it, and
// any typed number above it reads as this value.
constexpr std::int32_t kTop = 2147483647;

// A page's window made as the sheet makes it.
template <typename Page>
Page& Made(Page& page) {
    // On a failed Create the error text goes into the expectation's message, but the page is still
    // returned, so the test goes on and later control lookups see whatever Create left.
    std::string error;
    EXPECT_TRUE(page.Create(QApplication::font(), error)) << error;
    return page;
}

// The page is reached through gui::Window to find the child by id; qobject_cast yields null when
// no child has that id or it is no QLineEdit, which is why the table test asserts before using the
// result.
QLineEdit* Edit(QWidget& page, int id) {
    return qobject_cast<QLineEdit*>(static_cast<gui::Window&>(page).GetDlgItem(id));
}
QCheckBox* Check(QWidget& page, int id) {
    return qobject_cast<QCheckBox*>(static_cast<gui::Window&>(page).GetDlgItem(id));
}
// ASSERT_NE inside a void helper leaves only this helper on failure, and the id is streamed so the
// message names the button.
void Click(gui::Window& page, int id) {
    auto* button = qobject_cast<QPushButton*>(page.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    // click() emits the button's signals at once, so with direct connections the page's handler,
    // and every prompt it raises, has run before Click returns; answers must be queued before
    // calling it.
    button->click();
}

// Takes its temporary folder, the scripted prompts and the profile helpers from DocFixture
// unchanged; every message and file box a page raises is answered from the prompts queue or
// recorded there.
class PreferencePagesTest : public doc_test::DocFixture {};

// Every row of every binding table, through the page that shows it: what the store holds is
// shown, "&Default" shows the key's default without storing it, a typed text is read by the
// rule (unreadable: the default; above the maximum: the maximum; without a maximum at most
// 2147483647), shown back on leaving the page and stored on OK.
TEST_F(PreferencePagesTest, EveryBindingTableLoadsShowsDefaultsValidatesAndStoresEachOfItsRows) {
    // Fresh stores hold each key's default, so every value the loop below sets is the only change
    // it sees.
    CAppPreferences app;
    CProfilePreferences profile;
    CPrefGeneral general(&app);
    CPrefMaintenance maintenance(&app);
    CPrefLog logPage(&app, nullptr);
    CPrefProfile profilePage(&profile, u"Application::New Profile Defaults", nullptr);
    // Each page is paired with the table it must report, so the loop checks the table's identity
    // through GetBindingTable as well as walking its rows.
    const std::pair<CPreferencePage*, const PreferenceBinding*> pages[] = {{&general, kGeneralBindings},
                                                                           {&maintenance, kMaintenanceBindings},
                                                                           {&logPage, kLogBindings},
                                                                           {&profilePage, kProfileBindings}};
    // Counts the rows of all four tables together; the sum is checked after the loop.
    int rows = 0;
    for (auto [page, table] : pages) {
        EXPECT_EQ(page->GetBindingTable(), table);
        CPreferences& store = *page->Store();
        Made(*page);
        // A table ends at the first row whose key is not below kBindingEnd; rows is incremented
        // per row, including the bool rows left early by continue.
        for (const PreferenceBinding* row = table; row->key < kBindingEnd; ++row, ++rows) {
            const PreferenceKey& key = FindPreferenceKey(row->key);
            const std::string where = CString(key.name).ToUtf8();
            if (key.type == PREF_TYPE_BOOL) {
                QCheckBox* check = Check(*page, row->control);
                ASSERT_NE(check, nullptr) << where;
                // Stores the opposite of the key's default so load, default and store each make a
                // visible change: a key defaulting to 1 gets 0, loads unchecked and shows checked
                // after LoadDefaults.
                store.SetNumber(row->key, key.defaultNumber ? 0 : 1);
                page->LoadControls();
                EXPECT_EQ(check->isChecked(), key.defaultNumber == 0) << where;
                page->LoadDefaults();
                EXPECT_EQ(check->isChecked(), key.defaultNumber != 0) << where;
                EXPECT_EQ(store.GetNumber(row->key), key.defaultNumber ? 0 : 1) << where;  // nothing stored
                // Sets the box back to the non-default state, so StoreControls must write the
                // non-default value rather than leave what LoadDefaults showed.
                check->setChecked(key.defaultNumber == 0);
                page->StoreControls();
                EXPECT_EQ(store.GetNumber(row->key), key.defaultNumber ? 0 : 1) << where;
                continue;
            }
            // Number rows need both an edit and a spin; row->control names the edit, row->spin the
            // spin, whose buddy must be that edit.
            QLineEdit* edit = Edit(*page, row->control);
            ASSERT_NE(edit, nullptr) << where;
            auto* spin = qobject_cast<gui::SpinButton*>(page->GetDlgItem(row->spin));
            ASSERT_NE(spin, nullptr) << where;
            const std::int32_t top = key.maximum ? std::int32_t(key.maximum) : kTop;
            EXPECT_EQ(spin->Lower(), 0) << where;
            EXPECT_EQ(spin->Upper(), top) << where;
            EXPECT_EQ(spin->Buddy(), edit) << where;
            // 1 is used as the stored value because it is neither 0 nor, in the cases below, any
            // typed text except "1", so a store that did nothing is seen.
            store.SetNumber(row->key, 1);
            page->LoadControls();
            EXPECT_EQ(edit->text(), "1") << where;
            page->LoadDefaults();
            EXPECT_EQ(edit->text(), QString::number(key.defaultNumber)) << where;
            EXPECT_EQ(store.GetNumber(row->key), 1) << where;
            // How each text is read: an empty text, letters, a number followed by letters and a
            // negative number all give the default; " 0 " gives 0, so spaces round digits are
            // accepted; "2147483648", one above the largest std::int32_t, and "99999999999" give
            // the top.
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
            // Every case starts from a stored 1, so StoreControls returning true means the read
            // value differs from 1: "abc" with default 0 returns true, "1" returns false.
            for (const auto& t : typed) {
                store.SetNumber(row->key, 1);
                edit->setText(t.typed);
                // Leaving the page rewrites the edit to the value read, e.g. "12abc" to the
                // default, and stores nothing.
                page->ValidateControls();
                EXPECT_EQ(edit->text(), QString::number(t.read)) << where << " '" << t.typed << "'";
                EXPECT_EQ(store.GetNumber(row->key), 1) << where;  // leaving stores nothing
                // The text is typed again because ValidateControls replaced it; StoreControls must
                // apply the same reading on its own.
                edit->setText(t.typed);
                EXPECT_EQ(page->StoreControls(), t.read != 1) << where << " '" << t.typed << "'";
                EXPECT_EQ(store.GetNumber(row->key), t.read) << where << " '" << t.typed << "'";
            }
            // For a key with a maximum, ten above it is stored as the maximum itself, so the clamp
            // holds on OK and not only on leaving.
            if (key.maximum) {
                edit->setText(QString::number(key.maximum + 10));
                page->StoreControls();
                EXPECT_EQ(store.GetNumber(row->key), std::int32_t(key.maximum)) << where;
            }
            // A negative value of a hand-edited settings file shows as the range's bottom.
            if (!key.maximum) {
                // Sets -1 on the store's item directly; LoadControls must show 0, the spin's lower
                // bound, in place of the negative number.
                store.Item(row->key)->SetNumber(-1);
                page->LoadControls();
                EXPECT_EQ(edit->text(), "0") << where;
            }
        }
    }
    // One term per page in the order of pages: general, maintenance, log, profile; a row added to
    // or removed from any table changes the sum.
    EXPECT_EQ(rows, 4 + 3 + 6 + 11);  // every row of the four tables was seen
}

// Outside the maintenance sheet a profile page shows "TestPatternCount" disabled, and neither
// OK, "&Default" nor Import change it.
TEST_F(PreferencePagesTest, ALockedProfilePageNeitherStoresNorImportsTheTestPattern) {
    // The saved profile holds values that differ from a fresh store's, so each one that Import
    // shows is visibly imported.
    auto doc = MakeProfile();
    doc->ProfilePreferences().SetNumber(PREF_TEST_PATTERN_COUNT, 500);
    doc->ProfilePreferences().SetNumber(PREF_COPY_BUFFER_SIZE, 4096);
    doc->ProfilePreferences().SetBool(PREF_IGNORE_ARCHIVE_BIT, false);
    ASSERT_TRUE(doc->OnSaveDocument(Path("import.kem")));

    // Each pass starts over with a store holding 7, a value different from both the file's 500 and
    // the 9 typed later.
    for (bool locked : {true, false}) {
        CProfilePreferences store;
        store.SetNumber(PREF_TEST_PATTERN_COUNT, 7);
        CPrefProfile page(&store, u"Independend Profiles::a", nullptr);
        page.SetLocked(locked);
        Made(page);
        // Only the controls 1007 and 1055 follow the lock; 1002 stays enabled either way.
        EXPECT_EQ(Edit(page, 1007)->isEnabled(), !locked);
        EXPECT_EQ(page.GetDlgItem(1055)->isEnabled(), !locked);
        EXPECT_TRUE(Edit(page, 1002)->isEnabled());
        // ImportFrom fills the controls from the file and leaves the store alone until OnOK.
        EXPECT_TRUE(page.ImportFrom(Path("import.kem")));
        EXPECT_EQ(Edit(page, 1002)->text(), "4096");
        EXPECT_FALSE(Check(page, 1044)->isChecked());
        // A locked page keeps the store's 7 through the import, an unlocked one shows the file's
        // 500.
        EXPECT_EQ(Edit(page, 1007)->text(), locked ? "7" : "500");
        EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 262144);  // nothing stored before OK
        Edit(page, 1007)->setText("9");
        // OnOK stores the imported buffer size in both passes; the typed 9 reaches the store only
        // when the page is unlocked.
        page.OnOK();
        EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 4096);
        EXPECT_EQ(store.GetNumber(PREF_TEST_PATTERN_COUNT), locked ? 7 : 9);
        // After the default button the locked field still shows the typed 9, while the unlocked
        // one and the buffer size show their defaults, 0 and 262144.
        Click(page, 3);
        EXPECT_EQ(Edit(page, 1007)->text(), locked ? "9" : "0");
        EXPECT_EQ(Edit(page, 1002)->text(), "262144");
    }
}

// An older profile's preferences are 8-bit text; a file that is no profile, a project or a
// profile of a newer format: the error box, and the controls as they were.
TEST_F(PreferencePagesTest, ImportReadsOlderProfilesAndRefusesWhatIsNoProfileOfAKnownFormat) {
    // Builds a profile file of the given kind and format version with two roots, no entries and a
    // single preference block holding one key with its value as 8-bit text.
    auto profile = [](std::uint32_t version, const char* kind) {
        kit::ByteBuilder b;
        b.Header(kind, version, 0, 0, 0).U32(1).Fixed("/l/", 260).Fixed("/r/", 260);
        b.U32(0).U32(0).U32(0);  // no entries, no protection or selection rules
        // The length is given explicitly because the literal holds NUL bytes and the pointer-only
        // constructor would stop at the first: "CopyBufferSize\0" is 15 bytes and "8192\0\0" 6,
        // together 21.
        const std::string pref(
            "CopyBufferSize\0"
            "8192\0\0",
            21);
        b.U32(1).U32(3).U32(std::uint32_t(pref.size())).Raw(pref);
        // The signature is applied by a second builder over the finished bytes.
        return kit::ByteBuilder().Raw(b.str()).Sign().str();
    };
    // The same builder makes the readable file and two of the refused ones, changing only the kind
    // or the version, so each refusal rests on that one difference.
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
    // The field is set to 1234 before each attempt, so a field still showing 1234 proves the
    // refused file loaded nothing.
    for (const auto& r : refused) {
        Edit(page, 1002)->setText("1234");
        const std::size_t before = prompts.Requests().size();
        // Exactly one answer is queued for the error box; the count check below proves a single
        // box per refused file.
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
    // Cancel on the open-file dialog, queued above, must leave both the field and the store
    // unchanged.
    Click(page, 4);
    EXPECT_EQ(prompts.Requests().back().kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(prompts.Requests().back().title, u"Wendelkast 8.00 - Import preferences");
    EXPECT_NE(prompts.Requests().back().filter.find(u"Wendelkast Profile (*.kem)|*.kem"), std::u16string::npos);
    // The typed 1234 was never stored: the store keeps the fresh value 262144.
    EXPECT_EQ(Edit(page, 1002)->text(), "1234");
    EXPECT_EQ(store.GetNumber(PREF_COPY_BUFFER_SIZE), 262144);
}

// With the enable box cleared the three combos are disabled; the silent button checks the box
// again and sets all three combos at once, only on the controls.
TEST_F(PreferencePagesTest, AutoSyncCombosFollowTheCheckBoxAndSilentNeverWaitsForAPerson) {
    CAppPreferences store;
    // The stored 2 must show as "involve user" in the open combo when the page is made.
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
    // Unchecking the box disables the combos through its signal, with no other call.
    Check(page, CPrefAutoSync::kEnable)->setChecked(false);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(error->isEnabled());
    // After the silent button the store still holds 0 for errors; the selections reach the store
    // only through StoreControls.
    Click(page, CPrefAutoSync::kSilentButton);
    EXPECT_TRUE(Check(page, CPrefAutoSync::kEnable)->isChecked());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->currentText(), "open all profile members");
    EXPECT_EQ(ambiguous->currentText(), "resolve to best choice");
    EXPECT_EQ(error->currentText(), "ignore and continue");
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_ERROR), 0);  // shown, not stored
    // Returns true because each of the three values differs from the store.
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_PROJECT_OPEN), 0);
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS), 1);
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_ERROR), 1);
    // After the default button the ambiguous and error combos show "involve user" again; storing
    // them writes 0 for the ambiguous case, and a further store finds nothing changed.
    Click(page, 3);
    EXPECT_EQ(ambiguous->currentText(), "involve user");
    EXPECT_EQ(error->currentText(), "involve user");
    EXPECT_TRUE(page.StoreControls());
    EXPECT_EQ(store.GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS), 0);
    EXPECT_FALSE(page.StoreControls());  // nothing left to change
}

// Leaving the page fills the comparison program's parameters with "\"%l\" \"%r\"" only while a
// comparison program is set and its parameters are empty; a typed template is kept.
TEST_F(PreferencePagesTest, AComparisonProgramWithoutParametersGetsTheDefaultOnesWhenThePageIsLeft) {
    CAppPreferences store;
    store.SetText(PREF_VIEWER, u"/usr/bin/less");
    CPrefViewer page(&store);
    Made(page);
    EXPECT_EQ(Edit(page, CPrefViewer::kViewer)->text(), "/usr/bin/less");
    // With only the plain viewer set, leaving the page succeeds and leaves the empty parameters
    // alone.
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
    // The first browse is answered with a path that goes into the viewer field; the second is
    // cancelled, so the comparison field keeps "/usr/bin/meld".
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
    // The controls that only make sense with file logging on; they follow the enable box.
    const int fileControls[] = {1085, 1082, 1077, 1078, 1086, 1087};
    for (int id : fileControls) EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    Check(page, CPrefLog::kEnable)->setChecked(true);
    for (int id : fileControls) EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    prompts.Answer(gui::IDOK);
    // With file logging on and no path the page refuses to be left and shows one warning box,
    // answered by the IDOK queued above.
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
    // The default button clears the enable box, empties the path and disables the file's controls
    // again, so leaving the page no longer asks for a path.
    EXPECT_FALSE(Check(page, CPrefLog::kEnable)->isChecked());
    EXPECT_EQ(Edit(page, CPrefLog::kPath)->text(), "");
    for (int id : fileControls) EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(page.OnKillActive());
}

// Each test gets a language folder with one language file, the help file of that language beside
// it, and a second help file in another folder for the browse case.
class LanguagePageTest : public PreferencePagesTest {
protected:
    LanguagePageTest() {
        dir.WriteFile("data/KemDE.lng", "57344\t\"Wendelkast 8.00\"\n132\t\"Deutsch\"\n133\t\"Keine Hilfe!\"\n");
        dir.WriteFile("data/KemDE.html", "<html></html>");
        dir.WriteFile("other/Kem.html", "<html></html>");
        // The folder ends with "/" so that appending a file name, as in folder + u"KemDE.html",
        // forms its full path.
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
    // Two entries: the built-in US-English one and one for the single .lng file, whose text the
    // second entry shows.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "US-English - No help file available!");
    EXPECT_EQ(combo->itemText(1), "Deutsch");
    EXPECT_EQ(combo->currentIndex(), 1);  // "de" is "DE"
    EXPECT_EQ(gui::FromQString(Edit(page, CPrefLanguage::kHelpFile)->text()), folder + u"KemDE.html");
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is emitted by hand to run the page's handler; the help field then empties.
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
    // Each case gives the language, the help text typed, the answer to the one question, whether
    // the page may be left, and which question must be asked.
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
    // Every case queues one answer and expects exactly one new question; the question chosen
    // depends on the language and on whether the typed path is empty.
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
    // Yes opens the help file dialog, answered with an existing file; the page still stays, and
    // only the next leave passes.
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
    // The index is set and activated is emitted by hand, so the page sees a changed language.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    prompts.Answer(gui::IDOK);
    page.OnOK();
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].text,
              u"The new language settings are not effective until next start of application.");
    EXPECT_EQ(prompts.Requests()[0].icon, 32516);  // the information icon
    // The stored code is "DE", upper case as it stands in the file's name, although the earlier
    // test's "de" matched the same entry.
    EXPECT_EQ(store.GetText(PREF_LANGUAGE), u"DE");
    EXPECT_EQ(store.GetText(PREF_HELP_FILE), folder + u"KemDE.html");
    EXPECT_TRUE(store.Item(PREF_LANGUAGE)->IsModified());
}

// The pre group starts enabled from the store; the post group, left as InitPrePostCommand made it,
// starts disabled with all its controls.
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
    // g and h are the control ids of the pre and post groups.
    const CPrefPrePost::Group& g = CPrefPrePost::kPre;
    const CPrefPrePost::Group& h = CPrefPrePost::kPost;
    EXPECT_EQ(Edit(page, g.command)->text(), "mount /mnt/backup");
    for (int id : {g.title, g.command, g.directory, g.noWait, g.rcOk, g.test})
        EXPECT_TRUE(page.GetDlgItem(id)->isEnabled()) << id;
    for (int id : {h.title, h.command, h.directory, h.noWait, h.rcOk, h.test})
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
    // Turning on "no wait" disables only the exit code field of the group; its title and test
    // button stay enabled.
    Check(page, g.noWait)->setChecked(true);
    EXPECT_FALSE(page.GetDlgItem(g.rcOk)->isEnabled());  // no exit code is judged without waiting
    EXPECT_TRUE(page.GetDlgItem(g.title)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(g.test)->isEnabled());  // a start without waiting can be tried
    Check(page, h.enable)->setChecked(true);
    EXPECT_TRUE(page.GetDlgItem(h.rcOk)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(h.test)->isEnabled());
    Edit(page, h.command)->setText("umount /mnt/backup");
    // The first store writes both groups; the second finds nothing changed and returns false.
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

// The pre/post page over a project file in the temporary folder, the application's settings in
// memory for the confirmations.
class PrePostPageTest : public doc_test::DocFixture {
protected:
    // The confirmations are written into the in-memory settings for this test only; the destructor
    // takes them off before the member settings is destroyed, so the application never holds a
    // pointer to a destroyed object.
    PrePostPageTest() { GetApp().SetSettings(&settings); }
    ~PrePostPageTest() override { GetApp().SetSettings(nullptr); }

    // An enabled command with a fixed title; an empty accepted code accepts any exit code, as the
    // "any end accepted" case shows, and noWait false waits for the program's end.
    static PrePostCommand Command(const CString& line, const char16_t* accepted = u"", bool noWait = false) {
        PrePostCommand c;
        InitPrePostCommand(c);
        c.enable = true;
        c.title = u"Mount the backup disk";
        c.command = line;
        c.acceptedExitCode = accepted;
        c.noWait = noWait;
        return c;
    }
    // The probe's path quoted, as a command line names it.
    static CString ProbeLine() { return u"\"" + CString::FromUtf8(WK_COMMAND_PROBE) + u"\""; }

    // The order matters: store must exist before settings is built over it, and the paths use dir
    // from the fixture, already constructed.
    std::unique_ptr<plat::SettingsStore> store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings{*store};
    const CString projectPath = dir.CPath("Backup.rvo");
    const std::string out = dir.Path("record").string();
};

// Test runs the group's command as the page shows it (stored or not) in the run's dialog
// without a caption text, and says how it ended: the exit code of an accepted end; a bad exit
// code with the accepted one; the system's error for a program that cannot start; nothing
// more for a program started without waiting. The post group's button runs the post group.
TEST_F(PrePostPageTest, TestRunsTheGroupsCommandAndShowsHowItEnded) {
    // One case per way a test run ends; icon 0 means no outcome box follows the run's dialog.
    struct Case {
        const char* what;
        bool post;
        PrePostCommand command;
        const char16_t* text;  // the outcome's box, null for none
        int icon;
    };
    // An accepted code of "-1" shows as 4294967295 in the box: -1 read as an unsigned 32-bit
    // number is 2^32 - 1.
    const Case cases[] = {
        {"an accepted end", false, Command(u"/bin/true", u"0"),
         u"Pre-/post- processing routine finished successfully with exit code 0.", 32516},
        {"any end accepted", true, Command(u"/bin/sh -c \"exit 3\""),
         u"Pre-/post- processing routine finished successfully with exit code 3.", 32516},
        {"a bad exit code", false, Command(u"/bin/sh -c \"exit 3\"", u"0"),
         u"Pre-/post- processing routine finished with a bad exit code 3 (OK:0).", 32515},
        {"a bad exit code of the post group", true, Command(u"/bin/false", u"-1"),
         u"Pre-/post- processing routine finished with a bad exit code 1 (OK:4294967295).", 32515},
        {"a missing program", false, Command(u"/nonexistent/mount-share --all", u"0"), nullptr, 32515},
        {"started without waiting", true, Command(u"/bin/false", u"0", true), nullptr, 0},
    };
    // A fresh project store and page per case, so nothing stored by one case can reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectPreferences project;
        CPrefPrePost page(&project, u"Backup::Pre-/Post- Processing", projectPath);
        Made(page);
        const CPrefPrePost::Group& group = c.post ? CPrefPrePost::kPost : CPrefPrePost::kPre;
        // ShowGroup fills the group's controls only; the test button runs what the controls show.
        page.ShowGroup(group, c.command);
        const std::size_t before = prompts.Requests().size();
        // RunToEnd lets the run's dialog go to its end; an outcome box needs one more queued
        // answer.
        prompts.RunToEnd();
        const bool boxShown = c.icon != 0;
        if (boxShown) prompts.Answer(gui::IDOK);
        Click(page, group.test);
        // The run's dialog is always the first new request; the outcome box, when there is one, is
        // the second.
        ASSERT_EQ(prompts.Requests().size() - before, boxShown ? 2u : 1u);
        EXPECT_EQ(prompts.Requests()[before].dialogId, CPrePostExecuteDlg::IDD);
        EXPECT_EQ(prompts.Requests()[before].title, u"Wendelkast 8.00 - Pre-/Post- Processing");
        if (!boxShown) continue;
        const gui::PromptRequest& box = prompts.Requests()[before + 1];
        EXPECT_EQ(box.title, u"Wendelkast 8.00 - Pre-/Post- Processing");
        EXPECT_EQ(box.icon, c.icon);
        if (c.text) {
            EXPECT_EQ(box.text, c.text);
        } else {
            // The system's reason and the command line, with the system's message a button away.
            EXPECT_NE(box.text.find(u"/nonexistent/mount-share --all"), std::u16string::npos)
                << CString(box.text).ToUtf8();
            EXPECT_NE(std::find_if(box.buttons.begin(), box.buttons.end(),
                                   [](const auto& button) { return button.id == 4095; }),
                      box.buttons.end());
        }
        PrePostCommand stored;
        if (c.post)
            project.GetPostProcessing(stored);
        else
            project.GetPreProcessing(stored);
        // The fresh store's command stays disabled, so a true enable would mean the test button
        // stored the group.
        EXPECT_FALSE(stored.enable) << "Test stores nothing";
    }
}

// Test runs the program where the run at the open will: a program given without a folder
// of its own starts in the project file's folder.
TEST_F(PrePostPageTest, TestRunsTheProgramInTheProjectsFolder) {
    // The probe is told to exit with 0; it leaves a record in out of the folder and arguments it
    // got.
    probe::Instructions told(out, "exit 0");
    CProjectPreferences project;
    CPrefPrePost page(&project, u"Backup::Pre-/Post- Processing", projectPath);
    Made(page);
    // The argument with a space is quoted, so it must reach the program as one argument.
    page.ShowGroup(CPrefPrePost::kPre, Command(ProbeLine() + u" --mount \"/mnt/backup disk\""));
    prompts.RunToEnd().Inspect([](const gui::PromptRequest&, gui::PromptHost& host) {
        EXPECT_TRUE(SaveScreenshot(*host.Widget(), "pref_pre_post_test_success"));
        host.EndModal(gui::IDOK);
    });
    Click(page, CPrefPrePost::kPre.test);
    // The record proves the program ran; its directory must be the project file's folder, since
    // the command names no folder.
    const auto record = probe::Read(out);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->directory, dir.Path().string());
    EXPECT_EQ(record->args, (std::vector<std::string>{"--mount", "/mnt/backup disk"}));
}

// Cancel while the program runs stops the waiting (the program runs on) and shows the run's
// record, the cancellation, in the error box.
TEST_F(PrePostPageTest, TestCancelledWhileTheProgramRunsShowsTheCancellation) {
    // This time the probe is told to take its time before its end, so the Cancel below comes while
    // it still runs.
    probe::Instructions told(out, "exit 0", 1500);
    CProjectPreferences project;
    CPrefPrePost page(&project, u"Backup::Pre-/Post- Processing", projectPath);
    Made(page);
    page.ShowGroup(CPrefPrePost::kPost, Command(ProbeLine()));
    // The Cancel button of the run's dialog is clicked from the inspection, while the program is
    // still running.
    prompts.RunToEnd([](const gui::PromptRequest&, gui::PromptHost& host) {
        auto& shown = *static_cast<CPrePostExecuteDlg*>(host.Widget());
        qobject_cast<QPushButton*>(shown.GetDlgItem(gui::IDCANCEL))->click();
    });
    // Answers the error box that shows the cancellation.
    prompts.Answer(gui::IDOK);
    Click(page, CPrefPrePost::kPost.test);
    ASSERT_EQ(prompts.Requests().size(), 2u);
    EXPECT_EQ(prompts.Requests()[1].title, u"Wendelkast 8.00 - Pre-/Post- Processing");
    EXPECT_EQ(prompts.Requests()[1].text, u"Procedure was cancelled bei user request.");
    // The record appears only once the program has finished, so its arrival after the cancellation
    // shows the program ran on.
    EXPECT_TRUE(progress_test::WaitUntil([&] { return probe::Read(out).has_value(); })) << "the program was stopped";
}

// OK confirms the enabled commands it stores for this project file, so the open runs the
// stored command without asking; a disabled command, a command changed afterwards, another
// project file, a project without a path and Cancel confirm nothing.
TEST_F(PrePostPageTest, OkConfirmsTheStoredCommandsForTheProjectFile) {
    // The pre command is enabled, the post one disabled; OK must confirm the first only, and only
    // for this exact command and project file.
    probe::Instructions told(out, "exit 0");
    const PrePostCommand pre = Command(ProbeLine() + u" --mount", u"0");
    PrePostCommand post = Command(u"/bin/true");
    post.enable = false;
    {
        CProjectPreferences project;
        CPrefPrePost page(&project, u"Backup::Pre-/Post- Processing", projectPath);
        Made(page);
        page.ShowGroup(CPrefPrePost::kPre, pre);
        page.ShowGroup(CPrefPrePost::kPost, post);
        EXPECT_TRUE(SaveScreenshot(page, "pref_pre_post_commands"));
        page.OnOK();
        PrePostCommand stored;
        project.GetPreProcessing(stored);
        EXPECT_EQ(stored.command, pre.command);
    }
    // Confirmation is kept per project file, per stage and per command: the enabled copy of the
    // post command, a changed command line, another project file and the other stage each find
    // none.
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Pre, pre));
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Post, post));
    PrePostCommand enabledPost = post;
    enabledPost.enable = true;
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Post, enabledPost));
    PrePostCommand changed = pre;
    changed.command += u" --all";
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Pre, changed));
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, dir.CPath("Other.rvo"), PrePostStage::Pre, pre));
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Post, pre));

    // The open runs the confirmed command at once: the run's dialog is the only window.
    prompts.RunToEnd();
    // The error callback answers IDABORT; it would be called only on a failure, and the run below
    // must succeed.
    const PrePostProject opened{u"Backup", projectPath, &GetApp().Logger(), nullptr,
                                [](const ErrorInfo&, std::uint32_t) { return int(gui::IDABORT); }};
    // A confirmed command runs without a question: the run's dialog is the single request.
    EXPECT_TRUE(RunPrePostCommand(opened, PrePostStage::Pre, pre));
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].dialogId, CPrePostExecuteDlg::IDD);
    EXPECT_TRUE(probe::Read(out));

    // A project without a path has no file to confirm for; a page left with Cancel stores
    // nothing and confirms nothing.
    const PrePostCommand other = Command(u"/bin/true --other");
    {
        CProjectPreferences project;
        CPrefPrePost page(&project, u"New::Pre-/Post- Processing");
        Made(page);
        page.ShowGroup(CPrefPrePost::kPre, other);
        page.OnOK();
    }
    // A page without a project path has no file to confirm for, even after OK.
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, CString(), PrePostStage::Pre, other));
    {
        CProjectPreferences project;
        CPrefPrePost page(&project, u"Backup::Pre-/Post- Processing", projectPath);
        Made(page);
        page.ShowGroup(CPrefPrePost::kPre, other);
        // Cancel stores nothing and confirms nothing, while the earlier confirmation of pre for
        // the same file stays.
        page.OnCancel();
    }
    EXPECT_FALSE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Pre, other));
    EXPECT_TRUE(IsPrePostCommandConfirmed(settings, projectPath, PrePostStage::Pre, pre));
}

}  // namespace
