// The mouse on a shown grid: presses, drag selection with auto-scroll, divider sizing, double
// clicks, right clicks, header sorting, cursors, and owners that change or destroy the grid
// in their handlers. Events go to the viewport as Qt mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/gui/screenshot.h"

namespace {

// The shown grid with mouse events sent to its viewport.
struct MouseFixture : ShownGridFixture {
    // Builds one mouse event and delivers it at once with sendEvent, so the grid's state can be
    // checked on the next line. A release reports no buttons held, a press reports its own button,
    // and a move reports no triggering button but whatever `held` says is down. A move during a
    // drag therefore carries Qt::LeftButton.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
        Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        if (type == QEvent::MouseMove) buttons = held, button = Qt::NoButton;
        QWidget* port = grid->viewport();
        QMouseEvent event(type, QPointF(p), QPointF(port->mapToGlobal(p)), button, buttons, mods);
        QApplication::sendEvent(port, &event);
    }
    // `held` is set before sending, so every Move until the release reports the left button down
    // and the grid treats it as a drag.
    void Press(QPoint p, Qt::KeyboardModifiers mods = {}) {
        held = Qt::LeftButton;
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    }
    void Move(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton); }
    // `held` is cleared before sending, so later moves are plain hovering.
    void Release(QPoint p) {
        held = {};
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        Press(p, mods);
        Release(p);
    }
    // Starts empty, so moves made before any press are hover moves.
    Qt::MouseButtons held;
};

// The first click focuses (2, 2) and opens no editor. A second press on the cell that already has
// the focus enters MOUSE_PREPARE_EDIT, and only its release opens the editor.
TEST_F(MouseFixture, APressOnTheFocusCellKeepsTheSelectionAndEditsOnRelease) {
    Click({100, 50});  // cell (2, 2)
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 2));
    EXPECT_TRUE(grid->IsCellSelected(2, 2));
    EXPECT_EQ(owner.Count(GVN_CLICK), 1);
    // The click's command is posted, not sent, so it arrives only once the event loop runs.
    QCoreApplication::processEvents();  // the click's command is posted
    EXPECT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(grid->findChild<CInPlaceEdit*>(), nullptr);
    Press({100, 50});
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_PREPARE_EDIT);
    EXPECT_TRUE(grid->IsCellSelected(2, 2));
    Release({100, 50});
    CInPlaceEdit* editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::pair(editor->GetRow(), editor->GetCol()), std::pair(2, 2));
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING);
}

// Shift from (1, 1) to (4, 3) covers rows 1..4 and columns 1..3, so 12 cells. Ctrl on a selected
// cell removes it, leaving 11, and clears the focus. In list mode a Ctrl click on any cell of the
// selected row clears that whole row.
TEST_F(MouseFixture, ShiftExtendsCtrlDeselectsAndAListModeRowGoesWhole) {
    Click({60, 30});                      // (1, 1)
    Click({140, 90}, Qt::ShiftModifier);  // (4, 3): the block from (1, 1)
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 4 * 3);
    Click({100, 50}, Qt::ControlModifier);  // (2, 2), selected: deselected, no focus
    EXPECT_FALSE(grid->IsCellSelected(2, 2));
    EXPECT_FALSE(grid->IsValid(grid->GetFocusCell()));
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 4 * 3 - 1);

    grid->SetListMode(true);
    Click({100, 70});  // row 3 whole
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 5);
    Click({180, 70}, Qt::ControlModifier);  // another cell of the selected row
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 0);
    EXPECT_FALSE(grid->IsValid(grid->GetFocusCell()));
}

// The press starts the auto-scroll timer. The move to (5, 3) gives 5 rows times 3 columns, so 15
// cells. Holding the mouse below the client area lets the timer scroll and move the focus several
// times within 200 ms.
TEST_F(MouseFixture, ADragSelectsAndTheTimerScrollsOnWhileTheMouseIsBelow) {
    Press({60, 30});  // (1, 1)
    EXPECT_TRUE(grid->GetController().IsAutoScrolling());
    Move({140, 110});  // (5, 3)
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(5, 3));
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 5 * 3);
    Move({140, 260});  // below the client area
    const int before = grid->GetFocusCell().row;
    QTest::qWait(200);  // the timer ticks every 25 ms
    EXPECT_GT(grid->GetScrollPos32(SB_VERT), 0);
    EXPECT_GT(grid->GetFocusCell().row, before);
    const int last = grid->GetFocusCell().row;
    EXPECT_TRUE(grid->IsCellSelected(last, 3));
    EXPECT_TRUE(grid->IsCellSelected(1, 1));
    Release({140, 260});
    EXPECT_FALSE(grid->GetController().IsAutoScrolling());
    // Waiting after the release shows the timer has stopped, because the focus row no longer
    // changes.
    QTest::qWait(60);
    EXPECT_EQ(grid->GetFocusCell().row, last);  // no more steps after the release
}

// Column 2 spans x 80..120 and row 2 spans y 40..60, so a divider drag sets the size to the
// release point less the start. For example, 150 - 80 = 70 and 90 - 40 = 50. Dragging past the
// start gives 0 when hiding is allowed and 1 when it is not. Row sizing never counts as a column
// resize.
TEST_F(MouseFixture, DividerDragsSizeColumnsAndRows) {
    struct Case {
        const char* what;
        bool column;
        QPoint press, release;
        bool hiding;
        int want;
        int resized;  // column-resized notifications
    } const cases[] = {
        {"right edge of column 2 dragged right", true, {118, 10}, {150, 10}, true, 70, 1},
        {"left edge of column 3 sizes column 2", true, {121, 10}, {100, 10}, true, 20, 1},
        {"past the left edge: hidden", true, {118, 10}, {50, 10}, true, 0, 1},
        {"past the left edge without hiding: 1", true, {118, 10}, {50, 10}, false, 1, 1},
        {"not moved: unchanged", true, {118, 10}, {118, 10}, true, 40, 0},
        {"bottom edge of row 2 dragged down", false, {20, 58}, {20, 90}, true, 50, 0},
        {"past the top edge without hiding: 1", false, {20, 58}, {20, 5}, false, 1, 0},
    };
    // Each case resets the sizes, the hiding flags and the heard notifications, so results from
    // one case don't carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetColumnWidth(2, 40);
        grid->SetRowHeight(2, 20);
        grid->SetColumnHiding(c.hiding);
        grid->SetRowHiding(c.hiding);
        owner.heard.clear();
        // Hovering first checks the divider mode and cursor before any press.
        Move(c.press);
        EXPECT_EQ(grid->GetMouseMode(), c.column ? MOUSE_OVER_COL_DIVIDE : MOUSE_OVER_ROW_DIVIDE);
        EXPECT_EQ(grid->viewport()->cursor().shape(), c.column ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        const GridCellId focus = grid->GetFocusCell();
        Press(c.press);
        EXPECT_EQ(grid->GetMouseMode(), c.column ? MOUSE_SIZING_COL : MOUSE_SIZING_ROW);
        Move(c.release);
        // During the drag the sizing line follows the mouse on the axis being sized.
        EXPECT_EQ(grid->GetController().GetSizingLine(), c.column ? c.release.x() : c.release.y());
        Release(c.release);
        EXPECT_EQ(c.column ? grid->GetColumnWidth(2) : grid->GetRowHeight(2), c.want);
        EXPECT_EQ(owner.Count(GVN_COLUMNRESIZED), c.resized);
        EXPECT_EQ(owner.Count(GVN_CLICK), 0);
        EXPECT_EQ(grid->GetFocusCell(), focus);  // a divider press moves no focus
        // After the release the value is -1, meaning no sizing line is drawn.
        EXPECT_EQ(grid->GetController().GetSizingLine(), -1);
        Move({150, 100});  // off the dividers: the arrow again
        EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING);
        EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    }
}

// A cell that shows a pointing hand while the mouse is over it.
class HandCell : public CGridCell {
public:
    // Registered with CGridCell as its parent and Create as its factory, so SetCellType can build
    // this cell from the class alone.
    static const GridCellClass kClass;
    static CGridCellBase* Create() { return new HandCell; }
    const GridCellClass& GetRuntimeClass() const override { return kClass; }
    // Sets the hand on the viewport and returns true. The test below expects this cursor whenever
    // the mouse is over the cell and off the dividers.
    bool OnSetCursor() override {
        GetGrid()->viewport()->setCursor(Qt::PointingHandCursor);
        return true;
    }
};
const GridCellClass HandCell::kClass{"HandCell", &CGridCell::kClass, &HandCell::Create};

// The steps check that a plain cell gives the arrow back, that a divider's sizing cursor beats the
// cell's own cursor, and that the hand returns once the mouse leaves the divider.
TEST_F(MouseFixture, TheCellUnderTheMouseSetsTheCursorOffTheDividers) {
    ASSERT_TRUE(grid->SetCellType(2, 2, HandCell::kClass));
    struct Step {
        const char* what;
        QPoint at;
        Qt::CursorShape want;
    } const steps[] = {
        {"over the cell", {100, 50}, Qt::PointingHandCursor},
        {"over a plain cell", {140, 50}, Qt::ArrowCursor},
        {"back over the cell", {100, 50}, Qt::PointingHandCursor},
        {"on a column divider", {118, 10}, Qt::SizeHorCursor},
        {"from the divider onto the cell", {100, 50}, Qt::PointingHandCursor},
        {"beyond the cells", {290, 190}, Qt::ArrowCursor},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Move(s.at);
        EXPECT_EQ(grid->viewport()->cursor().shape(), s.want);
    }
}

// With column 2 at width 0, a press at x 81 grabs the hidden column by default, and releasing at
// 110 gives 110 - 80 = 30. With hidden grabbing off, the press reaches back to column 1, which
// starts at 40, so it becomes 110 - 40 = 70.
TEST_F(MouseFixture, AHiddenColumnIsGrabbedOnlyWithHiddenGrabbing) {
    grid->SetColumnWidth(2, 0);  // column 3 now starts at x 80
    Press({81, 10});             // the left edge of column 3: the hidden column 2 before it
    Release({110, 10});
    EXPECT_EQ(grid->GetColumnWidth(2), 30);
    grid->SetColumnWidth(2, 0);
    grid->SetHiddenColumnGrab(false);
    Press({81, 10});  // passes over the hidden column to column 1
    Release({110, 10});
    EXPECT_EQ(grid->GetColumnWidth(2), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), 70);
}

// The calls go straight to the controller and skip Qt's double-click event. The 18-character text
// at 7 pixels a character must widen column 2 past 126.
TEST_F(MouseFixture, ADoubleClickOnADividerAutoSizesAndOnACellEdits) {
    grid->SetItemText(3, 2, u"a much longer text");
    grid->GetController().OnLButtonDblClk({118, 10});
    EXPECT_GT(grid->GetColumnWidth(2), 7 * 18);
    EXPECT_EQ(owner.Count(GVN_COLUMNRESIZED), 1);
    grid->GetController().OnLButtonDblClk({20, 58});  // a row divider: sized, no notification
    EXPECT_NE(grid->GetRowHeight(2), 20);
    EXPECT_EQ(owner.Count(GVN_COLUMNRESIZED), 1);

    // Restoring the sizes makes (140, 70) map to cell (3, 3) again.
    grid->SetColumnWidth(2, 40);
    grid->SetRowHeight(2, 20);
    Click({140, 70});  // (3, 3)
    grid->GetController().OnLButtonDblClk({140, 70});
    CInPlaceEdit* editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::pair(editor->GetRow(), editor->GetCol()), std::pair(3, 3));
    EXPECT_EQ(owner.Count(GVN_DBLCLK), 1);
}

// The keys (r * 7) % 29 for r = 1..29 are the numbers 0..28, each exactly once, because 7 and 29
// share no factor. Zero-padding to two digits makes text order the same as number order. Row 9 is
// hidden and marked in column 1.
TEST_F(MouseFixture, HeaderClicksSortTwiceReversedAndHiddenRowsStayHidden) {
    grid->SetHeaderSort(true);
    for (int r = 1; r < 30; ++r) grid->SetItemTextFmt(r, 2, u"%02d", (r * 7) % 29);
    grid->SetItemText(9, 1, u"hidden");
    grid->SetRowHeight(9, 0);
    const CString hiddenKey = grid->GetItemText(9, 2);
    Click({100, 10});
    for (int r = 2; r < 30; ++r) EXPECT_LE(grid->GetItemText(r - 1, 2), grid->GetItemText(r, 2));
    Click({100, 10});
    EXPECT_FALSE(grid->GetSortAscending());
    for (int r = 2; r < 30; ++r) EXPECT_GE(grid->GetItemText(r - 1, 2), grid->GetItemText(r, 2));
    // The zero height moves with its row through both sorts, and the row's key stays with it.
    for (int r = 1; r < 30; ++r) EXPECT_EQ(grid->GetRowHeight(r) == 0, grid->GetItemText(r, 1) == u"hidden") << r;
    for (int r = 1; r < 30; ++r)
        if (grid->GetItemText(r, 1) == u"hidden") {
            EXPECT_EQ(grid->GetItemText(r, 2), hiddenKey);
        }
}

// A right release alone moves the focus to (4, 3) and reports GVN_RCLICK with that cell. Beyond
// the cells the notification carries -1, -1.
TEST_F(MouseFixture, RightReleaseMovesTheFocusAndNotifies) {
    Send(QEvent::MouseButtonRelease, {140, 90}, Qt::RightButton);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(4, 3));
    ASSERT_FALSE(owner.heard.empty());
    EXPECT_EQ(std::tuple(owner.heard.back().code, owner.heard.back().row, owner.heard.back().col),
              std::tuple(int(GVN_RCLICK), 4, 3));
    Send(QEvent::MouseButtonRelease, {290, 190}, Qt::RightButton);  // beyond the cells
    EXPECT_EQ(std::tuple(owner.heard.back().code, owner.heard.back().row, owner.heard.back().col),
              std::tuple(int(GVN_RCLICK), -1, -1));
}

// The handler is set after the press, so only notifications raised during the release can delete
// the rows. The grid must then send no click and post no command, leaving just the fixed row.
TEST_F(MouseFixture, AnOwnerDeletingRowsWhenTheFocusChangedGetsNoClick) {
    Press({140, 190});  // (9, 3)
    owner.onCode = [&](int code) {
        if (code == GVN_SELCHANGED) grid->DeleteNonFixedRows();
    };
    Release({140, 190});
    // Clearing the handler first means the posted events can't trigger another deletion.
    owner.onCode = {};
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.Count(GVN_CLICK), 0);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(grid->GetRowCount(), 1);
}

// QPointer turns null once the grid is deleted. The earlier click makes the double click land on
// the focus cell.
TEST_F(MouseFixture, AnOwnerDestroyingTheGridOnADoubleClickEndsIt) {
    QPointer<CGridCtrl> alive = grid;
    owner.onCode = [&](int code) {
        if (code == GVN_DBLCLK) delete grid;
    };
    Click({100, 50});
    // The viewport is taken before the send because the grid is gone afterwards.
    QWidget* port = grid->viewport();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(100, 50), QPointF(port->mapToGlobal(QPoint(100, 50))),
                    Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(port, &dbl);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(owner.Count(GVN_DBLCLK), 1);
}

// Sorts by column 2 and selects the block (2, 1)..(5, 3). Column 3 spans 120..160, so dragging its
// right edge to 220 gives a width of 100. The screenshot is taken mid-drag so the sizing line
// shows.
TEST_F(MouseFixture, ScreenshotOfADividerDrag) {
    grid->SetHeaderSort(true);
    Click({100, 10});                      // sorted by column 2, arrow in its header
    Click({60, 50});                       // (2, 1)
    Click({140, 110}, Qt::ShiftModifier);  // block to (5, 3)
    Move({158, 10});
    Press({158, 10});  // the right edge of column 3
    Move({220, 10});
    EXPECT_TRUE(SaveScreenshot(owner, "grid_divider_drag"));
    Release({220, 10});
    EXPECT_EQ(grid->GetColumnWidth(3), 100);
}

}  // namespace
