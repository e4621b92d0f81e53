// The project document's files: a new project, the open with its member loading, the save,
// the save question, the pre- and post-processing, and the close.
#include <QMdiSubWindow>
#include <algorithm>

#include "app/application.h"
#include "app/batch_loop.h"
#include "app/file_paths.h"
#include "app/pre_post_command.h"
#include "app/project_file.h"
#include "app/version_texts.h"
#include "controls/msgbox/answer_memo.h"
#include "engine/log/logger.h"
#include "platform/core/window_placement.h"
#include "resources/captions.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/main/main_frame.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/wait_cursor.h"
#include "ui/project/member_choice.h"
#include "ui/project/pre_post_run.h"
#include "ui/project/proj_doc.h"

namespace {

// Abort/Retry/Ignore with "I&gnore all", remembered for the batch (as a profile's).
constexpr std::uint32_t kErrorBoxType = 0x5800002;
// Yes/No/Cancel with "&Save all" and "&Discard all", remembered under the question's own id.
constexpr std::uint32_t kSaveChangesType = 0x4C00323;
constexpr char16_t kProjectExtension[] = u"rvo";

CString FileName(const CString& path) {
    const auto slash = path.ReverseFind(u'/');
    return slash == CString::npos ? path : path.Mid(slash + 1);
}

// The order members load in: the highest z-order first, so the frame that was active last
// (0) is the last of those with a z-order and ends on top; members without one (-1) after
// them. Equal ranks keep the project's order.
void SortForLoading(CProjDoc::MemberList& list) {
    const auto rank = [](const ProjectMember* m) -> std::int64_t {
        if (m->zOrder < 0) return -1;        // last
        if (m->zOrder == 0) return 0;        // after every other ranked frame
        return std::int64_t(m->zOrder) + 1;  // highest first
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const ProjectMember* a, const ProjectMember* b) { return rank(a) > rank(b); });
}

}  // namespace

void CProjDoc::InitNewProject(int counter) {
    const OperationScope busy(*this);
    DeleteContents();
    pathName_.Empty();
    SetModifiedFlag(false);
    Hint(PTH_NEW);
    const std::vector<CString> fields = LoadTemplateLines(IDS_PROJECT_DOC_STRING);
    const CString base = fields.size() > 1 ? fields[1] : CString();
    SetTitle(CString::Format(u"%s%i", base.c_str(), counter));
    log_->LogInfo(IDS_NEW_PROJECT, title_);
}

int CProjDoc::AskOnError(const ErrorInfo& record, std::uint32_t captionId) {
    const OperationScope busy(*this);
    log_->LogRecord(record);
    if (GetApp().AnswersErrorsUnattended()) return gui::IDIGNORE;
    return ShowErrorMessage(DialogParent(), record, kErrorBoxType, captionId);
}

bool CProjDoc::FailOpen(int result) {
    DeleteContents();
    SetModifiedFlag(false);
    lastResult_ = result;
    return false;
}

bool CProjDoc::OnOpenDocument(const CString& path) {
    const OperationScope busy(*this);
    if (path.IsEmpty()) return FailOpen(RUN_FINISHED_WITH_ERRORS);
    for (;;) {
        DeleteContents();
        SetModifiedFlag(true);
        Hint(PTH_OPEN, nullptr, GetFileBaseName(path));
        ProjectFileContent content;
        ErrorInfo error;
        if (LoadProjectFile(*fs_, path, content, preferences_, error)) {
            relativePaths_ = content.relativePaths;
            for (const ProjectFileMember& stored : content.members) {
                auto member = std::make_unique<ProjectMember>();
                member->title = stored.title;
                member->path = stored.path;
                member->flags = stored.flags;
                member->placement = stored.placement;
                member->zOrder = stored.zOrder;
                member->wasOpen = stored.open;
                members_.push_back(std::move(member));
            }
            break;
        }
        // Retry reads again from the start; Abort, Ignore and every other answer end the open.
        if (AskOnError(error, IDS_LOAD_PROJECT_TITLE) == gui::IDRETRY) continue;
        return FailOpen(RUN_FINISHED_WITH_ERRORS);
    }
    SetPathName(path, false);
    return LoadMembersAfterOpen(path);
}

bool CProjDoc::LoadMembersAfterOpen(const CString& path) {
    CApp& app = GetApp();
    if (!RunPreProcessing()) return FailOpen(RUN_FINISHED_WITH_ERRORS);
    log_->LogInfo(IDS_LOAD_MEMBERS, path);

    // Which members load: all (0), those that were open at the last save (1), or the user's
    // choice starting from those (2).
    int mode = app.Preferences().GetBool(PREF_OPEN_PROJECT_USER_SELECT) ? 2 : 1;
    const bool unattended = app.IsAutoSyncRunning();
    if (unattended) mode = app.Preferences().GetNumber(PREF_AUTO_SYNC_ON_PROJECT_OPEN);
    std::vector<MemberChoice> choices;
    for (const auto& member : members_) choices.push_back({member.get(), mode == 0 || member->wasOpen});
    if (mode == 2 && !choices.empty() && !ChooseMembers(DialogParent(), IDS_LOAD_PROJECT_TITLE, pathName_, choices)) {
        FailOpen(RUN_CANCELLED);
        log_->Log(IDS_LOAD_MEMBERS, RUN_CANCELLED, path);
        return false;
    }
    MemberList list;
    bool changed = false;
    for (const MemberChoice& choice : choices) {
        if (choice.checked) list.push_back(choice.member);
        if (choice.checked != choice.member->wasOpen) changed = true;
    }
    SortForLoading(list);
    if (!list.empty()) {
        CAnswerMemoScope memo(list.size() > 1);
        const MemberOperation open = [](CProjDoc& project, ProjectMember& member, std::size_t) {
            CAppDoc* document = project.OpenMember(member.path, &member);
            if (!document) return int(RUN_FINISHED_WITH_ERRORS);
            WindowPlacement placement;
            QMdiSubWindow* frame = document->GetFirstFrame();
            CMDIClient* area = project.Frame() ? project.Frame()->MdiArea() : nullptr;
            if (frame && area && ParseWindowPlacement(member.placement.view(), placement))
                area->PlaceChild(*frame, placement);
            const int kept = document->LastScanResult();
            return kept == CAppDoc::kNoScanResult ? int(RUN_FINISHED) : kept;
        };
        const RunResult result = unattended
                                     ? ForEachMember(list, IDS_AUTOSYNC, open, nullptr, 0)
                                     : ForEachMember(list, IDS_LOAD_PROJECT_TITLE, open, Report(), kBatchAskErrorRate);
        lastResult_ = result;
        if (result != RUN_FINISHED) log_->Log(IDS_LOAD_MEMBERS, result, path);
        // The frames stacked in the order they loaded, the last on top: whatever a dialog or
        // a failed load in between did to the window order, the frame that was active at the
        // last save is the active one again.
        for (ProjectMember* member : list)
            if (member->document) member->document->ActivateView(false);
    }
    for (const auto& member : members_)
        if (!member->document) log_->LogWarning(IDS_MEMBER_NOT_OPEN, member->path);
    Hint(PTH_BUILD);
    SetModifiedFlag(changed);
    return true;
}

bool CProjDoc::OnSaveDocument(const CString& path) {
    const OperationScope busy(*this);
    if (path.IsEmpty()) return false;
    const WriterVersion writer = ProgramWriterVersion();
    log_->LogInfo(IDS_SAVE_PROJECT_TITLE, path);
    // The frames' placements and order as they are now; the members take them only once the
    // file holds them, so a failed save leaves the project modified.
    std::vector<CString> placements;
    std::vector<std::int32_t> zOrders;
    ComputeFramePlacements(placements, zOrders);
    ProjectFileContent content;
    content.relativePaths = relativePaths_;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const ProjectMember& member = *members_[i];
        ProjectFileMember stored;
        stored.title = member.title;
        stored.path = member.path;
        stored.flags = member.flags;
        stored.open = member.document != nullptr;
        if (stored.open) {
            stored.placement = placements[i];
            stored.zOrder = zOrders[i];
        }
        content.members.push_back(std::move(stored));
    }
    for (;;) {
        ErrorInfo error;
        if (SaveProjectFile(*fs_, path, content, preferences_, writer, error, log_)) {
            for (std::size_t i = 0; i < members_.size(); ++i) {
                ProjectMember& member = *members_[i];
                member.wasOpen = member.document != nullptr;
                if (!member.wasOpen) continue;
                member.placement = placements[i];
                member.zOrder = zOrders[i];
            }
            SetModifiedFlag(false);
            return true;
        }
        // Retry writes again from the start. Every other answer ends the save unsaved: the
        // project stays modified and its old file stays as it was (Ignore included).
        if (AskOnError(error, IDS_SAVE_PROJECT_TITLE) == gui::IDRETRY) continue;
        return false;
    }
}

bool CProjDoc::SaveModified() {
    const OperationScope busy(*this);
    CAnswerMemoScope memo(OpenMemberCount() >= 1);
    if (!memberTemplate_.SaveAllModified()) return false;
    if (!IsModified()) return true;
    CString name = pathName_.IsEmpty() ? title_ : FileName(pathName_);
    if (name.IsEmpty()) name = LoadString(IDS_UNTITLED);
    if (GetApp().IsAutoSyncRunning()) return DoSave(pathName_, true);
    switch (ShowMessageWithArgument(DialogParent(), IDS_SAVE_PROJECT_CHANGES, name, kSaveChangesType,
                                    IDS_SAVE_PROJECT_TITLE)) {
        case gui::IDYES:
            return DoFileSave();
        case gui::IDNO:
            return true;
        default:  // Cancel, and a box that got no answer
            return false;
    }
}

bool CProjDoc::DoSave(const CString& name, bool replace) {
    const OperationScope busy(*this);
    CString target = name;
    if (target.IsEmpty()) {
        target = pathName_;
        if (replace && target.IsEmpty()) target = ProposedSaveName(title_, kProjectExtension, LoadString(IDS_UNTITLED));
        if (!PromptDocumentFileName(target, false, false, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                    DialogParent(), GetApp().Settings()))
            return false;
    }
    {
        CWaitCursor wait;
        // A failed save leaves whatever file the name names as it was: nothing is deleted.
        if (!OnSaveDocument(target)) return false;
    }
    if (replace) SetPathName(target, true);
    return true;
}

bool CProjDoc::RunPreProcessing() {
    PrePostCommand command;
    preferences_.GetPreProcessing(command);
    return RunPrePostCommand(true, command);
}

bool CProjDoc::RunPostProcessing() {
    if (postProcessingDone_) return true;
    const OperationScope busy(*this);
    PrePostCommand command;
    preferences_.GetPostProcessing(command);
    if (!RunPrePostCommand(false, command)) return false;
    postProcessingDone_ = true;
    return true;
}

bool CProjDoc::RunPrePostCommand(bool pre, const PrePostCommand& command) {
    PrePostProject project;
    project.title = title_;
    project.path = pathName_;
    project.logger = log_;
    project.parent = DialogParent();
    project.askOnError = [this](const ErrorInfo& record, std::uint32_t captionId) {
        return AskOnError(record, captionId);
    };
    return ::RunPrePostCommand(project, pre ? PrePostStage::Pre : PrePostStage::Post, command);
}

void CProjDoc::OnCloseDocument() {
    if (IsBusy()) return;
    log_->LogInfo(IDS_CLOSE_PROJECT, pathName_.IsEmpty() ? nullptr : pathName_.c_str());
    if (IsModified()) log_->LogWarning(IDS_CLOSING_UNSAVED, pathName_);
    Hint(PTH_HIDE);
    DeleteContents();
    // The owner deletes the project now: nothing of it may be used afterwards.
    if (closeHandler_) {
        const std::function<void()> handler = std::move(closeHandler_);
        handler();
    }
}
