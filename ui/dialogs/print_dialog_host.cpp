/*
 * Hosts Qt's print dialog for the prompt runner: RunModal creates the dialog over the caller's
 * printer, runs its event loop and then destroys it, while EndModal lets the runner close it with
 * an id and Widget exposes it only during the run.
 */
#include "ui/dialogs/print_dialog_host.h"

#include "platform/gui/window_messages.h"

int PrintDialogHost::RunModal() {
    dialog_ = std::make_unique<QPrintDialog>(&printer_, parent_);
    running_ = true;
    const int code = dialog_->exec();
    running_ = false;
    dialog_.reset();
    // Any result other than Accepted, including a rejection through EndModal, becomes IDCANCEL.
    return code == QDialog::Accepted ? gui::IDOK : gui::IDCANCEL;
}

void PrintDialogHost::EndModal(int id) {
    // Before or after the run, or while the dialog is hidden, EndModal does nothing.
    if (!IsModalRunning()) return;
    // The dialog's own accept copies its settings into the printer.
    if (id == gui::IDOK)
        dialog_->accept();
    else
        dialog_->reject();
}

bool PrintDialogHost::IsModalRunning() const { return running_ && dialog_ && dialog_->isVisible(); }

QWidget* PrintDialogHost::Widget() { return running_ ? dialog_.get() : nullptr; }

gui::PromptRequest PrintDialogHost::Request() {
    gui::PromptRequest request;
    request.kind = gui::PromptKind::Dialog;
    request.title = u"Print";
    request.buttons = {{gui::IDOK, u"&Print"}, {gui::IDCANCEL, u"Cancel"}};
    request.defaultId = gui::IDOK;
    request.escapeId = gui::IDCANCEL;
    return request;
}
