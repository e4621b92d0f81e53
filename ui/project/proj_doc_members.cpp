// The project document's members: opening a member's profile, adding and removing members,
// following a member profile that closes or changes its name, the members' order and the
// look-ups; the commands that add and remove profiles.
#include <QMdiSubWindow>
#include <algorithm>

#include "app/application.h"
#include "app/file_paths.h"
#include "engine/log/logger.h"
#include "resources/string_ids.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/main/main_frame.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_mdi_child.h"
#include "ui/project/proj_doc.h"

CAppDoc* CProjDoc::OpenMemberDocument(const CString& path) { return OpenMember(path, nullptr); }

CAppDoc* CProjDoc::OpenMember(const CString& path, ProjectMember* wanted) {
    const OperationScope busy(*this);
    if (path.IsEmpty()) {
        CAppDoc* document = memberTemplate_.OpenDocumentFile(CString());
        if (document) AddMemberForDocument(*document);
        return document;
    }
    if (CAppDoc* open = memberTemplate_.FindOpenDocument(path)) {
        open->ActivateView(false);
        return open;
    }
    CAppDoc* document = nullptr;
    if (independent_) {
        if (CAppDoc* held = independent_->FindOpenDocument(path)) {
            // A profile busy with its own operation cannot change hands now.
            if (held->IsBusy()) return nullptr;
            independent_->MoveDocumentTo(held, memberTemplate_);
            held->ActivateView(false);
            document = held;
        }
    }
    if (!document) document = memberTemplate_.OpenDocumentFile(path);
    if (!document) return nullptr;
    // The member of that file takes it: the one asked for, else the first without a profile.
    // Paths are compared as files (device and inode), so two names of one file find one
    // member and two files whose names differ only in case stay two.
    ProjectMember* member = nullptr;
    const CString& opened = document->GetPathName();
    if (wanted && !wanted->document && IsSameFile(wanted->path, opened)) member = wanted;
    for (std::size_t i = 0; !member && i < members_.size(); ++i)
        if (!members_[i]->document && IsSameFile(members_[i]->path, opened)) member = members_[i].get();
    AttachDocument(*document, member);
    return document;
}

void CProjDoc::AttachDocument(CAppDoc& document, ProjectMember* member) {
    if (!member) {
        AddMemberForDocument(document);
        return;
    }
    member->document = &document;
    document.SetProject(this);
    document.UpdateFrameTitles();
    Hint(PTH_COLOUR, member);
    SetModifiedFlag(true);
}

ProjectMember* CProjDoc::AddMemberForDocument(CAppDoc& document) {
    auto owned = std::make_unique<ProjectMember>();
    owned->title = document.GetTitle();
    owned->path = document.GetPathName();
    owned->document = &document;
    ProjectMember* member = owned.get();
    members_.push_back(std::move(owned));
    log_->LogInfo(IDS_ADD_MEMBER, DisplayPath(*member));
    Hint(PTH_ADD, member);
    document.SetProject(this);
    document.UpdateFrameTitles();
    SetModifiedFlag(true);
    return member;
}

void CProjDoc::RemoveMember(ProjectMember* member) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.get() == member; });
    if (it == members_.end()) return;
    log_->LogInfo(IDS_REMOVE_MEMBER, DisplayPath(*member));
    if (CAppDoc* document = member->document) {
        // It stays open, on its own.
        document->SetProject(nullptr);
        document->UpdateFrameTitles();
        if (independent_) memberTemplate_.MoveDocumentTo(document, *independent_);
    }
    Hint(PTH_REMOVE, member);
    members_.erase(it);
    SetModifiedFlag(true);
}

void CProjDoc::OnMemberClosed(CAppDoc* document) {
    ProjectMember* member = MemberOf(document);
    if (member) {
        member->document = nullptr;
        if (member->path.IsEmpty()) {
            // A profile never saved has nothing to load again: its member goes with it.
            Hint(PTH_REMOVE, member);
            members_.erase(
                std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.get() == member; }));
        } else {
            SetModifiedFlag(true);
            Hint(PTH_COLOUR, member);
        }
    }
    document->SetProject(nullptr);
    document->UpdateFrameTitles();
}

void CProjDoc::OnMemberPathChanged(CAppDoc* document) {
    ProjectMember* member = MemberOf(document);
    if (!member) return;
    if (member->path != document->GetPathName()) {
        member->path = document->GetPathName();
        SetModifiedFlag(true);
    }
    if (member->title != document->GetTitle()) {
        member->title = document->GetTitle();
        Hint(PTH_TEXT, member);
        SetModifiedFlag(true);
    }
}

void CProjDoc::SetMemberOrder(const MemberList& order) {
    std::vector<std::unique_ptr<ProjectMember>> reordered;
    reordered.reserve(members_.size());
    for (ProjectMember* wanted : order) {
        auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.get() == wanted; });
        if (it != members_.end() && *it) reordered.push_back(std::move(*it));
    }
    // Whatever the list left out keeps its order after the named ones: never a member lost.
    for (auto& rest : members_)
        if (rest) reordered.push_back(std::move(rest));
    members_ = std::move(reordered);
    SetModifiedFlag(true);
}

ProjectMember* CProjDoc::MemberOf(const CAppDoc* document) const {
    if (!document) return nullptr;
    for (const auto& member : members_)
        if (member->document == document) return member.get();
    return nullptr;
}

CAppDoc* CProjDoc::OpenDocumentOf(const CString& path) const {
    for (const auto& member : members_) {
        CAppDoc* document = member->document;
        if (document && !document->GetPathName().IsEmpty() && IsSameFile(document->GetPathName(), path))
            return document;
    }
    return nullptr;
}

std::size_t CProjDoc::OpenMemberCount() const {
    return std::size_t(std::count_if(members_.begin(), members_.end(), [](const auto& m) { return m->document; }));
}

CString CProjDoc::DisplayPath(const ProjectMember& member) const {
    if (!member.document) return member.path;
    const CString& path = member.document->GetPathName();
    return path.IsEmpty() ? member.document->GetTitle() : path;
}

CProjDoc::MemberList CProjDoc::OpenMembers() const {
    MemberList list;
    for (const auto& member : members_)
        if (member->document) list.push_back(member.get());
    return list;
}

CProjDoc::MemberList CProjDoc::ClosedMembers() const {
    MemberList list;
    for (const auto& member : members_)
        if (!member->document) list.push_back(member.get());
    return list;
}

CProjDoc::MemberList CProjDoc::AllMembers() const {
    MemberList list;
    for (const auto& member : members_) list.push_back(member.get());
    return list;
}

// --- Commands ---

CAppDoc* CProjDoc::ActiveDocument() const {
    CMDIClient* area = frame_ ? frame_->MdiArea() : nullptr;
    auto* child = area ? dynamic_cast<CAppMDIChild*>(area->activeSubWindow()) : nullptr;
    return child ? child->GetActiveDocument() : nullptr;
}

void CProjDoc::OnAddActiveProfile() {
    CAppDoc* document = ActiveDocument();
    if (!document || document->GetProject()) return;
    if (!document->GetPathName().IsEmpty()) {
        OpenMemberDocument(document->GetPathName());
        return;
    }
    // A profile never saved has no file to find it by: it changes templates as it is.
    if (independent_ && !independent_->MoveDocumentTo(document, memberTemplate_)) return;
    AddMemberForDocument(*document);
}

void CProjDoc::OnRemoveActiveProfile() {
    if (ProjectMember* member = MemberOf(ActiveDocument())) RemoveMember(member);
}

void CProjDoc::OnAddProfileFile() {
    CString names;
    if (!PromptDocumentFileName(names, true, true, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                                DialogParent(), GetApp().Settings()))
        return;
    for (const CString& file : SplitMultiString(names.view()))
        if (!OpenMemberDocument(file)) break;
}
