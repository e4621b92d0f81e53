// Closing the main frame and the end of a desktop session.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QSessionManager>

#include "engine/log/message_type.h"
#include "platform/gui/dialog.h"
#include "resources/string_ids.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"
#include "ui/tray_icon.h"

bool CMainFrame::CloseFrame() {
    if (closing_) return true;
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
    // The window stays (the application owns it); closing only hides it once agreed.
    event->ignore();
    CloseFrame();
}

bool CMainFrame::QueryEndSession() {
    RestoreFromTray();
    bool busy = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this) continue;
        auto* dialog = dynamic_cast<gui::Dialog*>(widget);
        const bool open = dialog ? (dialog->IsModalRunning() || dialog->isVisible())
                                 : (qobject_cast<QDialog*>(widget) && widget->isVisible());
        if (!open) continue;
        busy = true;
        if (dialog && dialog->isEnabled()) {
            ShowMessageById(dialog, IDS_BUSY_CANNOT_CLOSE, MB_ICONASTERISK);
            break;
        }
    }
    if (busy) return false;
    return !owner_ || owner_->SaveAllModified();
}

void CMainFrame::OnCommitData(QSessionManager& manager) {
    // The questions and the busy message need the session manager's leave to show.
    if (!manager.allowsInteraction()) return;
    if (!QueryEndSession()) manager.cancel();
    manager.release();
}
