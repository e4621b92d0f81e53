/*
 * Keeps a top-level window's placement as the "WindowPos" text of a settings section, formatted
 * and parsed by the placement helpers and applied through the window-position layer.
 */
#include "controls/window_pos_settings.h"

#include "app/registry_profile.h"
#include "platform/core/window_placement.h"
#include "platform/gui/window_pos.h"

namespace {

constexpr char16_t kWindowPosValue[] = u"WindowPos";

}  // namespace

bool RestoreWindowPos(QWidget& window, const RegistryProfile& settings, std::u16string_view section) {
    WindowPlacement placement;
    // A missing or unparsable value returns false before the window is touched.
    if (!ParseWindowPlacement(settings.GetProfileString(section, kWindowPosValue), placement)) return false;
    return gui::SetWindowPlacement(window, placement);
}

bool SaveWindowPos(const QWidget& window, RegistryProfile& settings, std::u16string_view section) {
    return settings.WriteProfileString(section, kWindowPosValue,
                                       FormatWindowPlacement(gui::GetWindowPlacement(window)));
}
