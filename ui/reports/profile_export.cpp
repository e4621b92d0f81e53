/*
 * Asks the user for a target file and writes the document's profile dump into it through a
 * replacing writer: first a header of date, system and program versions and three preference
 * dumps, then whatever WriteProfileDump produces for the document's database and selection. The
 * writer is opened before any header text is built, so a file that cannot be opened ends the
 * command with an error box and nothing more. A failed write or commit shows the same box with the
 * writer's error code.
 */
#include "ui/reports/profile_export.h"

#include "app/application.h"
#include "app/profile_dump.h"
#include "app/version_texts.h"
#include "engine/error_info.h"
#include "platform/core/replace_file.h"
#include "platform/core/time_pattern.h"
#include "platform/core/win_error.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/wait_cursor.h"

namespace {

constexpr std::uint32_t kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
constexpr char16_t kFolderValue[] = u"InitialExportGridDir";
constexpr std::size_t kMaxDateLength = 128;

void ShowExportError(gui::Window* parent, std::uint32_t code, const CString& path) {
    ErrorInfo error;
    // A zero code names no reason, so ERROR_INVALID_FUNCTION takes its place; the path goes into
    // the message.
    error.Set(ERROR_CATEGORY_SYSTEM, code ? code : win32::ERROR_INVALID_FUNCTION, 0, path);
    ShowErrorMessage(parent, error, MB_OK | MB_ICONEXCLAMATION, IDS_EXPORT_PROFILE_CONTENT);
}

CString PreferencesDump(const CPreferences& preferences) {
    CString text;
    preferences.Dump(text);
    return text;
}

}  // namespace

CString ExportDateText(FileTime moment) {
    // The long date and time as the locale names them, without leading zeros.
    CString text = ExpandLocalTimePattern(u"%A, %B %-d, %Y %-H:%M:%S", moment);
    // The locale's text is cut, not refused, to its first kMaxDateLength (128) characters.
    if (text.GetLength() > kMaxDateLength) text = text.Left(kMaxDateLength);
    return text;
}

void ExportProfileContent(CAppDoc& document, gui::Window* parent) {
    const CString proposed = document.GetTitle() + u"Export.txt";
    CString path;
    // Returns without writing when the save dialog is cancelled.
    if (!PromptFileName(path, false, IDS_EXPORT_PROFILE_CONTENT, u"", proposed.view(), kSaveFlags, u"", nullptr,
                        GetApp().Settings(), kFolderValue))
        return;

    plat::ReplacingFileWriter out(document.Database().GetFileSystem());
    if (!out.Open(path)) {
        ShowExportError(parent, out.Error(), path);
        return;
    }
    ProfileDumpHeader header;
    header.date = ExportDateText(GetSystemTimeAsFileTime());
    header.systemVersion = GetOSVersionText();
    header.programVersion = GetProgramVersionText();
    header.applicationSettings = PreferencesDump(GetApp().Preferences());
    header.newProfileSettings = PreferencesDump(GetApp().NewProfileDefaults());
    header.title = document.GetTitle();
    header.documentPath = document.GetPathName();
    header.profileSettings = PreferencesDump(document.ProfilePreferences());
    bool written = false;
    {
        CWaitCursor wait;
        // The && short-circuits, so Commit runs only when every write succeeded and a partial dump
        // never replaces the target.
        written = WriteProfileDump(header, document.Database(), document.Selection(),
                                   [&out](std::string_view bytes) { return out.Write(bytes); }) &&
                  out.Commit();
    }
    // Nothing is in place unless all of it is: the old file stays as it was.
    if (!written) ShowExportError(parent, out.Error(), path);
}
