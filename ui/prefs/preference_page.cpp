/*
 * Implements the generic binding-table page, where every load, default, store, validate and
 * disable step walks the same table through ForEachRow. All of them except LoadControls skip
 * locked rows. ShowValue and ReadValue convert a single row, and LoadControlsFrom points store_ at
 * another store for one pass so ShowValue reads from it.
 */
#include "ui/prefs/preference_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <limits>

#include "platform/gui/spin_button.h"
#include "resources/string_table.h"

namespace {

// Held as a 64-bit value so it can serve as the spin range and be compared with the unsigned
// accumulator.
constexpr std::int64_t kTop = std::numeric_limits<std::int32_t>::max();

template <typename F>
void ForEachRow(const PreferenceBinding* table, F f) {
    // A null table has no rows, and the walk stops at the first row whose key is kBindingEnd or
    // more.
    for (const PreferenceBinding* row = table; row && row->key < kBindingEnd; ++row) f(*row);
}

}  // namespace

CPreferencePage::CPreferencePage(std::uint32_t templateId, std::uint32_t pathId, CPreferences* store,
                                 const PreferenceBinding* table)
    : CPropertyPage(templateId, LoadString(pathId)), store_(store), table_(table) {
    SetHelpID(pathId);
}

bool CPreferencePage::IsLockedRow(const PreferenceBinding& row) const {
    return locked_ && FindPreferenceKey(row.key).attribute > 1;
}

std::int32_t CPreferencePage::ReadNumber(const QString& text, const PreferenceKey& key) {
    const QString digits = text.trimmed();
    // Any character other than a digit rejects the text, so "", "-5", "+5" and "12a" all give the
    // default.
    bool ok = !digits.isEmpty();
    for (QChar c : digits) ok = ok && c >= u'0' && c <= u'9';
    if (!ok) return key.defaultNumber;
    // Many digits: the number is above every bound, so it saturates.
    std::uint64_t number = 0;
    // Accumulation stops once the value passes kTop, so the 64-bit number cannot overflow. For
    // "99999999999999999999" it stops at 9999999999.
    for (QChar c : digits) {
        number = number * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
        if (number > std::uint64_t(kTop)) break;
    }
    // A maximum of 0 means none. With maximum 100, "250" gives 100; with no maximum, "3000000000"
    // gives 2147483647.
    const std::uint64_t top = key.maximum != 0 ? key.maximum : std::uint64_t(kTop);
    return static_cast<std::int32_t>(std::min<std::uint64_t>(number, std::min<std::uint64_t>(top, kTop)));
}

void CPreferencePage::ShowValue(const PreferenceBinding& row, bool fromDefault) {
    const std::int32_t value = fromDefault ? FindPreferenceKey(row.key).defaultNumber : store_->GetNumber(row.key);
    QWidget* control = GetDlgItem(row.control);
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(value != 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // A control that is neither a check box nor an edit shows nothing.
        edit->setText(QString::number(value < 0 ? 0 : value));
    }
}

bool CPreferencePage::ReadValue(const PreferenceBinding& row, bool checkOnly) {
    const PreferenceKey& key = FindPreferenceKey(row.key);
    QWidget* control = GetDlgItem(row.control);
    std::int32_t value = store_->GetNumber(row.key);
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        value = check->isChecked() ? 1 : 0;
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        value = ReadNumber(edit->text(), key);
        // Writing the value back normalizes the text, so " 007 " shows as "7", and an invalid text
        // shows the default.
        edit->setText(QString::number(value));
    } else {
        return false;
    }
    const bool changed = value != store_->GetNumber(row.key);
    if (!checkOnly) store_->SetNumber(row.key, value);
    return changed;
}

void CPreferencePage::LoadControlsFrom(CPreferences& other) {
    // ShowValue always reads store_, so swapping it in is how the import reaches ShowValue.
    // Restoring it afterwards keeps OK storing into the page's own store.
    CPreferences* own = store_;
    store_ = &other;
    // Locked rows keep what they show: an import never reaches them.
    ForEachRow(table_, [this](const PreferenceBinding& row) {
        if (!IsLockedRow(row)) ShowValue(row, false);
    });
    store_ = own;
}

// Locked rows are loaded here too, so a disabled control still shows the stored value. The spin
// range is set before each value is shown.
void CPreferencePage::LoadControls() {
    ForEachRow(table_, [this](const PreferenceBinding& row) {
        if (auto* spin = row.spin != 0 ? qobject_cast<gui::SpinButton*>(GetDlgItem(row.spin)) : nullptr) {
            const std::uint32_t maximum = FindPreferenceKey(row.key).maximum;
            spin->SetRange(0, maximum != 0 ? std::int64_t(maximum) : kTop);
        }
        ShowValue(row, false);
    });
}

void CPreferencePage::LoadDefaults() {
    ForEachRow(table_, [this](const PreferenceBinding& row) {
        if (!IsLockedRow(row)) ShowValue(row, true);
    });
}

bool CPreferencePage::StoreControls() {
    bool changed = false;
    ForEachRow(table_, [this, &changed](const PreferenceBinding& row) {
        // ReadValue is called first so that every row is stored even after a change has been
        // found.
        if (!IsLockedRow(row)) changed = ReadValue(row, false) || changed;
    });
    return changed;
}

void CPreferencePage::ValidateControls() {
    ForEachRow(table_, [this](const PreferenceBinding& row) {
        if (!IsLockedRow(row)) ReadValue(row, true);
    });
}

void CPreferencePage::DisableLockedControls() {
    ForEachRow(table_, [this](const PreferenceBinding& row) {
        if (!IsLockedRow(row)) return;
        if (QWidget* control = GetDlgItem(row.control)) control->setEnabled(false);
        if (QWidget* spin = row.spin != 0 ? GetDlgItem(row.spin) : nullptr) spin->setEnabled(false);
    });
}

// Controls are filled before locked ones are disabled, so those still show their stored value.
bool CPreferencePage::OnInitDialog() {
    LoadControls();
    if (locked_) DisableLockedControls();
    return true;
}

bool CPreferencePage::OnKillActive() {
    ValidateControls();
    return true;
}

void CPreferencePage::OnOK() { StoreControls(); }

bool CPreferencePage::OnCommand(int id, int code, gui::HWND from) {
    if (id == kDefaultButton && code == gui::BN_CLICKED) {
        LoadDefaults();
        return true;
    }
    return CPropertyPage::OnCommand(id, code, from);
}
