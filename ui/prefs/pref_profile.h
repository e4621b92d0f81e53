#pragma once
// CPrefProfile (dialog 197): a profile's settings, through its binding table
// (binding_tables.h), in one CProfilePreferences store: the defaults for new profiles
// ("Application::New Profile Defaults"), a project member's or an open profile's own store.
// Outside the maintenance sheet the page locks (SetLocked): "TestPatternCount" shows
// disabled and is never stored or imported.
//
// "&Import..." (4): an open dialog titled string 1041 for profile files (string 129's filter)
// and all files, its folder remembered as "InitialImportPrefDir"; the chosen profile file is
// read with the profile reader and its preferences (blob record 3: the 8-bit form for format
// versions 1 and 2, UTF-16 for version 3, any other version a bad format) shown in the
// controls; nothing is stored until OK. A file that cannot be read is shown with the error
// box and leaves the controls as they were. User-interface thread only.
#include "ui/prefs/preference_page.h"

class ErrorInfo;
class RegistryProfile;

class CPrefProfile : public CPreferencePage {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDialogId = 197;
    static constexpr int kImportButton = 4;
    static constexpr std::int32_t kPreferencesBlob = 3;

    // title: the tree path; settings: where Import remembers its folder (null: it does not).
    CPrefProfile(CPreferences* store, const CString& title, RegistryProfile* settings);

    // Reads the preferences of the profile file at path into out; false with error set.
    static bool ReadProfilePreferences(const CString& path, CPreferences& out, ErrorInfo& error);
    // Shows the preferences of the profile file (Import without its dialog); false after an
    // error box.
    bool ImportFrom(const CString& path);

protected:
    bool OnCommand(int id, int code, gui::HWND from) override;

private:
    void Import();

    RegistryProfile* settings_;
};
