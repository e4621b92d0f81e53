/*
 * Runs the program's open and save dialogs through RunPrompt with a FileNameHost, which turns the
 * request into a configured QFileDialog when a window is shown and reads the selection back as the
 * answer text. PromptFileName loops so that its own replace question can send the user back to the
 * dialog, and afterwards stores the chosen folder in settings. PromptDocumentFileName builds the
 * filter text from document-type strings, which DocumentStringField splits at newlines, and calls
 * PromptFileName with a remembered-folder value name.
 */
#include "ui/dialogs/prompt_file_name.h"

#include <QFileDialog>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/file_dialog_filter.h"
#include "app/file_paths.h"
#include "app/registry_profile.h"
#include "platform/core/posix_file_system.h"
#include "platform/gui/prompt_runner.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/window.h"
#include "resources/captions.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/file_dialog_host.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr char16_t kSettingsSection[] = u"Settings";

// Something (a file, a directory, a link) is at path.
bool Exists(const CString& path) {
    plat::FindData found;
    // Any failure of GetFindData counts as nothing being at path.
    return plat::PosixFs().GetFindData(path, found);
}

// The open or save dialog of a request.
class FileNameHost final : public FileDialogHost {
public:
    // request_ is held by reference, so the host must not outlive the request; PromptFileName
    // builds a new host on each pass after changing the request.
    FileNameHost(const gui::PromptRequest& request, QWidget* parent) : request_(request), parent_(parent) {}

private:
    std::unique_ptr<QFileDialog> MakeDialog() override {
        return std::make_unique<QFileDialog>(parent_, gui::ToQString(request_.title));
    }

    void OnShown(QFileDialog& dialog) override {
        // Any kind other than OpenFile is run as a save dialog.
        const bool open = request_.kind == gui::PromptKind::OpenFile;
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Open with multiselect takes existing files; open with OFN_FILEMUSTEXIST one existing
        // file; any other open or save takes any name, even one that does not exist.
        if (open && (request_.flags & OFN_ALLOWMULTISELECT))
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else
            dialog.setFileMode(open && (request_.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
        // The question before replacing a file is the program's own (PromptFileName), asked
        // through the prompt runner like every other.
        if (!open) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QStringList names;
        // One Qt name filter per parsed pair; an empty filter sets none and leaves the dialog's
        // default.
        for (const FileDialogFilter& f : ParseFileDialogFilter(request_.filter)) {
            names << gui::ToQString(FileDialogNameFilter(f));
        }
        if (!names.isEmpty()) dialog.setNameFilters(names);
        if (!request_.defaultExtension.empty()) dialog.setDefaultSuffix(gui::ToQString(request_.defaultExtension));
        if (!request_.initialFolder.empty()) dialog.setDirectory(gui::ToQString(request_.initialFolder));
        // The initial name may be a bare name or a path; selectFile takes either.
        if (!request_.text.empty()) dialog.selectFile(gui::ToQString(request_.text));
    }

    std::u16string ChosenPath(QFileDialog& dialog) override {
        const QStringList files = dialog.selectedFiles();
        // One file, or a mode other than ExistingFiles, is left to the base host's answer.
        if (files.size() <= 1 || dialog.fileMode() != QFileDialog::ExistingFiles)
            return FileDialogHost::ChosenPath(dialog);
        std::vector<CString> paths;
        for (const QString& file : files) paths.push_back(gui::FromQString(file));
        // JoinMultiString combines the paths into one string, whose text becomes the answer.
        return JoinMultiString(paths).str();
    }

    const gui::PromptRequest& request_;
    QWidget* parent_;
};

}  // namespace

bool PromptFileName(CString& result, bool open, std::uint32_t titleId, std::u16string_view defaultExtension,
                    std::u16string_view initialFileName, std::uint32_t flags, std::u16string_view filter,
                    gui::Window* parent, RegistryProfile* settings, std::u16string_view folderValueName) {
    // Remembering needs both settings and a non-empty value name; otherwise no folder is read or
    // written.
    const bool remember = settings && !folderValueName.empty();
    gui::PromptRequest request;
    request.kind = open ? gui::PromptKind::OpenFile : gui::PromptKind::SaveFile;
    request.title = CaptionFromId(titleId);
    request.text = initialFileName;
    request.defaultId = gui::IDOK;
    request.escapeId = gui::IDCANCEL;
    // Without remembering initialFolder stays empty, so the dialog's own start folder applies.
    if (remember) request.initialFolder = settings->GetProfileString(kSettingsSection, folderValueName);
    request.filter = filter;
    // Example: ".kem" becomes "kem"; "kem" stays as it is.
    if (!defaultExtension.empty() && defaultExtension.front() == u'.') defaultExtension.remove_prefix(1);
    request.defaultExtension = defaultExtension;
    // A save dialog never gets multiselect, whatever the caller passed.
    request.flags = open ? flags : flags & ~OFN_ALLOWMULTISELECT;

    const bool askBeforeReplacing = !open && (request.flags & OFN_OVERWRITEPROMPT) != 0;
    for (;;) {
        FileNameHost host(request, parent ? parent->window() : nullptr);
        const gui::PromptAnswer answer = gui::RunPrompt(request, host);
        // OK with empty text is treated like Cancel: result is emptied and nothing is stored.
        if (answer.id != gui::IDOK || answer.text.empty()) {
            result.Empty();
            return false;
        }
        result = CString(answer.text);
        // The existence check runs only for a save with OFN_OVERWRITEPROMPT; a new name ends the
        // loop at once.
        if (!askBeforeReplacing || !Exists(result)) break;
        // titleId also serves as the caption id, so the question carries the dialog's title.
        if (ShowMessageWithArgument(parent, IDS_REPLACE_EXISTING_FILE, result, MB_YESNO | MB_ICONEXCLAMATION,
                                    titleId) == gui::IDYES)
            break;
        // Anything but Yes: back to the dialog, the name chosen in its field.
        request.text = result.view();
    }
    if (remember) {
        // Several files: the first string is the folder they share.
        const std::vector<CString> files = SplitMultiString(result.view());
        const std::u16string_view text = result.view();
        // Several files: the text up to the first NUL, the shared folder; one file: ExtractFolder
        // of its path.
        const CString folder = files.size() > 1 ? CString(text.substr(0, text.find(u'\0')))
                                                : ExtractFolder(files.empty() ? result : files.front());
        // An empty folder writes nothing, so the value stored before stays.
        if (!folder.IsEmpty()) settings->WriteProfileString(kSettingsSection, folderValueName, folder);
    }
    return true;
}

// Skips n newlines and returns up to the next one or the end. Example:
// "\nSyncProfile\n\nName\n.kem\n\n" with n 4 skips four newlines and gives ".kem"; a string with
// fewer than n newlines gives an empty field.
CString DocumentStringField(std::uint32_t id, std::size_t n) {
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

bool PromptDocumentFileName(CString& fileName, bool open, bool profile, std::uint32_t flags, gui::Window* parent,
                            RegistryProfile* settings) {
    const std::uint32_t titleId = profile ? (open ? IDS_LOAD_PROFILE_TITLE : IDS_SAVE_PROFILE_TITLE)
                                          : (open ? IDS_LOAD_PROJECT_TITLE : IDS_SAVE_PROJECT_TITLE);
    const std::uint32_t typeId = profile ? IDS_PROFILE_DOC_STRING : IDS_PROJECT_DOC_STRING;
    const CString extension = DocumentStringField(typeId, 4);
    // The extension keeps its dot, so "*" + ".kem" gives the pattern "*.kem"; a missing field 4
    // leaves the pattern "*".
    CString filter = DocumentStringField(typeId, 3) + u"|*" + extension + u"|";
    if (open) {
        // The earlier program's profile types: name and extension, one pair after the other.
        const CString pairs = LoadString(IDS_OLD_PROFILE_TYPES);
        std::vector<CString> fields;
        std::size_t start = 0;
        // An empty string yields no fields; the pairing loop below drops a last field without a
        // partner.
        while (start <= pairs.GetLength() && !pairs.IsEmpty()) {
            const auto next = pairs.Find(u'\n', start);
            fields.push_back(pairs.Mid(start, next == std::u16string::npos ? std::u16string::npos : next - start));
            if (next == std::u16string::npos) break;
            start = next + 1;
        }
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) filter += fields[i] + u"|*" + fields[i + 1] + u"|";
    }
    // The closing "||" ends the filter text.
    filter += u"All Files (*.*)|*.*||";
    CString result;
    const bool ok = PromptFileName(result, open, titleId, extension.view(), fileName.view(), flags, filter.view(),
                                   parent, settings, open ? u"InitialOpenDir" : u"InitialSaveDir");
    // After Cancel fileName keeps the name the caller proposed.
    if (ok) fileName = result;
    return ok;
}
