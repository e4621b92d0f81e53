// The profile document's files: a new profile, loading, saving, asking to save.
#include <string_view>

#include "app/application.h"
#include "app/file_paths.h"
#include "app/version_texts.h"
#include "engine/format/binary_stream.h"
#include "engine/format/signed_stream.h"
#include "engine/log/logger.h"
#include "engine/log/message_type.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "resources/string_table.h"
#include "ui/dialogs/file_new_dlg.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/profile/app_doc.h"

namespace {

constexpr std::uint32_t kNewProfile = 1002;
constexpr std::uint32_t kSaveProfile = 1019;  // "Save synchronization profile"
constexpr std::uint32_t kLoadProfile = 1020;  // "Load synchronization profile"
constexpr std::uint32_t kSaveChanges = 1104;  // "Save profile changes to %s?"
constexpr std::uint32_t kUntitled = 61443;
constexpr std::uint32_t kSaveAsTitle = 61441;
constexpr std::uint32_t kSaveCopyTitle = 61444;
// Yes/No/Cancel with "&Save all" and "&Discard all", remembered under the question's own id,
// so that one answer saves (or drops) every document of the batch and no other box's.
constexpr std::uint32_t kSaveChangesType = 0x4C00323;
constexpr std::uint32_t kFormatVersion = 3;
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

// The three version words of the program's version block: major; minor x 65536 + build;
// revision. All 0 when the block cannot be read.
void ProgramVersionWords(std::uint32_t& major, std::uint32_t& minorBuild, std::uint32_t& revision) {
    major = minorBuild = revision = 0;
    CFileVersionInfo info;
    if (const FixedFileInfo* fixed = info.OpenModule(nullptr)) {
        major = fixed->fileVersionMS >> 16;
        minorBuild = (fixed->fileVersionMS & 0xFFFF) * 65536 + (fixed->fileVersionLS >> 16);
        revision = fixed->fileVersionLS & 0xFFFF;
    }
}

std::uint32_t LastErrorOr(std::uint32_t code) { return code ? code : GetLastError(); }

}  // namespace

bool CAppDoc::OnNewDocument() {
    // The framework's part: an empty, unnamed, unmodified document.
    DeleteContents();
    pathName_.Empty();
    SetModifiedFlag(false);

    logger_->LogInfo(kNewProfile);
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
        logger_->Log(kNewProfile, RUN_CANCELLED);
        return false;
    }
    logger_->LogInfo(kNewProfile);
    m_newLeft = dialog.m_leftDirectory;
    m_newRight = dialog.m_rightDirectory;
    binary_ = dialog.m_binaryComparison ? 1 : 0;
    ErrorInfo error;
    if (database_.Create(m_newLeft, m_newRight, error) == 0) {
        SetModifiedFlag(true);
        return true;
    }
    logger_->LogRecord(error);
    logger_->Log(kNewProfile, RUN_FINISHED_WITH_ERRORS);
    ShowErrorMessage(DialogParent(), error, MB_OK, kNewProfile);
    return false;
}

bool CAppDoc::OnOpenDocument(const CString& path) {
    if (path.IsEmpty()) return false;
    logger_->LogInfo(kLoadProfile, path);
    plat::FileSystem& fs = database_.GetFileSystem();
    for (;;) {
        ErrorInfo error;
        DeleteContents();
        SetModifiedFlag(true);
        {
            FileReader stream(fs, path);
            if (!stream.good()) {
                error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
            } else if (CheckSignature(stream, &error)) {
                std::uint32_t version = 0;
                if (database_.Load(stream, &version, nullptr, nullptr, nullptr, error))
                    ReadDocumentBlobs(version);
                else
                    error.Set(error.category, error.code, std::uint32_t(stream.Tell()), path);
            }
        }  // the stream is closed
        if (!error.IsSet()) break;
        error.SetText(path);
        // Retry reads again from the start; every other answer ends the load empty.
        if (AskOnError(error, kLoadProfile) == gui::IDRETRY) continue;
        DeleteContents();
        break;
    }
    SetModifiedFlag(false);
    if (!database_.rootsValid) return false;
    // Temporary files of earlier saves of this profile that were cut short.
    RemoveSaveLeftovers(fs, path, logger_);
    return true;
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
    if (path.IsEmpty()) return false;
    std::uint32_t major, minorBuild, revision;
    ProgramVersionWords(major, minorBuild, revision);
    logger_->LogInfo(kSaveProfile, path);
    plat::FileSystem& fs = database_.GetFileSystem();
    for (;;) {
        ErrorInfo error;
        {
            // Until close has renamed it into place the new file is a temporary one: a failure
            // before (and the stream's destructor) leaves the old file as it was.
            SignedOFStream stream(fs);
            stream.SetLogger(logger_);
            if (!stream.open(path)) {
                error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
            } else if (!WriteDocumentBlobs()) {
                error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_READ_WRITE, 0, path);
            } else if (database_.Save(stream, kFormatVersion, major, minorBuild, revision, error)) {
                if (!stream.close()) error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
            }
        }
        if (!error.IsSet()) {
            // Only now are the preferences' changes on the disk; a failed save keeps them.
            profilePreferences_.ClearModified();
            SetModifiedFlag(false);
            return true;
        }
        error.SetText(path);
        // Retry writes again from the start. Every other answer ends the save unsaved: the
        // document stays modified, so nothing behind a failed save is dropped unasked.
        if (AskOnError(error, kSaveProfile) == gui::IDRETRY) continue;
        return false;
    }
}

bool CAppDoc::SaveModified() {
    if (!IsModified()) return true;
    CString name;
    if (pathName_.IsEmpty()) {
        name = title_.IsEmpty() ? LoadString(kUntitled) : title_;
    } else {
        const auto slash = pathName_.ReverseFind(u'/');
        name = (slash == CString::npos ? pathName_ : pathName_.Mid(slash + 1)).Left(260);
    }
    if (GetApp().IsAutoSyncRunning()) return DoSave(pathName_, true);
    switch (ShowMessageWithArgument(DialogParent(), kSaveChanges, name, kSaveChangesType, kSaveProfile)) {
        case gui::IDYES:
            return DoFileSave();
        case gui::IDNO:
            return true;
        default:  // Cancel, and a box that got no answer
            return false;
    }
}

bool CAppDoc::DoSave(const CString& path, bool replace) {
    CString name = path;
    if (name.IsEmpty()) {
        CString proposed = pathName_;
        if (proposed.IsEmpty()) proposed = ProposedSaveName(title_, kProfileExtension, LoadString(kUntitled));
        if (!PromptFileName(name, false, replace ? kSaveAsTitle : kSaveCopyTitle, kProfileExtension, proposed.view(),
                            OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kProfileFilter, DialogParent(), GetApp().Settings(),
                            u"InitialSaveDir"))
            return false;
    }
    if (!OnSaveDocument(name)) return false;
    if (replace) SetPathName(name);
    return true;
}

bool CAppDoc::DoFileSave() { return DoSave(pathName_, true); }
