// The program's file dialogs: what they ask the prompt runner for (title, filter, start
// folder, several files only for opening), what they give back (several files as the text
// SplitMultiString reads), and the folder they remember in the section "Settings" after OK and
// only then. The dialog itself is shown for each kind.
#include "ui/dialogs/prompt_file_name.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "app/file_paths.h"
#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "platform/gui/window_messages.h"
#include "tests/support/gui/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint32_t kLogTitle = 1042;  // "Log"
constexpr char16_t kProfiles[] = u"Profiles (*.kem)|*.kem|Text files|*.txt;*.log|All files|*.*||";

// Waits until the dialog's file list shows at least one entry (the dialog reads the folder in
// the background).
bool WaitForListing(QFileDialog& dialog) {
    return QTest::qWaitFor(
        [&] {
            auto* view = dialog.findChild<QAbstractItemView*>("treeView");
            return view && view->model() && view->model()->rowCount(view->rootIndex()) > 0;
        },
        5000);
}

class PromptFileNameTest : public testing::Test {
protected:
    std::optional<CString> Remembered(std::u16string_view name) const {
        plat::SettingsKey key;
        plat::SettingsValue value;
        CString text;
        if (!store_->OpenKey(store_->Root(), CString(kApplicationKey) + u"\\Settings", key) ||
            !store_->QueryValue(key, name, value) || !plat::ReadStringValue(value, text)) {
            return std::nullopt;
        }
        return text;
    }

    std::unique_ptr<plat::SettingsStore> store_ = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings_{*store_};
};

TEST_F(PromptFileNameTest, TheRequestCarriesTitleFilterStartFolderAndSeveralFilesOnlyForOpening) {
    ASSERT_TRUE(settings_.WriteProfileString(u"Settings", u"InitialOpenDir", u"/data/profiles"));
    gui::ScriptedPromptRunner prompts;
    prompts.Answer(gui::IDCANCEL).Answer(gui::IDCANCEL);
    CString result;
    PromptFileName(result, true, kLogTitle, u".kem", u"start.kem", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, kProfiles,
                   nullptr, &settings_, u"InitialOpenDir");
    PromptFileName(result, false, 0, u"txt", u"", OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT, u"", nullptr, &settings_,
                   u"");

    ASSERT_EQ(prompts.Requests().size(), 2u);
    const gui::PromptRequest& open = prompts.Requests()[0];
    EXPECT_EQ(open.kind, gui::PromptKind::OpenFile);
    EXPECT_EQ(CString(open.title), CString(u"Wendelkast 8.00 - Log"));
    EXPECT_EQ(CString(open.text), CString(u"start.kem"));
    EXPECT_EQ(CString(open.initialFolder), CString(u"/data/profiles"));
    EXPECT_EQ(CString(open.filter), CString(kProfiles));
    EXPECT_EQ(CString(open.defaultExtension), CString(u"kem"));  // without its dot
    EXPECT_EQ(open.flags, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    EXPECT_EQ(open.escapeId, gui::IDCANCEL);

    const gui::PromptRequest& save = prompts.Requests()[1];
    EXPECT_EQ(save.kind, gui::PromptKind::SaveFile);
    EXPECT_EQ(CString(save.title), CString(u"Wendelkast 8.00"));
    EXPECT_TRUE(save.initialFolder.empty());     // no value name: no folder read
    EXPECT_EQ(save.flags, OFN_OVERWRITEPROMPT);  // a save takes one name
}

TEST_F(PromptFileNameTest, OnlyOkGivesAPathAndRemembersItsFolder) {
    struct Case {
        const char* what;
        int answer;
        std::u16string text;
        bool withSettings;
        std::u16string_view valueName;
        bool ok;
        const char16_t* result;
        std::optional<CString> remembered;  // the value afterwards
    };
    const Case cases[] = {
        {"ok remembers the folder", gui::IDOK, u"/home/u/sync/a.kem", true, u"InitialSaveDir", true,
         u"/home/u/sync/a.kem", CString(u"/home/u/sync")},
        {"a file in the root folder", gui::IDOK, u"/a.kem", true, u"InitialSaveDir", true, u"/a.kem", CString(u"/")},
        {"cancel empties and writes nothing", gui::IDCANCEL, u"", true, u"InitialSaveDir", false, u"",
         CString(u"/before")},
        {"cancel with a path still writes nothing", gui::IDCANCEL, u"/x/y.kem", true, u"InitialSaveDir", false, u"",
         CString(u"/before")},
        {"ok without a path is a cancel", gui::IDOK, u"", true, u"InitialSaveDir", false, u"", CString(u"/before")},
        {"no value name remembers nothing", gui::IDOK, u"/home/u/b.kem", true, u"", true, u"/home/u/b.kem",
         CString(u"/before")},
        {"no settings remember nothing", gui::IDOK, u"/home/u/c.kem", false, u"InitialSaveDir", true, u"/home/u/c.kem",
         CString(u"/before")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(settings_.WriteProfileString(u"Settings", u"InitialSaveDir", u"/before"));
        gui::ScriptedPromptRunner prompts;
        prompts.Answer(c.answer, c.text);
        CString result = u"left from before";
        EXPECT_EQ(PromptFileName(result, false, kLogTitle, u"kem", u"", 0, kProfiles, nullptr,
                                 c.withSettings ? &settings_ : nullptr, c.valueName),
                  c.ok);
        EXPECT_EQ(result, CString(c.result));
        EXPECT_EQ(Remembered(u"InitialSaveDir"), c.remembered);
    }
}

// A save dialog that asks before replacing: only a chosen path that exists is asked about;
// Yes takes it, No shows the dialog again with that name. Open dialogs and save dialogs
// without the flag never ask.
TEST_F(PromptFileNameTest, ASaveDialogAsksBeforeReplacingWhatExists) {
    TempDir dir;
    dir.WriteFile("there.kem", "x");
    dir.MakeDirectory("folder");
    const std::u16string there = dir.CPath("there.kem").str(), fresh = dir.CPath("fresh.kem").str();
    struct Case {
        const char* name;
        bool open;
        std::uint32_t flags;
        std::vector<gui::PromptAnswer> answers;
        const char16_t* result;  // null: cancelled
        std::vector<gui::PromptKind> asked;
    };
    using K = gui::PromptKind;
    const gui::PromptAnswer yes{gui::IDYES, {}}, no{gui::IDNO, {}}, cancel{gui::IDCANCEL, {}};
    const Case cases[] = {
        {"a new file", false, OFN_OVERWRITEPROMPT, {{gui::IDOK, fresh}}, fresh.c_str(), {K::SaveFile}},
        {"replaced after Yes",
         false,
         OFN_OVERWRITEPROMPT,
         {{gui::IDOK, there}, yes},
         there.c_str(),
         {K::SaveFile, K::MessageBox}},
        {"No, then another name",
         false,
         OFN_OVERWRITEPROMPT,
         {{gui::IDOK, there}, no, {gui::IDOK, fresh}},
         fresh.c_str(),
         {K::SaveFile, K::MessageBox, K::SaveFile}},
        {"No, then cancelled",
         false,
         OFN_OVERWRITEPROMPT,
         {{gui::IDOK, there}, no, cancel},
         nullptr,
         {K::SaveFile, K::MessageBox, K::SaveFile}},
        {"a folder is something too",
         false,
         OFN_OVERWRITEPROMPT,
         {{gui::IDOK, dir.CPath("folder").str()}, no, cancel},
         nullptr,
         {K::SaveFile, K::MessageBox, K::SaveFile}},
        {"without the flag", false, 0, {{gui::IDOK, there}}, there.c_str(), {K::SaveFile}},
        {"an open dialog", true, OFN_OVERWRITEPROMPT, {{gui::IDOK, there}}, there.c_str(), {K::OpenFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::ScriptedPromptRunner prompts;
        for (const gui::PromptAnswer& a : c.answers) prompts.Answer(a.id, a.text);
        CString result;
        EXPECT_EQ(
            PromptFileName(result, c.open, kLogTitle, u"kem", u"start.kem", c.flags, kProfiles, nullptr, nullptr, u""),
            c.result != nullptr);
        EXPECT_EQ(result, CString(c.result ? c.result : u""));
        std::vector<gui::PromptKind> asked;
        for (const gui::PromptRequest& r : prompts.Requests()) asked.push_back(r.kind);
        EXPECT_EQ(asked, c.asked);
        if (asked.size() >= 2) {
            const gui::PromptRequest& question = prompts.Requests()[1];
            EXPECT_EQ(question.title, u"Wendelkast 8.00 - Log");
            EXPECT_EQ(question.text, c.answers[0].text + u" already exists.\nDo you want to replace it?");
            EXPECT_EQ(question.buttons.size(), 2u);
        }
        if (asked.size() == 3) {
            EXPECT_EQ(prompts.Requests()[2].text, c.answers[0].text) << "the name chosen";
        }
    }
    EXPECT_EQ(dir.ReadFile("there.kem"), "x");
}

TEST_F(PromptFileNameTest, TheShownDialogListsTheFiltersStartsInTheRememberedFolderAndReturnsTheChoice) {
    TempDir dir;
    dir.WriteFile("profiles/one.kem", "x");
    dir.WriteFile("profiles/notes.txt", "x");
    const CString folder = dir.CPath("profiles");
    ASSERT_TRUE(settings_.WriteProfileString(u"Settings", u"InitialOpenDir", folder));

    gui::ScriptedPromptRunner prompts;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* dialog = qobject_cast<QFileDialog*>(host.Widget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString("Wendelkast 8.00 - Log"));
        EXPECT_EQ(dialog->nameFilters().join(" | ").toStdString(),
                  "Profiles (*.kem) | Text files (*.txt *.log) | All files (*)");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);  // one file
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(gui::FromQString(dialog->directory().absolutePath()), folder);
        EXPECT_TRUE(WaitForListing(*dialog));
        EXPECT_TRUE(SaveScreenshot(*dialog, "file_dialog_open"));
        // Type the name as a user would: selectFile() leaves the name field alone while the
        // field has the focus, which on a busy machine it sometimes already has.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("one.kem");
        host.EndModal(gui::IDOK);
        EXPECT_FALSE(host.IsModalRunning()) << "still open with " << dialog->selectedFiles().join(", ").toStdString();
    });
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        auto* dialog = qobject_cast<QFileDialog*>(host.Widget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), QString("kem"));
        // Replacing a file is asked by the program itself, through the runner, never by Qt.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(WaitForListing(*dialog));
        EXPECT_TRUE(SaveScreenshot(*dialog, "file_dialog_save"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });

    CString result;
    EXPECT_TRUE(PromptFileName(result, true, kLogTitle, u"kem", u"", OFN_FILEMUSTEXIST, kProfiles, nullptr, &settings_,
                               u"InitialOpenDir"));
    EXPECT_EQ(result, folder + u"/one.kem");
    EXPECT_EQ(Remembered(u"InitialOpenDir"), folder);

    EXPECT_FALSE(PromptFileName(result, false, kLogTitle, u"kem", u"new.kem", OFN_OVERWRITEPROMPT, kProfiles, nullptr,
                                &settings_, u"InitialSaveDir"));
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(Remembered(u"InitialSaveDir"), std::nullopt);
}

// An open dialog that takes several files: the files chosen come back in the order given, as
// the folder they share and their names, and that folder is remembered; one file chosen comes
// back as its path, a quote in its name and all.
TEST_F(PromptFileNameTest, SeveralChosenFilesComeBackInTheirOrderBelowTheFolderTheyShare) {
    TempDir dir;
    for (const char* name : {"profiles/one.kem", "profiles/two.kem", "profiles/it\"s.kem"}) {
        dir.WriteFile(name, "x");
    }
    const CString folder = dir.CPath("profiles");
    ASSERT_TRUE(settings_.WriteProfileString(u"Settings", u"InitialOpenDir", folder));
    // typed: the name field as a user types it; else the file is picked in the list (the name
    // field splits its text at quotes, so a name with a quote is picked, not typed).
    const auto choose = [&](const QString& name, bool typed) {
        gui::ScriptedPromptRunner prompts;
        prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
            auto* dialog = qobject_cast<QFileDialog*>(host.Widget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            EXPECT_TRUE(WaitForListing(*dialog));
            if (typed) {
                auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(field, nullptr);
                field->setText(name);
                if (name.count(u'"') > 2) {
                    EXPECT_TRUE(SaveScreenshot(*dialog, "file_dialog_open_several"));
                }
            } else {
                // A click on the file in the list: the list's row, not the name field.
                auto* list = dialog->findChild<QAbstractItemView*>("listView");
                ASSERT_NE(list, nullptr);
                QAbstractItemModel* model = list->model();
                const QModelIndexList rows =
                    model->match(model->index(0, 0, list->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                list->selectionModel()->select(rows.front(),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            host.EndModal(gui::IDOK);
            EXPECT_FALSE(host.IsModalRunning())
                << "still open with " << dialog->selectedFiles().join(", ").toStdString();
        });
        CString result;
        EXPECT_TRUE(PromptFileName(result, true, kLogTitle, u"kem", u"", OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                                   kProfiles, nullptr, &settings_, u"InitialOpenDir"));
        return result;
    };
    const CString several = choose(QStringLiteral("\"two.kem\" \"one.kem\""), true);
    EXPECT_EQ(several.str(), (folder + u'\0' + u"two.kem" + u'\0' + u"one.kem" + u'\0' + u'\0').str());
    EXPECT_EQ(SplitMultiString(several.view()), (std::vector<CString>{folder + u"/two.kem", folder + u"/one.kem"}));
    EXPECT_EQ(Remembered(u"InitialOpenDir"), folder);
    EXPECT_EQ(choose(QStringLiteral("one.kem"), true), folder + u"/one.kem");
    EXPECT_EQ(choose(QStringLiteral("it\"s.kem"), false), folder + u"/it\"s.kem");
    EXPECT_EQ(Remembered(u"InitialOpenDir"), folder);
}

}  // namespace
