#pragma once
// CPreferencePage: a page of the preferences sheet that binds check boxes and number fields
// to the keys of one preference store (app/preferences.h) through a binding table, so most
// pages are their dialog resource and their table (binding_tables.h).
//
// Rows: a bool key shows in a check box (checked for a non-zero value); an int key in an edit
// as a number, with a spin whose range is 0 to the key's maximum (2147483647 without one). A
// negative stored number (only a hand-edited settings file holds one) shows as 0, the bottom
// of the range: every such key means by a negative value what it means by 0.
//
// Reading an edit (ReadValue): the text as an unsigned decimal number (blanks around it
// allowed); a text that does not read as one gives the key's default; a number above the
// key's maximum gives the maximum, and without a maximum a number above 2147483647 gives
// 2147483647, so nothing is ever stored negative; the result is shown back. Storing goes
// through the store's rule (marked modified only when it differs).
//
// Locked rows: a page that locks (SetLocked) disables the controls of keys whose attribute
// is above 1 (DisableLockedControls); such a row is never stored, imported (LoadControlsFrom)
// or set to its default, so a value the page shows disabled cannot change through it.
//
// The sheet's calls: the page's window made: LoadControls; left: ValidateControls (numbers
// corrected and shown back, nothing stored); OK: StoreControls. The button "&Default" (id 3)
// shows the keys' defaults (LoadDefaults), storing nothing. The page's help id is its tree
// path's string id.
//
// The store is not owned and must outlive the page. User-interface thread only.
#include <cstdint>

#include "app/preferences.h"
#include "controls/property_sheet/property_page.h"

// One row of a binding table: a key, its control (check box or edit) and its spin (0: none).
// A table ends at a row whose key is kBindingEnd or more.
struct PreferenceBinding {
    std::int32_t key;
    int control;
    int spin;
};
inline constexpr std::int32_t kBindingEnd = 47;

class CPreferencePage : public CPropertyPage {
    Q_OBJECT

public:
    static constexpr int kDefaultButton = 3;

    // The title is the tree path's string (pathId, also the help id) unless set later.
    CPreferencePage(std::uint32_t templateId, std::uint32_t pathId, CPreferences* store,
                    const PreferenceBinding* table);

    CPreferences* Store() const { return store_; }
    // Whether the page disables and leaves alone its locked rows; before the window is made.
    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }
    // Whether the row's key is locked on this page.
    bool IsLockedRow(const PreferenceBinding& row) const;

    // LoadControls with other in place of the page's store for the call (an import).
    virtual void LoadControlsFrom(CPreferences& other);
    virtual void LoadControls();
    virtual void LoadDefaults();
    // Every row read and stored; true when a value changed.
    virtual bool StoreControls();
    virtual void ValidateControls();
    virtual void ShowValue(const PreferenceBinding& row, bool fromDefault);
    // True when the value read differs from the store's; stored unless checkOnly.
    virtual bool ReadValue(const PreferenceBinding& row, bool checkOnly);
    virtual void DisableLockedControls();
    virtual const PreferenceBinding* GetBindingTable() const { return table_; }

    bool OnKillActive() override;
    void OnOK() override;

    // What an edit's text reads as for key (the rule above).
    static std::int32_t ReadNumber(const QString& text, const PreferenceKey& key);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    CPreferences* store_;
    const PreferenceBinding* table_;
    bool locked_ = false;
};
