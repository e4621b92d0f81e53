#pragma once
// The program's open and save file dialogs, run through the prompt runner
// (platform/gui/prompt_runner.h) so that tests and unattended runs never block on one.
//
// A dialog may remember its folder: given a value name, it starts in the folder stored under
// that name in the application's section "Settings" and, after OK, stores the folder of the
// chosen file there. Value names in use: "InitialOpenDir", "InitialSaveDir",
// "InitialSaveSyncLog", "InitialImportPrefDir", "InitialImportFilterDir" (the filter editors'
// import), "InitialExportGridDir" (the export of a profile's content).
//
// User-interface thread only (from another thread the runner shows nothing and the call
// ends as cancelled). Nothing throws but std::bad_alloc.
#include <cstdint>
#include <string_view>

#include "platform/core/cstring.h"

class RegistryProfile;

namespace gui {
class Window;
}

// The dialog flags callers pass (the Windows values).
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;  // save: ask before replacing a file (below)
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
// Open: several files may be chosen (an open dialog only; a save dialog takes one name).
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;  // open: only an existing file

// Runs an open (open true) or save file dialog titled CaptionFromId(titleId). filter is the
// program's "desc|patterns|...||" text (empty: every file); defaultExtension ("kem", a
// leading '.' is ignored) is added to a typed name without one; initialFileName is the name
// (or path) the dialog starts with. With settings and a folderValueName, the start folder is
// read from and the chosen file's folder written to settings' section "Settings".
// True with the chosen path in result after OK; after Cancel result is empty, false is
// returned and nothing is written. With OFN_ALLOWMULTISELECT on an open dialog, result holds
// the files as SplitMultiString (app/file_paths.h) reads them: one file as its path; several
// as NUL-separated strings, the folder they share first, then each file's path below it in
// the dialog's order, ending with an empty string. The folder remembered is that folder.
// A save dialog with OFN_OVERWRITEPROMPT whose chosen path names something that exists asks
// 1496 "<path> already exists. Do you want to replace it?" (Yes/No, titled as the dialog)
// through the prompt runner: Yes takes the path, any other answer shows the dialog again with
// that name. Qt's own question is never asked.
bool PromptFileName(CString& result, bool open, std::uint32_t titleId, std::u16string_view defaultExtension,
                    std::u16string_view initialFileName, std::uint32_t flags, std::u16string_view filter,
                    gui::Window* parent, RegistryProfile* settings, std::u16string_view folderValueName);

// Field n (from 0) of a document type's string (string 129 for profiles, 130 for projects:
// "\nSyncProfile\n\nWendelkast Profile (*.kem)\n.kem\n\n"): 1 the name of new documents, 3 the
// filter's name, 4 the extension with its dot. Empty for a field the string does not have.
CString DocumentStringField(std::uint32_t id, std::size_t n);

// The file dialog of a profile (profile true) or project document: titled "Load/Save
// synchronization profile/project", the document type's filter first (for opening, the earlier
// program's profile types after it), then every file; the folder remembered as
// "InitialOpenDir" or "InitialSaveDir". fileName is the name proposed and, after OK, the name
// chosen (true).
bool PromptDocumentFileName(CString& fileName, bool open, bool profile, std::uint32_t flags, gui::Window* parent,
                            RegistryProfile* settings);
