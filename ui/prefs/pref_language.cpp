/*
 * Finds the language modules once, when the dialog starts, and keeps them in modules_, whose order
 * matches the combo's items so that Selected can map one to the other. LoadControls picks the
 * module by suffix and fills the help edit. Leaving the page checks the help file. StoreControls
 * writes both keys and reports whether either changed.
 */
#include "ui/prefs/pref_language.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/file_paths.h"
#include "platform/gui/qt_convert.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/help_file_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/prefs/binding_tables.h"

CPrefLanguage::CPrefLanguage(CPreferences* store, const CString& dataFolder)
    : CPreferencePage(kDialogId, IDS_PREF_LANGUAGE, store, kNoBindings), dataFolder_(dataFolder) {}

bool CPrefLanguage::OnInitDialog() {
    // Selected and LoadControls read modules_, which is filled only here.
    modules_ = FindLanguageModules(dataFolder_);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLanguages))) {
        for (const LanguageModule& module : modules_) combo->addItem(gui::ToQString(module.displayName));
        // activated fires only on a user's choice, not on setCurrentIndex in LoadControls, so
        // loading never replaces the stored help file.
        connect(combo, &QComboBox::activated, this, [this] {
            // Another language brings its own help file.
            if (const LanguageModule* module = Selected())
                if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kHelpFile)))
                    edit->setText(gui::ToQString(module->helpFile));
        });
    }
    return CPreferencePage::OnInitDialog();
}

const LanguageModule* CPrefLanguage::Selected() const {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLanguages));
    const int index = combo ? combo->currentIndex() : -1;
    // Null when nothing is selected (-1) or when the index lies outside modules_.
    return index >= 0 && index < static_cast<int>(modules_.size()) ? &modules_[std::size_t(index)] : nullptr;
}

void CPrefLanguage::LoadControls() {
    const CString language = CString::ToUpper(Store()->GetText(PREF_LANGUAGE).view());
    // Falls back to the first module when no suffix matches, and the last match wins; for example,
    // a stored "de" matches the suffix "DE" once both are upper-cased.
    int selected = 0;
    for (std::size_t i = 0; i < modules_.size(); ++i)
        if (CString::ToUpper(modules_[i].suffix.view()) == language) selected = static_cast<int>(i);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLanguages))) combo->setCurrentIndex(selected);
    CString help = Store()->GetText(PREF_HELP_FILE);
    // An empty stored help file shows the selected module's own help file instead.
    if (help.IsEmpty() && Selected()) help = Selected()->helpFile;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kHelpFile))) edit->setText(gui::ToQString(help));
}

void CPrefLanguage::Browse() {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kHelpFile));
    if (!edit) return;
    CString path = gui::FromQString(edit->text());
    if (ChooseHelpFile(path, this, dataFolder_)) edit->setText(gui::ToQString(path));
}

bool CPrefLanguage::OnKillActive() {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kHelpFile));
    if (!edit) return true;
    const CString help = gui::FromQString(edit->text());
    int answer = gui::IDNO;
    if (!help.IsEmpty()) {
        if (FileExists(help)) return true;
        answer = ShowMessageById(this, IDS_HELP_FILE_NOT_VALID, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    } else {
        const LanguageModule* module = Selected();
        const bool ownHelp = module && FileExists(module->helpFile);
        answer = ShowMessageById(this, ownHelp ? IDS_MISSING_HELP_FILE : IDS_NO_HELP_FOR_LANGUAGE,
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    // No leaves the page. Yes opens the file browser and stays, and so do Cancel and any other
    // answer.
    if (answer == gui::IDNO) return true;
    if (answer == gui::IDYES) Browse();
    return false;
}

bool CPrefLanguage::StoreControls() {
    const LanguageModule* module = Selected();
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kHelpFile));
    const CString before = Store()->GetText(PREF_LANGUAGE);
    const CString helpBefore = Store()->GetText(PREF_HELP_FILE);
    // With no module selected, the language key keeps its value; the help key is overwritten even
    // when the edit is empty.
    if (module) Store()->SetText(PREF_LANGUAGE, module->suffix.view());
    if (edit) Store()->SetText(PREF_HELP_FILE, gui::FromQString(edit->text()).view());
    // Compared after setting, so choosing the stored language again is not a change and shows no
    // message.
    const bool languageChanged = Store()->GetText(PREF_LANGUAGE) != before;
    if (languageChanged) ShowMessageById(this, IDS_LANGUAGE_NEXT_START, MB_OK | MB_ICONASTERISK);
    return languageChanged || Store()->GetText(PREF_HELP_FILE) != helpBefore;
}

bool CPrefLanguage::OnCommand(int id, int code, gui::HWND from) {
    if (id == kBrowse && code == gui::BN_CLICKED) {
        Browse();
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}
