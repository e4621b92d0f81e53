/*
 * These tests check CGridSelector, which keeps per-cell selected bits, a selected count and an add
 * mode, and shifts them on row insertion and deletion. FakeGrid plays the GridSelectorHost: it
 * gives sizes and a visible range, holds each cell object's own selected bit, and logs the cells
 * the selector asks to repaint. Each test shapes the fake before passing it in with SetGrid. Fixed
 * scenarios check replacement, add mode, clipping to the non-fixed area and counting. A seeded
 * random run compares the selector after every operation with a std::set of cells, and a
 * million-row virtual grid checks that whole-column counts stay exact.
 */
#include "controls/grid/grid_selector.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// A grid as the selector sees it: cell objects with a selected bit (outside virtual mode), a
// visible range, sizes, and a log of the cells it was asked to repaint.
class FakeGrid : public GridSelectorHost {
public:
    int rows = 0, cols = 0, fixedRows = 0, fixedCols = 0;
    bool virtualMode = false;
    bool hasWindow = true;
    // The default maximum of -1 makes the visible range empty until a test sets it.
    int visMinRow = 0, visMinCol = 0, visMaxRow = -1, visMaxCol = -1;
    // Shape sets every entry to 0: a cell object exists and is not selected.
    std::vector<std::vector<int>> cellBits;  // -1: no cell object
    std::vector<int> heights, widths;
    std::set<std::pair<int, int>> redrawn;

    void Shape(int r, int c) {
        rows = r;
        cols = c;
        cellBits.assign(static_cast<std::size_t>(r), std::vector<int>(static_cast<std::size_t>(c), 0));
        heights.assign(static_cast<std::size_t>(r), 20);
        widths.assign(static_cast<std::size_t>(c), 50);
    }
    int GetRowCount() const override { return rows; }
    int GetColumnCount() const override { return cols; }
    int GetFixedRowCount() const override { return fixedRows; }
    int GetFixedColumnCount() const override { return fixedCols; }
    bool GetVirtualMode() const override { return virtualMode; }
    // The range is always written. The return value says whether a window exists.
    bool GetVisibleRange(int* a, int* b, int* c, int* d) const override {
        *a = visMinRow, *b = visMinCol, *c = visMaxRow, *d = visMaxCol;
        return hasWindow;
    }
    int GetRowHeight(int row) const override { return heights[static_cast<std::size_t>(row)]; }
    int GetColumnWidth(int col) const override { return widths[static_cast<std::size_t>(col)]; }
    // This returns the bit as it was. A -1 entry, meaning no cell object, is left unchanged. In
    // virtual mode, the selector must not call it at all.
    int SetCellSelectedBit(int row, int col, bool selected) override {
        EXPECT_FALSE(virtualMode) << "cells touched in virtual mode";
        int& bit = cellBits[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        const int was = bit;
        if (bit >= 0) bit = selected ? 1 : 0;
        return was;
    }
    void RedrawSelectedCell(int row, int col, gui::Canvas*) override { redrawn.insert({row, col}); }
};

using Cells = std::set<std::pair<int, int>>;

// This scans the selector's own matrix size, so after a refused Resize it still covers the columns
// the selector kept.
Cells SelectedCells(const CGridSelector& s) {
    Cells out;
    for (int r = 0; r < s.GetRowCount(); ++r)
        for (int c = 0; c < s.GetColumnCount(); ++c)
            if (s.IsSelected(r, c)) out.insert({r, c});
    return out;
}

struct SelectorFixture : testing::Test {
    FakeGrid grid;
    CGridSelector selector;
    // The visible range covers every non-fixed cell unless a test narrows it.
    void Make(int rows, int cols, int fixedRows, int fixedCols) {
        grid.Shape(rows, cols);
        grid.fixedRows = fixedRows;
        grid.fixedCols = fixedCols;
        grid.visMinRow = fixedRows;
        grid.visMinCol = fixedCols;
        grid.visMaxRow = rows - 1;
        grid.visMaxCol = cols - 1;
        selector.SetGrid(&grid);
    }
};

TEST_F(SelectorFixture, NewRangeReplacesTheSelectionAndRepaintsWhatChanged) {
    Make(6, 5, 1, 1);
    // The selection is row 1, columns 1 to 4, plus cell (5,1) added. The new range without add
    // mode then replaces both.
    grid.visMaxRow = 3;  // rows 4 and 5 scrolled out of view
    selector.SetSelectedRange(1, 1, 1, 4, nullptr, true);
    selector.SetAddMode(true);
    selector.SetSelectedRange(5, 1, 5, 1, nullptr, true);
    selector.SetAddMode(false);
    grid.redrawn.clear();
    selector.SetSelectedRange(2, 2, 3, 3, nullptr, true);
    EXPECT_EQ(SelectedCells(selector), (Cells{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(selector.GetSelectedCount(), 4);
    // The row-1 cells went and the new block came; the cell in row 5 went unseen.
    EXPECT_EQ(grid.redrawn, (Cells{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(grid.cellBits[1][1], 0);
    EXPECT_EQ(grid.cellBits[3][3], 1);
}

TEST_F(SelectorFixture, AddModeKeepsTheFirstRangeAndDeselectingLeavesOthersAlone) {
    Make(6, 5, 1, 1);
    selector.SetSelectedRange(1, 1, 2, 2, nullptr, true);
    selector.SetAddMode(true);
    selector.SetSelectedRange(4, 3, 4, 4, nullptr, true);
    // The 2 by 2 block and the 1 by 2 block together make 6 cells.
    EXPECT_EQ(selector.GetSelectedCount(), 6);
    selector.SetAddMode(false);
    // Only (1,1) and (1,2) of this row were selected, so the count drops by 2.
    selector.SetSelectedRange(1, 1, 1, 4, nullptr, false);
    EXPECT_EQ(SelectedCells(selector), (Cells{{2, 1}, {2, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(selector.GetSelectedCount(), 4);
}

TEST_F(SelectorFixture, RangeStartingInTheFixedAreaMovesToTheFirstNonFixedCell) {
    Make(5, 5, 2, 1);
    // Rows 0 and 1 and column 0 are fixed, so clipping the range leaves only (2,1).
    selector.SetSelectedRange(0, 0, 2, 1, nullptr, true);
    EXPECT_EQ(SelectedCells(selector), (Cells{{2, 1}}));
    // An empty range clears everything.
    selector.SetSelectedRange(-1, -1, -1, -1, nullptr, true);
    EXPECT_EQ(selector.GetSelectedCount(), 0);
}

TEST_F(SelectorFixture, CountFollowsOnlyRealChanges) {
    Make(4, 4, 0, 0);
    // The repeated Select, the out-of-matrix Select and the Deselect of an unselected cell must
    // leave the count at 1.
    selector.Select(1, 1);
    selector.Select(1, 1);
    selector.Select(9, 9);
    selector.Deselect(2, 2);
    EXPECT_EQ(selector.GetSelectedCount(), 1);
    selector.ToggleRange(0, 0, 3, 3);
    selector.ToggleRange(0, 0, 3, 3);
    EXPECT_EQ(SelectedCells(selector), (Cells{{1, 1}}));
    // Row 4 does not exist in 4 rows, so the whole toggle is refused rather than clipped.
    selector.ToggleRange(0, 0, 4, 3);  // beyond the matrix: nothing
    EXPECT_EQ(selector.GetSelectedCount(), 1);
    // A Resize to the same size keeps the bits, but a change of column count clears them. While
    // resizing is disabled, the matrix and its bits stay as they were.
    selector.Resize(4, 4);
    EXPECT_TRUE(selector.IsSelected(1, 1));
    selector.Resize(4, 5);
    EXPECT_EQ(selector.GetSelectedCount(), 0);
    EXPECT_FALSE(selector.IsSelected(1, 1));
    selector.EnableResize(false);
    selector.Select(0, 0);
    selector.Resize(2, 2);
    EXPECT_EQ(selector.GetColumnCount(), 5);
    EXPECT_TRUE(selector.IsSelected(0, 0));
}

TEST_F(SelectorFixture, DeletingARowKeepsTheSelectionOfTheOthers) {
    Make(5, 3, 1, 0);
    // The selection is row 1 in full plus (3,1) and (4,1). Deleting row 1 moves the latter two up
    // to (2,1) and (3,1).
    selector.SetSelectedRange(1, 0, 1, 2, nullptr, true);
    selector.SetAddMode(true);
    selector.SetSelectedRange(3, 1, 4, 1, nullptr, true);
    selector.EnableResize(false);  // as while many rows are deleted one by one
    ASSERT_TRUE(selector.DeleteRow(1));
    EXPECT_EQ(SelectedCells(selector), (Cells{{2, 1}, {3, 1}}));
    EXPECT_EQ(selector.GetSelectedCount(), 2);
    // Inserting at row 0 moves every selected cell down one. The row count goes from 4 back to 5.
    ASSERT_TRUE(selector.InsertRow(0));
    EXPECT_EQ(SelectedCells(selector), (Cells{{3, 1}, {4, 1}}));
    EXPECT_EQ(selector.GetRowCount(), 5);
    // Index 5 equals the row count, so there is no row to delete there. Insertion accepts indices
    // up to the count, as the random test uses, so 6 is refused.
    EXPECT_FALSE(selector.DeleteRow(5));
    EXPECT_FALSE(selector.InsertRow(6));
}

// Random operations against a plain set of cells: after each one the bits, the count and,
// outside virtual mode, the cells' own bits agree with the set.
void RunRandomOperations(bool virtualMode, unsigned seed) {
    std::mt19937 rng(seed);
    FakeGrid grid;
    grid.virtualMode = virtualMode;
    // The grid has 7 to 11 rows and 3 to 38 columns, with one fixed row and one fixed column.
    grid.Shape(7 + static_cast<int>(rng() % 5), 3 + static_cast<int>(rng() % 36));
    grid.fixedRows = 1;
    grid.fixedCols = 1;
    CGridSelector selector;
    selector.SetGrid(&grid);
    Cells model;
    auto rnd = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    for (int step = 0; step < 1500; ++step) {
        const int rows = grid.rows, cols = grid.cols;
        // The visible rows may lie partly or wholly past the grid, so both the repaint path and
        // the path without repaint get used.
        grid.visMinRow = rnd(0, rows);
        grid.visMaxRow = grid.visMinRow + rnd(0, 2);  // a few rows on screen, the rest take the fast way
        grid.visMinCol = 0;
        grid.visMaxCol = cols - 1;
        // Coordinates run from -1 to the count, so ranges that start before the matrix or end past
        // it are exercised too.
        int r0 = rnd(-1, rows), c0 = rnd(-1, cols), r1 = rnd(-1, rows), c1 = rnd(-1, cols);
        const int op = rnd(0, 8);
        const bool inMatrix = r0 >= 0 && r0 < rows && c0 >= 0 && c0 < cols;
        if (op <= 1) {
            // As the grid does when a cell's state is set: the cell's bit and the model's.
            if (op == 0) {
                selector.Select(r0, c0);
                if (inMatrix) model.insert({r0, c0});
            } else {
                selector.Deselect(r0, c0);
                model.erase({r0, c0});
            }
            if (inMatrix && !virtualMode) grid.SetCellSelectedBit(r0, c0, op == 0);
        } else if (op <= 4) {
            const bool add = rng() % 2, select = rng() % 4 != 0;
            selector.SetAddMode(add);
            selector.SetSelectedRange(r0, c0, r1, c1, nullptr, select);
            // The model clips index 0, which is the fixed row or column, up to 1. It keeps -1,
            // which makes the range invalid.
            auto raise = [](int& v, int fixed) {
                if (v >= 0 && v < fixed) v = fixed;
            };
            raise(r0, 1), raise(r1, 1), raise(c0, 1), raise(c1, 1);
            const bool valid = r0 >= 0 && c0 >= 0 && r1 < rows && c1 < cols && r0 <= r1 && c0 <= c1;
            auto inBlock = [&](int r, int c) { return valid && r >= r0 && r <= r1 && c >= c0 && c <= c1; };
            // Selecting without add mode drops everything outside the block. When the range is
            // invalid, inBlock is always false, so the whole model is cleared, as the -1 range
            // does in the fixed tests.
            if (!add && select)
                std::erase_if(model, [&](const auto& cell) { return !inBlock(cell.first, cell.second); });
            for (int r = r0; valid && r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) select ? (void)model.insert({r, c}) : (void)model.erase({r, c});
        } else if (op == 5) {
            selector.ToggleRange(r0, c0, r1, c1);
            // Toggling treats the fixed index 0 as 1. An invalid range toggles nothing.
            auto raise = [](int& v) {
                if (v == 0) v = 1;
            };
            raise(r0), raise(r1), raise(c0), raise(c1);
            if (r0 >= 0 && c0 >= 0 && r1 < rows && c1 < cols && r0 <= r1 && c0 <= c1)
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c)
                        if (!model.erase({r, c})) model.insert({r, c});
        } else if (op == 6) {
            const int at = rnd(0, rows);
            ASSERT_TRUE(selector.InsertRow(at));
            grid.rows++;
            // The new row's cell objects start unselected, and model cells at or after `at` move
            // down one.
            grid.cellBits.insert(grid.cellBits.begin() + at, std::vector<int>(static_cast<std::size_t>(cols), 0));
            grid.heights.insert(grid.heights.begin() + at, 20);
            Cells moved;
            for (auto [r, c] : model) moved.insert({r >= at ? r + 1 : r, c});
            model = moved;
        } else if (op == 7 && rows > 2) {
            const int at = rnd(0, rows - 1);
            ASSERT_TRUE(selector.DeleteRow(at));
            grid.rows--;
            grid.cellBits.erase(grid.cellBits.begin() + at);
            grid.heights.erase(grid.heights.begin() + at);
            Cells moved;
            for (auto [r, c] : model)
                if (r != at) moved.insert({r > at ? r - 1 : r, c});
            model = moved;
        } else if (op == 8) {
            // A third of the time the column count grows, which clears the selection. Otherwise
            // Resize is called with the same size and must keep every bit.
            const int newCols = rng() % 3 == 0 ? cols + 1 : cols;
            selector.Resize(rows, newCols);
            if (newCols != cols) {
                grid.Shape(rows, newCols);
                model.clear();
            }
        }
        ASSERT_EQ(SelectedCells(selector), model) << "step " << step << " op " << op;
        ASSERT_EQ(selector.GetSelectedCount(), static_cast<int>(model.size())) << "step " << step;
        // In virtual mode there are no cell objects to compare.
        if (virtualMode) continue;
        for (int r = 0; r < grid.rows; ++r) {
            for (int c = 0; c < grid.cols; ++c) {
                ASSERT_EQ(grid.cellBits[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 1,
                          model.count({r, c}) == 1)
                    << "cell " << r << "," << c << " at step " << step;
            }
        }
    }
}

TEST(GridSelectorRandomTest, BitsAndCountAgreeWithAPlainSetOfCells) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // Even seeds run in virtual mode and odd seeds with cell objects.
        RunRandomOperations(seed % 2 == 0, seed);
    }
}

TEST(GridSelectorRandomTest, WholeColumnsOfAMillionRowVirtualGrid) {
    FakeGrid grid;
    grid.virtualMode = true;
    grid.rows = 1000001;
    grid.cols = 14;
    grid.fixedRows = 1;
    grid.heights.assign(1000001, 20);
    grid.widths.assign(14, 50);
    // Only rows 1 to 30 are visible.
    grid.visMinRow = 1, grid.visMaxRow = 30, grid.visMinCol = 0, grid.visMaxCol = 13;
    CGridSelector selector;
    selector.SetGrid(&grid);
    // Rows 1 to 1,000,000 across 14 columns make 14,000,000 cells. Only the 30 visible rows times
    // 14 columns, 420 cells, are repainted.
    selector.SetSelectedRange(1, 0, 1000000, 13, nullptr, true);
    EXPECT_EQ(selector.GetSelectedCount(), 14000000);
    EXPECT_EQ(grid.redrawn.size(), 30u * 14u);
    selector.ToggleRange(500000, 0, 500000, 13);
    EXPECT_EQ(selector.GetSelectedCount(), 14000000 - 14);
    // The deleted row held the 14 cells just toggled off, so the count stays the same. Row 500,001
    // moves up into index 500,000, which is selected.
    selector.DeleteRow(500000);
    EXPECT_EQ(selector.GetSelectedCount(), 14000000 - 14);
    EXPECT_TRUE(selector.IsSelected(500000, 0));
    selector.SetSelectedRange(-1, -1, -1, -1, nullptr, true);
    EXPECT_EQ(selector.GetSelectedCount(), 0);
}

}  // namespace
