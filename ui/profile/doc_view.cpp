/*
 * Detaches a destroyed view from its document's list of views, when attached.
 */
#include "ui/profile/doc_view.h"

#include "ui/profile/app_doc.h"

CDocView::~CDocView() {
    if (document_) document_->RemoveView(this);
}
