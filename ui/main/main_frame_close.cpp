// Closing the main frame and the end of a desktop session.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>

#include "platform/gui/dialog.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/main_frame.h"
#include "ui/main/tray_icon.h"

namespace {

// A dialog of the program that is open: one of the layer's dialogs running or shown, or a Qt
// dialog (the file, folder and print dialogs) shown.
bool IsOpenDialog(QWidget* widget) {
    if (auto* dialog = dynamic_cast<gui::Dialog*>(widget)) return dialog->IsModalRunning() || dialog->isVisible();
    return qobject_cast<QDialog*>(widget) && widget->isVisible();
}

}  // namespace

bool CMainFrame::CloseFrame() {
    if (closing_) return true;
    // Nothing closes while a dialog of the program runs (a scan's progress, a message box, the
    // save question of this very close): the dialog's caller is still on the stack and would
    // find its document deleted when the dialog returns. The request only brings the dialog
    // to the front, so the user sees what keeps the program open.
    if (BringOpenDialogToFront() || inClose_) return false;
    // A document whose own operation is on the stack without a dialog open stays too.
    if (owner_ && owner_->HasBusyDocuments()) return false;
    inClose_ = true;
    const auto done = qScopeGuard([this] { inClose_ = false; });
    // The layout and the placement are kept even when the documents then refuse.
    SaveBarState();
    SavePlacement();
    if (owner_ && !owner_->SaveAllModified()) return false;
    if (owner_) owner_->CloseAllDocuments();
    closing_ = true;
    KillTimer(1);
    tray_->Hide();
    hide();
    emit FrameClosed();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window stays (the application owns it); closing only hides it once agreed. The
    // questions of closing run after the close event has been handled: while Qt delivers a
    // close event it takes a second request for the same window as agreed and destroys the
    // window, which would drop the open question and every window with it.
    event->ignore();
    QTimer::singleShot(0, this, [this] { CloseFrame(); });
}

QWidget* CMainFrame::FindOpenDialog(bool& busy) const {
    busy = false;
    // A running Qt dialog (file, print) keeps input from every window that is not above it,
    // so only it can take the message then; the layer's dialogs disable their owners instead.
    QWidget* const modal = QApplication::activeModalWidget();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this || !IsOpenDialog(widget)) continue;
        busy = true;
        if (widget->isEnabled() && (!modal || modal == widget)) return widget;
    }
    return nullptr;
}

bool CMainFrame::BringOpenDialogToFront() {
    bool busy = false;
    FindOpenDialog(busy);
    if (!busy) return false;
    // A dialog running in the background comes back with the window.
    RestoreFromTray();
    if (QWidget* dialog = FindOpenDialog(busy)) {
        dialog->raise();
        dialog->activateWindow();
    }
    return true;
}

bool CMainFrame::QueryEndSession(bool interactive) {
    RestoreFromTray();
    bool busy = false;
    QWidget* const dialog = FindOpenDialog(busy);
    if (busy) {
        if (interactive && dialog) {
            // Over the dialog, also over a Qt dialog that is not one of the layer's windows.
            auto* own = dynamic_cast<gui::Dialog*>(dialog);
            ShowMessageBox(
                [own, dialog](CEcxMsgBox& box, void*) {
                    if (!own) box.SetOwnerWidget(dialog);
                    return box.DoModal();
                },
                nullptr, own, IDS_BUSY_CANNOT_CLOSE, MB_ICONASTERISK);
        }
        return false;
    }
    if (!owner_) return true;
    if (owner_->HasBusyDocuments()) return false;
    // Without leave to ask, unsaved changes keep the session from ending: nothing is saved
    // or dropped unasked.
    return interactive ? owner_->SaveAllModified() : !owner_->HasModifiedDocuments();
}

void CMainFrame::OnCommitData(QSessionManager& manager) {
    // The questions and the busy message need the session manager's leave to show; without
    // it the same checks run without a word, and a refusal cancels the end all the same.
    const bool interactive = manager.allowsInteraction();
    if (!QueryEndSession(interactive)) manager.cancel();
    if (interactive) manager.release();
}
