// The keyboard: keys move the focus cell over shown cells, scroll, delete and start editing.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

// The shown grid with row 5 and column 3 hidden and the focus in the grid.
struct KeyFixture : ShownGridFixture {
    void SetUp() override {
        ShownGridFixture::SetUp();
        grid->SetRowHeight(5, 0);
        grid->SetColumnWidth(3, 0);
        grid->setFocus();
    }
};

TEST_F(KeyFixture, KeysMoveTheFocusOverShownCells) {
    // The grid has rows up to 29 and columns up to 5, with row 0 and column 0 fixed, so (1,1) is
    // the first data cell and (29,5) the last. For example, Tab from (4,5) wraps past hidden row 5
    // to (6,1).
    struct Case {
        const char* what;
        GridCellId from;
        std::uint32_t vk;
        bool ctrl, shift;
        GridCellId want;
    } const cases[] = {
        {"down skips a hidden row", {4, 2}, VK_DOWN, false, false, {6, 2}},
        {"up skips it too", {6, 2}, VK_UP, false, false, {4, 2}},
        {"up stays in the first data row", {1, 2}, VK_UP, false, false, {1, 2}},
        {"down stays in the last row", {29, 2}, VK_DOWN, false, false, {29, 2}},
        {"right skips a hidden column", {2, 2}, VK_RIGHT, false, false, {2, 4}},
        {"right stays at the row's end", {2, 5}, VK_RIGHT, false, false, {2, 5}},
        {"left skips it", {2, 4}, VK_LEFT, false, false, {2, 2}},
        {"Tab wraps to the next shown row", {4, 5}, VK_TAB, false, false, {6, 1}},
        {"Shift+Tab wraps back to the last column", {6, 1}, VK_TAB, false, true, {4, 5}},
        {"Home goes to the first column", {7, 4}, VK_HOME, false, false, {7, 1}},
        {"End goes to the last column", {7, 1}, VK_END, false, false, {7, 5}},
        {"Ctrl+Home goes to the first data cell", {17, 4}, VK_HOME, true, false, {1, 1}},
        {"Ctrl+End goes to the last cell", {2, 2}, VK_END, true, false, {29, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts at its own cell, scrolled into view, so no case depends on the one
        // before.
        grid->SetFocusCell(c.from);
        grid->EnsureVisible(c.from.row, c.from.col);
        grid->GetController().OnKeyDown(c.vk, c.ctrl, c.shift);
        EXPECT_EQ(grid->GetFocusCell(), c.want) << grid->GetFocusCell().row << "," << grid->GetFocusCell().col;
        // A move to a new cell selects it; when the key leaves the focus in place, nothing is
        // checked about the selection.
        if (!(c.want == c.from)) {
            EXPECT_TRUE(grid->IsCellSelected(c.want.row, c.want.col));
        }
        // Every target ends in view.
        EXPECT_TRUE(grid->IsCellVisible(c.want.row, c.want.col));
    }
}

// With Ctrl an arrow or page key only scrolls where the grid has a scroll bar that way (the
// fixture's grid has a vertical one only; cut to five rows, none) and never moves the focus.
TEST_F(KeyFixture, CtrlWithAnArrowOrPageKeyOnlyScrolls) {
    struct Case {
        const char* what;
        int rows;
        std::uint32_t vk;
        bool scrolls;  // the first row in view moves down or up
    } const cases[] = {
        {"Ctrl+Right without a horizontal bar", 30, VK_RIGHT, false},
        {"Ctrl+Left without a horizontal bar", 30, VK_LEFT, false},
        {"Ctrl+Down with a vertical bar", 30, VK_DOWN, true},
        {"Ctrl+Up with a vertical bar", 30, VK_UP, true},
        {"Ctrl+Page Down with a vertical bar", 30, VK_NEXT, true},
        {"Ctrl+Page Up with a vertical bar", 30, VK_PRIOR, true},
        {"Ctrl+Down without a vertical bar", 5, VK_DOWN, false},
        {"Ctrl+Up without a vertical bar", 5, VK_UP, false},
        {"Ctrl+Page Down without a vertical bar", 5, VK_NEXT, false},
        {"Ctrl+Page Up without a vertical bar", 5, VK_PRIOR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetRowCount(c.rows);
        const bool up = c.vk == VK_UP || c.vk == VK_PRIOR;
        // Up keys start with row 10 on top in the long grid so there is room to scroll up; other
        // cases start at row 1.
        const int top = c.rows > 5 && up ? 10 : 1;
        // The thumb position is the pixel offset of the wanted top row past the fixed rows.
        grid->OnVScroll(SB_THUMBPOSITION, ClampToInt(grid->GetRowHeights().Position(top) - grid->GetFixedRowHeight()));
        ASSERT_EQ(grid->GetTopleftNonFixedCell().row, top);
        // The focus sits inside the view, at (12,2) or (2,2), and the key must leave it there.
        const GridCellId focus(c.rows > 5 && up ? 12 : 2, 2);
        grid->SetFocusCell(focus);
        grid->GetController().OnKeyDown(c.vk, true, false);
        EXPECT_EQ(grid->GetFocusCell(), focus) << grid->GetFocusCell().row << "," << grid->GetFocusCell().col;
        // Scrolled exactly when the top row changed.
        EXPECT_EQ(grid->GetTopleftNonFixedCell().row != top, c.scrolls) << grid->GetTopleftNonFixedCell().row;
    }
}

TEST_F(KeyFixture, MergedBlockIsCrossedInOneStep) {
    // The block covers rows 2 to 3 and columns 1 to 2.
    ASSERT_TRUE(grid->MergeCells(GridCellRange(2, 1, 3, 2)));
    grid->SetFocusCell(2, 1);
    grid->GetController().OnKeyDown(VK_DOWN, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(4, 1));  // from the block's last row
    grid->SetFocusCell(2, 1);
    grid->GetController().OnKeyDown(VK_RIGHT, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 4));  // from its last column
}

// Two blocks, (2,1)-(3,2) and (7,2)-(9,2), beside the hidden row 5 and column 3.
TEST_F(KeyFixture, KeysCrossMergedBlocksAndHiddenRowsTogether) {
    ASSERT_TRUE(grid->MergeCells(GridCellRange(2, 1, 3, 2)));
    ASSERT_TRUE(grid->MergeCells(GridCellRange(7, 2, 9, 2)));
    // Example: down from (4,2) goes to (6,2), skipping hidden row 5 and stopping above the block
    // at rows 7 to 9; down from (7,2) lands on (10,2), past the block's last row.
    struct Case {
        const char* what;
        GridCellId from;
        std::uint32_t vk;
        bool shift;
        GridCellId want;
    } const cases[] = {
        {"down leaves a block from its last row", {2, 2}, VK_DOWN, false, {4, 2}},
        {"down across the hidden row to above a block", {4, 2}, VK_DOWN, false, {6, 2}},
        {"down through a tall block", {7, 2}, VK_DOWN, false, {10, 2}},
        {"up leaves a block from its first row", {7, 2}, VK_UP, false, {6, 2}},
        {"up across the hidden row", {6, 1}, VK_UP, false, {4, 1}},
        {"right leaves a block past the hidden column", {3, 1}, VK_RIGHT, false, {3, 4}},
        {"left into a block from beyond the hidden column", {3, 4}, VK_LEFT, false, {3, 2}},
        {"left from a block's first column stays", {2, 1}, VK_LEFT, false, {2, 1}},
        {"Tab leaves a block past the hidden column", {2, 1}, VK_TAB, false, {2, 4}},
        {"Shift+Tab into a block past the hidden column", {2, 4}, VK_TAB, true, {2, 2}},
        {"Shift+Tab from a block's first column goes to the end of the row before", {3, 1}, VK_TAB, true, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetFocusCell(c.from);
        grid->EnsureVisible(c.from.row, c.from.col);
        grid->GetController().OnKeyDown(c.vk, false, c.shift);
        EXPECT_EQ(grid->GetFocusCell(), c.want) << grid->GetFocusCell().row << "," << grid->GetFocusCell().col;
    }
}

TEST_F(KeyFixture, WheelStepsAreShownRowsAcrossHiddenOnes) {
    // Three lines per notch of 120.
    ASSERT_EQ(grid->GetMouseScrollLines(), 3);
    grid->SetRowHeight(6, 0);  // rows 5 and 6 hidden
    // Trace: from 3, a notch down steps over rows 3, 4 and 7 (5 and 6 are hidden), so row 8 ends
    // on top; a notch up from 8 steps back over 7, 4 and 3.
    struct Case {
        const char* what;
        int top;  // the first row in view before
        std::vector<int> deltas;
        int want;  // the first row in view after
    } const cases[] = {
        {"a notch down from the top", 1, {-120}, 4},
        {"a notch down across the hidden rows", 3, {-120}, 8},
        {"a notch up across them", 8, {120}, 3},
        {"four quarter notches make one", 9, {-30, -30, -30, -30}, 12},
        {"a quarter notch scrolls nothing yet", 9, {-30}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->OnVScroll(SB_THUMBPOSITION,
                        ClampToInt(grid->GetRowHeights().Position(c.top) - grid->GetFixedRowHeight()));
        ASSERT_EQ(grid->GetTopleftNonFixedCell().row, c.top);
        // Deltas add up, so four of -30 make one notch: 9 to 12.
        for (int d : c.deltas) grid->GetController().OnMouseWheel(d);
        EXPECT_EQ(grid->GetTopleftNonFixedCell().row, c.want);
    }
}

TEST_F(KeyFixture, PagesMoveTheFocusAsFarAsTheView) {
    grid->SetFocusCell(2, 2);
    const int topBefore = grid->GetTopleftNonFixedCell().row;
    grid->GetController().OnKeyDown(VK_NEXT, false, false);
    const int topAfter = grid->GetTopleftNonFixedCell().row;
    ASSERT_GT(topAfter, topBefore);
    // As many shown rows as the top row moved.
    auto shownBetween = [&](int from, int to) {
        int n = 0;
        for (int r = from; r < to; ++r) n += grid->GetRowHeight(r) > 0 ? 1 : 0;
        return n;
    };
    // The focus moves down as many shown rows as the top row did.
    EXPECT_EQ(shownBetween(2, grid->GetFocusCell().row), shownBetween(topBefore, topAfter));
    EXPECT_GT(grid->GetFocusCell().row, 5);  // across the hidden row
    // Ctrl+End scrolls to the end, so the next Page Down cannot move the view and the focus goes
    // to the last row, 29.
    grid->GetController().OnKeyDown(VK_END, true, false);
    grid->SetFocusCell(27, 2);
    grid->GetController().OnKeyDown(VK_NEXT, false, false);  // the view cannot move: the last row
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(29, 2));
    // Ctrl+Home returns to the top, where Page Up from row 3 stops at the first data row, 1.
    grid->GetController().OnKeyDown(VK_HOME, true, false);
    grid->SetFocusCell(3, 2);
    grid->GetController().OnKeyDown(VK_PRIOR, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(1, 2));
}

TEST_F(KeyFixture, FillerColumnNeverTakesTheFocus) {
    // Column 5, the last, becomes the filler, so column 4 is the last one the focus can take.
    grid->SetLastColumnFiller(true);
    grid->SetFocusCell(2, 4);
    grid->GetController().OnKeyDown(VK_RIGHT, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 4));
    grid->GetController().OnKeyDown(VK_END, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 4));
    // Tab from the last usable column wraps to the next row's first data column.
    grid->GetController().OnKeyDown(VK_TAB, false, false);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(3, 1));
    grid->GetController().OnKeyDown(VK_TAB, false, true);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 4));
}

TEST_F(KeyFixture, ShiftExtendsTheSelectionFromItsStart) {
    grid->SetFocusCell(2, 1);
    // The selection grows from (2,1).
    grid->SetSelectionStartCell({2, 1});
    grid->GetController().OnKeyDown(VK_DOWN, false, true);
    grid->GetController().OnKeyDown(VK_RIGHT, false, true);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(3, 2));
    // Rows 2 to 3 by columns 1 to 2: 4 cells.
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 4);
    grid->GetController().OnKeyDown(VK_DOWN, false, false);  // without Shift the selection starts again
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 1);
}

TEST_F(KeyFixture, SpaceDeleteF2AndCtrlA) {
    grid->SetFocusCell(2, 2);
    // Clears the notifications from setting the focus so only the keys' own are counted.
    owner.heard.clear();
    // Space only sends a click.
    grid->GetController().OnKeyDown(VK_SPACE, false, false);
    ASSERT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(owner.heard[0].code, GVN_CLICK);
    // Delete clears the text as an edit: begin and end label-edit notifications for (2,2), and the
    // cell is marked modified.
    grid->GetController().OnKeyDown(VK_DELETE, false, false);
    EXPECT_EQ(grid->GetItemText(2, 2), u"");
    EXPECT_TRUE(grid->GetCell(2, 2)->IsModified());
    ASSERT_EQ(owner.heard.size(), 3u);
    EXPECT_EQ(owner.heard[1].code, GVN_BEGINLABELEDIT);
    EXPECT_EQ(owner.heard[2].code, GVN_ENDLABELEDIT);
    EXPECT_EQ(std::pair(owner.heard[2].row, owner.heard[2].col), std::pair(2, 2));
    grid->SetItemState(2, 4, grid->GetItemState(2, 4) | GVIS_READONLY);
    grid->SetFocusCell(2, 4);
    grid->GetController().OnKeyDown(VK_DELETE, false, false);
    EXPECT_EQ(grid->GetItemText(2, 4), u"2,4");  // read-only: kept
    grid->SetFocusCell(3, 4);
    grid->GetController().OnKeyDown(VK_F2, false, false);
    // F2 opens an in-place editor holding the cell's text.
    CInPlaceEdit* editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3,4");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Runs pending deferred deletes, so the editor closed by Escape is gone before the next key.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->GetController().OnKeyDown(VK_A, true, false);
    // 29 body rows by 5 body columns, hidden row 5 and column 3 included: 145 cells.
    EXPECT_EQ(grid->GetSelector().GetSelectedCount(), 29 * 5);
}

TEST_F(KeyFixture, TypingEditsAndTabAtTheEndOfAnEditEditsTheNextCell) {
    grid->SetFocusCell(2, 2);
    // Typing a character starts an edit holding that character.
    QTest::keyClick(grid, Qt::Key_X);
    CInPlaceEdit* editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x");
    // Tab commits "x" to (2,2) and moves past hidden column 3 to (2,4), where a new editor opens.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid->GetItemText(2, 2), u"x");
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 4));
    // Removes the old editor so findChild finds the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::pair(editor->GetRow(), editor->GetCol()), std::pair(2, 4));
    EXPECT_EQ(editor->selectedText(), "2,4");  // opened by the key: the text selected
    QTest::keyClick(editor, Qt::Key_Down);     // an arrow: the cell below is edited next
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = grid->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::pair(editor->GetRow(), editor->GetCol()), std::pair(3, 4));
    QTest::keyClick(editor, Qt::Key_Escape);  // Escape: nothing more
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid->findChild<CInPlaceEdit*>(), nullptr);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(3, 4));
}

TEST_F(KeyFixture, TabStaysInTheGridWhileItWantsTab) {
    grid->SetFocusCell(2, 1);
    // Tab moves the focus cell to the next column while the grid keeps the keyboard focus.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId(2, 2));
    EXPECT_TRUE(grid->hasFocus());
}

// Enter and Escape that edit nothing go on to the window around the grid (a dialog's default
// button and its Cancel), as do characters with no editable focus cell; a typed character on
// an editable focus cell stays in the grid.
TEST(GridKeysToParent, CharactersThatEditNothingReachTheParent) {
    // Records every key that reaches it.
    struct KeyRecorder : QWidget {
        std::vector<int> keys;
        void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    };
    struct Case {
        const char* what;
        bool editable;
        bool focusCell;
        int key;
        bool reachesParent;
    } const cases[] = {
        {"Enter in a read-only grid", false, true, Qt::Key_Return, true},
        {"Escape in a read-only grid", false, true, Qt::Key_Escape, true},
        {"a letter in a read-only grid", false, true, Qt::Key_X, true},
        {"Escape in an editable grid", true, true, Qt::Key_Escape, true},
        {"a letter without a focus cell", true, false, Qt::Key_X, true},
        {"a letter on an editable focus cell", true, true, Qt::Key_X, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyRecorder parent;
        // Built with (5, 3, 1, 0) as parent's child, so it is deleted with parent at the end of
        // each iteration.
        auto* grid = new CGridCtrl(5, 3, 1, 0, &parent);
        grid->setGeometry(0, 0, 200, 120);
        grid->SetEditable(c.editable);
        if (c.focusCell) grid->SetFocusCell(2, 1);
        QTest::keyClick(grid, static_cast<Qt::Key>(c.key));
        // The parent must get exactly this one key when it reaches it, and no key otherwise.
        EXPECT_EQ(parent.keys == std::vector<int>{c.key}, c.reachesParent);
        // An editor opens exactly when the key stays in the grid.
        EXPECT_EQ(grid->findChild<CInPlaceEdit*>() != nullptr, !c.reachesParent);
    }
}

}  // namespace
