/*
 * Adds the log file path, which has no table row, around the base page's table-driven load,
 * defaults and store. The file controls stay enabled only while the enable box is checked; each
 * load re-applies the enabling because the box can be set without a toggle. Leaving the page with
 * the box checked and a blank path is refused.
 */
#include "ui/prefs/pref_log.h"

#include <QCheckBox>
#include <QLineEdit>

#include "platform/gui/qt_convert.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/prefs/binding_tables.h"

namespace {

// What the check box 1081 enables.
constexpr int kFileControls[] = {1085, 1082, CPrefLog::kPath, CPrefLog::kBrowse, 1086, 1087};

}  // namespace

CPrefLog::CPrefLog(CPreferences* store, RegistryProfile* settings)
    : CPreferencePage(kDialogId, IDS_PREF_LOG, store, kLogBindings), settings_(settings) {}

bool CPrefLog::OnInitDialog() {
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable)))
        connect(check, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    return CPreferencePage::OnInitDialog();
}

void CPrefLog::UpdateEnabling() {
    auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable));
    const bool on = check && check->isChecked();
    for (int id : kFileControls)
        if (QWidget* control = GetDlgItem(id)) control->setEnabled(on);
}

void CPrefLog::LoadControls() {
    // The base fills the table's controls first, including box 1081, so the enabling below sees
    // the loaded state.
    CPreferencePage::LoadControls();
    if (auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kPath)))
        path->setText(gui::ToQString(Store()->GetText(PREF_LOG_FILE_PATH)));
    UpdateEnabling();
}

void CPrefLog::LoadDefaults() {
    CPreferencePage::LoadDefaults();
    if (auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kPath)))
        path->setText(gui::ToQString(FindPreferenceKey(PREF_LOG_FILE_PATH).defaultText));
    UpdateEnabling();
}

bool CPrefLog::StoreControls() {
    bool changed = CPreferencePage::StoreControls();
    if (auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kPath))) {
        const CString text = gui::FromQString(path->text());
        // Reads the store before SetText overwrites it; the path counts as changed only when its
        // text differs exactly.
        changed = changed || text != Store()->GetText(PREF_LOG_FILE_PATH);
        Store()->SetText(PREF_LOG_FILE_PATH, text.view());
    }
    return changed;
}

bool CPrefLog::OnKillActive() {
    // The base's answer is not used, so only the path check decides whether the page can be left.
    CPreferencePage::OnKillActive();
    auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable));
    auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kPath));
    // A path made only of spaces counts as missing, although the untrimmed text is what gets
    // stored.
    if (check && check->isChecked() && path && path->text().trimmed().isEmpty()) {
        ShowMessageById(this, IDS_LOG_PATH_MISSING, MB_OK | MB_ICONEXCLAMATION);
        path->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CPrefLog::Browse() {
    auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kPath));
    if (!path) return;
    CString chosen;
    // The dialog starts from the edit's current text; if it is cancelled, the edit is left
    // unchanged.
    if (PromptFileName(chosen, false, IDS_SAVE_LOG, u"log", gui::FromQString(path->text()).view(),
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, {}, this, settings_, u"InitialSaveSyncLog"))
        path->setText(gui::ToQString(chosen));
}

bool CPrefLog::OnCommand(int id, int code, gui::HWND from) {
    if (id == kBrowse && code == gui::BN_CLICKED) {
        Browse();
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}
