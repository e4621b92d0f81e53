// The main frame at the end of a program nobody can answer: closed without a question, and
// a tray wait cut short.
#include "app/application.h"
#include "ui/main/main_frame.h"
#include "ui/main/tray_icon.h"

bool CMainFrame::CloseWithoutQuestions() {
    if (closing_) return true;
    // Headless the window's layout is the offscreen screen's: the user's is kept.
    if (!GetApp().IsHeadless()) {
        SaveBarState();
        SavePlacement();
    }
    // The documents go as they stand: nothing is saved unasked (OnCloseDocument logs a
    // warning for each one with unsaved changes).
    if (owner_) owner_->CloseAllDocuments();
    closing_ = true;
    KillTimer(1);
    tray_->Hide();
    hide();
    emit FrameClosed();
    return true;
}

void CMainFrame::EndTrayWait() {
    if (endWait_) endWait_();
}
