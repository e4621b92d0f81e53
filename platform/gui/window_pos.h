#pragma once
// A top-level window's placement as the settings keep it (platform/core/window_placement.h)
// read from a window and applied to one. The normal rectangle is the window's client
// rectangle in screen pixels (Qt places a window by it; the desktop's frame is not known
// before it shows); the minimised and maximised positions are written as -1 and not applied
// (the desktop places those).
//
// Applying is done only when sound: a rectangle of positive size, grown to the window's
// minimum size, shrunk to the screen it lies on (the first screen when it lies on none any
// more) and moved onto it. Show command 3 (maximised) maximises; every other shows the
// window normal (a hidden or minimised dialog would look like a hung program). Keeping a
// placement in a settings section is the control library's (controls/window_pos_settings.h).
//
// User-interface thread only.
#include <QRect>
#include <QSize>

#include "platform/core/window_placement.h"

class QWidget;

namespace gui {

inline constexpr std::uint32_t kShowNormal = 1;
inline constexpr std::uint32_t kShowMaximized = 3;

// The place a saved rectangle (any 32-bit corners, so its sizes in 64 bits) gets: at least
// `least`, at most `most` and the available area of the screen it lies on, moved onto that
// screen.
QRect FitPlacementToScreen(long long left, long long top, long long width, long long height, QSize least, QSize most);

WindowPlacement GetWindowPlacement(const QWidget& window);
// False (nothing changed) for a rectangle without positive size.
bool SetWindowPlacement(QWidget& window, const WindowPlacement& placement);

}  // namespace gui
