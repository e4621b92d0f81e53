// The main frame's icon in the notification area: hiding to it, coming back, the tooltip
// and the balloons.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/application.h"
#include "app/preference_bounds.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/captions.h"
#include "ui/main/main_frame.h"
#include "ui/main/tray_icon.h"
#include "ui/profile/app_mdi_child.h"

namespace {

constexpr std::uint32_t kTrayIcon = 192;
constexpr std::uintptr_t kBalloonTimer = 1;

bool IsOffscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

}  // namespace

void CMainFrame::HideToTray() {
    if (inTray_) return;
    inTray_ = true;
    if (tray_->IsAvailable()) {
        hiddenOnly_ = false;
        hide();
        tray_->SetToolTip(gui::ToQString(toolTip_));
        tray_->Show(gui::LoadResourceIcon(kTrayIcon));
    } else if (IsOffscreen() || !isVisible()) {
        // Nobody could bring a minimised window back offscreen; and a window not shown yet (a
        // start in the background) is not shown minimised either: it stays hidden until a
        // message box or the end of the run brings it back.
        hiddenOnly_ = true;
        hide();
    } else {
        // No notification area: the task bar keeps the window; un-minimising it comes back.
        hiddenOnly_ = true;
        showMinimized();
    }
}

void CMainFrame::RestoreFromTray() {
    if (!inTray_) return;
    inTray_ = false;
    hiddenOnly_ = false;
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    tray_->Hide();
    if (endWait_) endWait_();
}

void CMainFrame::UpdateActiveFrameTitle() {
    if (auto* child = dynamic_cast<CAppMDIChild*>(ActiveChild())) child->OnUpdateFrameTitle(true);
}

void CMainFrame::changeEvent(QEvent* event) {
    gui::Window::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !inTray_ || !hiddenOnly_) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) RestoreFromTray();
}

bool CMainFrame::SetTrayTipText(std::uintptr_t key, const CString& text) {
    SetTrayTipLine(tips_, key, text);
    RebuildToolTip();
    return true;
}

bool CMainFrame::RemoveTrayTipText(std::uintptr_t key) {
    if (!RemoveTrayTipLine(tips_, key)) return false;
    RebuildToolTip();
    return true;
}

void CMainFrame::RebuildToolTip() {
    toolTip_ = BuildTrayToolTip(ApplicationTitle(), tips_, TrayShowsMessages());
    if (inTray_) tray_->SetToolTip(gui::ToQString(toolTip_));
}

void CMainFrame::ShowTrayBalloon(std::uint32_t seconds, const CString& text) {
    if (!TrayShowsMessages() || !inTray_) return;
    EndBalloon();
    balloon_ = CutBalloonText(text);
    const int milliseconds = static_cast<int>(seconds * 1000);
    tray_->ShowMessage(gui::ToQString(ApplicationTitle()), gui::ToQString(balloon_), milliseconds);
    SetTimer(kBalloonTimer, milliseconds);
}

void CMainFrame::EndBalloon() {
    if (!TrayShowsMessages()) return;
    KillTimer(kBalloonTimer);
    if (inTray_) {
        balloon_.Empty();
        tray_->ShowMessage(gui::ToQString(ApplicationTitle()), QString(), 0);
    }
}

void CMainFrame::NotifyFromTray(const CString& text, bool wait) {
    if (!inTray_) return;
    const std::uint32_t timeout = BalloonTipSeconds(GetApp().Preferences().GetNumber(PREF_BALLOON_TRAY_TIPS_TIMEOUT));
    if (timeout > 0) ShowTrayBalloon(timeout, text);
    // Where the desktop has no area that shows balloons (a bare X server) nobody reads one
    // meanwhile, and a program that is ending waits for nothing.
    if (!wait || !TrayShowsMessages() || !tray_->IsAvailable() || GetApp().IsEnding()) return;
    // Waits in an event loop (no spinning): more whole seconds than the timeout, leaving
    // the tray or the application's end stop it.
    QEventLoop loop;
    endWait_ = [&loop] { loop.quit(); };
    QTimer::singleShot(static_cast<int>((timeout + 1) * 1000), &loop, &QEventLoop::quit);
    const auto quitting =
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(quitting);
    endWait_ = nullptr;
}
