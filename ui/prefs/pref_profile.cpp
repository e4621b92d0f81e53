/*
 * Implements the profile page, which leaves loading and storing to the base class binding table
 * and adds only importing. Import builds a file filter from fields of a document string and asks
 * for a file. ImportFrom then reads that file into a temporary CProfilePreferences with
 * ReadProfilePreferences and shows it through LoadControlsFrom, which leaves locked rows alone.
 * ReadProfilePreferences picks the blob decoder from the format version the file reader hands to
 * its callback.
 */
#include "ui/prefs/pref_profile.h"

#include "app/application.h"
#include "engine/error_info.h"
#include "engine/format/profile_file.h"
#include "engine/sync_database.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/prefs/binding_tables.h"

namespace {

// Field n (from 0) of a document string ("\nSyncProfile\n\nname (*.kem)\n.kem\n\n").
CString DocStringField(std::uint32_t id, std::size_t n) {
    // Fields are split at newlines. On the sample string, n 3 gives "name (*.kem)" and n 4 gives
    // ".kem". A string with fewer than n newlines gives an empty field, and the last field runs to
    // the end.
    const CString text = LoadString(id);
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto next = text.Find(u'\n', start);
        if (next == std::u16string::npos) return CString();
        start = next + 1;
    }
    const auto end = text.Find(u'\n', start);
    return text.Mid(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

}  // namespace

CPrefProfile::CPrefProfile(CPreferences* store, const CString& title, RegistryProfile* settings)
    : CPreferencePage(kDialogId, IDS_PREF_NEW_PROFILE, store, kProfileBindings), settings_(settings) {
    SetTitle(title);
}

bool CPrefProfile::ReadProfilePreferences(const CString& path, CPreferences& out, ErrorInfo& error) {
    CSyncDataBase database(&GetApp().Logger());
    bool formatKnown = true;
    // The callback only picks the decoder. An unknown version merely sets a flag, so the error is
    // raised after LoadProfileFile returns and does not replace an error the reader set itself.
    const bool read = LoadProfileFile(path, database, error, [&](std::uint32_t version) {
        if (version == 1 || version == 2)
            out.LoadFromAnsiBlob(database.blobStore, kPreferencesBlob);
        else if (version == 3)
            out.LoadFromBlob(database.blobStore, kPreferencesBlob);
        else
            formatKnown = false;
    });
    if (!read) return false;
    // When the file was read but has an unknown version, out is left untouched here and the path
    // is named in a bad-format error.
    if (!formatKnown) {
        error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_BAD_FORMAT, 0, path);
        return false;
    }
    return true;
}

bool CPrefProfile::ImportFrom(const CString& path) {
    CProfilePreferences imported;
    ErrorInfo error;
    if (!ReadProfilePreferences(path, imported, error)) {
        ShowErrorMessage(this, error, MB_OK | MB_ICONEXCLAMATION, IDS_IMPORT_PREFERENCES);
        return false;
    }
    LoadControlsFrom(imported);
    return true;
}

void CPrefProfile::Import() {
    const CString extension = DocStringField(IDS_PROFILE_DOC_STRING, 4);
    // With the sample string this builds "name (*.kem)|*.kem|All Files (*.*)|*.*||".
    const CString filter = DocStringField(IDS_PROFILE_DOC_STRING, 3) + u"|*" + extension + u"|All Files (*.*)|*.*||";
    CString path;
    if (!PromptFileName(path, true, IDS_IMPORT_PREFERENCES, extension.view(), {},
                        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, filter.view(), this, settings_,
                        u"InitialImportPrefDir"))
        return;
    // The result is not needed, because ImportFrom has already shown its own error box.
    ImportFrom(path);
}

bool CPrefProfile::OnCommand(int id, int code, gui::HWND from) {
    if (id == kImportButton && code == gui::BN_CLICKED) {
        Import();
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}
