#pragma once
// A top-level window's placement kept in a section of the application's settings as its
// "WindowPos" value (the text of platform/core/window_placement.h, applied by
// platform/gui/window_pos.h only where it can show the window).
//
// User-interface thread only.
#include <string_view>

class QWidget;
class RegistryProfile;

// The section's "WindowPos" applied; false when it is missing, does not parse or is unfit.
bool RestoreWindowPos(QWidget& window, const RegistryProfile& settings, std::u16string_view section);
// The window's placement written as the section's "WindowPos"; false when the settings refuse.
bool SaveWindowPos(const QWidget& window, RegistryProfile& settings, std::u16string_view section);
