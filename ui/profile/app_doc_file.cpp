// The profile document's files: a new profile, loading, saving, asking to save.
#include <string_view>

#include "app/application.h"
#include "app/file_paths.h"
#include "app/version_texts.h"
#include "engine/format/profile_file.h"
#include "engine/log/logger.h"
#include "platform/core/in_use_lock.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/profile/app_doc.h"

namespace {

// Yes/No/Cancel with "&Save all" and "&Discard all", remembered under the question's own id,
// so that one answer saves (or drops) every document of the batch and no other box's.
constexpr std::uint32_t kSaveChangesType = 0x4C00323;
constexpr char16_t kProfileExtension[] = u"kem";
constexpr char16_t kProfileFilter[] = u"Wendelkast Profile (*.kem)|*.kem|All Files (*.*)|*.*||";

// The text of a blob up to its first NUL: UTF-16LE, or 8-bit Windows-1252.
std::u16string BlobText(const BlobStore& blobs, std::int32_t id, bool wide) {
    const Blob* blob = blobs.Find(id);
    if (!blob) return {};
    const std::size_t size = std::min<std::size_t>(blob->size, blob->data.size());
    if (!wide) {
        std::string_view bytes(reinterpret_cast<const char*>(blob->data.data()), size);
        return DecodeWindows1252(bytes.substr(0, bytes.find('\0')));
    }
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(blob->data[i] | (blob->data[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

}  // namespace

bool CAppDoc::OnNewDocument() {
    const OperationScope busy(*this);
    // The framework's part: an empty, unnamed, unmodified document.
    DeleteContents();
    pathName_.Empty();
    SetModifiedFlag(false);

    logger_->LogInfo(IDS_NEW_PROFILE);
    binary_ = 0;
    lastScanResult_ = 0;
    CApp& app = GetApp();
    if (app.IsExpertLevel())
        profilePreferences_.CopyFrom(app.NewProfileDefaults());
    else
        profilePreferences_.ResetToDefaults();

    m_newLeft.Empty();
    m_newRight.Empty();
    FileNewDlg dialog(DialogParent(), nullptr, m_newLeft.c_str(), m_newRight.c_str());
    dialog.SetExpertLevel(app.IsExpertLevel());
    dialog.SetFileSystem(database_.GetFileSystem());
    if (dialog.DoModal() != gui::IDOK) {
        logger_->Log(IDS_NEW_PROFILE, RUN_CANCELLED);
        return false;
    }
    logger_->LogInfo(IDS_NEW_PROFILE);
    m_newLeft = dialog.m_leftDirectory;
    m_newRight = dialog.m_rightDirectory;
    binary_ = dialog.m_binaryComparison ? 1 : 0;
    ErrorInfo error;
    if (database_.Create(m_newLeft, m_newRight, error) == 0) {
        SetModifiedFlag(true);
        return true;
    }
    logger_->LogRecord(error);
    logger_->Log(IDS_NEW_PROFILE, RUN_FINISHED_WITH_ERRORS);
    ShowErrorMessage(DialogParent(), error, MB_OK, IDS_NEW_PROFILE);
    return false;
}

bool CAppDoc::OnOpenDocument(const CString& path) {
    const OperationScope busy(*this);
    if (path.IsEmpty()) return false;
    logger_->LogInfo(IDS_LOAD_PROFILE_TITLE, path);
    for (;;) {
        ErrorInfo error;
        DeleteContents();
        SetModifiedFlag(true);
        // A profile another running program has open is not read: its plan and database
        // are that program's.
        if (HoldInUseLock(path, error) &&
            LoadProfileFile(path, database_, error, [this](std::uint32_t version) { ReadDocumentBlobs(version); }))
            break;
        // Retry reads again from the start; every other answer ends the load empty.
        if (AskOnError(error, IDS_LOAD_PROFILE_TITLE) == gui::IDRETRY) continue;
        DeleteContents();
        break;
    }
    SetModifiedFlag(false);
    if (database_.rootsValid == 0 && inUse_ && inUse_->IsFor(path)) inUse_.reset();
    return database_.rootsValid != 0;
}

void CAppDoc::ReadDocumentBlobs(std::uint32_t version) {
    const BlobStore& blobs = database_.blobStore;
    if (version == 1 || version == 2) {
        outline_.FromString(BlobText(blobs, kOutlineBlob, false));
        profilePreferences_.LoadFromAnsiBlob(blobs, kPreferencesBlob);
    } else if (version == 3) {
        outline_.FromString(BlobText(blobs, kOutlineBlob, true));
        profilePreferences_.LoadFromBlob(blobs, kPreferencesBlob);
    }
}

bool CAppDoc::WriteDocumentBlobs() {
    const CString text = outline_.ToString();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * (text.GetLength() + 1));
    for (char16_t c : text.view()) {
        bytes.push_back(std::uint8_t(c & 0xFF));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return database_.blobStore.Set(kOutlineBlob, bytes.data(), bytes.size()) &&
           profilePreferences_.SaveToBlob(database_.blobStore, kPreferencesBlob);
}

bool CAppDoc::OnSaveDocument(const CString& path) {
    const OperationScope busy(*this);
    if (path.IsEmpty()) return false;
    const WriterVersion writer = ProgramWriterVersion();
    logger_->LogInfo(IDS_SAVE_PROFILE_TITLE, path);
    for (;;) {
        ErrorInfo error;
        // A profile another running program has open is not replaced.
        if (HoldInUseLock(path, error, true) &&
            SaveProfileFile(path, database_, writer, error, [this] { return WriteDocumentBlobs(); })) {
            // Only now are the preferences' changes on the disk; a failed save keeps them.
            profilePreferences_.ClearModified();
            SetModifiedFlag(false);
            unsavedExecution_ = false;
            return true;
        }
        // Retry writes again from the start. Every other answer ends the save unsaved: the
        // document stays modified, so nothing behind a failed save is dropped unasked.
        if (AskOnError(error, IDS_SAVE_PROFILE_TITLE) == gui::IDRETRY) continue;
        savedUnder_.reset();
        return false;
    }
}

bool CAppDoc::SaveModified() {
    const OperationScope busy(*this);
    if (!IsModified()) return true;
    CString name;
    if (pathName_.IsEmpty()) {
        name = title_.IsEmpty() ? LoadString(IDS_UNTITLED) : title_;
    } else {
        const auto slash = pathName_.ReverseFind(u'/');
        name = (slash == CString::npos ? pathName_ : pathName_.Mid(slash + 1)).Left(260);
    }
    if (GetApp().IsAutoSyncRunning()) return DoSave(pathName_, true);
    switch (ShowMessageWithArgument(DialogParent(), IDS_SAVE_PROFILE_CHANGES, name, kSaveChangesType,
                                    IDS_SAVE_PROFILE_TITLE)) {
        case gui::IDYES:
            return DoFileSave();
        case gui::IDNO:
            return true;
        default:  // Cancel, and a box that got no answer
            return false;
    }
}

bool CAppDoc::DoSave(const CString& path, bool replace) {
    const OperationScope busy(*this);
    CString name = path;
    if (name.IsEmpty()) {
        CString proposed = pathName_;
        if (proposed.IsEmpty()) proposed = ProposedSaveName(title_, kProfileExtension, LoadString(IDS_UNTITLED));
        if (!PromptFileName(name, false, replace ? IDS_SAVE_AS_TITLE : IDS_SAVE_COPY_TITLE, kProfileExtension,
                            proposed.view(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, kProfileFilter,
                            DialogParent(), GetApp().Settings(), u"InitialSaveDir"))
            return false;
    }
    if (!OnSaveDocument(name)) return false;
    if (replace) {
        SetPathName(name);
        // A profile saved under a name is one the user opens again: the recent list holds it,
        // as it holds every profile opened by name.
        GetApp().RecentFiles().Add(pathName_);
    } else
        savedUnder_.reset();  // a copy: the document keeps its own name and lock
    return true;
}

bool CAppDoc::DoFileSave() { return DoSave(pathName_, true); }
