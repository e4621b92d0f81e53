// A window's "WindowPos" placement kept in a settings section: given back on another window,
// and a missing or damaged text leaves the window alone.
#include "controls/window_pos_settings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"
#include "platform/core/window_placement.h"
#include "platform/gui/window_pos.h"

namespace {

// The doubled backslash in the literal is a single backslash in the section name.
constexpr char16_t kSection[] = u"Appearance\\TestWnd";

// Test windows are placed at offsets from the primary screen's available area, not from the
// screen's raw origin.
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowPosSettings, ASavedPlacementComesBackOnAnotherWindow) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    QWidget first;
    first.setGeometry(Area().left() + 40, Area().top() + 30, 320, 180);
    ASSERT_TRUE(SaveWindowPos(first, settings, kSection));
    // The raw saved text is read back and parsed here, so its contents are checked apart from
    // RestoreWindowPos.
    const CString text = settings.GetProfileString(kSection, u"WindowPos");
    WindowPlacement parsed;
    ASSERT_TRUE(ParseWindowPlacement(text, parsed)) << text.ToUtf8();
    EXPECT_EQ(parsed.showCommand, gui::kShowNormal);
    EXPECT_EQ(parsed.right - parsed.left, 320);

    QWidget second;
    // A different starting geometry shows that the restore, not chance, makes the two rectangles
    // equal.
    second.setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(RestoreWindowPos(second, settings, kSection));
    EXPECT_EQ(second.geometry(), first.geometry());
    EXPECT_FALSE(second.isMaximized());

    // The parsed placement is reused, with only its show command changed, to drive
    // gui::SetWindowPlacement directly.
    parsed.showCommand = gui::kShowMaximized;
    ASSERT_TRUE(gui::SetWindowPlacement(second, parsed));
    EXPECT_TRUE(second.windowState() & Qt::WindowMaximized);
    // Saved while maximised: the normal rectangle with the maximised show command.
    parsed.showCommand = 2;  // minimised: shown normal
    ASSERT_TRUE(gui::SetWindowPlacement(second, parsed));
    EXPECT_FALSE(second.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
}

TEST(WindowPosSettings, AMissingOrDamagedTextLeavesTheWindowAlone) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    QWidget window;
    const QRect before(Area().left() + 7, Area().top() + 9, 210, 130);
    window.setGeometry(before);
    // The in-memory store starts empty, so there is no WindowPos text yet and the restore fails.
    EXPECT_FALSE(RestoreWindowPos(window, settings, kSection));
    // Each damaged text is written under the same key in turn, and the geometry is checked after
    // each rejected restore.
    for (const char16_t* damaged : {u"1,2,3", u"garbage", u"0,1,-1,-1,-1,-1,10,10,10,10"}) {
        ASSERT_TRUE(settings.WriteProfileString(kSection, u"WindowPos", damaged));
        EXPECT_FALSE(RestoreWindowPos(window, settings, kSection));
        EXPECT_EQ(window.geometry(), before);
    }
}

}  // namespace
