// The project document's name and state: construction, title and path, the modified state
// with the member frames' placements and order, clearing, and the project window's hints.
#include "ui/project/proj_doc.h"

#include <QMdiSubWindow>
#include <algorithm>

#include "app/application.h"
#include "app/file_paths.h"
#include "platform/core/posix_file_system.h"
#include "platform/core/window_placement.h"
#include "platform/gui/window_pos.h"
#include "ui/main/main_frame.h"
#include "ui/main/mdi_client.h"
#include "ui/profile/app_doc.h"
#include "ui/project/proj_ctrl_bar.h"

CProjDoc::CProjDoc(CMainFrame* frame, CAppDocTemplate* independent, CAppDocTemplate::ViewFactory makeView)
    : independent_(independent),
      memberTemplate_(frame ? frame->MdiArea() : nullptr, std::move(makeView)),
      frame_(frame),
      tree_(frame ? frame->ProjectBar() : nullptr),
      log_(&GetApp().Logger()),
      fs_(&plat::PosixFs()) {}

CProjDoc::~CProjDoc() {
    if (frame_) frame_->SetProjectTitle(nullptr);
    // Profiles still in the member template go with it; none of them may call back here.
    for (CAppDoc* document : memberTemplate_.Documents()) document->SetProject(nullptr);
    members_.clear();
}

void CProjDoc::Hint(int hint, const ProjectMember* member, const CString& text) {
    if (!tree_) return;
    ProjectTreeData data;
    data.project = this;
    data.member = member;
    data.text = text;
    tree_->RefreshProjectTree(hint, data);
}

gui::Window* CProjDoc::DialogParent() const { return frame_; }

void CProjDoc::SetTitle(const CString& title) {
    title_ = title;
    if (frame_) frame_->SetProjectTitle(title_.c_str());
    Hint(PTH_TITLE, nullptr, title_);
}

void CProjDoc::SetPathName(const CString& path, bool addToMru) {
    CString chosen = path;
    char16_t buffer[4096];
    const std::size_t length = NormalizePathByShell(path, buffer, std::size(buffer));
    if (length > 0) chosen = CString(std::u16string_view(buffer, length));
    pathName_ = chosen;
    const auto slash = chosen.ReverseFind(u'/');
    SetTitle(slash == CString::npos ? chosen : chosen.Mid(slash + 1));
    if (addToMru) GetApp().RecentProjects().Add(chosen);
}

void CProjDoc::SetModifiedFlag(bool modified) {
    modified_ = modified;
    if (!modified) preferences_.ClearModified();
}

void CProjDoc::ComputeFramePlacements(std::vector<CString>& placements, std::vector<std::int32_t>& zOrders) const {
    placements.assign(members_.size(), CString());
    zOrders.assign(members_.size(), -1);
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (CAppDoc* document = members_[i]->document)
            if (QMdiSubWindow* frame = document->GetFirstFrame())
                placements[i] = FormatWindowPlacement(gui::GetWindowPlacement(*frame));
    }
    // From the active frame down the window order, each frame of an open member gives its
    // member the next rank (a member with several frames: its top-most); without an active
    // frame no member has one.
    CMDIClient* area = frame_ ? frame_->MdiArea() : nullptr;
    if (!area || !area->activeSubWindow()) return;
    std::int32_t next = 0;
    for (QMdiSubWindow* child : area->ChildrenInZOrder()) {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            CAppDoc* document = members_[i]->document;
            if (!document || zOrders[i] != -1) continue;
            const auto& views = document->Views();
            if (std::any_of(views.begin(), views.end(), [&](CDocView* view) { return child->widget() == view; }))
                zOrders[i] = next++;
        }
    }
}

bool CProjDoc::IsModified() const {
    if (modified_ || preferences_.IsModified()) return true;
    std::vector<CString> placements;
    std::vector<std::int32_t> zOrders;
    ComputeFramePlacements(placements, zOrders);
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const ProjectMember& member = *members_[i];
        if (!member.document) continue;
        if (placements[i] != member.placement || zOrders[i] != member.zOrder) return true;
    }
    return false;
}

void CProjDoc::DeleteContents() {
    Hint(PTH_CLEAR);
    // Every member profile closes without a question, taken out of the project first so that
    // none calls back into a list that goes now.
    for (CAppDoc* document : memberTemplate_.Documents()) {
        document->SetProject(nullptr);
        document->OnCloseDocument();
    }
    members_.clear();
    lastResult_ = RUN_FINISHED;
}
