// A window's "WindowPos" placement: kept and given back, and a saved one applied only where it
// can show the window.
#include "platform/gui/window_pos.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <climits>

#include "app/registry_profile.h"
#include "platform/core/settings_store.h"

namespace {

constexpr char16_t kSection[] = u"Appearance\\TestWnd";

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowPosTest, ASavedPlacementComesBackOnAnotherWindow) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    QWidget first;
    first.setGeometry(Area().left() + 40, Area().top() + 30, 320, 180);
    ASSERT_TRUE(gui::SaveWindowPos(first, settings, kSection));
    const CString text = settings.GetProfileString(kSection, u"WindowPos");
    WindowPlacement parsed;
    ASSERT_TRUE(ParseWindowPlacement(text, parsed)) << text.ToUtf8();
    EXPECT_EQ(parsed.showCommand, gui::kShowNormal);
    EXPECT_EQ(parsed.right - parsed.left, 320);

    QWidget second;
    second.setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(gui::RestoreWindowPos(second, settings, kSection));
    EXPECT_EQ(second.geometry(), first.geometry());
    EXPECT_FALSE(second.isMaximized());

    parsed.showCommand = gui::kShowMaximized;
    ASSERT_TRUE(gui::SetWindowPlacement(second, parsed));
    EXPECT_TRUE(second.windowState() & Qt::WindowMaximized);
    // Saved while maximised: the normal rectangle with the maximised show command.
    parsed.showCommand = 2;  // minimised: shown normal
    ASSERT_TRUE(gui::SetWindowPlacement(second, parsed));
    EXPECT_FALSE(second.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
}

TEST(WindowPosTest, AnUnfitPlacementIsRefusedOrFittedToTheScreen) {
    const QRect area = Area();
    struct Case {
        const char* what;
        QRect saved;  // left, top, width, height
        bool applied;
        QRect expected;  // the window's geometry afterwards
    };
    const QRect before(area.left() + 5, area.top() + 5, 200, 120);
    const Case cases[] = {
        {"empty", QRect(10, 10, 0, 50), false, before},
        {"inside out", QRect(300, 300, -100, -100), false, before},
        {"smaller than the minimum", QRect(area.left() + 20, area.top() + 20, 50, 40), true,
         QRect(area.left() + 20, area.top() + 20, 150, 100)},
        {"beyond the right and bottom", QRect(area.right() + 500, area.bottom() + 500, 200, 120), true,
         QRect(area.right() + 1 - 200, area.bottom() + 1 - 120, 200, 120)},
        {"larger than the screen", QRect(area.left(), area.top(), area.width() * 3, area.height() * 3), true, area},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setMinimumSize(150, 100);
        window.setGeometry(before);
        WindowPlacement p;
        p.showCommand = gui::kShowNormal;
        p.left = c.saved.left();
        p.top = c.saved.top();
        p.right = c.saved.left() + c.saved.width();
        p.bottom = c.saved.top() + c.saved.height();
        EXPECT_EQ(gui::SetWindowPlacement(window, p), c.applied) << c.what;
        EXPECT_EQ(window.geometry(), c.expected) << c.what;
    }
    // Extreme corners overflow no arithmetic.
    QWidget window;
    WindowPlacement p;
    p.left = INT_MIN;
    p.right = INT_MAX;
    p.top = INT_MIN;
    p.bottom = INT_MAX;
    EXPECT_TRUE(gui::SetWindowPlacement(window, p));
    EXPECT_TRUE(area.contains(window.geometry()));
}

TEST(WindowPosTest, AMissingOrDamagedTextLeavesTheWindowAlone) {
    auto store = plat::SettingsStore::OpenInMemory();
    RegistryProfile settings(*store);
    QWidget window;
    const QRect before(Area().left() + 7, Area().top() + 9, 210, 130);
    window.setGeometry(before);
    EXPECT_FALSE(gui::RestoreWindowPos(window, settings, kSection));
    for (const char16_t* damaged : {u"1,2,3", u"garbage", u"0,1,-1,-1,-1,-1,10,10,10,10"}) {
        ASSERT_TRUE(settings.WriteProfileString(kSection, u"WindowPos", damaged));
        EXPECT_FALSE(gui::RestoreWindowPos(window, settings, kSection));
        EXPECT_EQ(window.geometry(), before);
    }
}

}  // namespace
