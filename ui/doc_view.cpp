/*
 * Takes the view out of its document's view list when the view is destroyed.
 */
#include "ui/doc_view.h"

#include "ui/app_doc.h"

CDocView::~CDocView() {
    if (document_) document_->RemoveView(this);
}
