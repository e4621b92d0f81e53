/*
 * Runs the auto-sync page without a binding table. Each combo is built from Combos: an item
 * carries its stored value as item data, and its text is the line of the choices string that the
 * value stands for. Show is the one path that puts values on screen, whether from a store, the
 * defaults or the Silent button, and it re-runs the enabling. StoreControls writes the check box
 * and each combo's data and detects a change by comparing dumps of the store.
 */
#include "ui/prefs/pref_auto_sync.h"

#include <QCheckBox>
#include <QComboBox>

#include "platform/gui/qt_convert.h"
#include "resources/checked_format.h"
#include "resources/string_ids.h"
#include "ui/prefs/binding_tables.h"

namespace {

// The lines of string 161 by their meaning.
enum Choice { kOpenAll = 0, kOpenLastSession = 1, kBestChoice = 2, kSkip = 3, kInvolveUser = 4, kIgnore = 5 };

// Links one combo to its key and lists, for each stored value, which line of the choices string
// that value shows.
struct ComboItems {
    int control;
    std::int32_t key;
    std::vector<Choice> items;  // the item of value 0, 1, ...
};

const std::vector<ComboItems>& Combos() {
    static const std::vector<ComboItems> combos = {
        {CPrefAutoSync::kOnProjectOpen, PREF_AUTO_SYNC_ON_PROJECT_OPEN, {kOpenAll, kOpenLastSession, kInvolveUser}},
        {CPrefAutoSync::kOnAmbiguous, PREF_AUTO_SYNC_ON_AMBIGUOUS, {kInvolveUser, kBestChoice, kSkip}},
        {CPrefAutoSync::kOnError, PREF_AUTO_SYNC_ON_ERROR, {kInvolveUser, kIgnore}},
    };
    return combos;
}

// A value without an item, such as 5 on a three-item combo, makes findData return -1, so the first
// item is selected instead.
void SelectValue(QComboBox* combo, int value) {
    if (!combo) return;
    const int index = combo->findData(value);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

CPrefAutoSync::CPrefAutoSync(CPreferences* store) : CPreferencePage(kDialogId, IDS_PREF_AUTOSYNC, store, kNoBindings) {}

QComboBox* CPrefAutoSync::Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

bool CPrefAutoSync::OnInitDialog() {
    const std::vector<CString> lines = LoadTemplateLines(IDS_AUTOSYNC_CHOICES);
    for (const ComboItems& c : Combos()) {
        QComboBox* combo = Combo(c.control);
        if (!combo) continue;
        // The item data is the index in items, not the Choice. A choices string with too few lines
        // gives an empty text, but the item is still added.
        for (std::size_t value = 0; value < c.items.size(); ++value) {
            const std::size_t line = std::size_t(c.items[value]);
            combo->addItem(line < lines.size() ? gui::ToQString(lines[line]) : QString(), int(value));
        }
    }
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable)))
        connect(check, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    return CPreferencePage::OnInitDialog();
}

void CPrefAutoSync::Show(bool enable, int onProjectOpen, int onAmbiguous, int onError) {
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable))) check->setChecked(enable);
    SelectValue(Combo(kOnProjectOpen), onProjectOpen);
    SelectValue(Combo(kOnAmbiguous), onAmbiguous);
    SelectValue(Combo(kOnError), onError);
    // Needed because setChecked emits toggled only when the state actually changes.
    UpdateEnabling();
}

void CPrefAutoSync::UpdateEnabling() {
    auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable));
    const bool on = check && check->isChecked();
    for (const ComboItems& c : Combos())
        if (QComboBox* combo = Combo(c.control)) combo->setEnabled(on);
}

void CPrefAutoSync::LoadControlsFrom(CPreferences& other) {
    Show(other.GetBool(PREF_AUTO_SYNC_ENABLE), other.GetNumber(PREF_AUTO_SYNC_ON_PROJECT_OPEN),
         other.GetNumber(PREF_AUTO_SYNC_ON_AMBIGUOUS), other.GetNumber(PREF_AUTO_SYNC_ON_ERROR));
}

void CPrefAutoSync::LoadControls() { LoadControlsFrom(*Store()); }

void CPrefAutoSync::LoadDefaults() {
    Show(FindPreferenceKey(PREF_AUTO_SYNC_ENABLE).defaultNumber != 0,
         FindPreferenceKey(PREF_AUTO_SYNC_ON_PROJECT_OPEN).defaultNumber,
         FindPreferenceKey(PREF_AUTO_SYNC_ON_AMBIGUOUS).defaultNumber,
         FindPreferenceKey(PREF_AUTO_SYNC_ON_ERROR).defaultNumber);
}

// Counts as a change only when the dump differs, so storing the values already held is not a
// change. A combo with no selection leaves its key untouched.
bool CPrefAutoSync::StoreControls() {
    CPreferences& store = *Store();
    CString before;
    store.Dump(before);
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kEnable)))
        store.SetBool(PREF_AUTO_SYNC_ENABLE, check->isChecked());
    for (const ComboItems& c : Combos())
        if (QComboBox* combo = Combo(c.control); combo && combo->currentIndex() >= 0)
            store.SetNumber(c.key, combo->currentData().toInt());
    CString after;
    store.Dump(after);
    return before != after;
}

bool CPrefAutoSync::OnCommand(int id, int code, gui::HWND from) {
    if (id == kSilentButton && code == gui::BN_CLICKED) {
        // Nobody is asked: projects open all members, ambiguous entries take the best
        // choice, errors are ignored.
        Show(true, 0, 1, 1);
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}
