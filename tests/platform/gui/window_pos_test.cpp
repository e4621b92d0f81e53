// A saved window placement applied only where it can show the window.
#include "platform/gui/window_pos.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <climits>

namespace {

// The primary screen's available area, which every expected geometry below is measured against.
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowPosTest, AnUnfitPlacementIsRefusedOrFittedToTheScreen) {
    const QRect area = Area();
    struct Case {
        const char* what;
        QRect saved;  // left, top, width, height
        bool applied;
        QRect expected;  // the window's geometry afterwards
    };
    // The geometry set before each case; a refused placement must leave the window exactly here.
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
        // The minimum size is what the "smaller than the minimum" case grows to: 50x40 becomes
        // 150x100 at the same corner.
        window.setMinimumSize(150, 100);
        window.setGeometry(before);
        WindowPlacement p;
        p.showCommand = gui::kShowNormal;
        p.left = c.saved.left();
        p.top = c.saved.top();
        // Right and bottom are exclusive (left plus width), so the "empty" case gives right equal
        // to left, which the call refuses.
        p.right = c.saved.left() + c.saved.width();
        p.bottom = c.saved.top() + c.saved.height();
        EXPECT_EQ(gui::SetWindowPlacement(window, p), c.applied) << c.what;
        EXPECT_EQ(window.geometry(), c.expected) << c.what;
    }
    // Extreme corners overflow no arithmetic.
    QWidget window;
    WindowPlacement p;
    // Right minus left here is beyond the range of int, yet the placement is still applied and
    // fitted inside the area.
    p.left = INT_MIN;
    p.right = INT_MAX;
    p.top = INT_MIN;
    p.bottom = INT_MAX;
    EXPECT_TRUE(gui::SetWindowPlacement(window, p));
    EXPECT_TRUE(area.contains(window.geometry()));
}

}  // namespace
