// The grid's title tip under real pointer events: Qt's X platform on a virtual X server, the
// pointer moved and clicked by xdotool (the X server's own test input), as a user's mouse
// would. A quick click's press and release reach the program together, the release on the
// tip before the grid has seen the press the tip passed on; a wheel turn lands on the tip.
// Run by tests/scripts/run_on_xvfb.sh (ctest); elsewhere every test skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/title_tip.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"

namespace {

bool Xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

struct TitleTipPointer : testing::Test {
    RecordingOwner owner;
    CGridCtrl* grid = nullptr;

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs the X platform (tests/scripts/run_on_xvfb.sh)";
        grid = new CGridCtrl(40, 4, 1, 1, &owner);
        owner.setWindowTitle("Title tip under the pointer");
        owner.setGeometry(100, 100, 480, 240);
        grid->setGeometry(0, 0, 480, 240);
        for (int r = 1; r < 40; ++r)
            for (int c = 1; c < 4; ++c) grid->SetItemText(r, c, u"short");
        grid->SetItemText(2, 2, u"a text far too long for its cell, cut off at its right edge");
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }));
    }
    void TearDown() override {
        if (grid) Xdotool({"mousemove", "5", "5"});
    }

    QPoint CellCentre(int row, int col) {
        gui::Rect r;
        EXPECT_TRUE(grid->GetCellRect(row, col, &r));
        return grid->viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    QPoint BelowTheGrid() {
        QWidget* port = grid->viewport();
        return port->mapToGlobal(QPoint(port->width() / 2, port->height() + 80));
    }
    void MoveTo(QPoint global) {
        ASSERT_TRUE(Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}));
        QTest::qWait(100);
    }
    // The pointer comes onto the clipped cell from beside it, and its tip shows.
    void PointAtTheClippedCell() {
        MoveTo(CellCentre(3, 1));
        MoveTo(CellCentre(2, 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->GetTitleTip().isVisible(); }, 3000));
    }
    // Nothing holds the mouse: the pointer below the grid, no button held, walks nothing.
    void ExpectTheGridLetGo(GridCellId focus, int topRow) {
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        MoveTo(BelowTheGrid());
        QTest::qWait(400);
        EXPECT_EQ(grid->GetFocusCell(), focus);
        EXPECT_EQ(grid->GetTopleftNonFixedCell().row, topRow);
    }
};

TEST_F(TitleTipPointer, AClickOnTheTipSelectsTheCellAndLetsTheMouseGo) {
    // A quick click (press and release together), and one whose button stays down a while.
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick click" : "slow click");
        grid->SetFocusCell(1, 1);
        PointAtTheClippedCell();
        if (quick) {
            // The X server's own picture of the window, the tip over the cell included.
            const QRect frame = owner.frameGeometry();
            const QImage picture =
                owner.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_TRUE(SaveScreenshot(picture, "title_tip_under_the_pointer"));
        }
        const int top = grid->GetTopleftNonFixedCell().row;
        if (quick) {
            ASSERT_TRUE(Xdotool({"click", "1"}));
        } else {
            ASSERT_TRUE(Xdotool({"mousedown", "1"}));
            QTest::qWait(300);
            EXPECT_FALSE(grid->GetTitleTip().isVisible());
            ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        }
        QTest::qWait(300);
        EXPECT_FALSE(grid->GetTitleTip().isVisible());
        EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 2));
        ExpectTheGridLetGo(GridCellId(2, 2), top);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // the next press is no double click
    }
}

TEST_F(TitleTipPointer, AWheelTurnOnTheTipScrollsTheGridAndLetsTheMouseGo) {
    grid->SetFocusCell(1, 1);
    PointAtTheClippedCell();
    const int top = grid->GetTopleftNonFixedCell().row;
    ASSERT_TRUE(Xdotool({"click", "5"}));  // the wheel turned towards the user
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->GetTopleftNonFixedCell().row > top; }, 2000));
    EXPECT_FALSE(grid->GetTitleTip().isVisible());
    ExpectTheGridLetGo(GridCellId(1, 1), grid->GetTopleftNonFixedCell().row);
}

}  // namespace
