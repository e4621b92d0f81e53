/*
 * Handles the profile document's name, its list of views, closing and the error question. AddView
 * moves a view from any earlier document, and UpdateAllViews copes with views that vanish while
 * they update. Each view's frame is found by climbing its parent widgets, so frame titles,
 * activation and closing all work from the view list. Closing refuses while busy, then clears the
 * views and the contents, tells the project, and lets the template delete the document, so that
 * call must come last.
 */
#include "ui/profile/app_doc.h"

#include <QMdiArea>
#include <algorithm>

#include "app/application.h"
#include "app/file_paths.h"
#include "engine/log/logger.h"
#include "platform/core/in_use_lock.h"
#include "platform/gui/window.h"
#include "resources/checked_format.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/profile/app_doc_template.h"
#include "ui/profile/app_mdi_child.h"
#include "ui/profile/profile_grid.h"
#include "ui/project/proj_doc.h"

namespace {

// Abort/Retry/Ignore with "I&gnore all", remembered for the batch.
constexpr std::uint32_t kErrorBoxType = 0x5800002;

// Returns the view itself or its nearest ancestor that is a profile frame, and null when it sits
// in none.
CAppMDIChild* FrameOf(QWidget* view) {
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CAppMDIChild*>(w)) return frame;
    return nullptr;
}

// The file name of a path ("/a/b.kem" -> "b.kem").
CString FileTitle(const CString& path) {
    // Only '/' separates parts, so a path without one comes back whole: "b.kem" gives "b.kem".
    auto slash = path.ReverseFind(u'/');
    return slash == CString::npos ? path : path.Mid(slash + 1);
}

}  // namespace

CAppDoc::CAppDoc()
    : database_(&GetApp().Logger()),
      enginePreferences_(&GetApp().Preferences(), &profilePreferences_),
      logger_(&GetApp().Logger()) {
    static constexpr PhaseTitle kTitles[] = {
        {0, IDS_SCAN_DIRECTORIES}, {1, IDS_SYNCHRONIZE}, {2, IDS_BINARY_FILE_COMPARISON}};
    database_.SetPhaseTitles(kTitles, std::size(kTitles));
    database_.SetPreferences(&enginePreferences_);
}

CAppDoc::~CAppDoc() {
    // Frames and their views can outlive the document, so each view loses its pointer here rather
    // than keeping one that dangles.
    for (CDocView* view : views_) view->document_ = nullptr;
}

void CAppDoc::SetTitle(const CString& title) {
    title_ = title;
    UpdateFrameTitles();
}

void CAppDoc::SetPathName(const CString& path, bool addToMru) {
    CString full;
    CString chosen = path;
    // If making the path absolute fails, or normalising returns length 0, the path is kept as
    // given.
    if (database_.GetFileSystem().GetFullPathName(path, full)) {
        char16_t buffer[260];
        const std::size_t length = NormalizePathByShell(full, buffer, std::size(buffer));
        if (length > 0) chosen = CString(std::u16string_view(buffer, length));
    }
    pathName_ = chosen;
    SetTitle(FileTitle(chosen));
    KeepInUseLockFor(chosen);
    if (addToMru) GetApp().RecentFiles().Add(chosen);
    // The project hears of the change last, after the title, the lock and the recent files already
    // show the new path.
    if (project_) project_->OnMemberPathChanged(this);
}

bool CAppDoc::IsBusy() const { return operations_ > 0 || (project_ && project_->IsBusy()); }

bool CAppDoc::IsModified() const { return modified_ || profilePreferences_.IsModified(); }

void CAppDoc::SetModifiedFlag(bool modified) { modified_ = modified; }

void CAppDoc::DeleteContents() {
    database_.Clear();
    selection_.Clear();
    outline_.LoadDefaults();
    UpdateAllViews(nullptr, HINT_CLEAR, &selection_);
    binary_ = 0;
}

void CAppDoc::OnCloseDocument() {
    // An operation of this document is still on the stack, waiting in a dialog's loop: it
    // would find the document gone when the dialog returns.
    if (IsBusy()) return;
    logger_->LogInfo(IDS_CLOSE_PROFILE, pathName_);
    if (IsModified()) logger_->LogWarning(IDS_CLOSING_UNSAVED, pathName_);
    // The views let go of the plan first (a grid may still be measuring its names in idle
    // time, and its frame goes only later); the frames go with their views; the views forget
    // the document, since it goes now.
    UpdateAllViews(nullptr, HINT_CLEAR, &selection_);
    // The list is emptied before any frame goes, so no update or title pass during teardown
    // reaches these views through the document.
    std::vector<CDocView*> views;
    views.swap(views_);
    for (CDocView* view : views) {
        view->document_ = nullptr;
        if (CAppMDIChild* frame = FrameOf(view)) {
            frame->hide();
            // deleteLater waits for the event loop, so a frame whose code is still running below
            // this call is not freed under it.
            frame->deleteLater();
        }
    }
    DeleteContents();
    if (project_) project_->OnMemberClosed(this);
    // Must stay the last statement, since nothing may touch members after it.
    if (template_) template_->RemoveDocument(this);  // deletes this
}

void CAppDoc::AddView(CDocView* view) {
    // Null and already listed views are ignored, and a view that belongs to another document
    // leaves that document's list first.
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    if (view->document_) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
    UpdateFrameTitles();
}

void CAppDoc::RemoveView(CDocView* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->document_ = nullptr;
    UpdateFrameTitles();
}

void CAppDoc::UpdateAllViews(CDocView* sender, std::int32_t hint, CProxy* hintObject) {
    // A view may go while it is updated (it closes its frame): walk a copy and skip the gone.
    const std::vector<CDocView*> views = views_;
    for (CDocView* view : views)
        if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end())
            view->OnUpdate(sender, hint, hintObject);
}

void CAppDoc::RefreshViews() { UpdateAllViews(nullptr, HINT_PREFERENCES, &selection_); }

void CAppDoc::SetColumnWidth(int index, int width) {
    // An index outside 0 to kColumns-1 is dropped without marking the document modified.
    if (index < 0 || index >= CGridOutline::kColumns) return;
    outline_.widths[std::size_t(index)] = width;
    SetModifiedFlag(true);
}

bool CAppDoc::HasUnmeasuredColumnWidths() const {
    // Only the columns from PGC_LEFT_DATE on are checked, and -1 marks a width still to be
    // measured.
    for (int col = PGC_LEFT_DATE; col < CGridOutline::kColumns; ++col) {
        if (outline_.widths[std::size_t(col)] == -1) return true;
    }
    return false;
}

bool CAppDoc::SendColumnWidths() {
    CDocView* view = GetFirstView();
    if (!view) return false;
    view->SetColumnWidths(outline_);
    return true;
}

QMdiSubWindow* CAppDoc::GetFirstFrame() const {
    CDocView* view = GetFirstView();
    return view ? FrameOf(view) : nullptr;
}

bool CAppDoc::ActivateView(bool restore) {
    CDocView* view = GetFirstView();
    CAppMDIChild* frame = view ? FrameOf(view) : nullptr;
    if (!frame) return false;
    // A maximised frame stays maximised, while a minimised one goes back to its normal size.
    if (restore && !frame->isMaximized()) frame->showNormal();
    if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    frame->raise();
    return true;
}

int CAppDoc::AskOnError(const ErrorInfo& record, std::uint32_t captionId) {
    // The document stays busy while the box is open, so a close request that arrives during it
    // does nothing.
    const OperationScope busy(*this);
    logger_->LogRecord(record);
    // When running unattended the record is still logged, but the answer is Ignore and no box is
    // shown.
    if (GetApp().AnswersErrorsUnattended()) return gui::IDIGNORE;
    return ShowErrorMessage(DialogParent(), record, kErrorBoxType, captionId);
}

void CAppDoc::LogPaths() {
    logger_->LogText(FormatStringId(IDS_PATHS_LINE, pathName_, database_.leftRoot, database_.rightRoot));
}

gui::Window* CAppDoc::DialogParent() const { return GetFirstView(); }

void CAppDoc::UpdateFrameTitles() {
    int number = 0;
    for (CDocView* view : views_) {
        ++number;
        if (CAppMDIChild* frame = FrameOf(view)) {
            // Windows are numbered 1, 2, ... only when there is more than one view; a single
            // view's frame gets 0.
            frame->SetWindowNumber(views_.size() > 1 ? number : 0);
            frame->OnUpdateFrameTitle(true);
        }
    }
}
