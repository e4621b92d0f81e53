// Scroll bars, scroll requests and the wheel of a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <random>

#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

// Each test gets a fresh fixture with a 300 by 200 grid inside a 300 by 200 owner.
// WheelTurnsAddUpToLines deletes `grid` and replaces it, so tests reach it only through this
// pointer.
struct ScrollFixture : testing::Test {
    FixedMeasure measure;
    RecordingOwner owner;
    CGridCtrl* grid = new CGridCtrl(0, 0, 0, 0, &owner);

    // The owner is shown before any test shapes the grid, so the viewport has its real size when
    // the bar tests measure it.
    void SetUp() override {
        owner.resize(300, 200);
        grid->setGeometry(0, 0, 300, 200);
        owner.show();
    }
    // Rows and columns of the given sizes, with fixed counts.
    void Shape(std::vector<int> heights, std::vector<int> widths, int fixedRows, int fixedCols) {
        // Counts are set before the fixed counts and the sizes, so every index the two loops pass
        // already exists. The first entries size the fixed rows and columns too.
        grid->SetRowCount(static_cast<int>(heights.size()));
        grid->SetColumnCount(static_cast<int>(widths.size()));
        grid->SetFixedRowCount(fixedRows);
        grid->SetFixedColumnCount(fixedCols);
        for (std::size_t i = 0; i < heights.size(); ++i) grid->SetRowHeight(static_cast<int>(i), heights[i]);
        for (std::size_t i = 0; i < widths.size(); ++i) grid->SetColumnWidth(static_cast<int>(i), widths[i]);
    }
    // `bar` is SB_VERT or SB_HORZ; the position is in pixels, as the expectations below compare it
    // with row heights.
    int Pos(int bar) const { return grid->GetScrollPos32(bar); }
    // The inclusive rectangle of a cell lies wholly in the viewport.
    bool FullyShown(int row, int col) const {
        gui::Rect r;
        if (!grid->GetCellRect(row, col, &r)) return false;
        return r.right < grid->viewport()->width() && r.bottom < grid->viewport()->height();
    }
};

// Sizes are set from the bar-free viewport. Each case is one pixel-level side of the threshold
// where a bar appears, and it is checked that both ends can be scrolled to fully.
TEST_F(ScrollFixture, BarsAreDecidedTogetherSoTheLastRowAndColumnCanBeReached) {
    const int barW = grid->verticalScrollBar()->sizeHint().width();
    const int barH = grid->horizontalScrollBar()->sizeHint().height();
    // The bar sizes come from size hints, and the area is read before any rows exist. Each case's
    // sizes are therefore measured against the whole client.
    const QSize area = grid->viewport()->size();  // no bars yet
    ASSERT_GT(barW, 5);
    ASSERT_GT(barH, 5);
    struct Case {
        const char* what;
        int rowsHeight;  // of the non-fixed rows together (20 a row)
        int colsWidth;   // of the non-fixed columns (50 a column)
        int state;
    } const cases[] = {
        {"everything fits", area.height() - 20 - 20, area.width() - 50 - 50, 0},
        {"only too wide", area.height() - 20 - barH - 10, area.width() + 50, GVSB_HORZ},
        {"only too high", area.height() + 40, area.width() - 50 - barW - 10, GVSB_VERT},
        // The rows fit the area, not what the horizontal bar leaves of it; and the columns fit
        // only without the vertical bar: each bar makes the other necessary.
        {"the horizontal bar calls for the vertical one", area.height() - 20 - barH / 2, area.width() + 50,
         GVSB_HORZ | GVSB_VERT},
        {"the vertical bar calls for the horizontal one", area.height() + 40, area.width() - 50 - barW / 2,
         GVSB_HORZ | GVSB_VERT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> heights(1, 20), widths(1, 50);
        // The total is cut into 20-pixel rows and a shorter last one; for example, 45 becomes 20,
        // 20 and 5. Columns are cut into 50-pixel pieces the same way, after the fixed row and
        // column.
        for (int h = 0; h < c.rowsHeight; h += 20) heights.push_back(std::min(20, c.rowsHeight - h));
        for (int w = 0; w < c.colsWidth; w += 50) widths.push_back(std::min(50, c.colsWidth - w));
        Shape(heights, widths, 1, 1);
        EXPECT_EQ(grid->GetScrollBarState(), c.state);
        // Pending events run before the scroll requests, so the viewport size FullyShown reads
        // follows the bar state just checked.
        QApplication::processEvents();
        grid->OnVScroll(SB_BOTTOM);
        grid->OnHScroll(SB_RIGHT);
        const int lastRow = grid->GetRowCount() - 1, lastCol = grid->GetColumnCount() - 1;
        EXPECT_TRUE(FullyShown(lastRow, lastCol)) << grid->viewport()->width() << "x" << grid->viewport()->height();
        grid->OnVScroll(SB_TOP);
        grid->OnHScroll(SB_LEFT);
        EXPECT_EQ(Pos(SB_VERT), 0);
        EXPECT_EQ(Pos(SB_HORZ), 0);
    }
}

// Three fixed rows out of three leave nothing to scroll. After the resize to 0 by 0, even a large
// grid gets no bars. Scroll requests and a line step on an emptied grid must leave the position at
// 0 and bring no bars.
TEST_F(ScrollFixture, GridOfOnlyFixedRowsOrAnEmptyClientHasNoBars) {
    Shape({20, 20, 20}, {50, 50}, 3, 0);
    EXPECT_EQ(grid->GetScrollBarState(), 0);
    grid->resize(0, 0);
    Shape(std::vector<int>(50, 20), std::vector<int>(20, 50), 1, 1);
    EXPECT_EQ(grid->GetScrollBarState(), 0);
    grid->OnVScroll(SB_LINEDOWN);
    grid->OnVScroll(SB_PAGEDOWN);
    grid->OnHScroll(SB_RIGHT);
    EXPECT_EQ(Pos(SB_VERT), 0);
    grid->DeleteAllItems();
    grid->OnVScroll(SB_LINEDOWN);
    EXPECT_EQ(grid->GetScrollBarState(), 0);
}

// The line steps of a plain model: forward to the edge after the first shown row from the
// top-left row on (not from the last row), back to the edge before the nearest shown row above
// it.
struct PlainRows {
    // `heights` holds every row, the fixed ones first.
    std::vector<int> heights;
    int fixed;
    // This sum is the scroll position at which `row` sits right under the fixed rows.
    long long Above(int row) const {  // pixels of the non-fixed rows before `row`
        long long sum = 0;
        for (int r = fixed; r < row; ++r) sum += heights[r];
        return sum;
    }
    // Returns the first non-fixed row whose top edge is at or past `pos`. With heights {20, 10, 0,
    // 15, 30}, one fixed row and pos 5, Above(2) = 10 >= 5 gives row 2.
    int TopLeft(int pos) const {
        for (int r = fixed; r < static_cast<int>(heights.size()); ++r)
            if (Above(r) >= pos) return r;
        return static_cast<int>(heights.size()) - 1;
    }
    // At the range the position stays. Otherwise it moves to the bottom edge of the first row from
    // the top-left one on that has height, capped at `range`. The last row is never taken. In the
    // example, row 2 is hidden, so row 3 gives Above(4) = 25, and 5 becomes 25.
    int Down(int pos, int range) const {
        if (pos >= range) return pos;
        for (int r = TopLeft(pos); r <= static_cast<int>(heights.size()) - 2; ++r)
            if (heights[r] > 0) return static_cast<int>(std::min<long long>(Above(r + 1), range));
        return pos;
    }
    // No step happens at 0 or when the top-left row is the first non-fixed one. Otherwise the
    // position goes back to the top edge of the nearest shown row above. In the example, pos 25
    // has top-left row 4, and row 3 gives Above(3) = 10.
    int Up(int pos) const {
        const int top = TopLeft(pos);
        if (pos <= 0 || top <= fixed) return pos;
        for (int r = top - 1; r >= fixed; --r)
            if (heights[r] > 0) return static_cast<int>(Above(r));
        return pos;
    }
};

// Twenty seeded rounds alternate one and two fixed rows, and about a third of the rows are hidden.
// Each grid line step down and then up must land where PlainRows says.
TEST_F(ScrollFixture, LineStepsSkipHiddenRowsAsAPlainModelDoes) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        PlainRows plain{{}, 1 + round % 2};
        const int count = 10 + static_cast<int>(random() % 60);
        for (int r = 0; r < count; ++r)
            plain.heights.push_back(random() % 3 == 0 ? 0 : 5 + static_cast<int>(random() % 40));
        Shape(plain.heights, {50, 50}, plain.fixed, 0);
        // The scroll bar's maximum is the largest position, which both the model and the grid
        // clamp to.
        const int range = grid->verticalScrollBar()->maximum();
        // From a position a thumb left between two rows' edges.
        int pos = std::min(range, 7 + static_cast<int>(random() % 30)), steps = 0;
        grid->OnVScroll(SB_THUMBPOSITION, pos);
        // Each moving step passes at least one shown row, so 2 * count steps are enough. A step
        // that does not move ends the walk.
        for (; steps < 2 * count; ++steps) {
            const int want = plain.Down(pos, range);
            grid->OnVScroll(SB_LINEDOWN);
            ASSERT_EQ(Pos(SB_VERT), want) << "down " << steps;
            if (want == pos) break;
            pos = want;
        }
        EXPECT_LT(steps, 2 * count);  // the end is reached and the steps stop there
        // The walk back stops at 0, or at a step that does not move.
        for (steps = 0; steps < 2 * count && pos > 0; ++steps) {
            const int want = plain.Up(pos);
            grid->OnVScroll(SB_LINEUP);
            ASSERT_EQ(Pos(SB_VERT), want) << "up " << steps;
            if (want == pos) break;
            pos = want;
        }
    }
}

// This uses 100 rows of 20 pixels under one fixed row. One page is the viewport height without the
// fixed row. Thumb positions of range + 500 and -5 clamp to the range, and page steps at either
// end stay there.
TEST_F(ScrollFixture, PagesThumbAndEndsStayInTheRange) {
    Shape(std::vector<int>(100, 20), {50, 50}, 1, 1);
    const int range = grid->verticalScrollBar()->maximum();
    const int page = grid->viewport()->height() - 20;
    // This makes sure two page-downs stay short of the end, so the first three steps move by whole
    // pages.
    ASSERT_GT(range, 2 * page);
    struct Step {
        int code, track, want;
    } const steps[] = {
        {SB_PAGEDOWN, 0, page},
        {SB_PAGEDOWN, 0, 2 * page},
        {SB_PAGEUP, 0, page},
        {SB_THUMBTRACK, 77, 77},
        {SB_THUMBPOSITION, range + 500, range},
        {SB_PAGEDOWN, 0, range},
        {SB_TOP, 0, 0},
        {SB_PAGEUP, 0, 0},
        {SB_THUMBPOSITION, -5, 0},
        {SB_BOTTOM, 0, range},
    };
    for (const Step& s : steps) {
        grid->OnVScroll(s.code, s.track);
        EXPECT_EQ(Pos(SB_VERT), s.want) << s.code;
    }
}

// Deltas use 120 for a notch, which scrolls the set number of lines. Smaller deltas are kept until
// they add up to a notch's share of one line.
TEST_F(ScrollFixture, WheelTurnsAddUpToLines) {
    struct Case {
        const char* what;
        int lines;
        std::vector<int> deltas;
        int linesUp;  // negative: down
    } const cases[] = {
        {"a notch with 3 lines", 3, {120}, 3},
        {"a notch down", 3, {-120}, -3},
        {"half a notch with 1 line", 1, {60}, 0},
        {"two halves with 1 line", 1, {60, 60}, 1},
        {"four quarters with 3 lines", 3, {30, 30, 30, 30}, 3},
        {"a turn back drops the part kept", 1, {60, -60, 60}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setWheelScrollLines(c.lines);
        // The grid is rebuilt after each change to the wheel setting, and the next check makes
        // sure the new grid reports that setting.
        delete grid;
        grid = new CGridCtrl(0, 0, 0, 0, &owner);
        grid->setGeometry(0, 0, 300, 200);
        grid->show();
        EXPECT_EQ(grid->GetMouseScrollLines(), c.lines);
        Shape(std::vector<int>(100, 20), {50, 50}, 1, 0);
        // Position 400 is twenty 20-pixel rows down, so (400 - pos) / 20 counts the lines scrolled
        // up. It is negative for lines scrolled down.
        grid->OnVScroll(SB_THUMBPOSITION, 400);
        for (int d : c.deltas) grid->GetController().OnMouseWheel(d);
        EXPECT_EQ((400 - Pos(SB_VERT)) / 20, c.linesUp);
    }
    // The application-wide setting goes back to 3 for the tests that follow.
    QApplication::setWheelScrollLines(3);
}

// Five rows fit without bars. While drawing is off, growing to 100 rows must neither bring a bar
// nor repaint a cell. SetRedraw(true, true) then shows the vertical bar, and RedrawCell succeeds.
TEST_F(ScrollFixture, DrawingSwitchedOffLeavesBarsAndCellsAlone) {
    Shape(std::vector<int>(5, 20), {50, 50}, 1, 0);
    ASSERT_EQ(grid->GetScrollBarState(), 0);
    grid->SetRedraw(false);
    Shape(std::vector<int>(100, 20), {50, 50}, 1, 0);
    EXPECT_EQ(grid->GetScrollBarState(), 0);
    gui::RecordingCanvas dc;
    EXPECT_FALSE(grid->RedrawCell(1, 1, &dc));
    grid->SetRedraw(true, true);
    EXPECT_EQ(grid->GetScrollBarState(), GVSB_VERT);
    EXPECT_TRUE(grid->RedrawCell(1, 1, &dc));
}

TEST_F(ScrollFixture, VirtualSizeLeavesOutTheFillerColumn) {
    Shape({20, 30}, {50, 60, 70}, 1, 1);
    // The virtual height is 20 + 30 = 50, and the width is 50 + 60 + 70 = 180. With the filler on,
    // the last column is left out, giving 50 + 60 = 110.
    EXPECT_EQ(grid->GetVirtualHeight(), 50);
    EXPECT_EQ(grid->GetVirtualWidth(), 180);
    grid->SetLastColumnFiller(true);
    EXPECT_EQ(grid->GetVirtualWidth(), 110);
}

// EnsureVisible as line steps: one for each shown row (column) between the visible ones and
// the cell, then more while the cell (its whole merged block) sticks out at the bottom (right)
// and starts past the fixed rows (columns); a step that does not move ends it.
void EnsureVisibleByLineSteps(CGridCtrl& grid, int row, int col) {
    const GridCellRange visible = grid.GetVisibleNonFixedCellRange();
    // Nothing is stepped for a fixed index, or when no non-fixed row (column) is visible (first <
    // 0). For example, with rows 5 to 9 visible and row 12 wanted, rows 10 to 12 are stepped past
    // one line each, and hidden ones are skipped.
    auto phaseOne = [&](bool vertical, int index, int first, int last, int fixed) {
        if (index < fixed || first < 0) return;
        const int back = vertical ? SB_LINEUP : SB_LINELEFT, ahead = vertical ? SB_LINEDOWN : SB_LINERIGHT;
        auto shown = [&](int i) { return (vertical ? grid.GetRowHeight(i) : grid.GetColumnWidth(i)) > 0; };
        auto step = [&](int code) { vertical ? grid.OnVScroll(code) : grid.OnHScroll(code); };
        if (index < first) {
            for (int i = index; i < first; ++i)
                if (shown(i)) step(back);
        } else if (index > last) {
            for (int i = last + 1; i <= index; ++i)
                if (shown(i)) step(ahead);
        }
    };
    phaseOne(true, row, visible.minRow, visible.maxRow, grid.GetFixedRowCount());
    phaseOne(false, col, visible.minCol, visible.maxCol, grid.GetFixedColumnCount());
    const int fixedHeight = static_cast<int>(grid.GetFixedRowHeight());
    const int fixedWidth = static_cast<int>(grid.GetFixedColumnWidth());
    // The whole block of a merged cell (painting cuts it at the last visible row and column).
    GridCellRange block(row, col, row, col);
    grid.GetMergedCells().FindRange(row, col, &block);
    auto rect = [&](gui::Rect* r) {
        return grid.GetGeometry().GetBlockRect(block.minRow, block.minCol, block.maxRow, block.maxCol, r);
    };
    for (int guard = 0; guard < 100000; ++guard) {
        gui::Rect r;
        // Stepping stops once the block's inclusive bottom is inside the viewport. It also stops
        // once the block's top is no longer below the fixed rows, so a block taller than the
        // client does not scroll past its own top.
        if (!rect(&r) || !(r.bottom > grid.viewport()->height() - 1 && r.top > fixedHeight)) break;
        const int before = grid.GetScrollPos32(SB_VERT);
        grid.OnVScroll(SB_LINEDOWN);
        if (grid.GetScrollPos32(SB_VERT) == before) break;
    }
    for (int guard = 0; guard < 100000; ++guard) {
        gui::Rect r;
        if (!rect(&r) || !(r.right > grid.viewport()->width() - 1 && r.left > fixedWidth)) break;
        const int before = grid.GetScrollPos32(SB_HORZ);
        grid.OnHScroll(SB_LINERIGHT);
        if (grid.GetScrollPos32(SB_HORZ) == before) break;
    }
}

// Two hundred seeded rounds each probe eight random cells. From the same start positions,
// EnsureVisible must end where EnsureVisibleByLineSteps ends.
TEST_F(ScrollFixture, EnsureVisibleEndsWhereTheLineStepsEnd) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> heights, widths;
        const int rows = 3 + static_cast<int>(random() % 40), cols = 3 + static_cast<int>(random() % 15);
        for (int r = 0; r < rows; ++r) heights.push_back(random() % 4 == 0 ? 0 : 4 + static_cast<int>(random() % 60));
        // Now and then a column wider than the client.
        for (int c = 0; c < cols; ++c)
            widths.push_back(random() % 4 == 0 ? 0 : random() % 9 == 0 ? 500 : 10 + static_cast<int>(random() % 90));
        const int fixedRows = static_cast<int>(random() % 2), fixedCols = static_cast<int>(random() % 2);
        Shape(heights, widths, fixedRows, fixedCols);
        // Every fifth round merges a 2 by 2 block in the middle, so the merged branch of the model
        // is exercised.
        if (round % 5 == 0) grid->MergeCells(GridCellRange(rows / 2, cols / 2, rows / 2 + 1, cols / 2 + 1));
        for (int probe = 0; probe < 8; ++probe) {
            // Taking the remainder by maximum + 1 gives any position from 0 to the maximum. This
            // also works when the maximum is 0.
            const int v = static_cast<int>(random() % (grid->verticalScrollBar()->maximum() + 1));
            const int h = static_cast<int>(random() % (grid->horizontalScrollBar()->maximum() + 1));
            const int row = static_cast<int>(random() % rows), col = static_cast<int>(random() % cols);
            grid->OnVScroll(SB_THUMBPOSITION, v);
            grid->OnHScroll(SB_THUMBPOSITION, h);
            EnsureVisibleByLineSteps(*grid, row, col);
            const int wantV = Pos(SB_VERT), wantH = Pos(SB_HORZ);
            // Both bars go back to the recorded start, so EnsureVisible begins where the model
            // began.
            grid->OnVScroll(SB_THUMBPOSITION, v);
            grid->OnHScroll(SB_THUMBPOSITION, h);
            grid->EnsureVisible(row, col);
            ASSERT_EQ(std::pair(Pos(SB_VERT), Pos(SB_HORZ)), std::pair(wantV, wantH))
                << "cell " << row << "," << col << " from " << v << "," << h << " widths "
                << testing::PrintToString(widths) << " heights " << testing::PrintToString(heights) << " fixed rows "
                << fixedRows << " blocks " << grid->GetMergedCells().GetRanges().size() << " client h "
                << grid->viewport()->height() << " fixed " << fixedCols << " client " << grid->viewport()->width()
                << " range " << grid->horizontalScrollBar()->maximum();
        }
    }
}

}  // namespace
