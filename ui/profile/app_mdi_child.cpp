#include "ui/profile/app_mdi_child.h"

#include <QCloseEvent>

#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "ui/profile/app_doc.h"
#include "ui/profile/doc_view.h"

CAppMDIChild::CAppMDIChild(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Every profile window shows the profile icon.
    setWindowIcon(gui::LoadResourceIcon(kIconId));
}

CAppMDIChild::~CAppMDIChild() = default;

void CAppMDIChild::SetView(CDocView* view) {
    view_ = view;
    setWidget(view);
}

CAppDoc* CAppMDIChild::GetActiveDocument() const { return view_ ? view_->GetDocument() : nullptr; }

bool CAppMDIChild::SaveModifiedDocument() {
    CAppDoc* doc = GetActiveDocument();
    return !doc || doc->SaveModified();
}

void CAppMDIChild::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitle_ || !addToTitle) return;
    CString text;
    if (CAppDoc* doc = GetActiveDocument())
        text = doc->GetProject() ? CString::Format(u"<%s>", doc->GetTitle()) : doc->GetTitle();
    else
        text = frameTitle_;
    if (windowNumber_ > 0) text += CString::Format(u":%d", windowNumber_);
    setWindowTitle(gui::ToQString(text.view()));
}

void CAppMDIChild::closeEvent(QCloseEvent* event) {
    CAppDoc* doc = GetActiveDocument();
    // Its document's operation (a scan, a question) is still on the stack: nothing goes now.
    if (doc && doc->IsBusy()) {
        event->ignore();
        return;
    }
    if (doc && doc->Views().size() == 1) {
        // The document's last window: the document closes with it, unless it must stay.
        if (!doc->SaveModified()) {
            event->ignore();
            return;
        }
        doc->OnCloseDocument();  // takes this frame away too
        event->accept();
        return;
    }
    // One of several windows: the document keeps the others and forgets this one's view now.
    if (doc) doc->RemoveView(view_);
    QMdiSubWindow::closeEvent(event);
}
