#include "platform/gui/window_pos.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/gui/dialog.h"

namespace gui {

QRect FitPlacementToScreen(long long left, long long top, long long width, long long height, QSize least, QSize most) {
    // Far beyond any screen is as good as just beyond it, and keeps QRect's sums in int.
    constexpr long long kFar = 1 << 24;
    const auto size = [](long long asked, int lo, int hi) {
        return static_cast<int>(std::clamp<long long>(std::max<long long>(asked, lo), 0, std::max(hi, 0)));
    };
    QRect place(static_cast<int>(std::clamp(left, -kFar, kFar)), static_cast<int>(std::clamp(top, -kFar, kFar)),
                size(width, least.width(), std::min(most.width(), static_cast<int>(kFar))),
                size(height, least.height(), std::min(most.height(), static_cast<int>(kFar))));
    // A monitor may be gone since the placement was saved.
    QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        place.setSize(place.size().boundedTo(area.size()));
        place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - place.width()));
        place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - place.height()));
    }
    return place;
}

WindowPlacement GetWindowPlacement(const QWidget& window) {
    WindowPlacement p;
    p.length = sizeof(WindowPlacement);
    QRect r = window.geometry();
    p.showCommand = kShowNormal;
    if (window.isMaximized()) {
        if (window.normalGeometry().isValid()) r = window.normalGeometry();
        p.showCommand = kShowMaximized;
    }
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    return p;
}

bool SetWindowPlacement(QWidget& window, const WindowPlacement& placement) {
    // In 64 bits: a right of INT_MAX and a left of INT_MIN would overflow the width.
    const long long width = static_cast<long long>(placement.right) - placement.left;
    const long long height = static_cast<long long>(placement.bottom) - placement.top;
    if (width <= 0 || height <= 0) return false;
    const QRect place =
        FitPlacementToScreen(placement.left, placement.top, width, height, window.minimumSize(), window.maximumSize());
    // A dialog not told its place centres itself on its owner when it runs.
    if (auto* dialog = dynamic_cast<Dialog*>(&window)) dialog->PlaceWindow(Point(place.left(), place.top()));
    window.setGeometry(place);
    const Qt::WindowStates state = window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    window.setWindowState(placement.showCommand == kShowMaximized ? (state | Qt::WindowMaximized) : state);
    return true;
}

}  // namespace gui
