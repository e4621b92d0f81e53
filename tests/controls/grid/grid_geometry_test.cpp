/*
 * Checks GridGeometry against PlainAxis, a model that answers each layout question by summing
 * sizes one entry at a time. GridGeometry is built from GridSizes for rows and columns, the fixed
 * counts and a GridViewport. Fixture loads two PlainAxis into GridSizes and builds the geometry.
 * Check then compares the top-left non-fixed cell, the visible range and its rect, and, at random
 * probes, cell origins, rects, visibility and hit tests. Random tests cover a million rows with
 * every second one hidden, and many small grids with empty, all-fixed and zero-size cases; two
 * fixed cases cover only-fixed rows and clamping past the int range.
 */
#include "controls/grid/grid_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The layout rules computed the long way: every answer by adding sizes one entry at a time.
struct PlainAxis {
    // Size of each entry in pixels; 0 hides it.
    std::vector<int> size;
    int fixed = 0;
    // Client extent along this axis.
    int client = 0;
    // Scroll offset in pixels past the fixed entries.
    int scroll = 0;

    int Count() const { return static_cast<int>(size.size()); }
    // Summed in 64 bits so a million sizes, or sizes near the int limit, cannot overflow.
    std::int64_t FixedExtent() const {
        std::int64_t s = 0;
        for (int i = 0; i < fixed; ++i) s += size[static_cast<std::size_t>(i)];
        return s;
    }
    // Returns the first non-fixed entry whose start is at or past scroll, so a partly scrolled-off
    // entry is skipped. Example: sizes {10,0,20,30}, one fixed, scroll 15. At 1 the sum is 0 and
    // stays 0; at 2 it is still below 15 and grows to 20; at 3, 20 >= 15 stops the walk, giving 3.
    // With no non-fixed entries the result is the last fixed index, and it is -1 when the axis is
    // empty.
    int TopLeft() const {
        if (Count() == 0) return -1;
        std::int64_t before = 0;
        int i = fixed;
        for (; i < Count(); ++i) {
            if (before >= scroll) break;
            before += size[static_cast<std::size_t>(i)];
        }
        return std::min(i, Count() - 1);
    }
    // Gives the non-fixed entries from TopLeft to the one that reaches the client edge, and where
    // drawing ends: at the client when reached, else at the end of the last entry. With no
    // non-fixed entries both indexes are -1 and the end is the fixed extent.
    void Visible(int* first, int* last, std::int64_t* end) const {
        if (Count() <= fixed) {
            *first = *last = -1;
            *end = FixedExtent();
            return;
        }
        const int top = TopLeft();
        std::int64_t edge = FixedExtent();
        int i = top;
        for (; i < Count(); ++i) {
            edge += size[static_cast<std::size_t>(i)];
            // Reaching the client edge stops the walk, and the end is cut to the client.
            if (edge >= client) {
                edge = client;
                break;
            }
        }
        *first = top;
        *last = std::min(i, Count() - 1);
        *end = edge;
    }
    // A fixed entry sits at the plain sum of the entries before it. A non-fixed entry sits after
    // the fixed extent, summed from TopLeft, and one scrolled above TopLeft has no origin.
    bool Origin(int index, std::int64_t* pos) const {
        if (index < 0 || index >= Count()) return false;
        std::int64_t p = 0;
        if (index < fixed) {
            for (int i = 0; i < index; ++i) p += size[static_cast<std::size_t>(i)];
        } else {
            const int top = TopLeft();
            if (index < top) return false;
            p = FixedExtent();
            for (int i = top; i < index; ++i) p += size[static_cast<std::size_t>(i)];
        }
        *pos = p;
        return true;
    }
    // Returns the entry under pixel p, or -1 outside the client, in the fixed area when allowFixed
    // is false, or past the last entry. The strict < means a zero-size entry is never hit.
    int At(int p, bool allowFixed) const {
        if (p < 0 || p >= client) return -1;
        const std::int64_t fixedExtent = FixedExtent();
        std::int64_t edge = 0;
        if (p < fixedExtent) {
            if (!allowFixed) return -1;
            for (int i = 0; i < fixed; ++i)
                if (p < (edge += size[static_cast<std::size_t>(i)])) return i;
            return -1;
        }
        // Past the fixed area with no non-fixed entries, nothing is there.
        if (Count() <= fixed) return -1;
        edge = fixedExtent;
        for (int i = TopLeft(); i < Count(); ++i)
            if (p < (edge += size[static_cast<std::size_t>(i)])) return i;
        return -1;
    }
};

struct Fixture {
    PlainAxis rows, cols;
    GridSizes rowSizes, colSizes;

    // Emptying first and then resizing with zeros, followed by Set on each entry, makes the
    // GridSizes match the model exactly.
    void Load() {
        rowSizes.Resize(0, 0);
        rowSizes.Resize(rows.Count(), 0);
        for (int i = 0; i < rows.Count(); ++i) rowSizes.Set(i, rows.size[static_cast<std::size_t>(i)]);
        colSizes.Resize(0, 0);
        colSizes.Resize(cols.Count(), 0);
        for (int i = 0; i < cols.Count(); ++i) colSizes.Set(i, cols.size[static_cast<std::size_t>(i)]);
    }
    GridGeometry Geometry() const {
        // GridViewport order here: client width, client height, horizontal scroll, vertical
        // scroll.
        return GridGeometry(rowSizes, colSizes, rows.fixed, cols.fixed,
                            GridViewport{cols.client, rows.client, cols.scroll, rows.scroll});
    }
    // Checks every query at this scroll position, at the probes given.
    void Check(std::mt19937& rng) const {
        const GridGeometry g = Geometry();
        ASSERT_EQ(g.GetTopleftNonFixedCell(), GridCellId(rows.TopLeft(), cols.TopLeft()));
        GridCellRange expected;
        std::int64_t right = 0, bottom = 0;
        rows.Visible(&expected.minRow, &expected.maxRow, &bottom);
        cols.Visible(&expected.minCol, &expected.maxCol, &right);
        // If either axis has no non-fixed entries, the whole range is the empty GridCellRange.
        if (expected.minRow < 0 || expected.minCol < 0) expected = GridCellRange();
        gui::Rect rect;
        ASSERT_EQ(g.GetVisibleNonFixedCellRange(&rect), expected);
        // The rect runs from 0,0 to the ends the model computed on each axis.
        ASSERT_EQ(rect, (gui::Rect{0, 0, static_cast<int>(right), static_cast<int>(bottom)}));
        const GridCellId top = g.GetTopleftNonFixedCell();
        for (int probe = 0; probe < 40; ++probe) {
            // Cells around the top-left, in the fixed area and anywhere.
            int row, col;
            // Probe kinds by probe mod 3: near the top-left cell (rows -10 to +49, columns -2 to
            // +5), inside or just past the fixed area, and anywhere from -1 to the count.
            switch (probe % 3) {
                case 0:
                    row = top.row + static_cast<int>(rng() % 60) - 10;
                    col = top.col + static_cast<int>(rng() % 8) - 2;
                    break;
                case 1:
                    row = static_cast<int>(rng() % (rows.fixed + 1));
                    col = static_cast<int>(rng() % (cols.fixed + 1));
                    break;
                default:
                    row = static_cast<int>(rng() % (rows.Count() + 2)) - 1;
                    col = static_cast<int>(rng() % (cols.Count() + 2)) - 1;
            }
            std::int64_t x = 0, y = 0;
            const bool hasOrigin = rows.Origin(row, &y) && cols.Origin(col, &x);
            gui::Point origin;
            // A cell has an origin only when both its row and its column have one.
            ASSERT_EQ(g.GetCellOrigin(row, col, &origin), hasOrigin) << row << "," << col;
            if (hasOrigin) {
                ASSERT_EQ(origin, (gui::Point{static_cast<int>(x), static_cast<int>(y)}));
                gui::Rect cell;
                ASSERT_TRUE(g.GetCellRect(row, col, &cell));
                // Cell rects are inclusive: right is origin plus width minus 1.
                ASSERT_EQ(cell.right, origin.x + cols.size[static_cast<std::size_t>(col)] - 1);
                ASSERT_EQ(cell.bottom, origin.y + rows.size[static_cast<std::size_t>(row)] - 1);
            }
            // Visible means placed, with its origin inside the client.
            ASSERT_EQ(g.IsCellVisible(row, col), hasOrigin && x < cols.client && y < rows.client) << row << "," << col;
            // Points run from -2 to client+1 on each axis, so points just outside the client are
            // tried too.
            const gui::Point p{static_cast<int>(rng() % (cols.client + 4)) - 2,
                               static_cast<int>(rng() % (rows.client + 4)) - 2};
            // Even probes allow fixed cells, odd ones do not.
            const bool allowFixed = probe % 2 == 0;
            const bool inside = p.x >= 0 && p.y >= 0 && p.x < cols.client && p.y < rows.client;
            // Outside the client both axes give the empty id; inside, each axis answers on its own
            // and may be -1.
            const GridCellId want =
                inside ? GridCellId(rows.At(p.y, allowFixed), cols.At(p.x, allowFixed)) : GridCellId();
            ASSERT_EQ(g.GetCellFromPt(p, allowFixed), want) << p.x << "," << p.y;
        }
    }
};

TEST(GridGeometryTest, MillionRowsEverySecondHiddenAnswerAsPlainSums) {
    std::mt19937 rng(1000000);
    Fixture f;
    f.rows.size.resize(1000000);
    // Odd rows are 0 high and even rows 1 to 30.
    for (std::size_t i = 0; i < f.rows.size.size(); ++i) f.rows.size[i] = i % 2 ? 0 : 1 + static_cast<int>(rng() % 30);
    f.cols.size = {40, 0, 25, 80, 0, 0, 120, 60, 15, 90, 0, 200, 33, 71};
    f.rows.fixed = 1;
    f.cols.fixed = 2;
    f.rows.client = 600;
    f.cols.client = 500;
    f.Load();
    // The scrollable height is everything after the one fixed row, with Position(1) taken as where
    // row 1 starts.
    const std::int64_t height = f.rowSizes.Total() - f.rowSizes.Position(1);
    const std::int64_t width = f.colSizes.Total() - f.colSizes.Position(2);
    for (int round = 0; round < 60; ++round) {
        // Positions at a row's start, inside a row, near both ends and past the end.
        switch (round % 4) {
            case 0:
                // Scrolls to the start of a random row, measured from the first non-fixed row.
                f.rows.scroll =
                    static_cast<int>(f.rowSizes.Position(static_cast<int>(rng() % 1000000)) - f.rowSizes.Position(1));
                break;
            case 1:
                f.rows.scroll = static_cast<int>(rng() % height);
                break;
            case 2:
                // Within 699 pixels of the end of the scrollable height.
                f.rows.scroll = static_cast<int>(height - rng() % 700);
                break;
            default:
                f.rows.scroll = static_cast<int>(rng() % 50);
        }
        f.rows.scroll = std::max(f.rows.scroll, 0);
        // Horizontal scroll up to 49 pixels past the scrollable width.
        f.cols.scroll = static_cast<int>(rng() % (width + 50));
        SCOPED_TRACE(testing::Message() << "scroll " << f.cols.scroll << "," << f.rows.scroll);
        f.Check(rng);
    }
}

TEST(GridGeometryTest, SmallGridsAgreeWithPlainSums) {
    // Only fixed rows or columns, hidden fixed entries, empty grids, zero-size clients.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        Fixture f;
        f.rows.size.resize(rng() % 8);
        f.cols.size.resize(rng() % 6);
        // About a third of entries are 0, the rest 0 to 49.
        for (int& h : f.rows.size) h = rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 50);
        for (int& w : f.cols.size) w = rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 70);
        // Any fixed count from none to all entries.
        f.rows.fixed = f.rows.Count() ? static_cast<int>(rng() % (f.rows.Count() + 1)) : 0;
        f.cols.fixed = f.cols.Count() ? static_cast<int>(rng() % (f.cols.Count() + 1)) : 0;
        // Clients may be 0 wide or high.
        f.rows.client = static_cast<int>(rng() % 200);
        f.cols.client = static_cast<int>(rng() % 200);
        f.rows.scroll = static_cast<int>(rng() % 150);
        f.cols.scroll = static_cast<int>(rng() % 150);
        f.Load();
        SCOPED_TRACE(testing::Message() << "round " << round);
        f.Check(rng);
    }
}

TEST(GridGeometryTest, GridWithOnlyFixedRowsHasAnEmptyVisibleRangeButItsColumns) {
    GridSizes rows, cols;
    // Two rows of 20, both fixed, and five columns of 50 with one fixed; the client is 180 wide
    // and 300 high.
    rows.Resize(2, 20);
    cols.Resize(5, 50);
    const GridGeometry g(rows, cols, 2, 1, GridViewport{180, 300, 0, 0});
    // There are no non-fixed rows, so the range is empty even though columns are shown.
    EXPECT_EQ(g.GetVisibleNonFixedCellRange(), GridCellRange());
    int first = 0, last = 0;
    g.GetVisibleColumns(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);  // 50 + 3 x 50 reaches 180 in column 3
    g.GetVisibleRows(&first, &last);
    // There are no non-fixed rows to show.
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    // y 30 falls in row 1 (20 to 39) and x 60 in column 1 (50 to 99).
    EXPECT_EQ(g.GetCellFromPt({60, 30}), GridCellId(1, 1));
    // Without fixed cells the row is -1, while the non-fixed column 1 is still found.
    EXPECT_EQ(g.GetCellFromPt({60, 30}, false), GridCellId(-1, 1));
    // y 250 is below the 40 pixels of rows.
    EXPECT_EQ(g.GetCellFromPt({60, 250}), GridCellId(-1, 1));
}

TEST(GridGeometryTest, PositionsBeyondTheIntRangeAreClamped) {
    GridSizes rows, cols;
    // Four rows of 2,000,000,000 pixels: row 3 would start at 6,000,000,000.
    rows.Resize(4, 2000000000);
    cols.Resize(1, 10);
    const GridGeometry g(rows, cols, 0, 0, GridViewport{10, 100, 0, 0});
    gui::Point origin;
    ASSERT_TRUE(g.GetCellOrigin(3, 0, &origin));
    // The origin is cut to the int maximum.
    EXPECT_EQ(origin.y, 2147483647);
    // Row 3 lies past the 100-pixel client.
    EXPECT_FALSE(g.IsCellVisible(3, 0));
    EXPECT_TRUE(g.IsCellVisible(0, 0));
}

}  // namespace
