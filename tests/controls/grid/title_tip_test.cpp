/*
 * Tests the grid's title tip, which shows a cell's whole text over the cell when the text is
 * clipped. The tests cover when the tip appears, where it lies, and how mouse, wheel and key input
 * given to it reaches the grid beneath. TipFixture shows an active owner holding the grid, puts
 * short text in rows 1 to 4, columns 1 to 3 and a long text in cell (2, 2), and records every
 * press and double click that reaches the grid's viewport. Tests show the tip with ShowTip or a
 * viewport mouse move. They then send input to the tip and check its visibility, the recorded
 * presses, the focus cell and the mouse grabber.
 */
#include "controls/grid/title_tip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "controls/grid/grid_controller.h"
#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"

namespace {

// Records the mouse presses that reach a widget, in its coordinates.
struct PressRecorder : QObject {
    // One recorded press: whether it arrived as a plain press or a double click, and where it
    // landed in viewport coordinates.
    struct Press {
        QEvent::Type type;
        QPoint at;
    };
    std::vector<Press> presses;
    // Returns false so every event still reaches the viewport; recording must not change how the
    // grid reacts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            presses.push_back({event->type(), static_cast<QMouseEvent*>(event)->position().toPoint()});
        return false;
    }
};

struct TipFixture : testing::Test {
    RecordingOwner owner;
    CGridCtrl* grid = new CGridCtrl(5, 4, 1, 1, &owner);
    PressRecorder recorder;
    gui::Rect cell;  // the rectangle of cell (2, 2), right and bottom outside

    void SetUp() override {
        owner.setWindowTitle("Title tip");
        owner.resize(480, 160);
        grid->setGeometry(0, 0, 480, 160);
        for (int r = 1; r < 5; ++r)
            for (int c = 1; c < 4; ++c) grid->SetItemText(r, c, u"short");
        grid->SetItemText(2, 2, u"a text far too long for its cell");
        owner.show();
        owner.activateWindow();
        // The test later checks that the grid keeps the keyboard focus, and focus goes only to a
        // widget of the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        gui::Rect inclusive;
        ASSERT_TRUE(grid->GetCellRect(2, 2, &inclusive));
        // GetCellRect gives inclusive right and bottom edges; adding 1 makes right minus left the
        // width in pixels, e.g. left 60 and inclusive right 139 give 80.
        cell = gui::Rect(inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1);
        // The recorder watches the viewport, where the mouse events of these tests are sent and
        // where the tip's passed-on presses are expected.
        grid->viewport()->installEventFilter(&recorder);
    }
    CTitleTip& Tip() { return grid->GetTitleTip(); }
    void ShowTip(int row, int col) {
        gui::Rect r;
        ASSERT_TRUE(grid->GetCellRect(row, col, &r));
        // Show gets the exclusive rectangle and the cell's own text, and decides itself whether
        // the text is clipped, so the tip may stay hidden.
        Tip().Show(gui::Rect(r.left, r.top, r.right + 1, r.bottom + 1), CString(grid->GetItemText(row, col)));
    }
    // A mouse event at a point of the tip, as the tip's own input.
    void SendToTip(QEvent::Type type, QPoint at) {
        // The global point comes from the tip's own mapping, so the event reads as if delivered to
        // the tip at that point.
        const QPoint global = Tip().mapToGlobal(at);
        // Moves carry no button; any other type carries the left button both as its cause and as
        // held.
        QMouseEvent event(type, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Tip(), &event);
        // Lets anything the tip queued for the grid arrive before the caller checks.
        QApplication::processEvents();
    }
};

TEST_F(TipFixture, ShownOnlyForTextThatDoesNotFit) {
    // Cell (2, 1) holds text that fits, so no tip appears.
    ShowTip(2, 1);
    EXPECT_FALSE(Tip().isVisible());
    ShowTip(2, 2);
    ASSERT_TRUE(Tip().isVisible());
    // The tip shows the cell's text padded with one space on each side.
    EXPECT_EQ(Tip().GetText(), u" a text far too long for its cell ");
    const QPoint corner = grid->viewport()->mapToGlobal(QPoint(cell.left, cell.top));
    // The tip's top-left corner sits exactly on the cell's, at the cell's height but wider, so the
    // whole text shows.
    EXPECT_EQ(Tip().geometry().topLeft(), corner);
    EXPECT_EQ(Tip().height(), cell.Height());
    EXPECT_GT(Tip().width(), cell.Width());
    EXPECT_FALSE(Tip().hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // The picture: the grid with the tip where it lies over the cell.
    QImage picture = owner.grab().toImage();
    QPainter painter(&picture);
    // The owner's grab leaves the tip out, since the tip has its own window; its picture is
    // painted at its global position mapped into owner coordinates.
    painter.drawImage(owner.mapFromGlobal(Tip().mapToGlobal(QPoint(0, 0))), Tip().grab().toImage());
    painter.end();
    EXPECT_TRUE(SaveScreenshot(picture, "grid_title_tip"));
    Tip().Hide();
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(TipFixture, AMouseMoveOverAClippedTextShowsItsTip) {
    struct Case {
        const char* what;
        int row, col;
        bool tips;
        bool shown;
    } const cases[] = {
        {"clipped text", 2, 2, true, true},
        {"text that fits", 2, 1, true, false},
        {"title tips off", 2, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a hidden tip, so a visible tip can only come from this case's
        // move.
        Tip().Hide();
        grid->EnableTitleTips(c.tips);
        gui::Rect r;
        ASSERT_TRUE(grid->GetCellRect(c.row, c.col, &r));
        // The cell's middle from an inclusive rectangle, e.g. left 60 and right 139 give x 99.
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* port = grid->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(port->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        // Checked without processing events, so the tip must be shown while the move itself is
        // handled.
        EXPECT_EQ(Tip().isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Tip().GetText(), u" a text far too long for its cell ");
        }
    }
}

TEST_F(TipFixture, LeavingTheCellHidesTheTip) {
    ShowTip(2, 2);
    ASSERT_TRUE(Tip().isVisible());
    SendToTip(QEvent::MouseMove, QPoint(5, cell.Height() / 2));  // still over the cell
    EXPECT_TRUE(Tip().isVisible());
    // Tip coordinates start at the cell's left edge, so this point lies 20 pixels past the cell's
    // right edge.
    SendToTip(QEvent::MouseMove, QPoint(cell.Width() + 20, cell.Height() / 2));
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(TipFixture, ClickAndDoubleClickOnTheTipReachTheCell) {
    ShowTip(2, 2);
    ASSERT_TRUE(Tip().isVisible());
    // The press hides the tip and reaches the viewport exactly once.
    SendToTip(QEvent::MouseButtonPress, QPoint(10, 5));
    EXPECT_FALSE(Tip().isVisible());
    ASSERT_EQ(recorder.presses.size(), 1u);
    EXPECT_EQ(recorder.presses[0].type, QEvent::MouseButtonPress);
    const QPoint at = recorder.presses[0].at;
    // The passed-on point is mapped back to a cell to show it lands on (2, 2).
    EXPECT_EQ(grid->GetCellFromPt(gui::Point(at.x(), at.y())), GridCellId(2, 2));

    // A second press within the double-click time reaches it as a double click.
    ShowTip(2, 2);
    // SendToTip sends a plain press both times; the viewport must see the second one as a double
    // click.
    SendToTip(QEvent::MouseButtonPress, QPoint(10, 5));
    ASSERT_EQ(recorder.presses.size(), 2u);
    EXPECT_EQ(recorder.presses[1].type, QEvent::MouseButtonDblClick);
    const QPoint again = recorder.presses[1].at;
    EXPECT_EQ(grid->GetCellFromPt(gui::Point(again.x(), again.y())), GridCellId(2, 2));
}

// Where the grid stands after a click on the tip: free of the mouse, with no auto-scroll
// that a move below it (no button held) would turn into a walk of the focus.
void ExpectGridLetGo(CGridCtrl* grid, GridCellId focus) {
    // A viewport still grabbing the mouse would take later moves wherever the pointer is.
    EXPECT_NE(QWidget::mouseGrabber(), grid->viewport());
    QWidget* port = grid->viewport();
    const QPoint below(port->width() / 2, port->height() + 60);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(port->mapToGlobal(below)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    // Six auto-scroll intervals give a running auto-scroll time to move the focus at least once,
    // so an unchanged focus shows none runs.
    QTest::qWait(kGridAutoScrollInterval * 6);
    EXPECT_EQ(grid->GetFocusCell(), focus);
}

TEST_F(TipFixture, TheReleaseOfAClickOnTheTipReachesTheGrid) {
    // Through the tip's window as the platform delivers them: a quick click, whose release
    // comes before the grid has seen the press the tip passed on, and a slow one, the press
    // handled in between; and the events given to the tip itself.
    struct Case {
        const char* what;
        // Whether the release follows the press with no events processed between them.
        bool quick;
        // Whether input goes through the tip's platform window via QTest or straight to the tip
        // widget.
        bool throughTheWindow;
    } const cases[] = {
        {"quick click", true, true},
        {"slow click", false, true},
        {"quick click given to the tip", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus starts at (1, 1), so a focus on (2, 2) afterwards shows the click reached the
        // grid.
        grid->SetFocusCell(1, 1);
        ShowTip(2, 2);
        ASSERT_TRUE(Tip().isVisible());
        QWindow* window = Tip().windowHandle();
        ASSERT_TRUE(window);
        const QPoint at(10, 5);
        const QPoint global = Tip().mapToGlobal(at);
        // Built on both paths so both deliver at the same point; only the direct path sends it.
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        if (c.throughTheWindow)
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        else
            QApplication::sendEvent(&Tip(), &press);
        if (!c.quick) {
            QApplication::processEvents();
            EXPECT_EQ(QWidget::mouseGrabber(), grid->viewport());  // the grid holds the mouse while the button is down
        }
        // No button is held any more, since the left one is the one let go.
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        if (c.throughTheWindow)
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        else
            QApplication::sendEvent(&Tip(), &release);
        QApplication::processEvents();
        EXPECT_FALSE(Tip().isVisible());
        EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 2));
        ExpectGridLetGo(grid, GridCellId(2, 2));
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // the next press is no double click
    }
}

TEST_F(TipFixture, AWheelTurnOnTheTipScrollsTheGrid) {
    // Sixty rows give the grid room to scroll down; the added rows get text in column 1 only.
    grid->SetRowCount(60);
    for (int r = 5; r < 60; ++r) grid->SetItemText(r, 1, u"row");
    ShowTip(2, 2);
    ASSERT_TRUE(Tip().isVisible());
    const GridCellId top = grid->GetTopleftNonFixedCell();
    const QPoint at(10, 5);
    // An angle delta of -120 is one wheel notch toward the user, which scrolls down, so the top
    // row index must grow.
    QWheelEvent wheel(at, Tip().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Tip(), &wheel);
    QApplication::processEvents();
    EXPECT_FALSE(Tip().isVisible());
    EXPECT_GT(grid->GetTopleftNonFixedCell().row, top.row);
    // The tip must not keep the mouse after passing the wheel on.
    EXPECT_NE(QWidget::mouseGrabber(), &Tip());
    ExpectGridLetGo(grid, grid->GetFocusCell());
}

TEST_F(TipFixture, KeysGoOnToTheGrid) {
    // Counts key presses that reach the grid widget itself.
    struct KeyRecorder : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) ++keys;
            return false;
        }
    } keys;
    grid->installEventFilter(&keys);
    ShowTip(2, 2);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // A Down key given to the tip must hide it and reach the grid exactly once.
    QApplication::sendEvent(&Tip(), &key);
    QApplication::processEvents();
    EXPECT_FALSE(Tip().isVisible());
    EXPECT_EQ(keys.keys, 1);
    // Removed because the recorder is a local the grid outlives.
    grid->removeEventFilter(&keys);
}

TEST_F(TipFixture, EmptyTitleRectangleShowsNothing) {
    // Left and right are both 10, so the rectangle has no width and nothing shows, even for text
    // that could not fit.
    Tip().Show(gui::Rect(10, 10, 10, 30), CString(u"a text far too long for its cell"));
    EXPECT_FALSE(Tip().isVisible());
}

}  // namespace
