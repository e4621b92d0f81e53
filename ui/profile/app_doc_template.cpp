/*
 * Keeps the profile documents of one template, each owned in documents_, and gives each a frame
 * (an MDI sub-window) holding a view from the factory. OpenDocumentFile is the only place that
 * makes documents: it lists the document, builds its frame, opens or initialises it, updates the
 * frame and then runs Rescan. If the open step fails, the document and its frames are discarded
 * again. The bulk operations walk a snapshot from Documents(), because closing a document takes it
 * out of the list. CAppDocManager asks every registered template through MatchDocType and hands
 * the file to the best one, or activates the document that already has it open.
 */
#include "ui/profile/app_doc_template.h"

#include <QMdiArea>
#include <algorithm>

#include "app/file_paths.h"
#include "platform/core/file_system.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/app_mdi_child.h"

namespace {

// The untitled title is this name plus a number, and the native suffix is compared
// case-sensitively.
constexpr char16_t kDocumentName[] = u"Profile";
constexpr char16_t kProfileSuffix[] = u".kem";

// One counter of untitled documents for all templates.
int g_untitledCount = 0;

}  // namespace

CAppDocTemplate::CAppDocTemplate(QMdiArea* area, ViewFactory makeView) : area_(area), makeView_(std::move(makeView)) {}

// Discarding from the back means each erase leaves the remaining elements in place.
CAppDocTemplate::~CAppDocTemplate() {
    // Documents go before their frames' views could reach them.
    while (!documents_.empty()) DiscardDocument(documents_.back().get());
}

int CAppDocTemplate::SharedUntitledCount() { return g_untitledCount; }

std::unique_ptr<CAppDoc> CAppDocTemplate::CreateDocument() { return std::make_unique<CAppDoc>(); }

std::vector<CAppDoc*> CAppDocTemplate::Documents() const {
    std::vector<CAppDoc*> list;
    for (const auto& doc : documents_) list.push_back(doc.get());
    return list;
}

// Untitled documents have no path, so they are skipped and never match a file.
CAppDoc* CAppDocTemplate::FindOpenDocument(const CString& path) const {
    for (const auto& doc : documents_)
        if (!doc->GetPathName().IsEmpty() && IsSameFile(doc->GetPathName(), path)) return doc.get();
    return nullptr;
}

CAppDocTemplate::Confidence CAppDocTemplate::MatchDocType(const CString& path, CAppDoc*& match) const {
    match = FindOpenDocument(path);
    if (match) return yesAlreadyOpen;
    const std::u16string_view text = path.view();
    const std::u16string_view suffix = kProfileSuffix;
    // The path must be longer than the suffix. "/a/b.kem" gives yesAttemptNative, while ".kem"
    // alone or "/a/b.KEM" gives maybeAttemptForeign. No path gets noAttempt here.
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) return yesAttemptNative;
    return maybeAttemptForeign;
}

// A frame is made even when the factory gives no view. Such a frame has no document and shows its
// own title. Without an area it stays a top-level window.
CAppMDIChild* CAppDocTemplate::CreateNewFrame(CAppDoc& document) {
    auto* frame = new CAppMDIChild;
    CDocView* view = makeView_ ? makeView_() : nullptr;
    if (view) {
        frame->SetView(view);
        document.AddView(view);
    }
    if (area_) area_->addSubWindow(frame);
    return frame;
}

CAppMDIChild* CAppDocTemplate::NewWindow(CAppDoc& document) {
    CAppMDIChild* frame = CreateNewFrame(document);
    InitialUpdateFrame(*frame, document, true);
    return frame;
}

void CAppDocTemplate::InitialUpdateFrame(CAppMDIChild& frame, CAppDoc& document, bool makeVisible) {
    if (CDocView* view = frame.GetView()) view->OnInitialUpdate();
    frame.OnUpdateFrameTitle(true);
    // A hidden open still gets its view initialised and its frame title set. It is not shown or
    // activated, and its document's titles are not updated.
    if (!makeVisible) return;
    frame.show();
    if (area_) area_->setActiveSubWindow(&frame);
    document.UpdateFrameTitles();
}

CAppDoc* CAppDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible) {
    // The title number comes from the shared counter and is published back only after
    // OnNewDocument succeeds. With the shared count at 2, the document is titled "Profile3" and
    // the count becomes 3. A failed new document leaves the count unchanged.
    untitledCount_ = g_untitledCount;
    // The document is listed and tied to this template before anything can fail, so
    // DiscardDocument can find it and remove its frame.
    documents_.push_back(CreateDocument());
    CAppDoc* document = documents_.back().get();
    document->template_ = this;
    CAppMDIChild* frame = CreateNewFrame(*document);
    bool untitled = false;
    if (path.IsEmpty()) {
        document->SetTitle(CString(kDocumentName) + CString::Format(u"%d", untitledCount_ + 1));
        if (!document->OnNewDocument()) {
            DiscardDocument(document);
            return nullptr;
        }
        ++untitledCount_;
        untitled = true;
    } else {
        if (!document->OnOpenDocument(path)) {
            DiscardDocument(document);
            return nullptr;
        }
        document->SetPathName(path);
    }
    if (untitled) g_untitledCount = untitledCount_;
    InitialUpdateFrame(*frame, *document, makeVisible);
    // The after-open step: the profile is scanned as soon as it exists.
    document->Rescan(path, makeVisible);
    return document;
}

// Frames are found by walking up from each view to its CAppMDIChild. This happens before the
// document is destroyed, because its view list goes with it.
void CAppDocTemplate::DiscardDocument(CAppDoc* document) {
    auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return;
    std::unique_ptr<CAppDoc> owned = std::move(*it);
    documents_.erase(it);
    // Its frames go with it; their views forget it first.
    std::vector<CAppMDIChild*> frames;
    for (CDocView* view : owned->Views())
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* frame = dynamic_cast<CAppMDIChild*>(w)) {
                frames.push_back(frame);
                break;
            }
    owned.reset();
    // The window that was active stays so: taking a frame out must not raise another one.
    QPointer<QMdiSubWindow> active = area_ ? area_->activeSubWindow() : nullptr;
    for (CAppMDIChild* frame : frames) {
        if (frame == active) active = nullptr;
        delete frame;
    }
    if (area_ && active && area_->activeSubWindow() != active) area_->setActiveSubWindow(active);
}

// The document is deleted when owned goes out of scope. Its frames are left alone.
void CAppDocTemplate::RemoveDocument(CAppDoc* document) {
    auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
    if (it == documents_.end()) return;
    std::unique_ptr<CAppDoc> owned = std::move(*it);
    documents_.erase(it);
}

bool CAppDocTemplate::MoveDocumentTo(CAppDoc* document, CAppDocTemplate& other) {
    auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
    // A document not in this list, or a move onto the same template, changes nothing.
    if (it == documents_.end() || &other == this) return false;
    other.documents_.push_back(std::move(*it));
    documents_.erase(it);
    document->template_ = &other;
    return true;
}

bool CAppDocTemplate::SaveAllModified() {
    // Iterates over a copy, so a document that closes during SaveModified does not invalidate the
    // loop.
    for (CAppDoc* doc : Documents())
        if (!doc->SaveModified()) return false;
    return true;
}

void CAppDocTemplate::CloseAllDocuments() {
    // OnCloseDocument removes the document from documents_, which is why the loop walks the
    // snapshot.
    for (CAppDoc* doc : Documents()) doc->OnCloseDocument();
}

void CAppDocManager::AddDocTemplate(CAppDocTemplate* docTemplate) {
    if (docTemplate && std::find(templates_.begin(), templates_.end(), docTemplate) == templates_.end())
        templates_.push_back(docTemplate);
}

void CAppDocManager::RemoveDocTemplate(CAppDocTemplate* docTemplate) {
    templates_.erase(std::remove(templates_.begin(), templates_.end(), docTemplate), templates_.end());
}

CAppDoc* CAppDocManager::OpenDocumentFile(const CString& name, bool unquote) {
    CString path = unquote ? UnquoteWholeName(name) : name;
    CString full;
    // If the full path cannot be made, the name is used as it stands.
    if (plat::PosixFs().GetFullPathName(path, full)) path = full;

    CAppDocTemplate* best = nullptr;
    CAppDocTemplate::Confidence bestMatch = CAppDocTemplate::noAttempt;
    CAppDoc* open = nullptr;
    for (CAppDocTemplate* docTemplate : templates_) {
        CAppDoc* match = nullptr;
        const CAppDocTemplate::Confidence confidence = docTemplate->MatchDocType(path, match);
        // The comparison is strict, so the first registered template wins a tie. A template that
        // has the file open ends the search at once.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate;
        }
        if (confidence == CAppDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open) {
        if (CDocView* view = open->GetFirstView()) {
            open->ActivateView(false);
            if (QWidget* main = view->window()) main->activateWindow();
        }
        return open;
    }
    // MatchDocType never answers noAttempt, so best stays null only when no template is
    // registered.
    if (!best) {
        ShowMessageById(nullptr, IDS_FAILED_TO_OPEN_DOCUMENT, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return best->OpenDocumentFile(path);
}

bool CAppDocManager::SaveAllModified() {
    for (CAppDocTemplate* docTemplate : templates_)
        if (!docTemplate->SaveAllModified()) return false;
    return true;
}

void CAppDocManager::CloseAllDocuments() {
    for (CAppDocTemplate* docTemplate : templates_) docTemplate->CloseAllDocuments();
}
