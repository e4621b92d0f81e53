/*
 * Wraps one QSystemTrayIcon that the wrapper owns. Each call passes straight through to it, and
 * only a double-click activation reaches the handler kept by the base class.
 */
#include "ui/main/tray_icon.h"

#include <QSystemTrayIcon>

SystemTrayIcon::SystemTrayIcon() : icon_(std::make_unique<QSystemTrayIcon>()) {
    // Other activation reasons are dropped, and DoubleClicked does nothing while no handler is
    // set.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) DoubleClicked();
    });
}

SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::IsAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool SystemTrayIcon::SupportsMessages() const { return QSystemTrayIcon::supportsMessages(); }

void SystemTrayIcon::Show(const QIcon& icon) {
    icon_->setIcon(icon);
    icon_->show();
}

void SystemTrayIcon::Hide() { icon_->hide(); }

bool SystemTrayIcon::IsShown() const { return icon_->isVisible(); }

void SystemTrayIcon::SetToolTip(const QString& text) { icon_->setToolTip(text); }

// A duration of 1 ms makes the empty replacement vanish almost at once, while a non-empty text
// keeps the caller's duration.
void SystemTrayIcon::ShowMessage(const QString& title, const QString& text, int milliseconds) {
    // Qt has no call that takes a balloon away; an empty message replaces it for a moment.
    icon_->showMessage(title, text, QSystemTrayIcon::Information, text.isEmpty() ? 1 : milliseconds);
}
